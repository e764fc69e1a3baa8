#pragma once

// Recording stand-ins of the in-game managers the root forwards to, of the actors' own answers,
// and a root whose load-chain, room-window and pause members only record their calls.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "world/stage/flow/InGame.h"
#include "battle/heroes/InGameOwners.h"

namespace halvane::testing {

// Answers for each actor as the test sets them; records what the root asked to change.
struct RecordingActorView final : InGameActorView {
  struct Answers {
    Kind kind = Kind::Other;
    std::string key;
    std::optional<int32_t> viewId, uniqueId;
  };
  // Keyed by address and not owning, so an entry says nothing about whether its actor is still
  // alive.
  std::map<const AIActor*, Answers> actors;
  std::vector<std::string> calls;

  // Inserts default answers for an actor seen for the first time. The returned reference stays
  // valid while other actors are added, because map nodes do not move.
  Answers& Of(const AIActor* actor) { return actors[actor]; }
  Kind KindOf(const AIActor& a) const override { return Find(a).kind; }
  std::string Key(const AIActor& a) const override { return Find(a).key; }
  std::optional<int32_t> NetworkViewID(const AIActor& a) const override { return Find(a).viewId; }
  std::optional<int32_t> UniqueID(const AIActor& a) const override { return Find(a).uniqueId; }
  // The line is built from the actor's key, so give actors distinct keys when a test must tell
  // them apart; an actor without answers logs "allies " with nothing after the space.
  void UpdateAllies(AIActor& a) override { calls.push_back("allies " + Find(a).key); }
  void UpdateEnemies(AIActor& a) override { calls.push_back("enemies " + Find(a).key); }
  void SetSeekerTag(AIActor& a, uint32_t tag, bool on) override {
    // With key "a", tag 3 and on set, this records "tag a 3 on".
    calls.push_back("tag " + Find(a).key + " " + std::to_string(tag) + (on ? " on" : " off"));
  }
  void FlipNicknameLabel(AIActor& a) override { calls.push_back("flip " + Find(a).key); }

 private:
  const Answers& Find(const AIActor& a) const {
    // Returned by reference for actors the test never described: Kind::Other, an empty key and no
    // ids. It is static so the reference outlives the call, and the lookup uses find because
    // operator[] would insert and cannot be used on a const map.
    static const Answers none;
    const auto it = actors.find(&a);
    return it == actors.end() ? none : it->second;
  }
};

// Registers a view for the life of a test.
struct ScopedActorView {
  explicit ScopedActorView(InGameActorView* view) { InGameActorView::registered = view; }
  // Clears the slot instead of restoring an earlier view, so these scopes must not be nested: the
  // inner one would leave the outer without its view.
  ~ScopedActorView() { InGameActorView::registered = nullptr; }
};

// The hero and the list are independent: adding or removing a player never changes hero, so a test
// sets both when the root should see a current player who is also listed.
struct RecordingPlayerManager final : PlayerManagerLink {
  engine::Ref<AIActor> hero;
  std::vector<engine::Ref<AIActor>> heroes;
  bool spectate = false;
  std::vector<std::string> calls;

  engine::Ref<AIActor> player() const override { return hero; }
  std::vector<engine::Ref<AIActor>> playerList() const override { return heroes; }
  // The null check comes first, so a null argument is never the current player, even while no hero
  // is set.
  bool CheckCurrentPlayer(const AIActor* h) const override { return h && hero.Get() == h; }
  void AddPlayerToList(AIActor& h) override {
    // Does not look for an existing entry, so adding the same actor twice lists it twice.
    heroes.emplace_back(&h);
    calls.push_back("AddPlayerToList");
  }
  void RemovePlayerFromList(AIActor& h) override {
    // Drops every entry for this actor, duplicates included. The call is logged even when nothing
    // matched, so the log alone does not prove that the actor was listed.
    std::erase_if(heroes, [&](const engine::Ref<AIActor>& e) { return e.Get() == &h; });
    calls.push_back("RemovePlayerFromList");
  }
  void DespawnOthers(bool despawnPlayer) override {
    calls.push_back(std::string("DespawnOthers(") + (despawnPlayer ? "true" : "false") + ")");
  }
  void Player_SkillControllerInit(bool force) override {
    calls.push_back(std::string("Player_SkillControllerInit(") + (force ? "true" : "false") + ")");
  }
  void Player_BuffAllExpired() override { calls.push_back("Player_BuffAllExpired"); }
  void Player_RemoveAllBuff() override { calls.push_back("Player_RemoveAllBuff"); }
  void Player_RefreshSpecialGimmicType() override { calls.push_back("Player_RefreshSpecialGimmicType"); }
  void Player_DespawnAllEffects() override { calls.push_back("Player_DespawnAllEffects"); }
  bool IsSpectateCamera() const override { return spectate; }
  void SetPlayerCameraDistance(float distance) override {
    // std::to_string writes a float with six decimals, so a distance of 7.5 is recorded as
    // "7.500000" and expected strings must match that.
    calls.push_back("SetPlayerCameraDistance(" + std::to_string(distance) + ")");
  }
};

struct RecordingMonsterManager final : MonsterManagerLink {
  // Filled by the test alone: unlike the player manager, the add and remove calls below are logged
  // without touching this list.
  std::vector<engine::Ref<AIActor>> monsters;
  std::vector<std::string> calls;
  std::vector<engine::Ref<AIActor>> monsterList() const override { return monsters; }
  void AddMonsterToList(AIActor&) override { calls.push_back("AddMonsterToList"); }
  void RemoveMosterFromList(AIActor&) override { calls.push_back("RemoveMosterFromList"); }
};

struct RecordingAIObjectManager final : AIObjectManagerLink {
  std::vector<engine::Ref<AIActor>> objects;
  std::vector<engine::Ref<AIActor>> AiObjects() const override { return objects; }
};

struct RecordingSkillManager final : SkillManagerLink {
  std::vector<std::string> calls;
  void Reset_AppliedPotion() override { calls.push_back("Reset_AppliedPotion"); }
  void Update_AppliedPotion() override { calls.push_back("Update_AppliedPotion"); }
};

struct RecordingMarks final : ActorMarkManagerLink {
  int removed = 0;
  void RemoveAllBubble() override { ++removed; }
};

struct RecordingEffects final : GameEffectManagerLink {
  int stopped = 0;
  // Kept in call order exactly as passed, so a null actor is recorded too.
  std::vector<AIActor*> closeUps;
  void StopAllSkillDirecting() override { ++stopped; }
  void StartSkillDirecting(AIActor* actor) override { closeUps.push_back(actor); }
};

struct RecordingDPad final : DPadManagerLink {
  engine::GameObject* control = nullptr;
  engine::GameObject* canvas = nullptr;
  std::vector<std::string> calls;
  engine::GameObject* UIControl() const override { return control; }
  engine::GameObject* UIControl_Canvas() const override { return canvas; }
  void SetUIControl_CanvasOnOff(bool onOff) override {
    // Only logs; the canvas object itself keeps its state.
    calls.push_back(std::string("SetUIControl_CanvasOnOff(") + (onOff ? "true" : "false") + ")");
  }
  void CheckDPadView() override { calls.push_back("CheckDPadView"); }
  void ResetJoyStick() override { calls.push_back("ResetJoyStick"); }
};

struct RecordingStageManager final : StageManagerLink {
  std::shared_ptr<StageDataSet> stage;
  std::shared_ptr<StageDataSet> stageData() const override { return stage; }
  // Takes effect without a log entry; a test checks the stage field, which shares ownership of the
  // data set.
  void SetStageData(std::shared_ptr<StageDataSet> s) override { stage = std::move(s); }
};

// The root with the members its later parts define, recorded.
struct RecordingInGame : InGame {
  std::vector<std::string> calls;
  void PauseSkillCoolTimer(bool onOff, bool force) override {
    // Both flags appear in parameter order: onOff true and force false give
    // "PauseSkillCoolTimer(true, false)".
    calls.push_back(std::string("PauseSkillCoolTimer(") + (onOff ? "true" : "false") + ", " +
                    (force ? "true" : "false") + ")");
  }
  void Init_Items() override { calls.push_back("Init_Items"); }
  void Init_Stage(bool clearData) override {
    calls.push_back(std::string("Init_Stage(") + (clearData ? "true" : "false") + ")");
  }
  void StageManager_DespawnAllMap() override { calls.push_back("StageManager_DespawnAllMap"); }
  void StageManager_ClearFloorDatas() override { calls.push_back("StageManager_ClearFloorDatas"); }
  void InitTransitionCompleteAction() override { calls.push_back("InitTransitionCompleteAction"); }
  void InitSkillCollTimer() override { calls.push_back("InitSkillCollTimer"); }
  void ClearDelayedStartActorList() override { calls.push_back("ClearDelayedStartActorList"); }
  void DoInGameLoadComplete() override { calls.push_back("DoInGameLoadComplete"); }
  // ---- the battle pause (room maps) ----
  void PauseInGameBattle(bool onOff) override {
    calls.push_back(std::string("PauseInGameBattle(") + (onOff ? "true" : "false") + ")");
  }
};

}  // namespace halvane::testing
