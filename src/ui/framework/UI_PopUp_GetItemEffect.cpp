/*
 * Throws gold and EXP items out from a point and sends them on to a counter of the screen being
 * shown. An Init call clears the previous burst and sets one timer per item; each timer spawns a
 * pooled item that hops to its landing place, and the end of the hop starts the flight. The end of
 * the flight returns the item to the pool and plays the counter's effect, if there is one. Timers,
 * hops, flights and live items are kept in lists so that one reset can stop them all. Callbacks
 * hold checked references, because the popup or the item may be gone when they run.
 */
#include "ui/framework/UI_PopUp_GetItemEffect.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/Vector2.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsGeometry.h"
#include "core/GameUtilsObjects.h"
#include "engine/Transform.h"
#include "engine/physics/Layers.h"
#include "hub/Core.h"
#include "ui/framework/HeroInfoViewLink.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/UIPopUpManager.h"

namespace halvane {

namespace {

InGamePoolsLink* EffectPools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

template <class Root>
bool EffectScreenShown() {
  // A screen counts as shown only when its object and all the parents above it are active.
  Root* root = Root::Instance();
  return root && root->gameObject() && root->gameObject()->activeInHierarchy();
}

// Where an item flies: the end of its curve and its first waypoint, and what it tells on arrival.
struct FlightTarget {
  engine::Transform* curveEnd = nullptr;
  engine::Transform* firstWaypoint = nullptr;
  // Stays empty for a target with nothing to play on arrival.
  std::function<void()> arrive;
};

}  // namespace

void UI_PopUp_GetItemEffect::Init(const base::Vector3& position, int32_t minCount, int32_t maxCount) {
  // Clears before the new timers are set; the other way round, the reset would cancel the burst
  // just started. Gold and EXP then draw their counts separately from the same range.
  ResetEffects();
  OnDisableDispose = true;
  GetGoldEffect(position, minCount, maxCount);
  GetEXPEffect(position, minCount, maxCount);
}

void UI_PopUp_GetItemEffect::InitWithoutOndisable(const base::Vector3& position, int32_t minCount,
                                                  int32_t maxCount) {
  ResetEffects();
  // With the flag off, hiding the popup does not cut the burst short; OnDisable sets a delayed
  // clear instead.
  OnDisableDispose = false;
  GetGoldEffect(position, minCount, maxCount);
  GetEXPEffect(position, minCount, maxCount);
}

void UI_PopUp_GetItemEffect::GetGoldEffect(const base::Vector3& position, int32_t minCount,
                                           int32_t maxCount) {
  Burst(Kind::Gold, position, minCount, maxCount);
}

void UI_PopUp_GetItemEffect::GetEXPEffect(const base::Vector3& position, int32_t minCount, int32_t maxCount) {
  Burst(Kind::EXP, position, minCount, maxCount);
}

void UI_PopUp_GetItemEffect::Burst(Kind kind, const base::Vector3& position, int32_t minCount,
                                   int32_t maxCount) {
  // maxCount itself is never drawn.
  const int32_t count = GameUtils::RandomRange(minCount, maxCount);
  // Items share the starting point, but each gets its own random landing point and a later start.
  // With a dropSpreadSecond of 0.05, items 0, 1 and 2 start at 0, 0.05 and 0.1 s. A count of 0
  // starts nothing.
  for (int32_t i = 0; i < count; ++i) {
    const base::Vector3 to = GameUtils::RandomCircleOutline2D(position, dropSpreadRadius);
    StartAfter(kind, position, to, static_cast<double>(dropSpreadSecond) * i);
  }
}

void UI_PopUp_GetItemEffect::GetEffectGoldAfterSec(const base::Vector3& from, const base::Vector3& to,
                                                   double sec) {
  StartAfter(Kind::Gold, from, to, sec);
}

void UI_PopUp_GetItemEffect::GetEffectEXPAfterSec(const base::Vector3& from, const base::Vector3& to,
                                                  double sec) {
  StartAfter(Kind::EXP, from, to, sec);
}

void UI_PopUp_GetItemEffect::StartAfter(Kind kind, const base::Vector3& from, const base::Vector3& to,
                                        double sec) {
  engine::Ref<UI_PopUp_GetItemEffect> self(this);
  // The subscription is kept so that a reset can cancel items not spawned yet. Unscaled time lets
  // the burst go on while the game is paused.
  timerList.push_back(engine::Timer(
      sec,
      [self, kind, from, to] {
        if (UI_PopUp_GetItemEffect* effect = self.Get()) effect->Spawn(kind, from, to);
      },
      engine::TimeKind::Unscaled));
}

engine::GameObject* UI_PopUp_GetItemEffect::GetGoldSpawn(const base::Vector3& from, const base::Vector3& to) {
  return Spawn(Kind::Gold, from, to);
}

engine::GameObject* UI_PopUp_GetItemEffect::GetEXPSpawn(const base::Vector3& from, const base::Vector3& to) {
  return Spawn(Kind::EXP, from, to);
}

engine::GameObject* UI_PopUp_GetItemEffect::Spawn(Kind kind, const base::Vector3& from,
                                                  const base::Vector3& to) {
  InGamePoolsLink* pools = EffectPools();
  // Without a pool or a template there is no item, and callers of the public spawn methods get
  // null.
  engine::Transform* spawned = pools ? pools->Spawn(kind == Kind::Gold ? GoldItem : EXPItem, true) : nullptr;
  if (!spawned) return nullptr;  // the pool has said which template is missing
  engine::GameObject* item = spawned->gameObject();
  // ShadowSwitch is optional; it is called with false for the hop and with true on landing, just
  // before the flight begins.
  if (ShadowSwitch) ShadowSwitch(*item, false);

  spawned->SetParent(transform(), false);
  // The position is set in world terms, flattened to z 0, before the item moves under the safe
  // area; that second move therefore has to keep the world placement. The zero scale is where the
  // growth below starts.
  spawned->SetPosition({from.x, from.y, 0});
  spawned->SetLocalScale(base::Vector3::zero());
  engine::Transform* area = transform();
  if (auto* popUps = gameObject()->GetComponent<UIPopUpManager>(); popUps && popUps->safeArea)
    area = popUps->safeArea.Get();
  spawned->SetParent(area, true);
  // Listed before the hop starts, so a reset in mid-air still returns the item.
  effectPrefabs.emplace_back(item);

  engine::Ref<UI_PopUp_GetItemEffect> self(this);
  engine::Ref<engine::GameObject> landed(item);
  engine::Tween hop = engine::Tween::Jump(spawned, to, 1.2f, 1, dropSpawnSecond)
                          .SetEase(engine::Ease::InOutCubic)
                          .SetUpdate(true)
                          .OnComplete([self, landed, kind] {
                            UI_PopUp_GetItemEffect* effect = self.Get();
                            engine::GameObject* object = landed.Get();
                            if (!effect || !object) return;
                            if (ShadowSwitch) ShadowSwitch(*object, true);
                            effect->Fly(kind, object);
                          });
  sequenceList.push_back(hop);
  // Growth takes half the hop: with a hop of 0.4 s, the item reaches its scale of 0.3 after 0.2 s.
  engine::Tween::Scale(spawned, 0.3f, dropSpawnSecond * 0.5f).SetUpdate(true);

  // An unknown layer name gives a negative number, and the item then keeps the layers of its
  // template.
  if (const int32_t layer = engine::LayerMask::NameToLayer(ItemLayer); layer >= 0)
    GameUtils::SetLayerRecursively(item, layer);
  return item;
}

void UI_PopUp_GetItemEffect::GetGoldEffect(engine::GameObject* item) { Fly(Kind::Gold, item); }

void UI_PopUp_GetItemEffect::GetEXPEffect(engine::GameObject* item) { Fly(Kind::EXP, item); }

void UI_PopUp_GetItemEffect::Fly(Kind kind, engine::GameObject* item) {
  if (!item) return;
  FlightTarget target;
  // The main menu goes first, and the HUD panel is tried only when the menu's bar is missing or
  // its screen is not shown.
  if (MainMenuUITopLink* top = MainMenuUITopLink::Instance(); top && EffectScreenShown<MainMenuLink>()) {
    target.curveEnd = top->GetCharacterPosRect();
    // Gold heads for its own counter first, while EXP heads straight for the character position,
    // which is also where the curve ends.
    target.firstWaypoint = kind == Kind::Gold ? top->Obj_Gold_Pos() : target.curveEnd;
    // The bar is looked up again on arrival, since the one found now may be gone by then.
    target.arrive = [kind] {
      if (MainMenuUITopLink* bar = MainMenuUITopLink::Instance())
        kind == Kind::Gold ? bar->Play_GetGoldEffect() : bar->Play_GetEXPEffect();
    };
  } else if (UI_HeroInfoViewLink* panel = UI_HeroInfoViewLink::Instance();
             panel && EffectScreenShown<OutGameLink>()) {
    // The HUD's counters have no pick-up animation.
    target.curveEnd = target.firstWaypoint = panel->GetCharacterPosRect();
  }
  // With no screen to fly to, the item stays where it landed until the next clear.
  if (!target.curveEnd || !target.firstWaypoint) return;

  // The curve points are worked out in two dimensions and get z 0; only the first waypoint keeps
  // the z of its counter.
  const base::Vector3 start = item->transform()->position();
  const base::Vector3 end = target.curveEnd->position();
  const auto [p1, p2] =
      Core::GetRandomCurvePoint(base::Vector2(start.x, start.y), base::Vector2(end.x, end.y));
  // The item reaches the counter first and ends its path on the curve behind it.
  std::vector<base::Vector3> waypoints = {target.firstWaypoint->position(), {p1.x, p1.y, 0}, {p2.x, p2.y, 0}};

  engine::Ref<UI_PopUp_GetItemEffect> self(this);
  engine::Ref<engine::GameObject> flying(item);
  tweenerList.push_back(engine::Tween::Path(item->transform(), std::move(waypoints), dropGetSecond,
                                            engine::Tween::PathType::CatmullRom,
                                            engine::Tween::PathMode::Full3D, 10)
                            .SetEase(engine::Ease::InQuad)
                            .SetUpdate(true)
                            .OnComplete([self, flying, arrive = std::move(target.arrive)] {
                              // The item goes back before the counter reacts. The arrival call
                              // stands outside the check, so it does not depend on this component
                              // still being there.
                              if (UI_PopUp_GetItemEffect* effect = self.Get())
                                effect->ItemDespawn(flying.Get());
                              if (arrive) arrive();
                            }));
}

void UI_PopUp_GetItemEffect::ItemDespawn(engine::GameObject* item) {
  if (!item) return;
  DespawnPrefab(item);
  // Entries are matched by pointer. An entry whose object is gone reads as null and cannot match,
  // because a null item has already returned above.
  std::erase_if(effectPrefabs, [item](const engine::Ref<engine::GameObject>& e) { return e.Get() == item; });
}

void UI_PopUp_GetItemEffect::DespawnPrefab(engine::GameObject* item) {
  if (!item) return;
  InGamePoolsLink* pools = EffectPools();
  // Only an item the pool still counts as spawned is handed back, after being taken out of the
  // safe area. Any other item, or every item when there is no pool, is just switched off.
  if (pools && pools->IsSpawned(item->transform())) {
    item->transform()->SetParent(nullptr, true);
    pools->Despawn(item->transform());
  } else {
    item->SetActive(false);
  }
}

void UI_PopUp_GetItemEffect::ResetEffects() {
  std::vector<engine::Ref<engine::GameObject>> items;
  // The list is emptied before the items are despawned, so the loop is not disturbed if a despawn
  // leads back to this list.
  items.swap(effectPrefabs);
  for (const engine::Ref<engine::GameObject>& item : items) DespawnPrefab(item.Get());
  // Cancelling the timers stops items still waiting from appearing after the clear.
  for (const engine::Subscription& timer : timerList) timer.Dispose();
  timerList.clear();
  // Killed without completing, so a cancelled flight plays no counter effect, and a cancelled hop
  // below starts no flight.
  for (engine::Tween& flight : tweenerList) flight.Kill(false);
  tweenerList.clear();
  for (engine::Tween& hop : sequenceList) hop.Kill(false);
  sequenceList.clear();
}

void UI_PopUp_GetItemEffect::OnDisable() {
  // A failure while clearing is logged and goes no further, so it does not reach whoever disabled
  // the popup.
  try {
    if (OnDisableDispose) {
      ResetEffects();
      return;
    }
    // Hiding again restarts the wait, so at most one delayed clear is pending.
    resetEffectsTimer.Dispose();
    engine::Ref<UI_PopUp_GetItemEffect> self(this);
    resetEffectsTimer = engine::Timer(
        KeepAfterDisableSeconds,
        [self] {
          UI_PopUp_GetItemEffect* effect = self.Get();
          // The state is judged when the timer fires: if the popup is visible again, or a later
          // Init has turned the flag on, the items are left alone. This wait uses scaled time,
          // unlike the spawns and flights, so it stands still while the time scale is 0.
          if (effect && !effect->gameObject()->activeInHierarchy() && !effect->OnDisableDispose)
            effect->ResetEffects();
        },
        engine::TimeKind::Scaled);
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
  }
}

void UI_PopUp_GetItemEffect::OnDestroy() {
  // The delayed clear is cancelled first, then everything is cleared at once, whatever
  // OnDisableDispose says.
  resetEffectsTimer.Dispose();
  resetEffectsTimer = engine::Subscription();
  ResetEffects();
}

}  // namespace halvane
