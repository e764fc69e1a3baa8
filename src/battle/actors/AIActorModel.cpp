// The actor's side caches and its model references.
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorLists.h"
#include "battle/actors/ActorModelLinks.h"
#include "engine/Transform.h"

namespace halvane {

void ModelActorLink::Init(AIActor* actor) { AiActor = actor; }

namespace {

std::vector<engine::Ref<AIActor>> Refs(const std::vector<AIActor*>& actors) {
  return std::vector<engine::Ref<AIActor>>(actors.begin(), actors.end());
}

}  // namespace

// Reads the side from ActorLists and replaces the previous cache whole. allies_ and alliesArray_
// are two members holding the same list, so they must be assigned together or their readers will
// disagree.
void AIActor::UpdateAllies() {
  allies_ = Refs(ActorLists::GetAllAlliesOfActor(this));
  alliesArray_ = allies_;
}

void AIActor::UpdateEnemies() {
  enemies_ = Refs(ActorLists::GetAllEnemiesOfActor(this));
  enemiesArray_ = enemies_;
}

}  // namespace halvane

// ---------------------------------------------------------------- model references

namespace halvane {

// A fire point on the model wins and is returned untouched. The actor's own point is adjusted on
// every call: it takes the angles of rotationPos, if set, and its height is forced to 0.5, so (3,
// 2, 7) becomes (3, 0.5, 7). Null when neither exists.
engine::Transform* AIActor::firePos() {
  if (ModelActorLink* model = ModelActor.Get()) {
    if (engine::Transform* point = model->firePos.Get()) return point;
  }
  engine::Transform* own = _firePos.Get();
  if (!own) return nullptr;
  if (engine::Transform* turn = rotationPos.Get()) own->SetEulerAngles(turn->eulerAngles());
  const base::Vector3 p = own->position();
  own->SetPosition(base::Vector3(p.x, 0.5f, p.z));
  return own;
}

// Writes to the slot firePos() reads first: the model's if it already has a point, else the
// actor's own.
void AIActor::SetFirePos(engine::Transform* point) {
  ModelActorLink* model = ModelActor.Get();
  if (model && model->firePos) {
    model->firePos = point;
  } else {
    _firePos = point;
  }
}

void AIActor::SetFrontModelActor(ModelActorLink* model) {
  FrontModelActor = model;
  if (model) model->Init(this);
}

void AIActor::SetBackModelActor(ModelActorLink* model) {
  BackModelActor = model;
  if (model) model->Init(this);
}

void AIActor::ChangeModelTemporary(ModelActorLink* model) {
  TempModel = model;
  IsModelChanged = true;
}

}  // namespace halvane
