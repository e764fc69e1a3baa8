#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "save/SaveJson.h"

// What was chosen when a normal chapter stage was started, kept for the whole run
// ("NormalStageStartData").
namespace halvane {

struct NormalStageStartData {
  // Booster numbers: positions in the two flag lists.
  enum Booster : size_t { StageSkip = 0, ExpBonus = 1, BuffSkills = 2, AdditionalAbility = 3 };

  int32_t guildMemberUniqueID = -1;    // the accompanying guild member; -1 for none
  float guildMemberHP = 1.0f;          // its HP as a fraction 0..1
  std::vector<bool> isBoosterOn;       // chosen for the stage
  std::vector<bool> isBoosterOn_Game;  // in force for the running stage
  // Free descriptions of the boosters; only element 3 of each is read.
  std::vector<SaveJson::Json> BoosterEXPInfo;
  std::vector<SaveJson::Json> BoosterBuffInfo;

  void Init() {}
  void SetGuildMemberUniqueId(int32_t id);
  // The EXP multiplier of the run; 1 without the EXP booster or on a malformed description.
  int32_t GetEXPAdditionalValue() const;
  // The buff skill keys of the run; empty without the buff booster or on a malformed one.
  std::vector<std::string> GetBuffSkills() const;
  bool HasStageSkip() const { return !isBoosterOn.empty() && isBoosterOn[StageSkip]; }
  bool HasAdditionalAbility() const { return isBoosterOn.size() >= 4 && isBoosterOn[AdditionalAbility]; }
  // The additional-ability booster is used up.
  void SetAdditionalAbility() {
    if (isBoosterOn.size() >= 4) isBoosterOn[AdditionalAbility] = false;
  }
  void ClearInGameData() { isBoosterOn_Game.clear(); }
  void CloneInGameData() { isBoosterOn_Game = isBoosterOn; }

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("guildMemberUniqueID", s.guildMemberUniqueID);
    v("guildMemberHP", s.guildMemberHP);
    v("isBoosterOn", s.isBoosterOn);
    v("isBoosterOn_Game", s.isBoosterOn_Game);
    v("BoosterEXPInfo", s.BoosterEXPInfo);
    v("BoosterBuffInfo", s.BoosterBuffInfo);
  }
  bool operator==(const NormalStageStartData&) const = default;
};

}  // namespace halvane
