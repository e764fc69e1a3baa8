#pragma once

// The stage as the summons see it: rows the test adds, ground 0, summoned objects made on
// fresh objects, and the monster manager's delayed spawns recorded for the test to run.
// Registered for the life of the scope.
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/actors/AIObject.h"
#include "battle/actors/SummonLinks.h"
#include "engine/GameObject.h"

namespace halvane::testing {

struct SummonScope : SummonLink {
  std::map<std::string, std::shared_ptr<MSP_SummonSkill>> rows;
  std::shared_ptr<Data_Skill> heroSkill;  // what MakeHeroSkill answers
  float coolTime = 1;
  std::vector<AIObject*> spawned, despawned;
  std::vector<MonsterSpawn> monsterSpawns;

  SummonScope() { SummonLinks::link = this; }
  ~SummonScope() override { SummonLinks::link = nullptr; }
  SummonScope(const SummonScope&) = delete;
  SummonScope& operator=(const SummonScope&) = delete;

  std::shared_ptr<MSP_SummonSkill> Row(const std::string& id, int32_t type, std::vector<base::Text> values) {
    auto row = std::make_shared<MSP_SummonSkill>();
    row->Index = static_cast<int32_t>(rows.size()) + 1;
    row->SummonedTargetType = type;
    row->SummonedTargetValue = std::move(values);
    row->Duration = 5;
    row->AttackRange = 3;
    rows[id] = row;
    return row;
  }

  std::shared_ptr<const MSP_SummonSkill> FindSummonSkill(const std::string& id) const override {
    auto it = rows.find(id);
    return it == rows.end() ? nullptr : it->second;
  }
  std::shared_ptr<Data_Skill> MakeHeroSkill(const std::string&, float* cool) const override {
    if (cool) *cool = coolTime;
    return heroSkill;
  }
  std::shared_ptr<Data_Skill> MakeMonsterSkill(const std::string&, float*) const override { return nullptr; }
  float GroundY() const override { return 0; }
  base::Vector3 GetCurrentMapRandomPosition() const override { return base::Vector3(50, 0, 50); }
  AIObject* SpawnAIObject() override {
    AIObject* o = engine::GameObject::Create("AIObject")->AddComponent<AIObject>();
    spawned.push_back(o);
    return o;
  }
  bool IsSpawned(const AIObject* o) const override {
    for (AIObject* s : spawned)
      if (s == o) return true;
    return false;
  }
  void DespawnAIObject(AIObject* o) override { despawned.push_back(o); }
  std::vector<std::string> timerBars;
  HPSliderLink* SpawnTimerBar(const std::string& name) override {
    timerBars.push_back(name);
    return nullptr;
  }
  void SpawnMonster_AdditionalAfterSec_SpawnEffect(MonsterSpawn spawn) override {
    monsterSpawns.push_back(std::move(spawn));
  }
  // The despawn steps on the parts above the actors, in the order they came ("ModelParts",
  // "Shots", "SkillBuffs", "AnimationGuide"); the shots' step throws when asked to.
  std::vector<std::string>* steps = nullptr;
  bool failShots = false;
  void InitOnDespawn_ModelParts(ModelActorLink&) override { Step("ModelParts"); }
  void ResetShotController(ShotControllerLink&) override {
    if (failShots) throw std::runtime_error("the guide lines are gone already");
    Step("Shots");
  }
  void RemoveSkillBuffs(SkillControllerLink&) override { Step("SkillBuffs"); }
  void DespawnAnimationGuide(AnimationEventManagerLink&) override { Step("AnimationGuide"); }
  void Step(const char* name) {
    if (steps) steps->emplace_back(name);
  }
};

}  // namespace halvane::testing
