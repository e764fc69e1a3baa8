// Summons: where they appear, how many, the objects' delayed creation and the monsters' cap.
#include "battle/actors/AIObjectManager.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/Format.h"
#include "battle/actors/AIObject.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsGeometry.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/SkillSchemas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Subscription.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "engine/physics/Collider.h"

namespace halvane {

// One delayed monster summon's place under the cap. The grant holds a place; the monster
// appearing fills it (and is recorded), a refused or failed spawn frees it, and so does the
// spawn being disposed without a word (its callbacks, which hold this, are then let go).
struct SummonPlace {
  engine::Ref<AIObjectManager> manager;
  // Held as refs because the spawn is delayed: the manager or the summoner may be gone by the time
  // a callback runs, and each use asks again.
  engine::Ref<AIActor> summoner;  // a summoner gone meanwhile counts as none, as for every check
  std::shared_ptr<const MSP_SummonSkill> row;
  // The key the place was filed under. It is only compared, never dereferenced, so it still finds
  // the place after the summoner itself is gone.
  const AIActor* grantedTo = nullptr;
  // 0 means no place is held; granted ids start at 1.
  uint64_t id = 0;

  SummonPlace(engine::Ref<AIObjectManager> m, engine::Ref<AIActor> s,
              std::shared_ptr<const MSP_SummonSkill> r)
      : manager(std::move(m)), summoner(std::move(s)), row(std::move(r)) {}
  // A copy would free the same id a second time, so the spawn's callbacks share one object through
  // a shared_ptr instead.
  SummonPlace(const SummonPlace&) = delete;
  SummonPlace& operator=(const SummonPlace&) = delete;
  ~SummonPlace() { Release(); }

  bool Grant(int32_t mostLiving) {
    AIObjectManager* m = manager.Get();
    if (!m || !row) return false;
    Release();  // a second check takes the place of the first
    grantedTo = summoner.Get();
    // 0 comes back when living monsters plus held places have reached mostLiving, and canSpawn
    // then answers false.
    id = m->GrantMonsterPlace(grantedTo, *row, mostLiving);
    return id != 0;
  }
  void Fill(AIActor* monster) {
    // The place goes before the monster is recorded, so one summon is not counted both as held and
    // as living.
    Release();
    AIObjectManager* m = manager.Get();
    if (m && row) m->RecordMonster(summoner.Get(), *row, monster);
  }
  void Release() {
    AIObjectManager* m = manager.Get();
    if (id != 0 && m && row) m->ReleasePlace(grantedTo, row->Index, id);
    // Cleared even when the manager is gone, which makes a later Release, the destructor's
    // included, do nothing.
    id = 0;
  }
  // A drop reported without a grant of its own frees the oldest place, as a drop always has.
  void Drop() {
    AIObjectManager* m = manager.Get();
    if (id == 0 && m && row) {
      m->ReleaseMonsterPlace(summoner.Get(), *row);
      return;
    }
    Release();
  }
};

namespace {

// The summon's values by position; a short row or a value that does not parse fails.
class Values {
 public:
  // Points into the row without copying, so the row must outlive this reader. A row without values
  // leaves the pointer null and the first read fails.
  explicit Values(const MSP_SummonSkill& row) {
    if (row.SummonedTargetValue) values_ = &*row.SummonedTargetValue;
  }
  // Once false it stays false, so a caller can read every value first and check once before using
  // them.
  bool ok() const { return ok_; }
  const std::string& Text(size_t i) {
    // Static, so the reference returned for a missing position stays valid after the call.
    static const std::string empty;
    if (!values_ || i >= values_->size()) {
      ok_ = false;
      return empty;
    }
    return (*values_)[i].str();
  }
  int32_t Int(size_t i) {
    const std::string& t = Text(i);
    int32_t v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // The whole text must be the number: "12" passes, while "12a", "1.5", " 12" and an empty text
    // fail. "12a" still returns 12, so a result counts only after ok().
    if (ec != std::errc() || end != t.data() + t.size()) ok_ = false;
    return v;
  }
  float Float(size_t i) {
    const std::string& t = Text(i);
    float v = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Same rule as for Int. The decimal mark is a point whatever the locale, so "0,5" stops at the
    // comma and fails.
    if (ec != std::errc() || end != t.data() + t.size()) ok_ = false;
    return v;
  }

 private:
  const std::vector<base::Text>* values_ = nullptr;
  bool ok_ = true;
};

// The middle of the body where there is a collider, otherwise the transform's position. The actor
// must not be null.
base::Vector3 BoundsCenter(AIActor* actor) {
  if (engine::Collider* c = actor->collider.Get()) return c->bounds().center;
  return actor->transform()->position();
}

bool Fail(const std::string& id, const char* why) {
  GameUtils::Error(base::Format("SummonTarget {0}: {1}", id, why));
  return false;
}

}  // namespace

// Each kind reads its own layout of the row's values and checks them all before its loop, so a row
// that fails schedules nothing. True means the row was usable, not that anything has appeared:
// creation comes later, and a count of zero or less also returns true.
bool AIObjectManager::SummonTarget(AIActor* summoner, const SummonCast& skill) {
  SummonLink* link = SummonLinks::link;
  std::shared_ptr<const MSP_SummonSkill> row = link ? link->FindSummonSkill(skill.summonSkill_ID) : nullptr;
  if (!row) return Fail(skill.summonSkill_ID, "no SummonSkill row");
  Values v(*row);
  switch (static_cast<GameDefine::SummonedTargetType>(row->SummonedTargetType)) {
    case GameDefine::SummonedTargetType::Object: {
      // Position 0 is not read for objects; the last one needed is 5, so the row must hold at
      // least six values.
      const float ratio = v.Float(1);
      const int32_t low = v.Int(2), bound = v.Int(3);
      const float radius = v.Float(4), step = v.Float(5);
      if (!v.ok()) return Fail(skill.summonSkill_ID, "short or malformed values");
      const int32_t count = GameUtils::RandomRange(low, bound);
      for (int32_t i = 0; i < count; ++i) {
        // Each object gets its own random spot, chosen now. A summoner that moves during the delay
        // does not move the spot.
        const base::Vector3 at = GameUtils::RandomCircle(GetSummonPosition(summoner, skill), radius);
        // The delays grow from zero: with a step of 0.5 and a count of 3 the objects come after 0,
        // 0.5 and 1 seconds.
        SummonTarget_AdditionalAfterSec(at, summoner, row, step * static_cast<float>(i), ratio);
      }
      return true;
    }
    case GameDefine::SummonedTargetType::Monster: {
      // Monsters use positions 0 to 8, so a row with fewer than nine values fails.
      const std::string monsterId = v.Text(0);
      int32_t level = v.Int(1);
      const float ratio = v.Float(2), damaged = v.Float(3);
      const int32_t low = v.Int(4), bound = v.Int(5);
      const float radius = v.Float(6), step = v.Float(7);
      const int32_t mostLiving = v.Int(8);
      if (!v.ok()) return Fail(skill.summonSkill_ID, "short or malformed values");
      // -99 in the row stands for the summoner's own level, taken at the cast and not when the
      // monster appears.
      if (level == -99 && summoner) level = summoner->level;
      const int32_t count = GameUtils::RandomRange(low, bound);
      engine::Ref<AIObjectManager> self(this);
      engine::Ref<AIActor> from(summoner);
      // The cap is not looked at here: the full count is scheduled, and each spawn asks for its
      // place through canSpawn when its turn comes. Monsters that died in between have then made
      // room.
      for (int32_t i = 0; i < count; ++i) {
        // Held by the spawn's callbacks: a spawn disposed before it reports back lets its place go.
        auto place = std::make_shared<SummonPlace>(self, from, row);
        SummonLink::MonsterSpawn spawn;
        spawn.position = GameUtils::RandomCircle(GetSummonPosition(summoner, skill), radius);
        spawn.monsterId = monsterId;
        spawn.level = level;
        spawn.damageRatio = ratio;
        spawn.damagedRatio = damaged;
        // The half second comes on top of the step: a step of 0.2 gives 0.5, 0.7 and 0.9 for the
        // first three.
        spawn.delay = step * static_cast<float>(i) + 0.5f;
        spawn.canSpawn = [place, mostLiving] { return place->Grant(mostLiving); };
        spawn.onSpawned = [place](AIActor* monster) { place->Fill(monster); };
        spawn.onDropped = [place] { place->Drop(); };
        link->SpawnMonster_AdditionalAfterSec_SpawnEffect(std::move(spawn));
      }
      return true;
    }
    case GameDefine::SummonedTargetType::Supporter: {
      // Read and placed, but nothing is created for this kind.
      if (IsNetworkStageOwnerless(summoner)) return true;
      // Count and radius sit where the Monster kind has them, so at least seven values are needed.
      // An ownerless summon has already returned true above, before its values are read.
      const int32_t low = v.Int(4), bound = v.Int(5);
      const float radius = v.Float(6);
      if (!v.ok()) return Fail(skill.summonSkill_ID, "short or malformed values");
      const int32_t count = GameUtils::RandomRange(low, bound);
      for (int32_t i = 0; i < count; ++i) GameUtils::RandomCircle(GetSummonPosition(summoner, skill), radius);
      return true;
    }
    default:
      return true;
  }
}

// Outside network play the answer is false for every summoner, even a null one. In a network stage
// a null summoner counts as ownerless.
bool AIObjectManager::IsNetworkStageOwnerless(AIActor* summoner) const {
  ActorStageLink* stage = ActorLinks::stage;
  if (!stage || !stage->CheckNeedPhoton()) return false;
  return !summoner || !summoner->CheckAI();
}

base::Vector3 AIObjectManager::GetSummonPosition(AIActor* summoner, const SummonCast& skill) {
  // Without a summoner the result is the origin, with no ground height applied.
  if (!summoner) return {};
  SummonLink* link = SummonLinks::link;
  using A = GameDefine::SkillAppearType;
  // The manager's own position is the fallback: it stays when there is no fire position, no link
  // for a map position, or an appear type not listed below.
  base::Vector3 at = transform()->position();
  switch (skill.skillAppearType) {
    case A::Center:
    case A::CenterWorld:
      at = BoundsCenter(summoner);
      break;
    case A::FirePos:
    case A::FirePosWorld:
    case A::EffectPosWorld:
      if (engine::Transform* fire = summoner->firePos()) at = fire->position();
      break;
    case A::TargetCenterWorld:
    case A::TargetOverHead:
      // The target is read only after CheckTarget accepts it; otherwise the summoner's own centre
      // serves.
      at = BoundsCenter(summoner->CheckTarget() ? summoner->target : summoner);
      break;
    case A::MapRandom:
    case A::MapRandomTargetOverHead:
      if (link) at = link->GetCurrentMapRandomPosition();
      break;
    default:
      break;
  }
  // Only x and z of the chosen point survive: (3, 1.8, 5) over ground at 0.2 becomes (3, 0.2, 5).
  at.y = link ? link->GroundY() : 0;
  return at;
}

void AIObjectManager::SummonTarget_AdditionalAfterSec(const base::Vector3& position, AIActor* summoner,
                                                      std::shared_ptr<const MSP_SummonSkill> row, float delay,
                                                      float damageRatio) {
  engine::Ref<AIObjectManager> self(this);
  engine::Ref<AIActor> from(summoner);
  // The row is captured as a shared_ptr, which keeps it alive through the delay; manager and
  // summoner are captured as refs and looked up again when the timer fires.
  engine::Timer(delay, [self, from, row, position, damageRatio] {
    AIObjectManager* m = self.Get();
    SummonLink* link = SummonLinks::link;
    ActorStageLink* stage = ActorLinks::stage;
    // In a network stage nothing is created here; objects made by the room are set up in
    // OnObjectPhotonSpawned.
    if (!m || !link || (stage && stage->CheckNeedPhoton())) return;
    AIObject* object = link->SpawnAIObject();
    if (!object) return;
    if (engine::Transform* parent = m->aiObjectPos.Get()) object->transform()->SetParent(parent);
    // Placed after the parent is set, so that attaching it cannot shift the chosen spot.
    object->transform()->SetPosition(position);
    object->transform()->SetLocalRotation(base::Quaternion::identity());
    // Manager and damage are filled in before Init, so they are in place when it runs. The
    // summoner handed to Init may be null by now.
    object->manager = m;
    object->damage = damageRatio;
    object->Init(from.Get(), row);
    m->AddObject(object);
  }).AddTo(this);
}

int32_t AIObjectManager::LivingCount(const AIActor* summoner, int32_t index) {
  // Indexing creates the list when it is missing. RecordMonster relies on this: it adds only to a
  // list that a check has already made.
  auto& list = SummonedBySkill[summoner][index];
  list.erase(std::remove_if(list.begin(), list.end(), [](const engine::Ref<AIActor>& r) { return !r; }),
             list.end());
  return static_cast<int32_t>(list.size());
}

namespace {
// Without a running engine the clock stands at 0, so places granted then do not lapse.
double GameNow() {
  engine::Engine* engine = engine::Engine::Current();
  return engine ? engine->time() : 0;
}
}  // namespace

// Looks up with find, so asking about an unknown summoner or row adds no entry. Lapsed places are
// erased before counting: one granted at time 10 expires at 15 and is gone at exactly 15.
int32_t AIObjectManager::HeldPlaces(const AIActor* summoner, int32_t index) {
  auto s = reserved_.find(summoner);
  if (s == reserved_.end()) return 0;
  auto r = s->second.find(index);
  if (r == s->second.end()) return 0;
  const double now = GameNow();
  auto& places = r->second;
  places.erase(
      std::remove_if(places.begin(), places.end(), [now](const Place& p) { return p.expires <= now; }),
      places.end());
  return static_cast<int32_t>(places.size());
}

uint64_t AIObjectManager::GrantMonsterPlace(const AIActor* summoner, const MSP_SummonSkill& row,
                                            int32_t mostLiving) {
  // With a cap of 3, one living monster and one held place, 2 is below 3 and a place is granted;
  // the next check sees 1 + 2 and is refused.
  if (LivingCount(summoner, row.Index) + HeldPlaces(summoner, row.Index) >= mostLiving) return 0;
  // Incremented before use, so 0 is never handed out and can mean both "refused" and "the oldest
  // place".
  const uint64_t id = ++nextPlace_;
  reserved_[summoner][row.Index].push_back({id, GameNow() + PlaceDeadlineSeconds});
  return id;
}

// Not a plain question: a true answer takes a place. The id is not passed on, so the caller gives
// the place back by age, through AddMonsterDictionary or ReleaseMonsterPlace.
bool AIObjectManager::CanSpawnMosnter(const AIActor* summoner, const MSP_SummonSkill& row,
                                      int32_t mostLiving) {
  return GrantMonsterPlace(summoner, row, mostLiving) != 0;
}

void AIObjectManager::AddMonsterDictionary(const AIActor* summoner, const MSP_SummonSkill& row,
                                           AIActor* monster) {
  ReleaseMonsterPlace(summoner, row);
  RecordMonster(summoner, row, monster);
}

// Does nothing when the summoner's lists are gone, so a monster appearing after RemoveSummonList
// does not bring the removed entry back.
void AIObjectManager::RecordMonster(const AIActor* summoner, const MSP_SummonSkill& row, AIActor* monster) {
  auto s = SummonedBySkill.find(summoner);
  if (s == SummonedBySkill.end()) return;
  auto r = s->second.find(row.Index);
  if (r == s->second.end() || !monster) return;
  r->second.emplace_back(monster);
}

void AIObjectManager::ReleaseMonsterPlace(const AIActor* summoner, const MSP_SummonSkill& row) {
  ReleasePlace(summoner, row.Index, 0);
}

void AIObjectManager::ReleasePlace(const AIActor* summoner, int32_t index, uint64_t id) {
  auto s = reserved_.find(summoner);
  if (s == reserved_.end()) return;
  auto r = s->second.find(index);
  if (r == s->second.end() || r->second.empty()) return;
  auto& places = r->second;
  // New places are appended, so the first is the oldest. An id that has already lapsed and been
  // erased is not found, and no other place is freed for it.
  auto it = id == 0 ? places.begin()
                    : std::find_if(places.begin(), places.end(), [id](const Place& p) { return p.id == id; });
  if (it != places.end()) places.erase(it);
}

// Clears the actor in both roles: as a summoner, with its lists and held places, and as a monster
// in the lists of others. Refs that have gone empty are swept out on the way.
void AIObjectManager::RemoveSummonList(const AIActor* actor) {
  SummonedBySkill.erase(actor);
  reserved_.erase(actor);
  for (auto& [summoner, rows] : SummonedBySkill) {
    for (auto& [index, list] : rows) {
      list.erase(std::remove_if(list.begin(), list.end(),
                                [actor](const engine::Ref<AIActor>& r) { return !r || r.Get() == actor; }),
                 list.end());
    }
  }
}

void AIObjectManager::AddObject(AIObject* object) { AiObjects.emplace_back(object); }

// Removes every entry for the object, so one added twice goes in a single call, along with entries
// whose object no longer exists.
void AIObjectManager::RemoveObjectAtList(const AIObject* object) {
  AiObjects.erase(
      std::remove_if(AiObjects.begin(), AiObjects.end(),
                     [object](const engine::Ref<AIObject>& r) { return !r || r.Get() == object; }),
      AiObjects.end());
}

void AIObjectManager::DespawnObject(AIObject* object) {
  if (!object) return;
  object->OnDead(object);
}

void AIObjectManager::DespawnAll() {
  // The list is moved out first, so an object that takes itself off AiObjects while dying cannot
  // disturb this loop. Get is asked per entry because one death may take another object with it.
  std::vector<engine::Ref<AIObject>> copy = std::move(AiObjects);
  AiObjects.clear();
  for (auto& ref : copy)
    if (AIObject* o = ref.Get()) DespawnObject(o);
}

// ---- network play ----

void AIObjectManager::OnObjectPhotonSpawned(const engine::RpcInfo&, AIObject& object) {
  // A named local, so that data can refer to it for the rest of the method when there is no view.
  const std::vector<engine::NetValue> none;
  const auto& data = object.photonView ? object.photonView->instantiationData() : none;
  // Index 3 is the highest one read, hence the size test. A value of another type yields null, so
  // an integer ratio is turned down like a missing one.
  const int32_t* summonerId = data.size() > 3 ? std::get_if<int32_t>(&data[0]) : nullptr;
  const std::string* key = data.size() > 3 ? std::get_if<std::string>(&data[2]) : nullptr;
  const float* ratio = data.size() > 3 ? std::get_if<float>(&data[3]) : nullptr;
  AIActor* summoner = summonerId ? AIActor::FindActor_ByPhotonViewID(*summonerId) : nullptr;
  SummonLink* link = SummonLinks::link;
  std::shared_ptr<const MSP_SummonSkill> row;
  if (summoner && key && ratio && link) {
    IBalanceRows* rows = CurrentBalanceRows();
    std::string summonId;
    if (rows) {
      // Hero skills are searched first, monster skills only when no hero row has the key. A hero
      // row with an empty summon id ends the search without a row.
      if (auto it = rows->Rows<MSP_Hero_Skill>().find(*key);
          it != rows->Rows<MSP_Hero_Skill>().end() && it->second)
        summonId = it->second->SummonSkill_ID.str();
      else if (auto mt = rows->Rows<MSP_Monster_Skill>().find(*key);
               mt != rows->Rows<MSP_Monster_Skill>().end() && mt->second)
        summonId = mt->second->SummonSkill_ID.str();
    }
    if (!summonId.empty()) row = link->FindSummonSkill(summonId);
  }
  // A row is looked up only when ratio was present, so testing the row first makes reading *ratio
  // valid. NaN and infinite ratios are refused.
  if (!summoner || !row || !std::isfinite(*ratio)) {
    GameUtils::Error(
        base::Format("FindActor_ByPhotonViewID에서 {0} 찾을 수 없습니다!", summonerId ? *summonerId : 0));
    object.DestroyOverNetwork();
    return;
  }
  // Same setup as for a local summon, except that the position is left as the object arrived with
  // it.
  if (engine::Transform* parent = aiObjectPos.Get()) object.transform()->SetParent(parent);
  object.transform()->SetLocalRotation(base::Quaternion::identity());
  object.manager = engine::Ref<AIObjectManager>(this);
  object.damage = *ratio;
  object.Init(summoner, row);
  AddObject(&object);
}

void AIObjectManager::DestroyObject(AIObject& object) {
  // Off the list before the cleanup and the destroy, so the manager no longer hands out an object
  // that is being taken down.
  RemoveObjectAtList(&object);
  object.Init_OnDespawn();
  engine::Destroy(object.gameObject());
}

}  // namespace halvane
