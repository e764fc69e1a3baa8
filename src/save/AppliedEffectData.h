#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "base/OrderedMap.h"
#include "save/SaveJson.h"

// The potions and skill buffs working on the controlled hero during a stage, with the game
// time at which each ends ("InGameAppliedPotionData", "InGameAppliedBuffData"). A potion or
// skill is keyed by its identity text: its record's JSON text, one fixed text per value.
namespace halvane {

// An entry has ended when its end time is before the game time; ending at the game time
// itself is still running.
bool HasEnded(base::DateTime endTime);

struct AppliedPotionData {
  base::OrderedMap<std::string, base::DateTime> appliedPotionDatas;   // potion -> end time
  base::OrderedMap<std::string, float> appliedPotionDatas_RemainSec;  // potion -> seconds left while paused

  // Empties the end times; the seconds map stays.
  void Clear() { appliedPotionDatas.clear(); }

  template <class Potion>
  static std::string IdentityOf(const Potion& potion) {
    return SaveJson::Serialize(potion);
  }
  // Adds a potion that is not present yet; a present one raises std::invalid_argument and
  // leaves the map as it was.
  template <class Potion>
  void AddPotionData(base::DateTime endTime, const Potion& potion) {
    AddIdentity(endTime, IdentityOf(potion));
  }
  // Whether the potion may be added as new: absent, or ended (its entry is removed first).
  template <class Potion>
  bool CheckAddData(const Potion& potion) {
    return CheckAddIdentity(IdentityOf(potion));
  }
  // The potions with their end times in the map's order, each read back from its text;
  // a text that no longer reads as a potion is left out.
  template <class Potion>
  std::vector<std::pair<Potion, base::DateTime>> GetPotionDatas() const {
    std::vector<std::pair<Potion, base::DateTime>> result;
    for (const auto& [identity, endTime] : appliedPotionDatas) {
      if (auto potion = ReadIdentity<Potion>(identity)) result.emplace_back(std::move(*potion), endTime);
    }
    return result;
  }

  void AddIdentity(base::DateTime endTime, const std::string& identity);
  bool CheckAddIdentity(const std::string& identity);
  // Drops every ended potion from the end times; the seconds map stays.
  void Reset();
  // Pausing: ended potions leave both maps; running ones record their seconds left.
  void ResetToSec();
  // Resuming: every potion with seconds left ends that many seconds after the game time.
  void ResetToDateTime();

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("appliedPotionDatas", s.appliedPotionDatas);
    v("appliedPotionDatas_RemainSec", s.appliedPotionDatas_RemainSec);
  }
  bool operator==(const AppliedPotionData&) const = default;

  template <class T>
  static std::optional<T> ReadIdentity(const std::string& identity);
};

struct AppliedBuffData {
  base::OrderedMap<std::string, base::DateTime> appliedBuffDatas;  // skill -> end time

  void Clear() { appliedBuffDatas.clear(); }
  template <class Skill>
  void AddBuffData(base::DateTime endTime, const Skill& skill) {
    AddIdentity(endTime, SaveJson::Serialize(skill));
  }
  template <class Skill>
  std::vector<std::pair<Skill, base::DateTime>> GetBuffDatas() const {
    std::vector<std::pair<Skill, base::DateTime>> result;
    for (const auto& [identity, endTime] : appliedBuffDatas) {
      if (auto skill = AppliedPotionData::ReadIdentity<Skill>(identity))
        result.emplace_back(std::move(*skill), endTime);
    }
    return result;
  }
  void AddIdentity(base::DateTime endTime, const std::string& identity);
  // Drops every ended buff.
  void Reset();

  template <class S, class V>
  static void Members(S& s, V&& v) {
    v("appliedBuffDatas", s.appliedBuffDatas);
  }
  bool operator==(const AppliedBuffData&) const = default;
};

void ReportUnreadableIdentity(const std::exception& e);

template <class T>
std::optional<T> AppliedPotionData::ReadIdentity(const std::string& identity) {
  try {
    return SaveJson::Deserialize<T>(identity);
  } catch (const std::exception& e) {
    ReportUnreadableIdentity(e);
    return std::nullopt;
  }
}

}  // namespace halvane
