// What a hero's death and set-up show and play on the running stage: the death effect under the
// effects root, the sounds, and the bullets of its launch skills made ahead in the pool so that
// the first volley needs no instantiation.
#include <algorithm>
#include <string>

#include "base/Format.h"
#include "battle/shots/ShotCardRows.h"
#include "battle/stats/SkillRecords.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/GameSoundManager.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/InGameStageWiring.h"

namespace halvane {

namespace {

InGamePoolsLink* HeroEffectPools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

void PrePoolLog(const std::string& text) {
  if (AppSwitch::IsLog()) GameUtils::Log(text);
}

// A bullet's template name; empty for a missing row.
std::string BulletPrefabOf(const RecordPtr<MSP_Shot_Bullet>& bullet) {
  return bullet ? bullet->BulletPrefab.str() : std::string();
}

bool NoPrefab(const std::string& name) { return name.empty() || name == "0"; }

}  // namespace

void InGameHeroBattle::SpawnEffect(const std::string& name, const base::Vector3& at, float scale) {
  if (name.empty() || name == "0") return;
  engine::Transform* parent = root_.gameEffectsTransform.Get();
  if (GameEffectManagerLink* effects = root_.gameEffectManager.Get()) {
    effects->SpawnEffect(name, parent, at, scale);
    return;
  }
  // No effect manager in this root: the pool's instance placed the same way.
  InGamePoolsLink* pools = HeroEffectPools();
  engine::Transform* effect = pools ? pools->Spawn(name) : nullptr;
  if (!effect) return;
  effect->SetParent(parent, false);
  effect->SetPosition(at);
  effect->SetLocalScale(base::Vector3(scale, scale, scale));
}

void InGameHeroBattle::PlaySound(const std::string& key) {
  Core* hub = Core::Instance();
  if (hub && hub->gameSoundManager) hub->gameSoundManager->PlayFx(key);
}

void InGameHeroBattle::PrePoolLaunchSkill(const Data_HeroSkill& skill, bool withSpawned) {
  InGamePoolsLink* pools = HeroEffectPools();
  if (!pools) return;
  const std::vector<int32_t>& collection = skill.ShotCollection;
  if (collection.size() <= 2) {
    PrePoolLog("#Player# : Key : " + skill.key + " 볼릿 조립 확인 필요.");
    return;
  }
  const RecordPtr<MSP_Shot_Type> type = shotcards::ShotType(collection[0]);
  if (!type) {
    PrePoolLog(base::Format("#{0}# : KeyNotFound : {1}, DB 체크 필요.", "Player", collection[0]));
    return;
  }
  const int32_t count = std::max(type->Shot_Count, type->Bullet_Count);
  if (count < 1) return;
  const RecordPtr<MSP_Shot_Bullet> bullet = shotcards::ShotBullet(collection[2]);
  // Bullets that end by spawning another bullet need that one ready too.
  if (withSpawned && bullet && (bullet->DurationReactionType == 2 || bullet->DurationReactionType == 4)) {
    const base::List<int32_t>& duration = bullet->New_Duration;
    if (duration && duration->size() > 2) {
      const int32_t spawnedIndex = (*duration)[2];
      if (const RecordPtr<MSP_Shot_Bullet> spawned = shotcards::ShotBullet(spawnedIndex)) {
        const std::string prefab = BulletPrefabOf(spawned);
        if (!NoPrefab(prefab)) pools->PoolingAndAddToDespawnPool(prefab, count);
      } else {
        PrePoolLog(
            base::Format("#{0}# : KeyNotFound ShotBullet : {1}, DB 체크 필요.", "Player", spawnedIndex));
      }
    }
  }
  if (!bullet)
    PrePoolLog(base::Format("#{0}# : KeyNotFound ShotBullet : {1}, DB 체크 필요.", "Player", collection[2]));
  const std::string prefab = BulletPrefabOf(bullet);
  if (NoPrefab(prefab)) {
    PrePoolLog("#Player# : Key is Empty : Shot_Bullet_" + std::to_string(collection[2]) +
               ", 프리팹 컬럼 체크 필요.");
    return;
  }
  pools->PoolingAndAddToDespawnPool(prefab, count);
}

}  // namespace halvane
