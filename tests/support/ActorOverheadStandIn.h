#pragma once

// A recording stand-in of the bubbles and HP bar placement values shown over actors,
// registered for the life of the scope.
#include <string>
#include <vector>

#include "battle/actors/ActorOverheadLink.h"

namespace halvane::testing {

struct OverheadScope : ActorOverheadLink {
  bool cantShowETCEffect = false;
  bool hasRandomSpeech = true;
  // Bubbles are shown unless switched off; each shown one is recorded with its handle.
  bool showBubbles = true;
  struct Bubble {
    std::string kind, text;
    float seconds;
    engine::Subscription handle;
    // The actor a text bubble was shown over.
    const AIActor* actor = nullptr;
  };
  std::vector<Bubble> bubbles;
  int randomSpeechStarts = 0;
  base::Vector3 heroOffset{0, 0.5f, 0}, monsterOffset{0, 1, 0};

  OverheadScope() { ActorOverhead::link = this; }
  ~OverheadScope() override { ActorOverhead::link = nullptr; }
  OverheadScope(const OverheadScope&) = delete;
  OverheadScope& operator=(const OverheadScope&) = delete;

  bool CantShowETCEffect() const override { return cantShowETCEffect; }
  bool HasRandomSpeech(const AIActor*) const override { return hasRandomSpeech; }
  engine::Subscription StartRandomSpeech(AIActor*) override {
    ++randomSpeechStarts;
    return Record("random", "", 0);
  }
  engine::Subscription AddBubble(AIActor*, const std::string& text, float seconds) override {
    return Record("bubble", text, seconds);
  }
  engine::Subscription AddBubble_Changeable(AIActor* actor, const std::string& text, float seconds) override {
    engine::Subscription handle = Record("changeable", text, seconds);
    if (showBubbles) bubbles.back().actor = actor;
    return handle;
  }
  engine::Subscription AddIconBubble(AIActor*, const std::string& icon, float seconds) override {
    return Record("icon", icon, seconds);
  }
  base::Vector3 HeroHPSliderOffset() const override { return heroOffset; }
  base::Vector3 MonsterHPSliderOffset(const AIActor*) const override { return monsterOffset; }
  std::string NickName() const override { return "Tester"; }
  base::Quaternion CameraFacing() const override { return base::Quaternion::identity(); }

 private:
  engine::Subscription Record(const char* kind, const std::string& text, float seconds) {
    if (!showBubbles) return {};
    engine::Subscription handle = engine::Subscription::Create([] {});
    bubbles.push_back({kind, text, seconds, handle});
    return handle;
  }
};

}  // namespace halvane::testing
