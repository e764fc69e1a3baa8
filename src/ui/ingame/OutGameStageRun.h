#pragma once

#include "world/stage/flow/StageRunLinks.h"

namespace halvane {

// The HUD and the result screen's views as a stage run reads them (StageRunLinks::hud).
class OutGameStageRun final : public StageRunHudLink {
 public:
  static OutGameStageRun& Link();

  engine::Component* Hud() const override;
  bool HasStageInfo() const override;
  bool HasStageTimer() const override;
  float TimerMaxSecond() const override;
  void CheckPlayLimitTime() override;
  engine::Transform* HeroInfoView() const override;
  GameResultViewLink* ResultViews(const engine::GameObject& popup) const override;
};

}  // namespace halvane
