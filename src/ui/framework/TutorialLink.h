#pragma once

#include <string>
#include <vector>

namespace halvane {

// The tutorial director as the shared dialogs reach it: the nickname popup reports the end of
// the tutorial's forced nickname step. The director registers itself while it lives.
class TutorialLink {
 public:
  virtual ~TutorialLink() = default;
  virtual void OnComplte_ForceAction_Tutorial_007() = 0;

  // None while no director is up.
  static TutorialLink* Instance() { return instance_; }
  static void SetInstance(TutorialLink* link) { instance_ = link; }  // not owned

 private:
  static inline TutorialLink* instance_ = nullptr;
};

// Keeps every report as "Method()" texts and registers itself while it lives.
class TutorialStandIn final : public TutorialLink {
 public:
  TutorialStandIn() { SetInstance(this); }
  ~TutorialStandIn() override {
    if (Instance() == this) SetInstance(nullptr);
  }
  void OnComplte_ForceAction_Tutorial_007() override {
    calls.push_back("OnComplte_ForceAction_Tutorial_007()");
  }
  std::vector<std::string> calls;
};

}  // namespace halvane
