#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "common/GameDefine.h"
#include "save/StageDataUtils.h"
#include "save/StageLoadData.h"

namespace engine {
class Component;
}

// What the stage, line-up, hero and skill keys of the user data store ask of the game above
// the store. The hub and the stage flow implement these; until they are wired the store uses
// the neutral answers below.
namespace halvane {

class MSPManager;
struct HeroesDataSet;

// The hub's chapter and penance queries.
class IStageQueries {
 public:
  using DifficultyAndChapter = std::pair<GameDefine::DifficultyType, int32_t>;

  virtual ~IStageQueries() = default;
  // The last (difficulty, chapter) before the penance lock.
  virtual DifficultyAndChapter GetLimitPenance() = 0;
  // The chapter before (dif, chapter): the previous chapter of the difficulty, or after its
  // first chapter the last chapter of the difficulty below.
  virtual DifficultyAndChapter GetPrevStageDifAndChapter(GameDefine::DifficultyType dif, int32_t chapter) = 0;
};

// Stand-in until the hub answers: the shipped lock (Penance6, chapter 12) and the chapter order
// of the content.
class StandInStageQueries final : public IStageQueries {
 public:
  DifficultyAndChapter GetLimitPenance() override { return {GameDefine::DifficultyType::Penance6, 12}; }
  DifficultyAndChapter GetPrevStageDifAndChapter(GameDefine::DifficultyType dif, int32_t chapter) override {
    if (chapter > 1) return {dif, chapter - 1};
    return {static_cast<GameDefine::DifficultyType>(static_cast<int32_t>(dif) - 1),
            StageDataUtils::CurrentMaxChapter};
  }
};

// The game's data and actors the keys read or act on.
class UserDataGameLinks {
 public:
  virtual ~UserDataGameLinks() = default;
  // The balance store; none before the hub has one.
  virtual MSPManager* Balance() { return nullptr; }
  // The player's heroes by hero index; none before the first answer of the game server.
  virtual const HeroesDataSet* Heroes() { return nullptr; }
  // The costume every hero wears without a skin of its own.
  virtual std::string BaseCostume() { return "Costume_2_1000"; }
  // The stage being played; none outside a stage.
  virtual std::optional<StageLoadData::RunningStage> RunningStage() { return std::nullopt; }
  // Gives the controlled hero a timed stat of that length whose end calls `onComplete`, tied to
  // the life of `target`'s object. False when no hero is controlled (nothing is started).
  virtual bool AddPlayerTimeStat(engine::Component& target, float seconds, std::function<void()> onComplete) {
    (void)target;
    (void)seconds;
    (void)onComplete;
    return false;
  }
};

}  // namespace halvane
