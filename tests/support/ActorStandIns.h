#pragma once

// Recording stand-ins of what the combat actors ask of the stage, aggro, presentation and
// play-test subsystems, and a scope that registers them for one test.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLinks.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace halvane::testing {

// Keeps only the last text set; earlier ones are overwritten.
struct RecordingText : ActorTextLink {
  std::string text;
  void SetText(const std::string& t) override { text = t; }
};

struct RecordingStage : ActorStageLink {
  // The one answer to normal, skill and mixed damage requests alike. Hit type, actors and weights
  // are ignored, so a test sets the exact damage here.
  RolledDamage roll{GameDefine::HitType::Range, 0};
  bool network = false, safeZone = false, test = false, testInvincible = false, pause = false;
  const AIActor* player = nullptr;
  int keyReads = 0;
  RolledDamage GetDamage(GameDefine::HitType, int, AIActor*, AIActor*, float) override { return roll; }
  RolledDamage GetSkillDamage(GameDefine::HitType, int, AIActor*, AIActor*, float) override { return roll; }
  bool CheckNeedPhoton() const override { return network; }
  bool CheckSafeZone() const override { return safeZone; }
  bool IsTest() const override { return test; }
  bool TestInvincible() const override { return testInvincible; }
  bool CheckPause() const override { return pause; }
  // While player is null no real actor matches, so by default every actor counts as someone other
  // than the player.
  bool CheckPlayer(const AIActor* a) const override { return a == player; }
  // Each read gives a new key, first key1, then key2, so two hits never share one and keyReads
  // tells how many were asked for.
  std::string GetInteractionKey(const AIActor*) override { return "key" + std::to_string(++keyReads); }
  void SetLayerRecursively(engine::Transform*, int) override {}
  // ---- mixed rolls and the stage log ----
  std::vector<std::string> log;
  bool masterClient = true;
  RolledDamage GetMixedDamage(GameDefine::HitType, const HitTypeWeights&, int, AIActor*, AIActor*) override {
    return roll;
  }
  bool IsLogInGame() const override { return true; }
  void InGameLog(const std::string& text) override { log.push_back(text); }
  bool IsMasterClient() const override { return masterClient; }
  int criticalShakes = 0;
  void ShakePlayerCamera_Critical() override { ++criticalShakes; }
};

struct RecordingAggro : ActorAggroLink {
  // Attacker and damage of each report in call order; the victim is not kept.
  std::vector<std::pair<AIActor*, float>> records;
  void AddAggroData(AIActor* attacker, AIActor*, float damage) override {
    records.emplace_back(attacker, damage);
  }
  // ---- attacker queries: the test lists the victim's records ----
  std::vector<Record> victimRecords;
  std::optional<Record> firstAttacker;
  std::vector<Record> GetAggroDataVictim(const AIActor*) const override { return victimRecords; }
  std::optional<Record> GetAggroDataFirstAttacker(const AIActor*) const override { return firstAttacker; }
  std::vector<const AIActor*> removed;
  // Only notes the actor. Neither records nor victimRecords is changed by a removal.
  void RemoveAggroData(const AIActor* actor) override { removed.push_back(actor); }
};

struct RecordingPresentation : ActorPresentationLink {
  bool cantShowHitText = false;
  bool hpSliderActive = true;
  // The texts are held by pointer, so the address given to an actor stays valid when the vector
  // grows and moves its elements.
  std::vector<std::pair<GameDefine::HitType, std::unique_ptr<RecordingText>>> hitTexts;
  std::vector<std::unique_ptr<RecordingText>> healTexts;
  int hitReactions = 0;
  std::vector<std::pair<float, float>> gauges;
  std::vector<engine::Transform*> spawned, despawned;

  bool CantShowHitText() const override { return cantShowHitText; }
  ActorTextLink* Spawn_HitText2D(AIActor*, GameDefine::HitType type) override {
    hitTexts.emplace_back(type, std::make_unique<RecordingText>());
    return hitTexts.back().second.get();
  }
  ActorTextLink* Spawn_HealText2D(AIActor*) override {
    healTexts.push_back(std::make_unique<RecordingText>());
    return healTexts.back().get();
  }
  void SetParameters_Hit(AIActor*) override { ++hitReactions; }
  bool HasActiveHPSlider(const AIActor*) const override { return hpSliderActive; }
  void UpdateGauge(AIActor*, float hp, float maxHp) override { gauges.emplace_back(hp, maxHp); }
  // Creates a real object under the effect's name, so the actor has a transform it can place and
  // attach.
  engine::Transform* SpawnEffect(const std::string& name) override {
    spawned.push_back(engine::GameObject::Create(name)->transform());
    return spawned.back();
  }
  // Only recorded: the object still exists afterwards, and the test can go on inspecting it.
  void DespawnEffect(engine::Transform* e) override { despawned.push_back(e); }
  void DesposeTimer(AIActor*, bool) override {}
  // Effects out of the pool now.
  size_t Outstanding() const { return spawned.size() - despawned.size(); }
};

// Registers the stand-ins for the life of the scope.
struct ActorLinksScope {
  RecordingStage stage;
  RecordingAggro aggro;
  RecordingPresentation presentation;
  ActorLinksScope() {
    ActorLinks::stage = &stage;
    ActorLinks::aggro = &aggro;
    ActorLinks::presentation = &presentation;
  }
  ~ActorLinksScope() {
    ActorLinks::stage = nullptr;
    ActorLinks::aggro = nullptr;
    ActorLinks::presentation = nullptr;
    // The constructor does not set this link. A test may do so itself, and it is cleared here with
    // the others.
    ActorLinks::autoTest = nullptr;
  }
  // The links point at this object's own members, and the end of a copy would clear them while the
  // first scope is still in use.
  ActorLinksScope(const ActorLinksScope&) = delete;
  ActorLinksScope& operator=(const ActorLinksScope&) = delete;
};

// ---- status effects, timed stat changes and heals over time ----
// Records what an actor's buffs ask of the stage, the HUD, the model and the pool; registers
// itself for its own life.
struct RecordingBuffLink : ActorBuffLink {
  bool stage = true, hud = true, model = false, cantShowSkillEffect = false;
  GameDefine::StageType stageType = GameDefine::StageType::Normal;
  std::optional<base::Vector3> bodyCenter;
  // Points left out of the map are answered with null, as for a model that lacks them.
  std::map<ModelPoint, engine::Transform*> points;
  std::vector<std::string> screenEffects;
  int interactionUpdates = 0, durationRefreshes = 0, appliedPotionClears = 0;
  std::vector<std::pair<std::string, engine::Transform*>> pooled;  // name, parent
  std::vector<std::string> healEffects;
  // spawnedNow is the live set that IsSpawned searches. The other two are histories that only
  // grow.
  std::vector<engine::Transform*> spawnedNow, selfDespawned, despawned;

  RecordingBuffLink() { ActorBuffLinks::buff = this; }
  ~RecordingBuffLink() override { ActorBuffLinks::buff = nullptr; }
  RecordingBuffLink(const RecordingBuffLink&) = delete;
  RecordingBuffLink& operator=(const RecordingBuffLink&) = delete;

  bool HasStage() const override { return stage; }
  GameDefine::StageType CurrentStageType() const override { return stageType; }
  void AddInteractionUpdate(AIActor*) override { ++interactionUpdates; }
  bool HasHud() const override { return hud; }
  void SpawnScreenEffect(const std::string& name) override { screenEffects.push_back(name); }
  void RefreshDurationIcons(AIActor*) override { ++durationRefreshes; }
  bool HasModel(const AIActor*) const override { return model; }
  engine::Transform* GetModelPoint(AIActor*, ModelPoint point) override {
    auto it = points.find(point);
    return it == points.end() ? nullptr : it->second;
  }
  std::optional<base::Vector3> BodyCenter(const AIActor*) const override { return bodyCenter; }
  engine::Transform* EffectAnchor(AIActor* actor) override { return actor->transform(); }
  bool CantShowSkillEffect() const override { return cantShowSkillEffect; }
  engine::Transform* SpawnPooled(const std::string& name, engine::Transform* parent) override {
    pooled.emplace_back(name, parent);
    return Spawn(name, parent);
  }
  bool IsSpawned(const engine::Transform* effect) const override {
    return std::find(spawnedNow.begin(), spawnedNow.end(), effect) != spawnedNow.end();
  }
  void DespawnPooled(engine::Transform* effect) override {
    // Leaves the live set first; the history below gets the effect even if it was not in that set.
    std::erase(spawnedNow, effect);
    despawned.push_back(effect);
  }
  engine::Transform* SpawnHealEffect(const std::string& name, engine::Transform* parent, const base::Vector3&,
                                     float) override {
    // The request is noted even when the name is empty, although nothing is spawned then and the
    // caller gets null.
    healEffects.push_back(name);
    return name.empty() ? nullptr : Spawn(name, parent);
  }
  // Such an effect goes back to the pool by itself: counted as returned at once.
  void AddSelfDespawn(engine::Transform* effect) override {
    selfDespawned.push_back(effect);
    std::erase(spawnedNow, effect);
  }
  void RemoveAllAppliedPotions(AIActor*) override { ++appliedPotionClears; }

 private:
  // Shared by pooled and heal effects, so both kinds enter the live set in the same way and
  // IsSpawned knows them both.
  engine::Transform* Spawn(const std::string& name, engine::Transform* parent) {
    engine::Transform* t = engine::GameObject::Create(name)->transform();
    if (parent) t->SetParent(parent, false);
    spawnedNow.push_back(t);
    return t;
  }
};

}  // namespace halvane::testing
