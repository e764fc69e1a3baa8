/*
 * Hands enemies of a skill's owner a run-away point while they are inside a trigger volume. Init
 * binds the owner and key and works out the centre; entries and exits then pass through the same
 * filter, EnemyInZone, and each entry is recorded so that RemoveAll can reach the actors later.
 * Init has to come before the first entry, since without an owner the filter rejects every
 * collider.
 */
#include "world/monsters/WarningBox.h"

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "battle/actors/ActorSides.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "save/StageDataUtils.h"
#include "world/monsters/MonsterStageLink.h"

namespace halvane {

using base::Vector3;

namespace {

std::string VectorText(const Vector3& v) { return base::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }

}  // namespace

void WarningBox::UpdateCenter() {
  const engine::Collider* box = GetComponent<engine::Collider>();
  // The bounds give x and z, and the ground replaces the height: bounds centred at (3, 5, 2) over
  // ground at 0 give (3, 0, 2).
  centerPos = box ? box->bounds().center : transform()->position();
  centerPos.y = MonsterStageLinks::GroundY();
}

void WarningBox::Init(AIActor* owner, const std::string& skillKey) {
  aiActor = owner;
  key = skillKey;
  UpdateCenter();
  if (AppSwitch::IsLog())
    GameUtils::Log(base::Format("WarningBox 세팅 콜라이더중심:{0} / 현재:{1}", VectorText(centerPos),
                                VectorText(transform()->position())));
}

AIActor* WarningBox::EnemyInZone(engine::Collider* other) const {
  if (!other) return nullptr;
  // Colliders without a ModelActorLink lead to no actor and are ignored.
  const auto* model = other->GetComponent<ModelActorLink>();
  if (!model || !StageDataUtils::CheckControlStage(MonsterStageLinks::RunningStageType())) return nullptr;
  AIActor* actor = model->AiActor.Get();
  const AIActor* owner = aiActor.Get();
  if (!actor || !owner || !ActorSides::CheckEnemiesActor(owner, other)) return nullptr;
  return actor;
}

void WarningBox::OnTriggerEnter(engine::Collider* other) {
  AIActor* actor = EnemyInZone(other);
  if (!actor) return;
  actor->AddRunCheck(key, centerPos);
  TargetActors.emplace_back(actor);
}

void WarningBox::OnTriggerExit(engine::Collider* other) {
  AIActor* actor = EnemyInZone(other);
  if (!actor) return;
  actor->RemoveRunCheck(key);
}

void WarningBox::RemoveAll() {
  std::vector<engine::Ref<AIActor>> given;
  // Swapping first leaves TargetActors empty before any actor is called, so a repeated call finds
  // nothing left to take back.
  given.swap(TargetActors);
  for (const engine::Ref<AIActor>& ref : given)
    if (AIActor* actor = ref.Get()) actor->RemoveFinalRunCheck(key);
}

void WarningBox::Test_Init() {
  const MonsterStageLink* stage = MonsterStageLinks::stage;
  Init(stage ? stage->ControlledHero() : nullptr, gameObject()->name());
}

void WarningBox::Test_Update() { UpdateCenter(); }

Vector3 WarningManager::GetAvoidPoint(const Vector3& currentPos, const Vector3&, float, float) {
  return currentPos;
}

}  // namespace halvane
