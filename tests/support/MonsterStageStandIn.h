#pragma once

// A recording stand-in of the monsters' view of the running stage: the ground height and stage
// type it is given, and how often each was asked. It takes the slot for its life.
#include "world/monsters/MonsterStageLink.h"

namespace halvane::testing {

class MonsterStageStandIn final : public MonsterStageLink {
 public:
  float groundY = MonsterStageLink::DefaultGroundY;
  GameDefine::StageType stageType = GameDefine::StageType::Normal;
  mutable int groundAsked = 0;
  mutable int stageAsked = 0;
  AIActor* hero = nullptr;

  MonsterStageStandIn() : previous_(MonsterStageLinks::stage) { MonsterStageLinks::stage = this; }
  ~MonsterStageStandIn() override { MonsterStageLinks::stage = previous_; }
  MonsterStageStandIn(const MonsterStageStandIn&) = delete;
  MonsterStageStandIn& operator=(const MonsterStageStandIn&) = delete;

  float GroundY() const override {
    ++groundAsked;
    return groundY;
  }
  GameDefine::StageType RunningStageType() const override {
    ++stageAsked;
    return stageType;
  }
  AIActor* ControlledHero() const override { return hero; }

 private:
  MonsterStageLink* previous_;
};

}  // namespace halvane::testing
