#include "presentation/PresentationComponents.h"

#include <memory>

#include "common/GameUtilsRandom.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "presentation/GameEffectManager.h"

namespace halvane {

void Delay_Animation_01::Test_Button() {
  sequence_.Dispose();
  for (const auto& piece : effect) {
    if (piece) piece->SetActive(false);
  }
  if (effect.empty()) return;
  if (effect.front()) effect.front()->SetActive(true);
  if (effect.size() == 1) return;
  // Piece n shows n x deleyTime after piece 0; the ticks are counted from the first wait.
  engine::Ref<Delay_Animation_01> self(this);
  const auto count = static_cast<int64_t>(effect.size());
  sequence_ = engine::Timer(deleyTime, deleyTime, [self, count](int64_t tick) {
    if (!self) return;
    const int64_t index = tick + 1;
    if (index < count) {
      if (engine::GameObject* piece = self->effect[static_cast<size_t>(index)].Get()) piece->SetActive(true);
    }
    if (index >= count - 1) self->sequence_.Dispose();
  });
}

void DespawnAnimation::Awake() {
  // Clips reach the component by its method name through the object's event receiver.
  auto* receiver = gameObject()->GetOrAddComponent<engine::AnimationEventReceiver>();
  engine::Ref<DespawnAnimation> self(this);
  receiver->Bind("DespawnSelf", [self](const engine::AnimationEvent&) {
    if (self) self->DespawnSelf();
  });
}

void DespawnAnimation::DespawnSelf() {
  Core* hub = Core::Instance();
  InGamePoolsLink* pools = hub ? hub->inGamePools.Get() : nullptr;
  if (pools && pools->IsSpawned(transform())) {
    // A floating text leaves the effect manager's list first; the pool takes it back hidden,
    // under itself, with its local placement reset.
    if (GameEffectManager* manager = GameEffectManager::Instance()) manager->TryDequeue(transform());
    pools->Despawn(transform());
    return;
  }
  gameObject()->SetActive(false);
}

void ZOrderManager::Init() {
  orderZ_DropItem.clear();
  orderZ_Monster.clear();
  orderZ_Supporter.clear();
  orderZ_Player.clear();
  orderZ_Map.clear();
  orderZ_HitText.clear();
}

float ZOrderManager::GetZ_DropItem() {
  const float z = orderZ_DropItem.size() >= 5 ? -4.0f : GameUtils::GetNewIndex(-9.0f, -4.0f, orderZ_DropItem);
  orderZ_DropItem.push_back(z);
  return z;
}

int32_t ZOrderManager::GetZ_Monster() {
  const int32_t z = orderZ_Monster.size() >= 25 ? -10 : GameUtils::GetNewIndex(-34, -10, orderZ_Monster);
  orderZ_Monster.push_back(z);
  return z;
}

int32_t ZOrderManager::GetZ_Supporter() {
  const int32_t z = orderZ_Supporter.size() >= 15 ? -40 : GameUtils::GetNewIndex(-54, -40, orderZ_Supporter);
  orderZ_Supporter.push_back(z);
  return z;
}

int32_t ZOrderManager::GetZ_Player() {
  orderZ_Player.push_back(-60);
  return -60;
}

}  // namespace halvane
