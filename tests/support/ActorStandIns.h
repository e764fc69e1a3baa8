#pragma once

// Recording stand-ins of what the combat actors ask of the stage, aggro, presentation and
// play-test subsystems, and a scope that registers them for one test.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/actors/ActorLinks.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace halvane::testing {

struct RecordingText : ActorTextLink {
  std::string text;
  void SetText(const std::string& t) override { text = t; }
};

struct RecordingStage : ActorStageLink {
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
  bool CheckPlayer(const AIActor* a) const override { return a == player; }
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
  std::vector<std::pair<AIActor*, float>> records;
  void AddAggroData(AIActor* attacker, AIActor*, float damage) override {
    records.emplace_back(attacker, damage);
  }
  // ---- attacker queries: the test lists the victim's records ----
  std::vector<Record> victimRecords;
  std::optional<Record> firstAttacker;
  std::vector<Record> GetAggroDataVictim(const AIActor*) const override { return victimRecords; }
  std::optional<Record> GetAggroDataFirstAttacker(const AIActor*) const override { return firstAttacker; }
};

struct RecordingPresentation : ActorPresentationLink {
  bool cantShowHitText = false;
  bool hpSliderActive = true;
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
  engine::Transform* SpawnEffect(const std::string& name) override {
    spawned.push_back(engine::GameObject::Create(name)->transform());
    return spawned.back();
  }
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
    ActorLinks::autoTest = nullptr;
  }
  ActorLinksScope(const ActorLinksScope&) = delete;
  ActorLinksScope& operator=(const ActorLinksScope&) = delete;
};

}  // namespace halvane::testing
