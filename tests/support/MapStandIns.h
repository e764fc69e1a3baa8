#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "world/maps/MapLinks.h"

// Recording stand-ins of what the room maps and tile objects ask of the subsystems above them,
// each registered for the scope of a test.
namespace halvane::testing {

struct RecordingMapStage : MapStageLink {
  std::vector<std::string> calls;
  // One answer for both TryNextStep and TryPassNext; a test tells them apart by the log.
  bool passes = false;
  float scale = 1;
  engine::GameObject* currentMap = nullptr;
  // Returned by both random-position calls, which makes placement predictable; neither call is
  // logged.
  base::Vector3 randomPosition;
  bool TryNextStep() override {
    calls.push_back("TryNextStep");
    return passes;
  }
  bool TryPassNext(int32_t type, const std::string& id, int32_t mapIndex) override {
    // Type 2, id "a" and map index 0 are recorded as "TryPassNext(2, a, 0)".
    calls.push_back("TryPassNext(" + std::to_string(type) + ", " + id + ", " + std::to_string(mapIndex) +
                    ")");
    return passes;
  }
  float StageMapScale() const override { return scale; }
  engine::GameObject* CurrentMap() const override { return currentMap; }
  base::Vector3 GetCurrentMapRandomPosition_ExceptObstacles(int32_t) override { return randomPosition; }
  base::Vector3 GetRandomPosition_ExceptStageObstacle() override { return randomPosition; }
  void PrepareNextMapDrop(const std::string& roomKey) override {
    calls.push_back("PrepareNextMapDrop " + roomKey);
  }
};

struct RecordingMapRoot : MapRootLink {
  const AIActor* player = nullptr;
  std::vector<bool> pauses;
  std::vector<std::string> log;
  std::vector<engine::GameObject*> layered;
  int32_t obstacleTag = 1;
  // Null is rejected before comparing, so a null actor does not match while player is still unset.
  bool CheckPlayer(const AIActor* actor) const override { return actor && actor == player; }
  void SetLayerRecursively(engine::GameObject* object) override { layered.push_back(object); }
  void PauseInGameBattle(bool pause) override { pauses.push_back(pause); }
  void InGameLog(const std::string& text) override { log.push_back(text); }
  float LineDistance() const override { return 13; }
  int32_t BaseObstacleTag() const override { return obstacleTag; }
  // Kept apart from layered so a test can tell which of the two layer calls an object received.
  std::vector<engine::GameObject*> obstacleLayered;
  void SetObstacleLayerRecursively(engine::GameObject* object) override { obstacleLayered.push_back(object); }
};

struct RecordingMapPresentation : MapPresentationLink, MapFootPrintLink {
  using FootPrintType = MapPresentationLink::FootPrintType;
  std::vector<engine::SpriteRenderer*> mapSprites;
  bool cantShowETC = false;
  std::vector<std::string> hitEffects;
  std::vector<std::pair<AIActor*, FootPrintType>> footprints;
  void AddMapSprite(engine::SpriteRenderer* sprite) override { mapSprites.push_back(sprite); }
  bool CantShowETCEffect() const override { return cantShowETC; }
  engine::Transform* SpawnHitEffect(const std::string& name, engine::Transform*, const base::Vector3&,
                                    float) override {
    // Only the name is kept. The caller gets null back, so a test using this also takes the
    // caller's path for an effect without a transform.
    hitEffects.push_back(name);
    return nullptr;
  }
  void SetFootPrint(AIActor* actor, FootPrintType type) override { footprints.emplace_back(actor, type); }
};

struct RecordingMapScreens : MapScreensLink {
  std::vector<std::string> opened;
  // Holds the completion of the latest opened screen; opening another one overwrites it. It is
  // empty until a screen opens, and calling it then throws std::bad_function_call. If the callback
  // may open a screen itself, move it out before running it, because the assignment would replace
  // the function while it runs.
  std::function<void()> pending;
  bool InitAbility(int32_t count, int32_t, int32_t, bool, std::function<void()> onComplete) override {
    opened.push_back("Ability " + std::to_string(count));
    // Reports the screen as opened without completing it, so a test can check the state in between
    // before it calls pending.
    pending = std::move(onComplete);
    return true;
  }
  bool OpenCardBoard(CardBoard board, int32_t count, std::function<void()> onComplete) override {
    // The board is logged by its numeric value: value 1 with count 3 gives "Board 1 3".
    opened.push_back("Board " + std::to_string(static_cast<int32_t>(board)) + " " + std::to_string(count));
    pending = std::move(onComplete);
    return true;
  }
  bool OpenPubRoulette(std::function<void()> onComplete) override {
    opened.push_back("Roulette");
    pending = std::move(onComplete);
    return true;
  }
  bool CheckIsView(const std::string&) const override { return false; }
};

struct RecordingMapMonsters : MapMonstersLink {
  std::vector<std::pair<engine::GameObject*, std::string>> applied;
  // Unset by default, which makes BuildWaveManagerData report no data; set it to have that text
  // returned for whatever tile is asked about.
  std::optional<std::string> waveData;
  std::vector<engine::GameObject*> armed;
  void ApplyWaveManager(engine::GameObject* tile, engine::Tilemap*, const std::string& json) override {
    applied.emplace_back(tile, json);
  }
  std::optional<std::string> BuildWaveManagerData(engine::GameObject*) override { return waveData; }
  void InitWave(engine::GameObject* tile) override { armed.push_back(tile); }
  void SetSpawnerList(engine::GameObject*, const std::vector<engine::GameObject*>&) override {}
};

// Registers a stand-in in its slot for the scope.
template <class Link>
class ScopedMapLink {
 public:
  ScopedMapLink(Link*& slot, Link* standIn) : slot_(slot), previous_(slot) { slot = standIn; }
  // Restoring the previous value lets scopes nest, provided they end in reverse order of creation.
  ~ScopedMapLink() { slot_ = previous_; }
  // A copy would restore the slot a second time, possibly over a newer registration.
  ScopedMapLink(const ScopedMapLink&) = delete;
  ScopedMapLink& operator=(const ScopedMapLink&) = delete;

 private:
  Link*& slot_;
  Link* previous_;
};

}  // namespace halvane::testing
