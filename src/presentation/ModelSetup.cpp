/*
 * Prepares a model's object tree in small steps: it finds nodes by name, adds or converts
 * colliders and the rigid body, and rescales or turns the scale node. Each step takes the
 * ModelActor, writes its results to the model or its components, and returns false when a part it
 * needs is missing. Steps build on each other through scaleObj, the root's box and the first
 * child's box, so their order matters. Many multiply or divide the present values, so running one
 * twice compounds its effect. Run picks a step by name, and the numbered batches chain several.
 */
#include "presentation/ModelSetup.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Body.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "presentation/ModelActor.h"

namespace halvane::ModelSetup {

namespace {

// The first descendant of that name, depth first (the model's root not included).
engine::Transform* FindDeep(engine::Transform* node, std::string_view name) {
  // A child's whole subtree is searched before its next sibling, so a match deep under the first
  // child wins over the second child itself. The node must not be null.
  for (int32_t i = 0; i < node->childCount(); ++i) {
    engine::Transform* child = node->GetChild(i);
    if (child->gameObject()->name() == name) return child;
    if (engine::Transform* found = FindDeep(child, name)) return found;
  }
  return nullptr;
}

// The steps that use this rely on sibling order: the first child has to be the node that carries
// the body.
engine::Transform* FirstChild(ModelActor& model) {
  return model.transform()->childCount() > 0 ? model.transform()->GetChild(0) : nullptr;
}

engine::BoxCollider* RootBox(ModelActor& model) { return model.GetComponent<engine::BoxCollider>(); }

engine::BoxCollider* FirstChildBox(ModelActor& model) {
  engine::Transform* child = FirstChild(model);
  return child ? child->gameObject()->GetComponent<engine::BoxCollider>() : nullptr;
}

// Keeps NaN and infinity out of scales and boxes, where every later multiplication would carry
// them on.
bool Finite(float f) { return std::isfinite(f); }

}  // namespace

bool Test_AddSkinnedMesh(ModelActor& model) {
  // Hidden renderers count too. A renderer set here is treated as wired by ModelActor::Init, which
  // then does no search of its own.
  model.MainSkin = model.gameObject()->GetComponentInChildren<engine::SkinnedMeshRenderer>(true);
  return static_cast<bool>(model.MainSkin);
}

bool Test_AddObjects(ModelActor& model) {
  // A collider of any kind on the root is enough. The default box is 1 high with its centre at
  // 0.5, so it stands on the model's origin.
  if (!model.GetComponent<engine::Collider>()) {
    auto* box = model.gameObject()->AddComponent<engine::BoxCollider>();
    box->center = base::Vector3(0, 0.5f, 0);
    box->size = base::Vector3(1, 1, 0.5f);
  }
  // Each call creates a new node, and Test_SetSerialize takes the first one it meets.
  engine::GameObject::Create("Fire_Position", model.gameObject());
  for (engine::Animator* animator : model.gameObject()->GetComponentsInChildren<engine::Animator>(true)) {
    // This is the name by which the later steps find the animator. The root is left out because
    // its name is the model's own, and FindDeep never returns the root.
    if (animator->gameObject() != model.gameObject()) animator->gameObject()->SetName("Animation_Object");
  }
  return true;
}

// Returns true even when nodes are missing: their references become null, except the animator,
// which keeps its old value if no Animation_Object exists.
bool Test_SetSerialize(ModelActor& model) {
  engine::Transform* root = model.transform();
  model.firePos = FindDeep(root, "Fire_Position");
  if (engine::Transform* a = FindDeep(root, "Animation_Object"))
    model.animator = a->gameObject()->GetComponent<engine::Animator>();
  engine::Transform* shadow = FindDeep(root, "Shadow_Object");
  // The second name is tried only when the tree has no Shadow_Object.
  model.shadowPos = shadow ? shadow : FindDeep(root, "Shadow_Ground_01_For_TransformCharacter");
  model.scaleObj = FindDeep(root, "Scale_Object");
  model.Wing = FindDeep(root, "Wing");
  // Multiplies the present scale: 1 becomes 1.8, and a second run makes it 3.24.
  if (model.scaleObj) model.scaleObj->SetLocalScale(model.scaleObj->localScale() * 1.8f);
  engine::Collider* collider = model.GetComponent<engine::Collider>();
  // Both roles share the root's collider here. AddHeightCollider later gives the height role a box
  // of its own.
  model.collider = collider;
  model.heightCollider = collider;
  return true;
}

// The same wiring for a tree with other node names. It leaves Wing, the colliders and the scale as
// they are.
bool Test_SetMonsterSlingShot(ModelActor& model) {
  engine::Transform* root = model.transform();
  model.firePos = FindDeep(root, "Bomb");
  model.scaleObj = FindDeep(root, "Character_Scale_Object");
  if (engine::Transform* a = FindDeep(root, "Animation_Object"))
    model.animator = a->gameObject()->GetComponent<engine::Animator>();
  model.shadowPos = FindDeep(root, "Shadow_Object");
  return true;
}

bool Test_AddRigidbody(ModelActor& model) {
  // Reuses a body that is already there, so repeating the step adds nothing. It has to come before
  // Test_SetRigidbody, which fails without a body.
  model.gameObject()->GetOrAddComponent<engine::Rigidbody>();
  return true;
}

bool Test_SetRigidbody(ModelActor& model) {
  auto* body = model.GetComponent<engine::Rigidbody>();
  if (!body) return false;
  body->mass = 1;
  body->drag = 0;
  body->angularDrag = 0.05f;
  // Without gravity and kinematic, the body is not moved by forces; it goes where its transform is
  // put.
  body->useGravity = false;
  body->isKinematic = true;
  body->interpolation = engine::Rigidbody::Interpolation::None;
  body->collisionDetectionMode = engine::Rigidbody::CollisionDetection::Discrete;
  model.rigidbody = body;
  return true;
}

// Replaces the root's 2D box with a 3D trigger box. A second run finds no 2D box and returns
// false.
bool Test_ResetCollider(ModelActor& model) {
  auto* flat = model.GetComponent<engine::BoxCollider2D>();
  if (!flat) return false;
  const base::Vector2 offset = flat->offset;
  // The drawn extent of the old box; a template not in play measures its own size and scale.
  base::Vector3 extent = flat->bounds().size();
  if (!flat->IsLive()) {
    const base::Vector3 scale = flat->transform()->lossyScale();
    // A mirrored node has a negative scale, and the absolute value keeps the size positive: 2 at
    // scale -1.5 gives 3.
    extent = base::Vector3(std::fabs(flat->size.x * scale.x), std::fabs(flat->size.y * scale.y), 0);
  }
  // The offset and extent were read above because the old box is gone after this call.
  engine::DestroyImmediate(flat);
  auto* box = model.gameObject()->AddComponent<engine::BoxCollider>();
  box->isTrigger = true;
  // The flat box has no depth, so its y values serve for z as well: an offset of (0.1, 0.4) gives
  // the centre (0.1, 0.4, 0.4).
  box->center = base::Vector3(offset.x, offset.y, offset.y);
  box->size = base::Vector3(extent.x, extent.y, extent.y);
  return true;
}

bool Test_SetCollider3D(ModelActor& model) {
  auto* controller = model.GetComponent<engine::CharacterController>();
  // Without a controller the model keeps the collider reference it had.
  if (!controller) return false;
  model.collider = controller;
  return true;
}

bool SetScale(ModelActor& model, float f) {
  engine::BoxCollider* box = RootBox(model);
  // Everything is checked before the first write, so a failed call leaves scale and box in step.
  if (!model.scaleObj || !box || !Finite(f)) return false;
  model.scaleObj->SetLocalScale(model.scaleObj->localScale() * f);
  // The box sits on the root, which scaling a node below it does not affect, so it is scaled by
  // hand. With f = 2, a centre height of 0.5 and a size of 1 become 1 and 2.
  box->center = box->center * f;
  box->size = box->size * f;
  return true;
}

bool SetRotationX(ModelActor& model, float x) {
  if (!model.scaleObj || !Finite(x)) return false;
  // Sets world angles and replaces the old turn, so y and z go to 0 and repeating the step changes
  // nothing.
  model.scaleObj->SetEulerAngles(base::Vector3(x, 0, 0));
  return true;
}

bool SetEulerScale(ModelActor& model, float f) {
  engine::BoxCollider* box = RootBox(model);
  // Written as !(f > 0) so that NaN is refused along with 0 and negative values, before the square
  // root and the divisions.
  if (!box || !(f > 0) || !Finite(f)) return false;
  const float root = std::sqrt(f);
  box->center = box->center / root;
  // Width stays, while height and depth shrink by the root: with f = 4, a size of (1, 4, 4)
  // becomes (1, 2, 2).
  box->size = base::Vector3(box->size.x, box->size.y / root, box->size.z / root);
  return true;
}

bool Test_SetColliders0625(ModelActor& model) {
  // Stops at the first failure, and the steps already done stay applied. A box 1 high grows to 2,
  // then shrinks to 2 / 1.414, about 1.41.
  return SetScale(model, 2) && SetRotationX(model, 45) && SetEulerScale(model, 2);
}

bool Test_SetColliders0626(ModelActor& model) {
  return SetScale(model, 1.5f) && SetRotationX(model, 45) && SetEulerScale(model, 1.5f);
}

// The order is needed: the first step adds the root box and the second finds the scaleObj that the
// last one scales, and the body must exist before it is set up.
bool Test_SetColliders0712(ModelActor& model) {
  // Each step runs whether the one before found its part; the batch reports the first miss.
  bool ok = Test_ResetCollider(model);
  ok = Test_SetMonsterSlingShot(model) && ok;
  ok = Test_AddRigidbody(model) && ok;
  ok = Test_SetRigidbody(model) && ok;
  ok = Test_SetCollider3D(model) && ok;
  return Test_SetColliders0626(model) && ok;
}

// ResetScale goes first because it reads the child box's height, which SetColliderCenter then sets
// to 1. The root box copies that unit box and ends up as (1, 3, 1).
bool Test_SetColliders0723(ModelActor& model) {
  bool ok = ResetScale(model);
  ok = SetColliderCenter(model) && ok;
  ok = SetHeightColliderCenter(model) && ok;
  return SetRotationX(model, 60) && ok;
}

bool ResetScale(ModelActor& model) {
  engine::BoxCollider* box = FirstChildBox(model);
  if (!box || !model.scaleObj) return false;
  // The child box's height is the factor, kept on the model so that ResetTestMagnification can
  // invert it. A height of 1.4 enlarges the scale node 1.4 times.
  model.TestMagnification = box->size.y;
  model.scaleObj->SetLocalScale(model.scaleObj->localScale() * model.TestMagnification);
  return true;
}

bool SetColliderCenter(ModelActor& model) {
  engine::BoxCollider* box = FirstChildBox(model);
  // Each size is a divisor below, so a flat box is refused before anything is written.
  if (!box || box->size.x == 0 || box->size.y == 0 || box->size.z == 0) return false;
  // The centre becomes a fraction of the box: a centre height of 0.6 in a box 1.2 high gives 0.5
  // in the unit box.
  box->center =
      base::Vector3(box->center.x / box->size.x, box->center.y / box->size.y, box->center.z / box->size.z);
  box->size = base::Vector3(1, 1, 1);
  return true;
}

bool SetHeightColliderCenter(ModelActor& model) {
  engine::BoxCollider* from = FirstChildBox(model);
  engine::BoxCollider* box = RootBox(model);
  if (!from || !box) return false;
  box->center = from->center;
  // The box grows both ways from its centre: at a centre of 0.5, a height of 1 tripled spans -1 to
  // 2.
  box->size = base::Vector3(from->size.x, from->size.y * 3, from->size.z);
  return true;
}

bool SetScaleObj(ModelActor& model) {
  engine::Transform* child = FirstChild(model);
  if (!child || child->childCount() == 0) return false;
  // The scale node is taken by position, as the first child of the first child, whatever its name.
  model.scaleObj = child->GetChild(0);
  return true;
}

bool AddHeightCollider(ModelActor& model) {
  engine::Transform* child = FirstChild(model);
  engine::BoxCollider* box = RootBox(model);
  if (!child) return false;
  // A box already on the child is kept with its own measures. Only a missing one is copied from
  // the root, so the root box is needed in that case alone.
  auto* height = child->gameObject()->GetComponent<engine::BoxCollider>();
  if (!height) {
    if (!box) return false;
    height = child->gameObject()->AddComponent<engine::BoxCollider>();
    height->center = box->center;
    height->size = box->size;
    height->isTrigger = box->isTrigger;
  }
  model.heightCollider = height;
  // The child's scale enlarges its box, so dividing by it cancels that: at scale 2, a size of 1 is
  // stored as 0.5. Only x is read, which presumes an even scale. An existing box is divided too,
  // on every run.
  const float scale = child->localScale().x;
  if (scale != 0 && Finite(scale)) {
    height->center = height->center / scale;
    height->size = height->size / scale;
  }
  height->SetEnabled(true);
  // Switched off last, so if the model's collider is this very box, it ends up disabled.
  if (model.collider) model.collider->SetEnabled(false);
  return true;
}

bool SetColliderHeight4(ModelActor& model) {
  engine::BoxCollider* box = RootBox(model);
  if (!box) return false;
  // The centre stays, so the added height goes equally up and down.
  box->size = base::Vector3(box->size.x, box->size.y * 4, box->size.z);
  return true;
}

bool SetRotationToScaleObj(ModelActor& model) {
  engine::Transform* child = FirstChild(model);
  if (!child || !model.scaleObj) return false;
  const base::Quaternion turn = child->rotation();
  model.scaleObj->SetRotation(turn);
  child->SetRotation(base::Quaternion::identity());
  return true;
}

bool SetScaleObjectPosition(ModelActor& model) {
  engine::BoxCollider* box = RootBox(model);
  if (!box || !model.scaleObj) return false;
  // Moves the scale node opposite to the box's offset: a centre of (0.2, 0.5, -0.1) gives (-0.2,
  // 0, 0.1). This is a world position, measured from the world's origin and not from the root.
  model.scaleObj->SetPosition(base::Vector3(-box->center.x, 0, -box->center.z));
  return true;
}

bool ResetTestMagnification(ModelActor& model) {
  // A magnification of 0 has no inverse: it stays, reported.
  if (model.TestMagnification == 0 || !Finite(model.TestMagnification)) return false;
  // Turns an enlargement into the factor that undoes it, 1.25 into 0.8. A second call brings the
  // first value back.
  model.TestMagnification = 1 / model.TestMagnification;
  return true;
}

// The name must match exactly. False means either an unknown name or a step that failed. SetScale,
// SetRotationX and SetEulerScale are not in the table because they also take a number.
bool Run(ModelActor& model, std::string_view step) {
  static const std::vector<std::pair<std::string_view, bool (*)(ModelActor&)>> steps = {
      {"Test_AddSkinnedMesh", &Test_AddSkinnedMesh},
      {"Test_AddObjects", &Test_AddObjects},
      {"Test_SetSerialize", &Test_SetSerialize},
      {"Test_SetMonsterSlingShot", &Test_SetMonsterSlingShot},
      {"Test_AddRigidbody", &Test_AddRigidbody},
      {"Test_SetRigidbody", &Test_SetRigidbody},
      {"Test_ResetCollider", &Test_ResetCollider},
      {"Test_SetCollider3D", &Test_SetCollider3D},
      {"Test_SetColliders0625", &Test_SetColliders0625},
      {"Test_SetColliders0626", &Test_SetColliders0626},
      {"Test_SetColliders0712", &Test_SetColliders0712},
      {"Test_SetColliders0723", &Test_SetColliders0723},
      {"ResetScale", &ResetScale},
      {"SetColliderCenter", &SetColliderCenter},
      {"SetHeightColliderCenter", &SetHeightColliderCenter},
      {"SetScaleObj", &SetScaleObj},
      {"AddHeightCollider", &AddHeightCollider},
      {"SetColliderHeight4", &SetColliderHeight4},
      {"SetRotationToScaleObj", &SetRotationToScaleObj},
      {"SetScaleObjectPosition", &SetScaleObjectPosition},
      {"ResetTestMagnification", &ResetTestMagnification},
  };
  for (const auto& [name, run] : steps) {
    if (name == step) return run(model);
  }
  return false;
}

}  // namespace halvane::ModelSetup
