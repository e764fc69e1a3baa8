/*
 * Runs the map NPCs from set-up to departure, along with the stage fog and the room map's NPC
 * functions. Init leaves an NPC hidden; SetObjectAsync activates it, which fires OnEnable and its
 * fade-in; a touch, or the end of that fade, starts ActionEncounterNPC. That opens a screen
 * through MapLinks, and the screen's completion fades the NPC out and asks the stage owner for the
 * next step. Init has to come before the first showing, because OnEnable does nothing until then.
 */
#include "world/maps/MapNPCs.h"

#include <cmath>
#include <memory>
#include <optional>

#include "base/NumberFormat.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "hub/Core.h"
#include "save/StageDataUtils.h"
#include "save/UserSecureDataManager.h"
#include "world/maps/MapLinks.h"
#include "world/maps/StageMap.h"
#include "world/maps/TileProperty_Component.h"
#include "world/stage/data/StageDataLinks.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {

namespace {

using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;
using Board = MapScreensLink::CardBoard;

// The card kinds of the ability screen: the four normal kinds and the boss cards, every kind,
// and the boss-clear cards.
constexpr int32_t kBlessNormalAndBoss = 31, kBlessEvery = 63, kBlessClearBoss = 16;

// Missing, empty and unreadable values all give nullopt, so the caller can fall through to its
// next key.
std::optional<int32_t> IntParameter(const TileScript::ParamDict& d, Key key) {
  auto it = d.find(key);
  if (it == d.end() || it->second.empty()) return std::nullopt;
  return base::ParseInt32(it->second);
}

}  // namespace

// ---- set-up and appearance ----

void EncounterNPC::Init(const ParamDict& datas_) {
  // Outdates the fade steps of an earlier appearance, which compare their own number with this one
  // before they act.
  ++appearance_;
  initialised_ = true;
  IsActive = true;
  // Old fades are stopped before their list and the sprites are dropped, so none runs on into the
  // new set-up.
  for (engine::Tween& tween : tweeners) tween.Kill();
  tweeners.clear();
  sprites.clear();
  InitSprites();
  datas = datas_;
  const std::string tile = gameObject()->name();
  // Its fades drive every step: without a sprite it would never appear or leave.
  if (sprites.empty())
    GameUtils::Error(tile + ": the map NPC has no sprite renderer; its fades complete at once");
  // Set-up ends hidden. The later SetActive(true) in SetObjectAsync is what triggers OnEnable and
  // so the appearance.
  gameObject()->SetActive(false);
  if (auto it = datas.find(Key::Map_Object_NPC_SelectShot_Gimmick);
      it != datas.end() && !it->second.empty()) {
    if (std::optional<int32_t> gimmick = base::ParseInt32(it->second)) {
      npcGimmickType = static_cast<NPCGimmickType>(*gimmick);
    } else {
      GameUtils::Error(tile + ": NPC gimmick \"" + it->second + "\" is no number; kept");
    }
  }
  // The plain count wins over the "before" count, and 1 stands when neither reads. For example, no
  // plain count and a before count of "3" give 3.
  SelectShotCount = 1;
  if (std::optional<int32_t> count = IntParameter(datas, Key::Map_Object_NPC_SelectShot_Count)) {
    SelectShotCount = *count;
  } else if (std::optional<int32_t> before =
                 IntParameter(datas, Key::Map_Object_NPC_SelectShot_Before_Count)) {
    SelectShotCount = *before;
  }
}

// With no live sprite the completion runs at once, since the steps chained to it (appearing,
// hiding, moving on) would otherwise never happen.
void EncounterNPC::Fade(float alpha, float duration, std::function<void()> onComplete) {
  bool any = false;
  for (const auto& sprite : sprites) any = any || sprite.Get();
  if (!any) {
    if (onComplete) onComplete();
    return;
  }
  SetFade(alpha, duration, std::move(onComplete));
}

void EncounterNPC::OnEnable() {
  // The tile object is active while it is built; the NPC appears once its room has set it up.
  if (!initialised_) return;
  // Each showing takes a new number. If the NPC is shown as 4, hidden, and shown again as 5,
  // callbacks that captured 4 get null from current() and stop.
  const int32_t generation = ++appearance_;
  engine::Ref<EncounterNPC> self(this);
  // Each step goes on only while this appearance is the latest and the NPC is still shown.
  auto current = [self, generation] {
    EncounterNPC* npc = self.Get();
    return npc && npc->appearance_ == generation && npc->gameObject()->activeInHierarchy() ? npc : nullptr;
  };
  // The instant fade to 0 comes first so that the one-second fade starts from invisible. An NPC
  // that CheckInvisibleObject picks out stays at alpha 0, yet its effect and immediate encounter
  // still follow.
  Fade(0, 0, [current] {
    EncounterNPC* npc = current();
    if (!npc) return;
    npc->Fade(npc->CheckInvisibleObject() ? 0.0f : 1.0f, 1, [current] {
      EncounterNPC* shown = current();
      if (!shown) return;
      shown->SpawnAppearEffect();
      if (shown->ImmediateEncounter) shown->ActionEncounterNPC();
    });
  });
}

void EncounterNPC::SpawnAppearEffect() {
  // An empty name and "0" both mean no effect.
  if (appearEffect.empty() || appearEffect == "0") return;
  if (MapLinks::presentation && MapLinks::presentation->CantShowETCEffect()) return;
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  engine::Transform* effect = pools ? pools->Spawn(appearEffect, true, transform()) : nullptr;
  if (!effect) return;  // the pool has logged it; the NPC appears without it
  effect->SetLocalScale(base::Vector3::one());
  // Zeroed while the effect is still the NPC's child, which puts it on the NPC. After the move to
  // the effects parent, the same zero would mean that parent's origin.
  effect->SetLocalPosition(base::Vector3::zero());
  if (engine::Transform* parent = MapLinks::stage ? MapLinks::stage->EffectsParent() : nullptr)
    effect->SetParent(parent, true);
  if (MapLinks::root) MapLinks::root->SetLayerRecursively(effect->gameObject());
}

// ---- showing and hiding ----

bool EncounterNPC::PausesBattle() const {
  // Pub NPCs never pause the fight, nor does a stage type that CheckRunFromOutside accepts. With
  // no running stage the answer is true.
  if (Core::CheckPubNPC(static_cast<int32_t>(NpcType))) return false;
  const std::shared_ptr<StageDataSet> stage = RunningStageData::Get();
  return !(stage && StageDataUtils::CheckRunFromOutside(stage->stageType));
}

// Hiding takes a one-second fade, then deactivates the NPC, resumes the fight and runs OnComplete,
// in that order, so the callback finds the NPC already gone. Showing runs OnComplete right after
// activation, without waiting for the fade-in.
void EncounterNPC::SetObjectAsync(bool OnOff, std::function<void()> OnComplete) {
  if (!OnOff) {
    engine::Ref<EncounterNPC> self(this);
    Fade(0, 1, [self, OnComplete = std::move(OnComplete)] {
      EncounterNPC* npc = self.Get();
      if (!npc) return;
      npc->gameObject()->SetActive(false);
      if (npc->PausesBattle() && MapLinks::root) MapLinks::root->PauseInGameBattle(false);
      if (OnComplete) OnComplete();
    });
    return;
  }
  // Both gimmick checks come before the pause, so an NPC that is not allowed to appear does not
  // stop the fight. OnComplete is not run in that case.
  if (npcGimmickType == NPCGimmickType::ReceiveAtOneTime && !StageDataUtils::CheckNormalStageSkip()) return;
  if (npcGimmickType == NPCGimmickType::StartAbility && !StageDataUtils::CheckNormalStageAbility()) return;
  if (PausesBattle() && MapLinks::root) MapLinks::root->PauseInGameBattle(true);
  gameObject()->SetActive(true);
  if (OnComplete) OnComplete();
}

// ---- the encounter ----

void EncounterNPC::Touch(engine::Collider* other) {
  // Immediate NPCs start from their fade-in instead of a touch. IsActive goes false once an
  // encounter has begun, so standing in the collider does not open it repeatedly.
  if (ImmediateEncounter || !IsActive || !other) return;
  auto* model = other->gameObject()->GetComponent<ModelActorLink>();
  AIActor* actor = model ? model->AiActor.Get() : nullptr;
  if (!actor || !actor->CheckActive() || !actor->IsPlayer) return;
  ActionEncounterNPC();
}

// The mark is kept by NPC kind, so several NPCs of one kind share it. Without user data nothing is
// recorded and the encounter goes on.
void EncounterNPC::RecordMet() {
  if (UserSecureDataManager* user = StageDataLinks::Instance().UserData())
    user->SetNPCEncounterData(NpcType, true);
}

void EncounterNPC::LeaveAfterChoice() {
  SetObjectAsync(false, [] {
    if (MapLinks::stage) MapLinks::stage->TryNextStep();
  });
}

// A screen that did not open will never run its completion, so the NPC leaves from here; otherwise
// it would stay and the fight it paused would not resume.
void EncounterNPC::Opened(bool opened, std::string_view screen) {
  if (opened) return;
  GameUtils::Error(gameObject()->name() + ": the NPC's screen " + std::string(screen) +
                   " did not open; it leaves as after a choice");
  LeaveAfterChoice();
}

// The result says only whether SelectShotCount has a screen. Whether that screen opened is
// reported through Opened, because CheckAndSetView may put the opening off until another screen
// closes.
bool EncounterNPC::OpenCardChoice(int32_t abilityCnt, int32_t blessType, bool onAdButton) {
  engine::Ref<EncounterNPC> self(this);
  auto done = [self] {
    if (EncounterNPC* npc = self.Get()) npc->LeaveAfterChoice();
  };
  switch (SelectShotCount) {
    case 1:
      CheckAndSetView([self, abilityCnt, blessType, onAdButton, done] {
        if (EncounterNPC* npc = self.Get())
          npc->Opened(
              MapLinks::screens && MapLinks::screens->InitAbility(abilityCnt, 1, blessType, onAdButton, done),
              AbilityPopup);
      });
      return true;
    case 2:
    case 3:
    case 4:
    case 5: {
      // Count 2 gives the Twice board with 0 picks, 3 gives BinGo with 12, 4 gives BinGo with 9,
      // and 5 gives Tripple with 3.
      const Board board = SelectShotCount == 2   ? Board::Twice
                          : SelectShotCount == 5 ? Board::Tripple
                                                 : Board::BinGo;
      const int32_t picks = SelectShotCount == 3   ? 12
                            : SelectShotCount == 4 ? 9
                            : SelectShotCount == 5 ? 3
                                                   : 0;
      const std::string_view name = board == Board::Twice   ? TwicePopup
                                    : board == Board::BinGo ? BinGoPopup
                                                            : TripplePopup;
      CheckAndSetView([self, board, picks, name, done] {
        if (EncounterNPC* npc = self.Get())
          npc->Opened(MapLinks::screens && MapLinks::screens->OpenCardBoard(board, picks, done), name);
      });
      return true;
    }
    default:
      return false;
  }
}

// Picks the screen by NpcType. It does not test IsActive itself, which lets CheckAndSetView call
// it again for an NPC that has already been switched off.
void EncounterNPC::ActionEncounterNPC() {
  engine::Ref<EncounterNPC> self(this);
  auto done = [self] {
    if (EncounterNPC* npc = self.Get()) npc->LeaveAfterChoice();
  };
  switch (NpcType) {
    case Kind::Map_Object_NPC_SelectShot:
    case Kind::Map_Object_NPC_SelectShot_Before: {
      // Switched off before the screen opens, so a touch during a postponed opening does not queue
      // a second one.
      IsActive = false;
      const bool before = NpcType == Kind::Map_Object_NPC_SelectShot_Before;
      // The "before" NPC passes an ability count of 9, every card kind and no ad button; the other
      // passes 5, the normal and boss kinds, and the ad button.
      if (!OpenCardChoice(before ? 9 : 5, before ? kBlessEvery : kBlessNormalAndBoss, !before)) {
        // A count no screen exists for would leave the NPC standing and the stage waiting.
        GameUtils::Error(gameObject()->name() + ": no card screen for the count " +
                         std::to_string(SelectShotCount) + "; the NPC leaves as after a choice");
        LeaveAfterChoice();
      }
      break;
    }
    case Kind::Map_Object_NPC_ClearBoss:
      CheckAndSetView([self, done] {
        EncounterNPC* npc = self.Get();
        if (!npc) return;
        npc->IsActive = false;
        npc->Opened(MapLinks::screens && MapLinks::screens->InitAbility(2, 1, kBlessClearBoss, false, done),
                    AbilityPopup);
      });
      break;
    case Kind::Map_Object_NPC_ClearFinalBoss:
      CheckAndSetView([self, done] {
        EncounterNPC* npc = self.Get();
        if (!npc) return;
        npc->IsActive = false;
        npc->Opened(MapLinks::screens && MapLinks::screens->OpenCardBoard(Board::ClearFinalBoss, 0, done),
                    "UI_Popup_SelectShot_ClearFinalBoss");
      });
      break;
    case Kind::Map_Object_NPC_Pub_Bonus_Item:
      CheckAndSetView([self] {
        EncounterNPC* npc = self.Get();
        if (!npc) return;
        npc->IsActive = false;
        // The roulette gets no completion, and the NPC fades out right after the request. It
        // leaves without asking for the next step, unlike the kinds that pass done.
        if (MapLinks::screens) MapLinks::screens->OpenPubRoulette(nullptr);
        npc->SetObjectAsync(false, nullptr);
      });
      break;
    case Kind::Map_Object_NPC_Pub_Bonus_Ability:
      // Opens directly, without the check for another open screen that the other kinds go through.
      IsActive = false;
      Opened(MapLinks::screens && MapLinks::screens->InitAbility(2, 1, kBlessClearBoss, true, done),
             AbilityPopup);
      break;
    default:
      break;
  }
  RecordMet();
}

// If one of the listed screens is open, showPopUp is dropped and the whole encounter is run again
// after that screen completes. The rerun makes its own callback and checks again, so a further
// open screen means a further wait.
void EncounterNPC::CheckAndSetView(std::function<void()> showPopUp) {
  if (MapScreensLink* screens = MapLinks::screens) {
    for (std::string_view name : {AbilityPopup, TwicePopup, BinGoPopup, TripplePopup, PubAdsPopup}) {
      if (!screens->CheckIsView(std::string(name))) continue;
      engine::Ref<EncounterNPC> self(this);
      screens->AppendOnComplete(std::string(name), SetTimerFrameAction([self] {
                                  if (EncounterNPC* npc = self.Get()) npc->ActionEncounterNPC();
                                }));
      return;
    }
  }
  // Also reached without any screens link; the callbacks that use Opened then report the failure
  // and let the NPC leave.
  if (showPopUp) showPopUp();
}

// Returns a wrapper that schedules nothing until it is called. The action then waits for an
// update, so the closing screen's completion has returned before the next screen opens.
std::function<void()> EncounterNPC::SetTimerFrameAction(std::function<void()> action) {
  engine::Ref<EncounterNPC> self(this);
  return [self, action = std::move(action)] {
    // Shared because the callback has to dispose its own subscription, whose value exists only
    // once EveryUpdate has returned.
    auto timer = std::make_shared<engine::Subscription>();
    *timer = engine::EveryUpdate([timer, action](int64_t) {
      engine::Subscription done = *timer;
      // Disposed before the action runs, which makes this a single shot.
      timer->Dispose();
      done.Dispose();
      if (action) action();
    });
    // Ties the wait to the NPC, so that it ends with it.
    if (EncounterNPC* npc = self.Get()) timer->AddTo(npc);
  };
}

// Writes the count "2" to the tile's property, looked up on the NPC first and then on its parents.
// SelectShotCount itself is not touched here; Init is where it is read from the parameters.
void EncounterNPC::SetNPCSelectTwice() {
  auto* property = gameObject()->GetComponent<TileProperty_Component>();
  if (!property) property = gameObject()->GetComponentInParent<TileProperty_Component>();
  if (!property) return;
  ParamDict d;
  if (NpcType == Kind::Map_Object_NPC_SelectShot_Before)
    d.insert_or_assign(Key::Map_Object_NPC_SelectShot_Before_Count, "2");
  if (NpcType == Kind::Map_Object_NPC_SelectShot)
    d.insert_or_assign(Key::Map_Object_NPC_SelectShot_Count, "2");
  property->SetDictionary(d);
}

// ---- fog ----

void StageFog::SetSize(float width, float height) {
  engine::SpriteRenderer* sprite = FogSprite.Get();
  if (!sprite) return;
  // SizeOffset divides the wanted size, and the box is then made smaller than the sprite. With
  // SizeOffset.x 2 and colliderMinusOffset 1, a width of 20 gives a sprite 10 wide and a box 9
  // wide.
  sprite->size = {width / SizeOffset.x, height / SizeOffset.z};
  if (engine::BoxCollider* box = FogBox.Get())
    box->size = {sprite->size.x - colliderMinusOffset, sprite->size.y - colliderMinusOffset, 1.5f};
}

void StageFog::SetAlpha(float alpha) {
  if (engine::SpriteRenderer* sprite = FogSprite.Get()) sprite->color.a = alpha;
}

void StageFog::StartFade(float duration, float value, std::function<void()> OnComplete) {
  fadeTweener.Kill();
  fadeTweener = engine::Tween();
  // A fade shorter than 0.1 seconds shows its final alpha immediately; the tween below is still
  // made, and it is what runs OnComplete.
  if (duration < 0.1f) SetAlpha(value);
  if (engine::BoxCollider* box = FogBox.Get()) {
    // The collider switches when the fade starts, not when it ends. A target of 0.95 turns it on,
    // 0.05 turns it off, and 0.5 leaves it as it was.
    if (std::fabs(value - 1) <= 0.1f) {
      box->SetEnabled(true);
    } else if (std::fabs(value) <= 0.1f) {
      box->SetEnabled(false);
    }
  }
  engine::SpriteRenderer* sprite = FogSprite.Get();
  if (!sprite) {
    if (OnComplete) OnComplete();
    return;
  }
  fadeTweener = engine::Tween::Fade(sprite, value, duration).SetEase(engine::Ease::Linear);
  fadeTweener.OnComplete([OnComplete = std::move(OnComplete)] {
    if (OnComplete) OnComplete();
  });
}

// ---- the room's map NPCs ----

namespace {

EncounterNPC* NPCOn(engine::Transform* tile) {
  // The true includes inactive objects. Init leaves its NPC inactive, so without it SetAppearNPC
  // could not find the one it has to show.
  return tile ? tile->gameObject()->GetComponentInChildren<EncounterNPC>(true) : nullptr;
}

StageMap::NPCFlags SavedEncounters() {
  UserSecureDataManager* user = StageDataLinks::Instance().UserData();
  // Without user data the flags are empty, and every kind counts as not yet met.
  return user ? user->GetStageLoadData().npcEncounter : StageMap::NPCFlags{};
}

}  // namespace

void StageMap::InitAllNPC() {
  for (Kind kind : {Kind::Map_Object_NPC_SelectShot, Kind::Map_Object_NPC_SelectShot_Before,
                    Kind::Map_Object_NPC_ClearBoss, Kind::Map_Object_NPC_ClearFinalBoss,
                    Kind::Map_Object_NPC_Pub_Bonus_Ability, Kind::Map_Object_NPC_Pub_Bonus_Item})
    InitNPC(kind);
}

void StageMap::InitNPC(ZF_TileProperty_Type type) {
  for (const auto& [parameters, tile] : GetPropertiesFromType(type)) {
    if (EncounterNPC* npc = NPCOn(tile)) npc->Init(*parameters);
  }
}

void StageMap::SetAppearNPC_BeforeClear(const NPCFlags& flags) {
  CheckTileAndAppearNPC(Kind::Map_Object_NPC_SelectShot_Before, flags);
}

// The two pub kinds are set up by InitAllNPC but belong to neither this list nor the one before
// the clear, so these calls never show them.
void StageMap::SetAppearNPC_AfterClear(const NPCFlags& flags) {
  for (Kind kind :
       {Kind::Map_Object_NPC_SelectShot, Kind::Map_Object_NPC_ClearBoss, Kind::Map_Object_NPC_ClearFinalBoss})
    CheckTileAndAppearNPC(kind, flags);
}

void StageMap::SetAppearNPC_BeforeClear() { SetAppearNPC_BeforeClear(SavedEncounters()); }
void StageMap::SetAppearNPC_AfterClear() { SetAppearNPC_AfterClear(SavedEncounters()); }

void StageMap::CheckTileAndAppearNPC(ZF_TileProperty_Type type, const NPCFlags& flags) {
  if (!CheckHasTile(type)) return;
  auto it = flags.find(type);
  // A kind without an entry counts as not met and is shown. An entry of true takes the hiding path
  // instead, with its fade and its resuming of the fight.
  SetAppearNPC(type, !(it != flags.end() && it->second));
}

void StageMap::SetAppearNPC(ZF_TileProperty_Type npcType, bool OnOff) {
  for (engine::Transform* tile : GetObjectsFromType(npcType)) {
    // Passes no completion, so hiding NPCs this way does not ask the stage owner for the next
    // step.
    if (EncounterNPC* npc = NPCOn(tile)) npc->SetObjectAsync(OnOff, nullptr);
  }
}

bool StageMap::CheckViewNPC(ZF_TileProperty_Type npcType) {
  for (engine::Transform* tile : GetObjectsFromType(npcType)) {
    // activeSelf is the tile's own switch, so a tile under a hidden parent still counts as in
    // view.
    if (tile->gameObject()->activeSelf()) return true;
  }
  return false;
}

// The pub kinds are left out, so a pub NPC on show does not make this true.
bool StageMap::CheckViewAllNPC() {
  return CheckViewNPC(Kind::Map_Object_NPC_SelectShot) ||
         CheckViewNPC(Kind::Map_Object_NPC_SelectShot_Before) ||
         CheckViewNPC(Kind::Map_Object_NPC_ClearBoss) || CheckViewNPC(Kind::Map_Object_NPC_ClearFinalBoss);
}

}  // namespace halvane
