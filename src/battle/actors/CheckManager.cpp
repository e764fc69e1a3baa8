/*
 * Classifies game objects by comparing their tag strings with fixed lists, and decides whether a
 * bullet goes through an obstacle block. The actor tag tests share one list search, and the
 * asker-relative test first swaps the side and then runs the plain one. A missing object answers
 * false throughout.
 */
#include "battle/actors/CheckManager.h"

#include <algorithm>

#include "battle/actors/AIActor.h"
#include "data/balance/ShotSchemas.h"
#include "engine/GameObject.h"

namespace halvane {

namespace {

// With except set to "Player", the tag "Player" fails while "Supporter" still matches.
bool InList(const std::vector<std::string>& list, const std::string& tag, std::string_view except = {}) {
  return std::any_of(list.begin(), list.end(), [&](const std::string& entry) {
    return entry == tag && (except.empty() || entry != except);
  });
}

constexpr int32_t kPenetration = static_cast<int32_t>(GameDefine::ShotBulletCrashOBJReaction::Penetration);

}  // namespace

bool CheckManager::CheckTagActor(const engine::GameObject* object) { return CheckTagActor(object, {}); }

bool CheckManager::CheckTagActor(const engine::GameObject* object, std::string_view exceptTag) {
  if (!object) return false;
  return InList(AllyTagList, object->tag(), exceptTag) || InList(MonsterTagList, object->tag(), exceptTag);
}

bool CheckManager::CheckTag(Tag tag, const engine::GameObject* object) {
  if (!object) return false;
  return InList(tag == Tag::Allies ? AllyTagList : MonsterTagList, object->tag());
}

bool CheckManager::CheckTag(Tag tag, const AIActor* asker, const engine::GameObject* object) {
  // Compares the exact kind, so an asker whose kind merely includes the Monster bit among others
  // is not swapped, nor is a missing asker.
  if (asker && asker->actorType == GameDefine::AiActorType::Monster) {
    tag = tag == Tag::Allies ? Tag::Enemies : Tag::Allies;
  }
  return CheckTag(tag, object);
}

bool CheckManager::CheckObjectPenetrate(const engine::GameObject* object, const MSP_Shot_Bullet& bullet) {
  const std::vector<int32_t>& reactions = base::Items(bullet.CrashReactionType_Obj);
  // The empty test must come before reactions[0] is read below; the second entry has its own size
  // test.
  if (reactions.empty() || !object) return false;
  const std::string& tag = object->tag();
  if (tag == Map_Object_Block_5) return reactions[0] == kPenetration;
  if (tag == Map_Object_Block_7) return true;
  if (tag == Map_Object_Block_5000) return reactions.size() >= 2 && reactions[1] == kPenetration;
  return false;
}

}  // namespace halvane
