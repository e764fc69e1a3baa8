#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "hub/HubLinks.h"

namespace halvane {

// The older in-game loader: runs its queue of named load steps, one a frame, with a progress
// bar, and then completes the in-game load (directional pad, world tab, chat, update reward,
// the in-game root's load-complete action).
class GamePlayLoader : public engine::Component {
 public:
  static constexpr const char* ObjectName = "GamePlayLoader";

  struct DataAction {
    std::function<void()> method;
    std::string whatText;  // shown on the progress bar
    bool autoNext = true;  // go on to the next step after this one
  };

  static GamePlayLoader* Instance();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Runs the next queued step one frame later, or completes the load when none is left.
  void RunFirstSequence();
  void RunSequenceDelayFrame(std::function<void()> method, bool autoNext);
  void OnCompleteLoader();
  // After an update of the app, the update reward popup, once.
  void CheckUpdateReward();

  engine::Ref<engine::GameObject> canvas;
  engine::Ref<SequentialProgressBarLink> sequentialProgressBar;
  std::vector<DataAction> sequenceList;
  int32_t currentActionCount = 0;
  bool loadCompleted = false;

 private:
  static engine::Ref<GamePlayLoader> _instance;
};

// One legacy query of the older loaders.
class GamePlayDatas : public engine::Component {
 public:
  // The stored hero level; the experience is not read.
  int32_t GetPlayerLevelFromExp(float exp);
};

}  // namespace halvane
