#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Transform.h"

namespace halvane {

// The lobby top bar as the shared UI reaches it: where the reward effect's items fly to and the
// counters' pick-up animations. The bar registers itself while it lives.
class MainMenuUITopLink {
 public:
  virtual ~MainMenuUITopLink() = default;
  // The rectangle of the profile picture.
  virtual engine::Transform* GetCharacterPosRect() = 0;
  // The rectangle that marks the gold counter.
  virtual engine::Transform* Obj_Gold_Pos() = 0;
  // The gold counter's and the profile's pick-up animations.
  virtual void Play_GetGoldEffect() = 0;
  virtual void Play_GetEXPEffect() = 0;
  // The profile widget's nickname text shows the name.
  virtual void SetView_NickName(const std::string& nickName) { (void)nickName; }
  // The profile widget's nickname text takes the current language's font.
  virtual void ApplyNickNameFont() {}
  // Redraws the bar from the user data, not waited for.
  virtual void UpdateViewAsync() {}

  // None while no lobby top bar is up.
  static MainMenuUITopLink* Instance() { return instance_; }
  static void SetInstance(MainMenuUITopLink* bar) { instance_ = bar; }  // not owned

 private:
  static inline MainMenuUITopLink* instance_ = nullptr;
};

// Keeps every pick-up as "Method()" texts, answers the targets it is given and registers itself
// while it lives.
class MainMenuUITopStandIn final : public MainMenuUITopLink {
 public:
  MainMenuUITopStandIn() { SetInstance(this); }
  ~MainMenuUITopStandIn() override {
    if (Instance() == this) SetInstance(nullptr);
  }
  engine::Transform* GetCharacterPosRect() override { return profile.Get(); }
  engine::Transform* Obj_Gold_Pos() override { return gold.Get(); }
  void Play_GetGoldEffect() override { calls.push_back("Play_GetGoldEffect()"); }
  void Play_GetEXPEffect() override { calls.push_back("Play_GetEXPEffect()"); }
  void SetView_NickName(const std::string& nickName) override {
    calls.push_back("SetView_NickName(\"" + nickName + "\")");
  }
  void ApplyNickNameFont() override { calls.push_back("ApplyNickNameFont()"); }
  void UpdateViewAsync() override { calls.push_back("UpdateViewAsync()"); }

  engine::Ref<engine::Transform> profile;
  engine::Ref<engine::Transform> gold;
  std::vector<std::string> calls;
};

}  // namespace halvane
