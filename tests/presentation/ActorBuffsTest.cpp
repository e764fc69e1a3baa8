/*
 * Checks ActorBuffs, the link through which battle code reaches the stage, the actor's model and
 * the effect pools. The fixture makes one actor and one pool template and holds a reference to the
 * single ActorBuffs::Link object; the tests call that object directly or, after Install, through
 * the static ActorBuffLinks::buff. That pointer and the template registry are shared by the whole
 * process, so the destructor or the test itself has to clear what was put there.
 */
#include "presentation/ActorBuffs.h"

#include <gtest/gtest.h>

#include <string>

#include "battle/actors/AIActor.h"
#include "battle/skills/SkillController.h"
#include "engine/physics/Collider.h"
#include "presentation/EffectHelpers.h"
#include "presentation/ModelActor.h"
#include "presentation/PresentationFixture.h"
#include "support/InGameStandIns.h"
#include "world/stage/flow/InGame.h"

namespace halvane::testing {
namespace {

class ActorBuffsTest : public PresentationFixture {
 protected:
  ActorBuffsTest() {
    // SpawnPooled takes the bare name, while the registry wants it behind the pools' folder. An
    // empty builder is enough, as the tests look at just the effect's transform and components.
    engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + "FX_Buff",
                                                [](engine::GameObject&) {});
    actor = engine::GameObject::Create("Actor")->AddComponent<AIActor>();
  }
  ~ActorBuffsTest() override {
    engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + "FX_Buff");
    // Cleared only when it is this link, so a pointer that some other link put there is not wiped.
    if (ActorBuffLinks::buff == &ActorBuffs::Link()) ActorBuffLinks::buff = nullptr;
  }

  ActorBuffs& link = ActorBuffs::Link();
  AIActor* actor = nullptr;
};

TEST_F(ActorBuffsTest, ClearingAllBuffsForgetsThePotionsTheActorsCasterApplied) {
  // BuffAllExpired is to reach the caster's potions through the registered link, so Install has to
  // come before it.
  ActorBuffs::Install();
  ASSERT_EQ(&link, ActorBuffLinks::buff);
  auto* caster = actor->gameObject()->AddComponent<SkillController>();
  actor->skillController = caster;
  Data_Potion potion;
  potion.key = "Potion_ATK";
  caster->AddAppliedPotion(potion);
  ASSERT_TRUE(caster->IsAppliedPotion("Potion_ATK"));
  actor->BuffAllExpired();
  EXPECT_FALSE(caster->IsAppliedPotion("Potion_ATK"));
  // An actor without a caster has nothing to forget.
  actor->skillController = nullptr;
  link.RemoveAllAppliedPotions(actor);
  link.RemoveAllAppliedPotions(nullptr);
}

TEST_F(ActorBuffsTest, AnotherRegisteredLinkIsLeftAlone) {
  // Answers everything with nothing; the test cares just for its address.
  struct Other final : ActorBuffLink {
    bool HasStage() const override { return false; }
    GameDefine::StageType CurrentStageType() const override { return GameDefine::StageType::None; }
    void AddInteractionUpdate(AIActor*) override {}
    bool HasHud() const override { return false; }
    void SpawnScreenEffect(const std::string&) override {}
    void RefreshDurationIcons(AIActor*) override {}
    bool HasModel(const AIActor*) const override { return false; }
    engine::Transform* GetModelPoint(AIActor*, ModelPoint) override { return nullptr; }
    std::optional<base::Vector3> BodyCenter(const AIActor*) const override { return std::nullopt; }
    engine::Transform* EffectAnchor(AIActor*) override { return nullptr; }
    bool CantShowSkillEffect() const override { return false; }
    engine::Transform* SpawnPooled(const std::string&, engine::Transform*) override { return nullptr; }
    bool IsSpawned(const engine::Transform*) const override { return false; }
    void DespawnPooled(engine::Transform*) override {}
    engine::Transform* SpawnHealEffect(const std::string&, engine::Transform*, const base::Vector3&,
                                       float) override {
      return nullptr;
    }
    void AddSelfDespawn(engine::Transform*) override {}
    void RemoveAllAppliedPotions(AIActor*) override {}
  } other;
  // Put in place before Install, which must then keep it rather than register its own link.
  ActorBuffLinks::buff = &other;
  ActorBuffs::Install();
  EXPECT_EQ(&other, ActorBuffLinks::buff);
  // The object lives on this function's stack and the fixture clears the pointer only for its own
  // link, so the pointer has to be reset here before it dangles.
  ActorBuffLinks::buff = nullptr;
}

TEST_F(ActorBuffsTest, TheStageIsTheRunningRoot) {
  EXPECT_FALSE(link.HasStage());
  EXPECT_EQ(GameDefine::StageType::None, link.CurrentStageType());
  link.AddInteractionUpdate(actor);  // no root: nothing
  // Nothing is handed to the link: it has to find the running root itself, and its answers change
  // as soon as this one exists.
  auto* root = engine::GameObject::Create(InGame::ObjectName)->AddComponent<RecordingInGame>();
  root->StageType = GameDefine::StageType::BattleRoyal;
  EXPECT_TRUE(link.HasStage());
  EXPECT_EQ(GameDefine::StageType::BattleRoyal, link.CurrentStageType());
  // A root alone does not make a HUD, so code that needs one has to ask for it separately from the
  // stage.
  EXPECT_FALSE(link.HasHud());
}

TEST_F(ActorBuffsTest, EffectsHangOnTheModelsPointsAndTheBodysCentre) {
  // Without a model the points are null and without a collider there is no centre, but the effect
  // anchor falls back to the actor's own transform, so an effect still has a parent.
  EXPECT_FALSE(link.HasModel(actor));
  EXPECT_EQ(nullptr, link.GetModelPoint(actor, ActorBuffLink::ModelPoint::Wing));
  EXPECT_EQ(std::nullopt, link.BodyCenter(actor));
  EXPECT_EQ(actor->transform(), link.EffectAnchor(actor));

  auto* model = engine::GameObject::Create("Model", actor->gameObject())->AddComponent<ModelActor>();
  model->Wing = engine::GameObject::Create("Wing", model->gameObject())->transform();
  model->weaponPos = engine::GameObject::Create("Weapon", model->gameObject())->transform();
  actor->ModelActor = model;
  // RotationPos is read from the actor, unlike Wing and WeaponPos, which come from its model.
  actor->rotationPos = engine::GameObject::Create("RotatePos", actor->gameObject())->transform();
  actor->effectPos = engine::GameObject::Create("EffectPos", actor->gameObject())->transform();
  auto* body = actor->gameObject()->AddComponent<engine::SphereCollider>();
  // The centre is local to the body: (0, 1, 0) with the actor moved to (2, 0, 3) gives (2, 1, 3)
  // in the world.
  body->center = base::Vector3(0, 1, 0);
  actor->collider = body;
  actor->transform()->SetPosition({2, 0, 3});

  EXPECT_TRUE(link.HasModel(actor));
  EXPECT_EQ(model->Wing.Get(), link.GetModelPoint(actor, ActorBuffLink::ModelPoint::Wing));
  EXPECT_EQ(model->weaponPos.Get(), link.GetModelPoint(actor, ActorBuffLink::ModelPoint::WeaponPos));
  EXPECT_EQ(actor->rotationPos.Get(), link.GetModelPoint(actor, ActorBuffLink::ModelPoint::RotationPos));
  EXPECT_EQ(actor->effectPos.Get(), link.EffectAnchor(actor));
  const auto centre = link.BodyCenter(actor);
  ASSERT_TRUE(centre);
  EXPECT_NEAR(2, centre->x, 1e-5f);
  EXPECT_NEAR(1, centre->y, 1e-5f);
  EXPECT_NEAR(3, centre->z, 1e-5f);
}

TEST_F(ActorBuffsTest, PooledEffectsComeBackAndAnInstantHealReturnsByItself) {
  engine::Transform* effect = link.SpawnPooled("FX_Buff", actor->transform());
  ASSERT_NE(nullptr, effect);
  EXPECT_EQ(actor->transform(), effect->parent());
  EXPECT_TRUE(link.IsSpawned(effect));
  // No template is registered under this name, so the spawn yields null and callers have to allow
  // for it.
  EXPECT_EQ(nullptr, link.SpawnPooled("FX_None", actor->transform()));
  // Pooled effects are used again, so the request may come for one that already has its
  // DespawnEffect; it must not gain a second.
  link.AddSelfDespawn(effect);
  link.AddSelfDespawn(effect);
  EXPECT_EQ(1u, effect->gameObject()->GetComponents<DespawnEffect>().size());
  link.DespawnPooled(effect);
  EXPECT_FALSE(link.IsSpawned(effect));
  // Without the running root's effect manager no heal effect is shown.
  EXPECT_EQ(nullptr, link.SpawnHealEffect("FX_Buff", actor->transform(), {}, 1));
}

}  // namespace
}  // namespace halvane::testing
