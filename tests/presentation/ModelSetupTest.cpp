/*
 * Checks the named set-up steps that ModelSetup::Run applies to a model: finding anchors, building
 * and resizing colliders, and scaling or turning the scale node. The tests build a small hierarchy
 * by hand, run steps by name and compare the resulting fields and geometry. Steps work on what
 * earlier ones left on the model, so their order within a test matters. Run returns true when a
 * step did its work and false when the name is unknown or something it needs is absent.
 */
#include "presentation/ModelSetup.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "presentation/ModelActor.h"
#include "presentation/PresentationFixture.h"

namespace halvane::testing {
namespace {

// Compares by component with a small tolerance, because several expected values go through square
// roots.
void ExpectNear(const base::Vector3& v, const base::Vector3& want) {
  EXPECT_NEAR(v.x, want.x, 1e-4f);
  EXPECT_NEAR(v.y, want.y, 1e-4f);
  EXPECT_NEAR(v.z, want.z, 1e-4f);
}

// The model is a bare root object that is not bound to an actor. Child attaches to it unless
// another parent is given, and the order of creation decides which child is the first.
class ModelSetupTest : public PresentationFixture {
 protected:
  ModelSetupTest() { model = engine::GameObject::Create("Model")->AddComponent<ModelActor>(); }
  engine::GameObject* Child(const char* name, engine::GameObject* parent = nullptr) {
    return engine::GameObject::Create(name, parent ? parent : model->gameObject());
  }
  ModelActor* model = nullptr;
};

TEST_F(ModelSetupTest, ABareModelGetsItsBoxFirePointAndAnchorsByName) {
  engine::GameObject* scale = Child("Scale_Object");
  engine::GameObject* body = Child("Rig", scale);
  body->AddComponent<engine::Animator>();
  auto* skin = Child("Mesh", body)->AddComponent<engine::SkinnedMeshRenderer>();
  engine::GameObject* shadow = Child("Shadow_Ground_01_For_TransformCharacter");
  engine::GameObject* wing = Child("Wing", body);

  // Adds the default box and renames the animator's object from Rig to Animation_Object.
  ASSERT_TRUE(ModelSetup::Run(*model, "Test_AddObjects"));
  auto* box = model->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  ExpectNear(box->center, {0, 0.5f, 0});
  ExpectNear(box->size, {1, 1, 0.5f});
  EXPECT_EQ(body->name(), "Animation_Object");

  // Fills the model's references from the hierarchy. The test made no Fire_Position object, so the
  // steps must have created it. With just one box present, collider and heightCollider both refer
  // to it.
  ASSERT_TRUE(ModelSetup::Run(*model, "Test_SetSerialize"));
  ASSERT_TRUE(model->firePos);
  EXPECT_EQ(model->firePos->gameObject()->name(), "Fire_Position");
  EXPECT_EQ(model->animator.Get(), body->GetComponent<engine::Animator>());
  EXPECT_EQ(model->shadowPos.Get(), shadow->transform());
  EXPECT_EQ(model->Wing.Get(), wing->transform());
  EXPECT_EQ(model->scaleObj.Get(), scale->transform());
  ExpectNear(scale->transform()->localScale(), {1.8f, 1.8f, 1.8f});
  EXPECT_EQ(model->collider.Get(), box);
  EXPECT_EQ(model->heightCollider.Get(), box);
  ASSERT_TRUE(ModelSetup::Run(*model, "Test_AddSkinnedMesh"));
  EXPECT_EQ(model->MainSkin.Get(), skin);
}

TEST_F(ModelSetupTest, TheScaleBatchesScaleTiltAndFlattenTheBox) {
  model->scaleObj = Child("Scale_Object")->transform();
  auto* box = model->gameObject()->AddComponent<engine::BoxCollider>();
  box->center = {0, 0.5f, 0};
  box->size = {1, 1, 0.5f};
  // Width is multiplied by 2, height and depth by 2 / sqrt(2). The size (1, 1, 0.5) becomes about
  // (2, 1.414, 0.707), and the centre height goes from 0.5 to 0.707.
  ASSERT_TRUE(ModelSetup::Run(*model, "Test_SetColliders0625"));
  const float root2 = std::sqrt(2.0f);
  ExpectNear(model->scaleObj->localScale(), {2, 2, 2});
  ExpectNear(box->center, {0, 1 / root2, 0});
  ExpectNear(box->size, {2, 2 / root2, 1 / root2});
  EXPECT_NEAR(model->scaleObj->eulerAngles().x, 45, 1e-3f);
}

TEST_F(ModelSetupTest, AFlatMonsterBecomesAKinematicBodyWithATriggerBoxAndItsController) {
  engine::GameObject* scale = Child("Character_Scale_Object");
  engine::GameObject* bomb = Child("Bomb", scale);
  auto* flat = model->gameObject()->AddComponent<engine::BoxCollider2D>();
  flat->offset = {0.2f, 0.4f};
  flat->size = {2, 3};
  auto* controller = model->gameObject()->AddComponent<engine::CharacterController>();
  ASSERT_TRUE(ModelSetup::Run(*model, "Test_SetColliders0712"));
  // The 2D box must be gone as soon as the step returns, with a 3D trigger box in its place.
  EXPECT_EQ(model->GetComponent<engine::BoxCollider2D>(), nullptr);
  auto* box = model->GetComponent<engine::BoxCollider>();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->isTrigger);
  // (offset x, offset y, offset y) and (x, y, y) of the old box, then the 1.5 batch.
  const float root = std::sqrt(1.5f);
  // 1.5 / sqrt(1.5) is about 1.225, so the centre becomes (0.245, 0.490, 0.490). All three centre
  // components take this factor.
  ExpectNear(box->center, base::Vector3(0.2f, 0.4f, 0.4f) * 1.5f / root);
  // Here the width takes the full 1.5 and the other two the smaller factor: (2, 3, 3) becomes
  // about (3, 3.674, 3.674).
  ExpectNear(box->size, {2 * 1.5f, 3 * 1.5f / root, 3 * 1.5f / root});
  EXPECT_EQ(model->firePos.Get(), bomb->transform());
  EXPECT_EQ(model->scaleObj.Get(), scale->transform());
  ASSERT_TRUE(model->rigidbody);
  EXPECT_TRUE(model->rigidbody->isKinematic);
  EXPECT_FALSE(model->rigidbody->useGravity);
  EXPECT_FLOAT_EQ(model->rigidbody->angularDrag, 0.05f);
  // The model's collider ends up as the character controller, not the new trigger box.
  EXPECT_EQ(model->collider.Get(), controller);
}

TEST_F(ModelSetupTest, TheHeightBatchMeasuresTheFirstChildAndItsInverseIsKept) {
  engine::GameObject* first = Child("Body");
  // The scale node is placed under Body, so Body stays the model's first child, the one this batch
  // measures.
  model->scaleObj = Child("Scale", first)->transform();
  auto* inner = first->AddComponent<engine::BoxCollider>();
  inner->center = {1, 2, 0.5f};
  inner->size = {2, 4, 1};
  auto* box = model->gameObject()->AddComponent<engine::BoxCollider>();
  ASSERT_TRUE(ModelSetup::Run(*model, "Test_SetColliders0723"));
  // Equals the inner box's height of 4, and the scale node takes the same factor.
  EXPECT_FLOAT_EQ(model->TestMagnification, 4);
  ExpectNear(model->scaleObj->localScale(), {4, 4, 4});
  // In this example the inner box ends up divided by its own size: the centre (1, 2, 0.5) over (2,
  // 4, 1) gives 0.5 on each axis, and the size becomes 1.
  ExpectNear(inner->center, {0.5f, 0.5f, 0.5f});
  ExpectNear(inner->size, {1, 1, 1});
  ExpectNear(box->center, {0.5f, 0.5f, 0.5f});
  ExpectNear(box->size, {1, 3, 1});
  EXPECT_NEAR(model->scaleObj->eulerAngles().x, 60, 1e-3f);
  ASSERT_TRUE(ModelSetup::Run(*model, "ResetTestMagnification"));
  // 1 / 4 = 0.25 replaces the stored factor.
  EXPECT_FLOAT_EQ(model->TestMagnification, 0.25f);
  ASSERT_TRUE(ModelSetup::Run(*model, "SetColliderHeight4"));
  // Only the height changes, from 3 to 12.
  ExpectNear(box->size, {1, 12, 1});
}

TEST_F(ModelSetupTest, TheScaleNodeAndHeightColliderComeFromTheFirstChild) {
  engine::GameObject* first = Child("Body");
  first->transform()->SetLocalScale({2, 2, 2});
  first->transform()->SetEulerAngles({0, 90, 0});
  engine::GameObject* inner = Child("Inner", first);
  auto* box = model->gameObject()->AddComponent<engine::BoxCollider>();
  box->center = {1, 1, 3};
  box->size = {2, 2, 2};
  model->collider = box;
  ASSERT_TRUE(ModelSetup::Run(*model, "SetScaleObj"));
  // The scale node is taken from one level below the first child.
  EXPECT_EQ(model->scaleObj.Get(), inner->transform());
  // The first child's turn moves to the scale node.
  engine::Transform* pivot = Child("Pivot")->transform();
  // A separate, unrotated node takes over as scale node, so the 90 degrees found on it afterwards
  // can only have come from the first child.
  model->scaleObj = pivot;
  ASSERT_TRUE(ModelSetup::Run(*model, "SetRotationToScaleObj"));
  EXPECT_NEAR(pivot->eulerAngles().y, 90, 1e-3f);
  EXPECT_NEAR(base::Quaternion::Angle(first->transform()->rotation(), base::Quaternion::identity()), 0,
              1e-3f);
  ASSERT_TRUE(ModelSetup::Run(*model, "SetScaleObjectPosition"));
  // The position is the negated x and z of the box centre (1, 1, 3), with y at 0.
  ExpectNear(pivot->position(), {-1, 0, -3});
  ASSERT_TRUE(ModelSetup::Run(*model, "AddHeightCollider"));
  auto* height = first->GetComponent<engine::BoxCollider>();
  ASSERT_NE(height, nullptr);
  EXPECT_EQ(model->heightCollider.Get(), height);
  // The first child is scaled by 2, so centre and size are halved: (1, 1, 3) becomes (0.5, 0.5,
  // 1.5). The new box takes over and the old one is disabled, not removed.
  ExpectNear(height->center, {0.5f, 0.5f, 1.5f});
  ExpectNear(height->size, {1, 1, 1});
  EXPECT_TRUE(height->enabled());
  EXPECT_FALSE(box->enabled());
}

// The model has no children, colliders or scale node here, so the steps lack what they need, and
// the last name matches no step.
TEST_F(ModelSetupTest, StepsMissingWhatTheyWorkOnChangeNothing) {
  const size_t components = model->gameObject()->componentCount();
  for (const char* step :
       {"Test_SetRigidbody", "Test_ResetCollider", "Test_SetCollider3D", "ResetScale", "SetColliderCenter",
        "SetHeightColliderCenter", "SetScaleObj", "AddHeightCollider", "SetColliderHeight4",
        "SetRotationToScaleObj", "SetScaleObjectPosition", "Test_SetColliders0625", "No_Such_Step"}) {
    EXPECT_FALSE(ModelSetup::Run(*model, step)) << step;
  }
  // A refused step must not leave a component behind, such as a body added before the failure was
  // noticed.
  EXPECT_EQ(model->gameObject()->componentCount(), components);
  // Zero has no inverse, so the step refuses and keeps the 0 instead of storing an infinite
  // factor.
  model->TestMagnification = 0;
  EXPECT_FALSE(ModelSetup::ResetTestMagnification(*model));
  EXPECT_EQ(model->TestMagnification, 0);
}

}  // namespace
}  // namespace halvane::testing
