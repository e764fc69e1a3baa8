/*
 * Exercises a model component bound to a battle actor: showing and hiding its parts by rule,
 * spawning effects, turning body and arms, and tinting its material. The fixtures build a small
 * object tree and bind it with Init; the tests then call the model directly, move the actor's
 * health through its event, or step the host so that tweens advance. A frame is a sixtieth of a
 * second, so a 0.25 s tint lasts 15 frames. Rules, health listeners and base colours outlive a
 * single binding, so some tests set the same model up twice.
 */
#include "presentation/ModelActor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "battle/actors/AIActor.h"
#include "engine/Templates.h"
#include "engine/render/Renderer.h"
#include "engine/templates/DataTemplates.h"
#include "presentation/PresentationFixture.h"
#include "presentation/PresentationInstall.h"

namespace halvane::testing {
namespace {

// The model hangs under the actor's object and has no renderer in this fixture, so tint calls find
// no material unless a derived fixture adds one.
class ModelActorTest : public PresentationFixture {
 protected:
  ModelActorTest() {
    actor = engine::GameObject::Create("Monster")->AddComponent<AIActor>();
    model = engine::GameObject::Create("Model", actor->gameObject())->AddComponent<ModelActor>();
    // Parts stand at x = 0, 1 and 2. A rule's TargetIndex refers to their position in ModelParts.
    for (int i = 0; i < 3; ++i) {
      auto* part = engine::GameObject::Create("Part" + std::to_string(i), model->gameObject());
      part->transform()->SetLocalPosition(base::Vector3(static_cast<float>(i), 0, 0));
      model->ModelParts.emplace_back(part);
    }
    // With a maximum of 100, health values in the tests read as percentages: 49 is a ratio of
    // 0.49.
    actor->maxHp = 100;
    actor->hp = 100;
    model->Init(actor);
  }
  // A setType of 0 applies during set-up, while 1 waits for health to fall below the ratio in
  // variable[0]. targets and onOff pair up by position, and a 0 in onOff hides the part.
  static Json_ModelParts Rule(int32_t setType, std::vector<float> variable, std::vector<int32_t> targets,
                              std::vector<int32_t> onOff, std::vector<std::string> effects = {}) {
    Json_ModelParts rule;
    rule.SetType = setType;
    rule.Variable = std::move(variable);
    rule.TargetIndex = std::move(targets);
    rule.OnOffType = std::move(onOff);
    rule.Effects = std::move(effects);
    return rule;
  }
  bool Shown(int i) const { return model->ModelParts[static_cast<size_t>(i)]->activeSelf(); }
  // Sets health to the given value rather than subtracting it, and stores it before raising the
  // event so that the actor and the arguments agree. The event can be empty, for example when no
  // rule is waiting on health, hence the check.
  void Damage(float hp) {
    actor->hp = hp;
    if (actor->ChangeHPEvent) actor->ChangeHPEvent(actor->hp, actor->maxHp);
  }

  AIActor* actor = nullptr;
  ModelActor* model = nullptr;
};

TEST_F(ModelActorTest, OnlyTheFirstSetUpRuleAppliesAndEveryPartIsShownFirst) {
  // Hidden beforehand, so finding it shown afterwards proves that set-up turns parts on before it
  // applies a rule.
  model->ModelParts[2]->SetActive(false);
  model->Init_ModelParts({Rule(0, {}, {0}, {0}), Rule(0, {}, {1}, {0})});
  EXPECT_FALSE(Shown(0));
  EXPECT_TRUE(Shown(1));
  EXPECT_TRUE(Shown(2));
  EXPECT_TRUE(model->rules()[0].IsApplied);
  EXPECT_FALSE(model->rules()[1].IsApplied);
}

// 50 / 100 is 0.5, which is not below 0.5, so part 1 stays; 49 / 100 is 0.49 and hides it. Showing
// the part again by hand makes a second application at 10 visible.
TEST_F(ModelActorTest, AnHPRuleAppliesOnceStrictlyBelowItsThreshold) {
  model->Init_ModelParts({Rule(1, {0.5f}, {1}, {0})});
  Damage(50);  // exactly the threshold ratio
  EXPECT_TRUE(Shown(1));
  Damage(49);
  EXPECT_FALSE(Shown(1));
  model->ModelParts[1]->SetActive(true);
  Damage(10);  // applied already: nothing more
  EXPECT_TRUE(Shown(1));
}

TEST_F(ModelActorTest, AnHPRuleAlreadyBelowItsThresholdAppliesAtOnceWithoutAListener) {
  actor->hp = 20;
  // 20 / 100 is already below 0.5, so the part is hidden inside this call, without any health
  // event. The rule then has nothing left to wait for.
  model->Init_ModelParts({Rule(1, {0.5f}, {2}, {0})});
  EXPECT_FALSE(Shown(2));
  EXPECT_FALSE(static_cast<bool>(actor->ChangeHPEvent));
}

TEST_F(ModelActorTest, APooledModelReusedWithOtherRulesAppliesOnlyTheNewOnes) {
  model->Init_ModelParts({Rule(1, {0.5f}, {0}, {0})});
  // Back to the pool: every part hidden, the old life's watcher inert.
  model->InitOnDespawn_ModelParts(false);
  EXPECT_FALSE(Shown(0));
  EXPECT_FALSE(Shown(1));
  actor->hp = 100;
  // The second set-up shows the parts again and replaces the rules. At 0.4 a surviving old rule
  // would hide part 0; at 0.2 only part 1 may go.
  model->Init_ModelParts({Rule(1, {0.3f}, {1}, {0})});
  Damage(40);  // under the old rule's 0.5, above the new 0.3
  EXPECT_TRUE(Shown(0));
  EXPECT_TRUE(Shown(1));
  Damage(20);
  EXPECT_TRUE(Shown(0));
  EXPECT_FALSE(Shown(1));
}

TEST_F(ModelActorTest, ARuleSkipsMissingPartsStopsAtTheShorterListAndPlacesEffectsByPosition) {
  auto* anchor = engine::GameObject::Create("Anchor", model->gameObject());
  anchor->transform()->SetLocalPosition(base::Vector3(0, 5, 0));
  model->ModelPartsEffectPos.emplace_back(anchor->transform());
  // Pairs are read by position: part 2 with 0 is hidden, index 7 is skipped because only three
  // parts exist, and part 1 has no partner, so it is left alone.
  Json_ModelParts rule = Rule(0, {}, {2, 7, 1}, {0, 0}, {"FX_Part"});
  model->Set_ModelParts(rule);
  EXPECT_FALSE(Shown(2));
  EXPECT_TRUE(Shown(1));  // no third on/off entry
  EXPECT_TRUE(rule.IsApplied);
  ASSERT_EQ(pool->SpawnedCount("FX_Part"), 1u);
  // Effect 0 at anchor 0, not at the anchor of target 2.
  engine::Transform* effect = model->transform()->GetChild(model->transform()->childCount() - 1);
  // The effect was fetched as the model's last child, so it must be parented to the model when
  // spawned. Part 2 stands at x = 2 and the anchor at (0, 5, 0), which tells the two places apart.
  EXPECT_FLOAT_EQ(effect->position().y, 5);
  EXPECT_FLOAT_EQ(effect->position().x, 0);
}

TEST_F(ModelActorTest, EffectsNamedNoneOrUnknownSpawnNothing) {
  for (const char* name : {"", "0", "FX_Missing"}) model->SpawnEffect(name, base::Vector3());
  EXPECT_EQ(pool->SpawnedCount("FX_Missing"), 0u);
  // Only the three parts made by the fixture remain, so no placeholder object was added either.
  EXPECT_EQ(model->transform()->childCount(), 3);
}

TEST_F(ModelActorTest, TurningTiltsTheLookAndAZeroDirectionGivesIdentity) {
  // Facing up the screen: the look along +z tipped 30 degrees about the world x axis.
  model->TryModelRotate(base::Vector3(0, 0, 1));
  // A unit look tipped by 30 degrees splits into sin 30 = 0.5 on y and cos 30 = 0.866 on z. Taking
  // the absolute value of y leaves the direction of the tip open.
  const base::Vector3 forward = model->transform()->rotation() * base::Vector3(0, 0, 1);
  EXPECT_NEAR(std::abs(forward.y), 0.5f, 1e-4f);
  EXPECT_NEAR(forward.z, std::sqrt(3.0f) / 2, 1e-4f);
  model->TryModelRotate(base::Vector3());
  EXPECT_NEAR(base::Quaternion::Angle(model->transform()->rotation(), base::Quaternion::identity()), 0,
              1e-3f);
  // A timed turn running: instant turns are refused.
  model->IsRotating = true;
  model->TryModelRotate(base::Vector3(1, 0, 0));
  EXPECT_NEAR(base::Quaternion::Angle(model->transform()->rotation(), base::Quaternion::identity()), 0,
              1e-3f);
}

TEST_F(ModelActorTest, ATimedTurnHoldsOnlyTheLatestRequestAndReplaysItInThe3DForm) {
  std::vector<int> done;
  model->TryModelRotate_2D(base::Vector3(1, 0, 0), 90, [&] { done.push_back(0); });
  host.StepFrames(10);
  // No frame passes between this reading and the comparison, so a difference could only come from
  // the refused call.
  const base::Quaternion during = model->transform()->rotation();
  model->TryModelRotate(base::Vector3(0, 0, -1));  // refused while the tween runs
  EXPECT_NEAR(base::Quaternion::Angle(model->transform()->rotation(), during), 0, 1e-3f);
  for (int i = 1; i <= 3; ++i) {
    const base::Vector3 to = i == 3 ? base::Vector3(-1, 0, 0) : base::Vector3(0, 0, -1);
    // i is captured by value because the callbacks run in a later StepFrames, when the loop
    // variable no longer exists.
    model->TryModelRotate_2D(to, 180, [&done, i] { done.push_back(i); });
  }
  host.StepFrames(60 * 3);
  // Requests 1 and 2 are overwritten while turn 0 still runs, and their callbacks are dropped with
  // them. Code that waits on such a callback must allow for it not coming.
  EXPECT_EQ(done, (std::vector<int>{0, 3}));
  EXPECT_FALSE(model->IsRotating);
  // The 3D form ends on the tilted look along the last direction.
  EXPECT_NEAR(
      base::Quaternion::Angle(model->transform()->localRotation(), ModelActor::TiltedLook({-1, 0, 0})), 0,
      0.5f);
}

TEST_F(ModelActorTest, ArmsTurnOnlyWhenBothJointsExist) {
  auto* left = engine::GameObject::Create("ArmL", model->gameObject());
  model->armLPos = left->transform();
  model->TryArmRotate(base::Vector3(0, 0, 30));
  // With the right joint unset, the left one must not move either.
  EXPECT_NEAR(left->transform()->localEulerAngles().z, 0, 1e-3f);
  auto* right = engine::GameObject::Create("ArmR", model->gameObject());
  model->armRPos = right->transform();
  model->TryArmRotate(base::Vector3(0, 0, 30));
  EXPECT_NEAR(left->transform()->localEulerAngles().z, 30, 1e-3f);
  EXPECT_NEAR(right->transform()->localEulerAngles().z, 30, 1e-3f);
}

// ---- tints ----

class ModelTintTest : public ModelActorTest {
 protected:
  static constexpr base::Color kBaseAdd{0, 0, 0, 0}, kBaseHigh{1, 1, 1, 1};
  // The base constructor has already called Init once, before this renderer existed. The colours
  // go onto the material before the second Init, since binding reads the base colours from it.
  ModelTintTest() {
    skin =
        engine::GameObject::Create("Body", model->gameObject())->AddComponent<engine::SkinnedMeshRenderer>();
    skin->material().SetColor("_AddColor", kBaseAdd);
    skin->material().SetColor("_HColor", kBaseHigh);
    model->Init(actor);
  }
  base::Color Add() const { return skin->material().GetColor("_AddColor"); }
  base::Color High() const { return skin->material().GetColor("_HColor"); }
  engine::SkinnedMeshRenderer* skin = nullptr;
};

TEST_F(ModelTintTest, AFlashStartsAtItsColourRestartsOnTheNextAndEasesBackToTheBase) {
  ASSERT_EQ(model->MainMaterial(), &skin->material());
  const base::Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
  model->SetAddColor(red, 0.25f);
  EXPECT_EQ(Add(), red);
  host.StepFrames(6);  // 0.1 s: on its way back
  EXPECT_GT(Add().r, 0);
  EXPECT_LT(Add().r, 1);
  model->SetAddColor(blue, 0.25f);  // within the first flash: starts again from blue
  EXPECT_EQ(Add(), blue);
  host.StepFrames(6);
  // Red at exactly 0 shows that the first flash's tween has stopped; left running, it would still
  // write red here.
  EXPECT_EQ(Add().r, 0);
  EXPECT_GT(Add().b, 0);
  // 6 + 12 = 18 frames, or 0.3 s, since blue began, which is past its 0.25 s.
  host.StepFrames(12);
  EXPECT_EQ(Add(), kBaseAdd);
  EXPECT_EQ(High(), kBaseHigh);  // the other tint is untouched
}

TEST_F(ModelTintTest, ResetsEndATintAtTheBaseAndTheHighlightTintsOnlyItsOwnColour) {
  const base::Color grey{0.3f, 0.3f, 0.3f, 1};
  // Despite its name, this call tints _HColor, and the tint eases back to BaseHighColor.
  model->SetBaseColor(grey, 2);
  model->SetAddColor(base::Color(1, 1, 1, 1), 0.25f);
  EXPECT_EQ(High(), grey);
  host.StepFrames(3);
  model->ResetAddColor();
  EXPECT_EQ(Add(), kBaseAdd);
  // 33 frames in total are 0.55 s: beyond the flash's 0.25 s but well short of the highlight's 2
  // s.
  host.StepFrames(30);
  EXPECT_EQ(Add(), kBaseAdd);  // the killed flash moves it no more
  EXPECT_LT(High().r, 1);      // the highlight still eases back
  model->ResetBaseColor();
  EXPECT_EQ(High(), kBaseHigh);
}

TEST_F(ModelTintTest, ABindingCaughtMidTintKeepsTheModelsOwnBaseColours) {
  model->SetAddColor(base::Color(1, 0, 0, 1), 1);
  host.StepFrames(3);
  // The material is still partly red here. If binding took its current colour as the base, the
  // reset below would return to red.
  model->Init(actor);  // a pooled monster bound again
  model->ResetAddColor();
  EXPECT_EQ(Add(), kBaseAdd);
}

TEST_F(ModelTintTest, AHolderBoundToAnotherModelTintsTheShownOne) {
  // The hero's holder finds its renderer under it at each binding: the shown model's.
  skin->gameObject()->SetActive(false);
  auto* other =
      engine::GameObject::Create("Back", model->gameObject())->AddComponent<engine::SkinnedMeshRenderer>();
  // Its own base colour, set before Init so that binding picks it up; the tint must ease back to
  // this and not to the first renderer's base.
  other->material().SetColor("_AddColor", base::Color(0, 0.5f, 0, 1));
  model->Init(actor);
  model->SetAddColor(base::Color(1, 0, 0, 1), 0.25f);
  EXPECT_EQ(other->material().GetColor("_AddColor"), base::Color(1, 0, 0, 1));
  EXPECT_EQ(Add(), kBaseAdd);
  host.StepFrames(20);
  EXPECT_EQ(other->material().GetColor("_AddColor"), base::Color(0, 0.5f, 0, 1));
}

TEST_F(ModelActorTest, AModelWithoutARendererIgnoresTints) {
  model->SetAddColor(base::Color(1, 0, 0, 1), 0.25f);
  model->SetBaseColor(base::Color(1, 0, 0, 1), 0.25f);
  model->ResetAddColor();
  model->ResetBaseColor();
  // A null material is the normal answer here, so callers have to check it. No tween may start
  // without one.
  EXPECT_EQ(model->MainMaterial(), nullptr);
  EXPECT_FALSE(model->AddColorTweener.IsActive());
}

TEST_F(ModelActorTest, ATemplatedModelWiresItsRendererAndReadsItsMaterialColours) {
  RegisterPresentationComponentTypes();
  // MainSkin is a path below the model's object. The Decoy child comes first and also has a
  // renderer, so binding to the first one found would fail the material name check.
  const char* text = R"({"templates": {"Test/TintedModel": {
    "components": [{"type": "ModelActor", "fields": {"MainSkin": "Mesh/Skin"}}],
    "children": [{"name": "Decoy", "components": [{"type": "SkinnedMeshRenderer"}]},
                 {"name": "Mesh", "children": [{"name": "Skin", "components": [{"type": "SkinnedMeshRenderer",
                   "fields": {"material": "Hero_Mat", "colors": {"_AddColor": [0.1, 0.2, 0.3], "_HColor": [1, 1, 1, 1]}}}]}]}]}}})";
  ASSERT_TRUE(engine::DataTemplates::Load(text, "tint test"));
  engine::GameObject* object = engine::Instantiate("Test/TintedModel");
  ASSERT_NE(object, nullptr);
  auto* tinted = object->GetComponent<ModelActor>();
  tinted->Init(actor);
  ASSERT_NE(tinted->MainMaterial(), nullptr);
  EXPECT_EQ(tinted->MainMaterial()->name, "Hero_Mat");
  // The template gives three numbers for this colour, and alpha is filled in as 1.
  EXPECT_EQ(tinted->BaseAddColor, base::Color(0.1f, 0.2f, 0.3f, 1));
  EXPECT_EQ(tinted->BaseHighColor, base::Color(1, 1, 1, 1));
  // A colour table holding anything but colours is refused.
  EXPECT_FALSE(engine::DataTemplates::Load(R"({"templates": {"Test/BadTint": {"components": [
    {"type": "SkinnedMeshRenderer", "fields": {"colors": {"_AddColor": "red"}}}]}}})",
                                           "tint test"));
  // The registry is global, so the template would otherwise stay registered for later tests.
  engine::TemplateRegistry::Global().Unregister("Test/TintedModel");
}

}  // namespace
}  // namespace halvane::testing
