#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvane {

// The head-up display's top bar as the running stage data drives it. The HUD registers its bar
// while it lives; without one nothing is shown.
class UI_TopLink {
 public:
  virtual ~UI_TopLink() = default;
  // Shows the bonus reward button (once per floor: the bar keeps that rule).
  virtual void AppearRewardButton() = 0;
  // The floor display of the bar and of its game information.
  virtual void UpdateFloor(int32_t floor) = 0;
  virtual void GameInfo_SetCurrentFloor(int32_t floor) = 0;
  // The number of floors of the stage.
  virtual void GameInfo_SetMaxFloor(int32_t /*floors*/) {}
  // The floor's progress (current line over the floor's lines) and the pick-up effects.
  virtual void GameInfo_SetCurrentProgress(float /*progress*/) {}
  virtual void Play_GetGoldEffect() {}
  virtual void Play_GetEXPEffect() {}
  // The wave box after the room's last wave is cleared.
  virtual void WaveInfo_SetClearView() {}
  // The wave box: the wave reached, the seconds to the next wave and their stop.
  virtual void WaveInfo_UpdateSetView() {}
  virtual void WaveInfo_StartCountDown(int32_t /*seconds*/) {}
  virtual void WaveInfo_DisposeTimer() {}

  // None while no HUD is up.
  static UI_TopLink* Instance();
  static void SetInstance(UI_TopLink* bar);  // not owned; nullptr when it goes
};

// Keeps every call, as "Method(args)" texts, and registers itself while it lives.
class RecordingUI_Top final : public UI_TopLink {
 public:
  RecordingUI_Top() { SetInstance(this); }
  ~RecordingUI_Top() override {
    if (Instance() == this) SetInstance(nullptr);
  }
  void AppearRewardButton() override { calls.push_back("AppearRewardButton()"); }
  void UpdateFloor(int32_t floor) override { calls.push_back("UpdateFloor(" + std::to_string(floor) + ")"); }
  void GameInfo_SetCurrentFloor(int32_t floor) override {
    calls.push_back("GameInfo_SetCurrentFloor(" + std::to_string(floor) + ")");
  }
  void GameInfo_SetMaxFloor(int32_t floors) override {
    calls.push_back("GameInfo_SetMaxFloor(" + std::to_string(floors) + ")");
  }
  void GameInfo_SetCurrentProgress(float progress) override {
    calls.push_back("GameInfo_SetCurrentProgress(" + std::to_string(progress).substr(0, 4) + ")");
  }
  void Play_GetGoldEffect() override { calls.push_back("Play_GetGoldEffect()"); }
  void Play_GetEXPEffect() override { calls.push_back("Play_GetEXPEffect()"); }
  void WaveInfo_SetClearView() override { calls.push_back("WaveInfo_SetClearView()"); }
  void WaveInfo_UpdateSetView() override { calls.push_back("WaveInfo_UpdateSetView()"); }
  void WaveInfo_StartCountDown(int32_t seconds) override {
    calls.push_back("WaveInfo_StartCountDown(" + std::to_string(seconds) + ")");
  }
  void WaveInfo_DisposeTimer() override { calls.push_back("WaveInfo_DisposeTimer()"); }

  std::vector<std::string> calls;
};

}  // namespace halvane
