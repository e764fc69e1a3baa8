// Skill buffs on the caster: the buff object of the skill's row with its lifetime, groups spread
// around the caster, and taking the objects down one by one, by skill key or all at once.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/NumberFormat.h"
#include "base/Quaternion.h"
#include "battle/actors/AIActor.h"
#include "battle/skills/SkillBuffObject.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsLog.h"
#include "core/EnginePhysicsQueries.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/SkillSchemas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {

using BuffType = GameDefine::SkillBuffType;

// Gives null when there is no Core, so callers test the result before they spawn from it.
InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}

// An empty text and "0" both count as no name, so an effect entry of "0" spawns nothing instead of
// being looked up in the pool.
bool NoneText(std::string_view text) { return text.empty() || text == "0"; }

// Finds the row by the skill's SkillBuffKey. No balance data, an unknown key and an empty table
// slot all come back as null, so callers cannot tell them apart.
RecordPtr<MSP_SkillBuff> BuffRow(const Data_Skill& skill) {
  IBalanceRows* rows = CurrentBalanceRows();
  if (!rows) return nullptr;
  const auto& table = rows->Rows<MSP_SkillBuff>();
  const auto it = table.find(skill.SkillBuffKey);
  return it == table.end() ? nullptr : it->second;
}

size_t Count(const MSP_SkillBuff& row) { return row.TypeValues ? row.TypeValues->size() : 0; }

// Reading past the end gives an empty text. A caller that must tell a missing entry from an empty
// one checks Count first.
std::string Value(const MSP_SkillBuff& row, size_t i) {
  return i < Count(row) ? (*row.TypeValues)[i].str() : std::string();
}

// Entry 5 when the list has more than five entries and it is above 0, else the default; none
// when the entry is there but not a number.
std::optional<float> Entry5Duration(const MSP_SkillBuff& row) {
  // Entry 5 is the sixth, so a list of five still gets the default. With six entries, a last one
  // of "8" gives 8 seconds, "0" or "-2" the default, and "x" no value, which callers report as an
  // error.
  if (Count(row) <= 5) return SkillController::DefaultBuffSeconds;
  const auto value = base::ParseFloat(Value(row, 5));
  if (!value) return std::nullopt;
  return *value > 0 ? *value : SkillController::DefaultBuffSeconds;
}

// Sets the object first and then descends through its children, so an effect with nested parts
// ends up wholly on one layer. The object must not be null.
void SetLayerRecursively(engine::GameObject* object, int32_t layer) {
  object->SetLayer(layer);
  for (size_t i = 0; i < object->childCount(); ++i) SetLayerRecursively(object->GetChild(i), layer);
}

}  // namespace

// The buff is not made here: the attack event of the triggered animation calls SpawnSkillBuff.
// Without a ModelAnimationController nothing plays and no buff appears.
void SkillController::UseSkillBuff(const std::shared_ptr<const Data_Skill>& skill) {
  auto* animation = dynamic_cast<ModelAnimationController*>(AnimationController.Get());
  if (!skill || !animation) return;
  engine::Ref<SkillController> self(this);
  animation->TriggerSkill(skill, AnimationEvent::GetAttackEvent(skill, AnimationEvent::Type::AttackTo,
                                                                [self, skill]() -> SkillHitAction {
                                                                  // The controller may be gone when the event runs,
                                                                  // hence the test. The captured shared pointer keeps
                                                                  // the skill record alive until then.
                                                                  if (self) self->SpawnSkillBuff(skill);
                                                                  return {};
                                                                }));
}

void SkillController::SpawnSkillBuff(const std::shared_ptr<const Data_Skill>& skill) {
  if (!skill) return;
  const RecordPtr<MSP_SkillBuff> row = BuffRow(*skill);
  if (!row) {
    GameUtils::Log("SkillController SpawnSkillBuff: no SkillBuff row " + skill->SkillBuffKey + " for " +
                   skill->key);
    return;
  }
  // Decides where an interval buff finds its lifetime: entry 5 of TypeValues for a hero skill, the
  // Duration column for others. A rotation buff reads entry 5 in both cases.
  const bool hero = dynamic_cast<const Data_HeroSkill*>(skill.get()) != nullptr;
  switch (static_cast<BuffType>(row->SkillBuffType)) {
    case BuffType::LoopSkill:
      AlwaysUseSKill(skill);
      break;
    case BuffType::IntervalSkill: {
      std::optional<float> duration;
      if (hero) {
        duration = Entry5Duration(*row);
      } else {
        // A Duration of 12 gives 12 seconds, 0 or less the default. This branch always yields a
        // value, so the error below can only come from a hero skill.
        duration = row->Duration > 0 ? row->Duration : DefaultBuffSeconds;
      }
      if (!duration) {
        GameUtils::Error("SkillController SpawnSkillBuff: the duration of " + row->Key.str() +
                         " is not a number");
        return;
      }
      IntervallyUseSkill(skill, *duration);
      break;
    }
    case BuffType::Rotation: {
      const std::optional<float> duration = Entry5Duration(*row);
      if (!duration) {
        GameUtils::Error("SkillController SpawnSkillBuff: the duration of " + row->Key.str() +
                         " is not a number");
        return;
      }
      SpawnRotationBuff(skill, *duration);
      break;
    }
    default:
      break;
  }
}

// Uses the caller's lifetime in place of the row's, so nothing is parsed and no default applies. A
// loop buff has no timer and ignores the duration. A missing row ends the call without a log.
void SkillController::UseSkillBuff_Force(const std::shared_ptr<const Data_Skill>& skillData, float duration) {
  if (!skillData) return;
  const RecordPtr<MSP_SkillBuff> row = BuffRow(*skillData);
  if (!row) return;
  switch (static_cast<BuffType>(row->SkillBuffType)) {
    case BuffType::Rotation:
      SpawnRotationBuff(skillData, duration);
      break;
    case BuffType::IntervalSkill:
      IntervallyUseSkill(skillData, duration);
      break;
    case BuffType::LoopSkill:
      AlwaysUseSKill(skillData);
      break;
    default:
      break;
  }
}

// Takes an object of its own from the pool, hangs it on the caster and registers it only once Init
// has succeeded, so a null result leaves no entry in the lists.
SkillBuffObject* SkillController::SpawnRotationBuff(const std::shared_ptr<const Data_Skill>& skill,
                                                    float duration) {
  AIActor* actor = aiActor.Get();
  InGamePoolsLink* pools = Pools();
  if (!skill || !actor || !pools) return nullptr;
  engine::Transform* object = pools->Spawn("RotationBuffObject");
  auto* buff = object ? object->GetComponent<RotationBuffObject>() : nullptr;
  if (!buff) {
    // An object without the expected component goes straight back to the pool; otherwise it would
    // stay spawned with nobody holding it.
    if (object) pools->Despawn(object);
    return nullptr;
  }
  // A pooled object can still carry the scale, position and angles of its last use, so they are
  // reset here. The angle is set again by InitBuffObjects.
  object->SetLocalScale(base::Vector3(1, 1, 1));
  object->SetParent(actor->transform(), false);
  object->SetLocalPosition(base::Vector3());
  object->SetLocalEulerAngles(base::Vector3());
  if (!buff->Init(actor, skill)) {
    buff->DespawnObject();
    return nullptr;
  }
  engine::Ref<SkillController> self(this);
  engine::Ref<SkillBuffObject> held(buff);
  engine::Subscription timer = engine::Timer(duration, [self, held] {
    if (self && held) self->RemoveSkillBuff(held.Get());
  });
  // Bound to the buff object: it stops if the object goes first.
  timer.AddTo(buff, engine::EndOn::Disable);
  AddSkillBuff(buff, timer);
  // Must follow AddSkillBuff: the spread is worked out from the group sizes, and the new object
  // has to be counted in them.
  InitBuffObjects();
  return buff;
}

// Adds the buff as a component on the caster's own object. The optional effect named in entry 2 is
// spawned beforehand and handed to the buff, so it is in place when Init runs.
SkillBuffObject* SkillController::IntervallyUseSkill(const std::shared_ptr<const Data_Skill>& skill,
                                                     float duration) {
  AIActor* actor = aiActor.Get();
  if (!skill || !actor) return nullptr;
  const RecordPtr<MSP_SkillBuff> row = BuffRow(*skill);
  auto* buff = gameObject()->AddComponent<IntervalSkillBuffObject>();
  if (row && Count(*row) > 2 && !NoneText(Value(*row, 2))) {
    InGamePoolsLink* pools = Pools();
    engine::Transform* effect = pools ? pools->Spawn(Value(*row, 2)) : nullptr;
    if (!effect) {
      // The pool has logged the name; a buff whose effect cannot show is not created.
      engine::DestroyImmediate(buff);
      return nullptr;
    }
    buff->skillParticlesEffect.emplace_back(effect);
    effect->SetParent(actor->transform(), false);
    effect->SetLocalPosition(base::Vector3());
    SetLayerRecursively(effect->gameObject(), GameLayers::InGame);
    // An entry 3 of -1 asks for a scale taken from data. For a hero it is the
    // skillAttackRange_Base of the hero skill named in entry 0, so a range of 4 scales the effect
    // by 4 on each axis. A text that is not a number compares unequal to -1 and leaves the scale
    // alone.
    if (Count(*row) > 3 && base::ParseFloat(Value(*row, 3)) == -1.0f) {
      float s = -1;
      if (GameDefine::HasFlag(actor->actorType, GameDefine::AiActorType::Hero)) {
        s = 0;
        if (IBalanceRows* rows = CurrentBalanceRows()) {
          const auto& table = rows->Rows<MSP_Hero_Skill>();
          if (auto it = table.find(Value(*row, 0)); it != table.end() && it->second)
            s = Data_HeroSkill(*it->second).skillAttackRange_Base;
        }
      }
      effect->SetLocalScale(base::Vector3(s, s, s));
    }
  }
  if (!buff->Init(actor, skill)) {
    buff->DespawnObject();
    return nullptr;
  }
  engine::Ref<SkillController> self(this);
  engine::Ref<SkillBuffObject> held(buff);
  engine::Subscription timer = engine::Timer(duration, [self, held] {
    if (self && held) self->RemoveSkillBuff(held.Get());
  });
  // Bound to the caster: it stops if the caster is disabled or destroyed first.
  timer.AddTo(gameObject(), engine::EndOn::Disable);
  AddSkillBuff(buff, timer);
  return buff;
}

// Runs without a time limit: the empty subscription stands in for a timer, so the buff stays
// registered until one of the remove methods takes it down.
SkillBuffObject* SkillController::AlwaysUseSKill(const std::shared_ptr<const Data_Skill>& inSkill) {
  AIActor* actor = aiActor.Get();
  if (!inSkill || !actor) return nullptr;
  auto* buff = gameObject()->AddComponent<LoopSkillBuffObject>();
  if (!buff->Init(actor, inSkill)) {
    buff->DespawnObject();
    return nullptr;
  }
  AddSkillBuff(buff, engine::Subscription());
  return buff;
}

// Despite its name, RotationBuffObjects holds interval and loop buffs too, each with its timer.
// RotationGroups indexes the same buffs by the row's Group; a buff without a row is left out of
// it. RemoveSkillBuff has to undo both.
void SkillController::AddSkillBuff(SkillBuffObject* item, engine::Subscription timer) {
  if (!item) return;
  RotationBuffObjects.emplace_back(engine::Ref<SkillBuffObject>(item), std::move(timer));
  if (item->SkillBuff) RotationGroups[item->SkillBuff->Group].emplace_back(item);
}

void SkillController::InitBuffObjects() {
  for (auto& [group, objects] : RotationGroups) {
    const auto n = static_cast<float>(objects.size());
    for (size_t i = 0; i < objects.size(); ++i) {
      // Only objects of their own are turned: an interval or loop buff lives on the caster's
      // own object, which must not turn with the ring.
      SkillBuffObject* object = objects[i].Get();
      if (!object || object->gameObject() == gameObject()) continue;
      // Angles step by 180 degrees divided by the group size: three objects stand at 0, 60 and
      // 120. All groups are set again on each call, since a new member changes the step for the
      // older ones.
      object->transform()->SetLocalEulerAngles(base::Vector3(0, 180.0f / n * static_cast<float>(i), 0));
    }
  }
}

// Both the timers and the removal calls end here. The buff leaves the two lists before it is
// despawned, so code run by the despawn no longer finds it. A buff that is in neither list is
// still despawned.
void SkillController::RemoveSkillBuff(SkillBuffObject* skillBuffObject) {
  if (!skillBuffObject) return;
  const auto it =
      std::find_if(RotationBuffObjects.begin(), RotationBuffObjects.end(),
                   [skillBuffObject](const auto& entry) { return entry.first.Get() == skillBuffObject; });
  if (it != RotationBuffObjects.end()) {
    // Stops the pending timer when the buff is removed early, before its entry is dropped.
    it->second.Dispose();
    RotationBuffObjects.erase(it);
  }
  if (skillBuffObject->SkillBuff) {
    auto group = RotationGroups.find(skillBuffObject->SkillBuff->Group);
    if (group != RotationGroups.end()) {
      auto& list = group.value();
      // Clears out refs in this group whose objects are already gone along with the buff itself,
      // so an emptied group can be dropped.
      std::erase_if(list, [skillBuffObject](const engine::Ref<SkillBuffObject>& o) {
        return !o || o.Get() == skillBuffObject;
      });
      if (list.empty()) RotationGroups.erase(group);
    }
  }
  skillBuffObject->DespawnObject();
}

// The key is the skill's, not the buff row's. Entries are appended in order, so of several buffs
// from one skill the oldest goes and the others stay.
void SkillController::RemoveSkillBuff_Force(const std::string& key) {
  SkillBuffObject* found = nullptr;
  for (const auto& entry : RotationBuffObjects) {
    SkillBuffObject* object = entry.first.Get();
    if (object && object->skillData && object->skillData->key == key) {
      found = object;
      break;
    }
  }
  // Removal waits until the loop is over because it erases from the list being walked.
  if (found) RemoveSkillBuff(found);
}

void SkillController::RemoveAllSkillBuff() {
  std::vector<engine::Ref<SkillBuffObject>> objects;
  // Works on a copy, since each RemoveSkillBuff call erases from RotationBuffObjects and would
  // invalidate the iteration.
  for (const auto& entry : RotationBuffObjects) objects.push_back(entry.first);
  for (const auto& object : objects) {
    if (object) RemoveSkillBuff(object.Get());
  }
  // Objects already gone leave no entries behind.
  RotationBuffObjects.clear();
  RotationGroups.clear();
}

}  // namespace halvane
