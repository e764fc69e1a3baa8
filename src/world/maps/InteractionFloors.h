#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/skills/SmallRecords.h"
#include "common/GameDefine.h"
#include "data/balance/MSP_Status.h"
#include "engine/Subscription.h"
#include "world/maps/ActorTrackingTile.h"
#include "world/maps/OnOffCycleTile.h"
#include "world/maps/TileScript.h"

namespace halvane {

class AIActor;

// The base of the interaction floors: it keeps the hero-side actors standing on it and applies
// its effect to each one again on its own one-shot timer, re-armed after every application,
// while the floor is harmful (`IsActive`).
class TileBaseObject : public ActorTrackingTile<Data_InteractionTarget> {
 public:
  static constexpr const char* MoveSpeedIcon = "Icons/Buff/ETC/Icon_BuffList_MoveSpeed";
  static constexpr const char* MoveSpeedRate = "Status_Type_MoveSpeed_Rate";

  float interactWaitingTime = 0.5f;
  float interactValue = 0.1f;

  virtual void OnActive();
  virtual void OnInactive();
  virtual void InteractsTo(AIActor* target, float value);
  virtual void InteractEnd(AIActor* target);
  // One effect: a move-speed debuff of -value for `interactWaitingTime` seconds (none while the
  // target already carries a move-speed debuff), or damage of value x maximum HP.
  virtual void InteractTo(AIActor* target, GameDefine::ObjectInteractionType interactionType, float value);
  virtual void SetStartInteractionTimer(AIActor* target);
  virtual void ResetTimers();

  // "[1,0]" / "[0.05,0.1]" to their numbers; "[]" is the empty list, a piece that does not
  // convert gives none.
  static std::optional<std::vector<int32_t>> GetDataFromSerializeString_Int(const std::string& text);
  static std::optional<std::vector<float>> GetDataFromSerializeString_Float(const std::string& text);

  void OnDisable() override { ResetTimers(); }
  void OnDestroy() override { ResetTimers(); }

 protected:
  // One application of the floor's effect to a tracked actor, on entry, on switching on and on
  // every repeat: `InteractsTo` with `interactValue`.
  virtual void InteractOnce(AIActor* target) { InteractsTo(target, interactValue); }
};

// A holder of one stat container; nothing reads it in play.
class StatusHolder final : public engine::Component {
 public:
  std::shared_ptr<MSP_Status> status = std::make_shared<MSP_Status>();
};

// A floor patch that switches on and off on a fixed cycle and, while on, slows or hurts (or
// both) every hero-side actor standing on it, again every `interactWaitingTime` seconds.
class StatusControlObject : public OnOffCycleTile<TileBaseObject> {
 public:
  using Effect = GameDefine::ObjectInteractionType;

  std::vector<Effect> interactionType;
  std::vector<float> interactValues;

  void Init(const ParamDict& parameters) override;
  void OnTileTriggerEnter(engine::Collider* other) override;
  void OnTileTriggerExit(engine::Collider* other) override;
  using TileBaseObject::InteractsTo;
  // Every effect of the floor in order, each with the value at its position or the first value.
  void InteractsTo(AIActor* target, const std::vector<float>& values);
  void SetDatasToTileParameters();
  void GetDatasFromTileParameters();

 protected:
  // The floor's own repeat: its effects every interval while it is on and the actor stays.
  void InteractOnce(AIActor* target) override { InteractsTo(target, interactValues); }
  // Tracks a newly entered actor and, while the floor is on, applies the effects at once; false
  // when the collider is no hero-side actor.
  AIActor* Enter(engine::Collider* other);
  AIActor* Leave(engine::Collider* other);
};

// A status floor on swamp tiles: a hero walking on it leaves swamp footprints.
class SwampStatusControlObject final : public StatusControlObject {
 public:
  static constexpr uint32_t SwampTileId = 38;
  static constexpr float FootPrintDelay = 0.2f;

  void OnTileTriggerEnter(engine::Collider* other) override;
  void OnTileTriggerExit(engine::Collider* other) override;
  void ResetTimers() override;

 private:
  std::vector<engine::Subscription> footPrintTimers_;
  void SetFootPrintLater(AIActor* actor, bool swamp);
};

}  // namespace halvane
