/*
 * Applies slow or damage effects, again and again, to the hero-side actors on a floor tile while
 * that tile is switched on. Entering tracks the actor and, on a floor that is on, gives it the
 * first effect and arms a one-shot timer; each completed timer applies the effect and arms the
 * next. Leaving or switching off disposes the timer. Entry, exit, switching and repeats share the
 * per-actor records in `currentHitTime`. `Init` reads the settings from text values, and the swamp
 * floor adds delayed footprint changes.
 */
#include "world/maps/InteractionFloors.h"

#include <charconv>
#include <cmath>

#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorSides.h"
#include "battle/stats/SkillRecords.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/animation/Animator.h"
#include "engine/tilemap/TileWord.h"
#include "world/maps/HazardObjects.h"
#include "world/maps/MapLinks.h"
#include "world/maps/TileProperty_Component.h"

namespace halvane {

namespace {

using Key = ZF_TilerProperty_Parameter;

// `to_chars` without a format writes the shortest text that reads back as the same float, whatever
// the locale: 0.1f becomes "0.1".
std::string Decimal(float value) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// The object's own component wins and its parents are asked when it has none. The result may be
// null, so callers check it.
TileProperty_Component* PropertyOf(engine::Component* self) {
  auto* property = self->gameObject()->GetComponent<TileProperty_Component>();
  if (!property) property = self->gameObject()->GetComponentInParent<TileProperty_Component>();
  return property;
}

// The pieces of a bracketed list: brackets and spaces dropped, split on ','; "[]" has none.
std::vector<std::string> Pieces(const std::string& text) {
  std::string stripped;
  for (char c : text) {
    if (c != '[' && c != ']' && c != ' ') stripped.push_back(c);
  }
  // Text such as "" or "[ ]" ends here as an empty list, which keeps `Split` from being asked
  // about an empty string.
  if (stripped.empty()) return {};
  return TileProperty_Component::Split(stripped, ',');
}

// Writes what `Pieces` takes apart: {0.05f, 0.1f} gives "[0.05,0.1]" and an empty vector gives
// "[]". Values that are not floats, enums included, go out as integers.
template <class T>
std::string ListText(const std::vector<T>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) text += ",";
    if constexpr (std::is_same_v<T, float>) {
      text += Decimal(values[i]);
    } else {
      text += std::to_string(static_cast<int32_t>(values[i]));
    }
  }
  return text + "]";
}

}  // namespace

// ---- interaction base ----

void TileBaseObject::SetStartInteractionTimer(AIActor* target) {
  auto it = currentHitTime.find(target);
  if (it == currentHitTime.end()) return;
  // The old timer goes before the new one is stored, so an actor has at most one repeat running.
  DisposeAndClear(it->second.timer);
  it->second.timer = StartHitTimer(
      interactWaitingTime, [this, target] { return Tracked(target) && IsActive && Live(target); },
      [this, target] {
        // The effect comes before the re-arming. If it makes the tile drop the actor, the call
        // below finds no record and the chain ends. With a wait of 0.3 s, an actor entering at 0
        // is affected at about 0, 0.3 and 0.6 s.
        InteractOnce(target);
        SetStartInteractionTimer(target);
      });
}

void TileBaseObject::OnActive() {
  IsActive = true;
  // `IsActive` is already true here because the timers' condition reads it. The loop runs over a
  // snapshot and checks each actor again, since an effect may change who is tracked.
  for (AIActor* actor : Snapshot()) {
    if (!Tracked(actor)) continue;
    InteractOnce(actor);
    SetStartInteractionTimer(actor);
  }
}

void TileBaseObject::OnInactive() {
  IsActive = false;
  // The actors stay tracked without a timer, so `OnActive` can pick them up again without a new
  // entry.
  for (AIActor* actor : Snapshot()) InteractEnd(actor);
}

void TileBaseObject::InteractEnd(AIActor* target) {
  auto it = currentHitTime.find(target);
  if (it != currentHitTime.end()) DisposeAndClear(it->second.timer);
}

void TileBaseObject::InteractsTo(AIActor* target, float value) {
  if (AIActor* actor = Live(target)) actor->BeHit(GameDefine::HitType::Melee, value);
}

// A type that matches neither case does nothing; `Init` casts stored integers to this enum without
// a range check.
void TileBaseObject::InteractTo(AIActor* target, GameDefine::ObjectInteractionType type, float value) {
  AIActor* actor = Live(target);
  if (!actor) return;
  switch (type) {
    case GameDefine::ObjectInteractionType::Damage:
      actor->BeHitRatio(GameDefine::HitType::Melee, value);
      break;
    case GameDefine::ObjectInteractionType::SpeedControl: {
      // One slow at a time: a move-speed debuff from any source blocks the floor's next one.
      if (actor->CheckHasDebuffStatus(MoveSpeedRate)) return;
      // The value is negated, so 0.1 becomes a rate of -0.1. The debuff lasts one repeat interval;
      // a repeat that still finds a move-speed debuff is skipped and the next try comes an
      // interval later.
      std::shared_ptr<Data_Skill> skill =
          Data_Skill::GetTempSkillData(MoveSpeedIcon, {MoveSpeedRate}, {-value});
      actor->DebuffStatus(*skill, interactWaitingTime, nullptr);
      break;
    }
  }
}

void TileBaseObject::ResetTimers() { ForgetAll(); }

std::optional<std::vector<int32_t>> TileBaseObject::GetDataFromSerializeString_Int(const std::string& text) {
  std::vector<int32_t> values;
  for (const std::string& piece : Pieces(text)) {
    std::optional<int32_t> value = base::ParseInt32(piece);
    if (!value) return std::nullopt;
    values.push_back(*value);
  }
  return values;
}

std::optional<std::vector<float>> TileBaseObject::GetDataFromSerializeString_Float(const std::string& text) {
  std::vector<float> values;
  for (const std::string& piece : Pieces(text)) {
    float value = 0;
    // `from_chars` stops at the first character it can't use, so the end must be the piece's end:
    // "0.1x" is refused. It also accepts "inf" and "nan", which the finite check turns away.
    auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    if (piece.empty() || ec != std::errc() || end != piece.data() + piece.size() || !std::isfinite(value))
      return std::nullopt;
    values.push_back(value);
  }
  return values;
}

// ---- status-control floor ----

void StatusControlObject::Init(const ParamDict& parameters) {
  // `Init` can run again through `GetDatasFromTileParameters`, so the running cycle is stopped
  // before its settings change.
  StopCycle();
  datas = parameters;
  const std::string tile = gameObject()->name();
  ReadCycle(tile, Key::Map_Object_FieldCrowdControl_0_Start_Type,
            Key::Map_Object_FieldCrowdControl_0_Start_Delay,
            Key::Map_Object_FieldCrowdControl_0_Change_Delay_0_to_1,
            Key::Map_Object_FieldCrowdControl_0_Change_Delay_1_to_0);
  // The defaults are set on every run, so a missing key doesn't leave a value from an earlier
  // set-up.
  interactionType = {Effect::SpeedControl};
  interactValues = {0.1f};
  interactWaitingTime = 0.3f;
  if (auto it = datas.find(Key::Map_Object_FieldCrowdControl_0_Effect_Type); it != datas.end()) {
    if (std::optional<std::vector<int32_t>> types = GetDataFromSerializeString_Int(it->second)) {
      interactionType.clear();
      for (int32_t type : *types) interactionType.push_back(static_cast<Effect>(type));
    } else {
      GameUtils::Error(tile + ": effect types \"" + it->second + "\" do not convert; the floor slows");
    }
  }
  if (auto it = datas.find(Key::Map_Object_FieldCrowdControl_0_Effect_Quantity); it != datas.end()) {
    if (std::optional<std::vector<float>> values = GetDataFromSerializeString_Float(it->second)) {
      interactValues = std::move(*values);
    } else {
      GameUtils::Error(tile + ": effect values \"" + it->second + "\" do not convert; 0.1 is kept");
    }
  }
  // Without a single value no effect has one to apply: the floor still cycles, harmless.
  if (interactValues.empty() && !interactionType.empty())
    GameUtils::Error(tile + ": the floor's value list is empty; its effects are skipped");
  TileProperty_Component::ReadFloat(datas, Key::Map_Object_FieldCrowdControl_0_Effect_CheckType,
                                    interactWaitingTime, tile);
  // The cycle starts last, once the effects, values and interval are in place.
  InitStartTimer();
}

void StatusControlObject::InteractsTo(AIActor* target, const std::vector<float>& values) {
  if (values.empty()) return;  // logged at set-up
  // Types [1,0] with values [0.05] give both effects 0.05; values beyond the number of types are
  // unused.
  for (size_t i = 0; i < interactionType.size(); ++i)
    InteractTo(target, interactionType[i], i < values.size() ? values[i] : values.front());
}

AIActor* StatusControlObject::Enter(engine::Collider* other) {
  AIActor* actor = CheckHeroAllies(other);
  if (!actor || Tracked(actor)) return actor;
  // Tracking comes first because the timer is stored in the actor's record. While the floor is off
  // the actor is just tracked, and `OnActive` gives it the first effect.
  Track(actor);
  if (currentObjectInOutType == InOut::OutSide) {
    InteractOnce(actor);
    SetStartInteractionTimer(actor);
  }
  return actor;
}

AIActor* StatusControlObject::Leave(engine::Collider* other) {
  AIActor* actor = CheckHeroAllies(other);
  if (!actor || !Tracked(actor)) return actor;
  // The timer is reached through the actor's record, so it is disposed before the record is
  // forgotten.
  InteractEnd(actor);
  Forget(actor);
  return actor;
}

void StatusControlObject::OnTileTriggerEnter(engine::Collider* other) { Enter(other); }
void StatusControlObject::OnTileTriggerExit(engine::Collider* other) { Leave(other); }

void StatusControlObject::SetDatasToTileParameters() {
  TileProperty_Component* property = PropertyOf(this);
  if (!property) return;
  ParamDict d;
  d.insert_or_assign(Key::Map_Object_FieldCrowdControl_0_Start_Type,
                     std::to_string(static_cast<int32_t>(startObjectInOutType)));
  d.insert_or_assign(Key::Map_Object_FieldCrowdControl_0_Start_Delay, Decimal(startDelayTime));
  d.insert_or_assign(Key::Map_Object_FieldCrowdControl_0_Change_Delay_0_to_1,
                     Decimal(typeChangeTimeToOutside));
  d.insert_or_assign(Key::Map_Object_FieldCrowdControl_0_Change_Delay_1_to_0,
                     Decimal(typeChangeTimeToInside));
  // The two lists go back in the bracketed form the floor reads them in.
  d.insert_or_assign(Key::Map_Object_FieldCrowdControl_0_Effect_Type, ListText(interactionType));
  d.insert_or_assign(Key::Map_Object_FieldCrowdControl_0_Effect_Quantity, ListText(interactValues));
  d.insert_or_assign(Key::Map_Object_FieldCrowdControl_0_Effect_CheckType, Decimal(interactWaitingTime));
  property->SetDictionary(d);
}

void StatusControlObject::GetDatasFromTileParameters() {
  // This is a full set-up, so it also restarts the cycle.
  if (TileProperty_Component* property = PropertyOf(this)) Init(property->GetDictionary());
}

// ---- swamp ----

void SwampStatusControlObject::OnTileTriggerEnter(engine::Collider* other) {
  // `Enter` returns the actor whether the floor is on or off, so footprints don't depend on the
  // cycle.
  if (AIActor* actor = Enter(other)) SetFootPrintLater(actor, true);
}

void SwampStatusControlObject::OnTileTriggerExit(engine::Collider* other) {
  if (AIActor* actor = Leave(other)) SetFootPrintLater(actor, false);
}

void SwampStatusControlObject::SetFootPrintLater(AIActor* actor, bool swamp) {
  if (!ActorSides::CheckHeroActorType(actor->actorType)) return;  // supporters leave no trail
  TileProperty_Component* property = gameObject()->GetComponent<TileProperty_Component>();
  // The tile id is the word's low 16 bits; the rest are its rotation, flips and brush.
  if (!property || !property->MspTile || engine::TileWord::IdOf(property->MspTile->Data) != SwampTileId)
    return;
  // Finished timers are dropped before one is added, which keeps the list from growing with every
  // crossing.
  std::erase_if(footPrintTimers_, [](const engine::Subscription& t) { return t.IsDisposed(); });
  // The timer holds a `Ref` instead of the raw pointer, so an actor that is gone when the delay
  // ends is seen as null. Entering at 0 s and leaving at 0.1 s gives swamp prints at about 0.2 s
  // and base prints at about 0.3 s.
  engine::Ref<AIActor> who(actor);
  footPrintTimers_.push_back(StartHitTimer(FootPrintDelay, {}, [who, swamp] {
    AIActor* alive = who.Get();
    if (alive && MapLinks::footPrints)
      MapLinks::footPrints->SetFootPrint(alive, swamp ? MapPresentationLink::FootPrintType::Swamp
                                                      : MapPresentationLink::FootPrintType::Base);
  }));
}

void SwampStatusControlObject::ResetTimers() {
  // These timers sit in this class's private list, out of the base reset's reach, so they are
  // disposed here first.
  for (const engine::Subscription& timer : footPrintTimers_) timer.Dispose();
  footPrintTimers_.clear();
  StatusControlObject::ResetTimers();
}

}  // namespace halvane
