/*
 * Keeps the list of who attacked whom and answers questions about it by scanning from the front.
 * Damage enters through AddAggroData, which finds the pair's record or appends one stamped with
 * the monotonic clock. The queries by victim or attacker return copies, while GetAggroData points
 * into the list itself. Actors reach the same list through the link object at the end, which holds
 * no data of its own.
 */
#include "world/monsters/AggroSystem.h"

#include "battle/actors/AIActor.h"
#include "engine/DeviceClock.h"

namespace halvane {

AggroData::AggroData(AIActor* attacker_, AIActor* victim_, float damage, double time)
    : attacker(attacker_), victim(victim_), totalDamage(damage), firstTime(time) {}

bool AggroData::CheckAggroData(const AIActor* a, const AIActor* v) const {
  return attacker.Get() == a && victim.Get() == v;
}

bool AggroData::CheckAggroDataVictim(const AIActor* v) const { return victim.Get() == v; }

bool AggroData::CheckAggroDataAttacker(const AIActor* a) const { return attacker.Get() == a; }

// A reference that no longer resolves counts as out of play, just like an inactive actor.
bool AggroData::IsValid() const {
  const AIActor* a = attacker.Get();
  const AIActor* v = victim.Get();
  return a && v && a->CheckActive() && v->CheckActive();
}

double AggroSystem::Now() { return engine::Clock().MonotonicSeconds(); }

std::vector<AggroData>& AggroSystem::AggroDatas() {
  static std::vector<AggroData> datas;
  return datas;
}

void AggroSystem::ClearAggroData() { AggroDatas().clear(); }

void AggroSystem::AddAggroData(AIActor* attacker, AIActor* victim, float damage) {
  if (!attacker || !victim) return;
  if (AggroData* data = GetAggroData(attacker, victim)) {
    // The first time stays as it was: 10 damage at second 5 and 20 at second 9 give a total of 30
    // and a first time of 5.
    data->AddDamage(damage);
    return;
  }
  // Zero damage still starts a record, so a miss is enough to count as an attack.
  AggroDatas().emplace_back(attacker, victim, damage, Now());
}

// Appends without looking for the pair. Should the pair already have a record, GetAggroData keeps
// finding the older one.
void AggroSystem::AddAggroData(const AggroData& data) { AggroDatas().push_back(data); }

bool AggroSystem::CheckAggroData(const AIActor* attacker, const AIActor* victim) {
  return GetAggroData(attacker, victim) != nullptr;
}

// The pointer leads into the vector, so do not hold it across a call that adds, removes or clears
// records.
AggroData* AggroSystem::GetAggroData(const AIActor* attacker, const AIActor* victim) {
  for (AggroData& data : AggroDatas())
    if (data.CheckAggroData(attacker, victim)) return &data;
  return nullptr;
}

void AggroSystem::RemoveAggroData(const AIActor* actor) {
  if (!actor) return;
  std::erase_if(AggroDatas(), [actor](const AggroData& data) {
    return data.CheckAggroDataAttacker(actor) || data.CheckAggroDataVictim(actor);
  });
}

std::vector<AggroData> AggroSystem::GetAggroDataVictim(const AIActor* victim) {
  std::vector<AggroData> out;
  for (const AggroData& data : AggroDatas())
    if (data.CheckAggroDataVictim(victim)) out.push_back(data);
  return out;
}

std::vector<AggroData> AggroSystem::GetAggroDataAttacker(const AIActor* attacker) {
  std::vector<AggroData> out;
  for (const AggroData& data : AggroDatas())
    if (data.CheckAggroDataAttacker(attacker)) out.push_back(data);
  return out;
}

std::optional<AggroData> AggroSystem::GetAggroDataFirstAttacker(const AIActor* victim) {
  const std::vector<AggroData> records = GetAggroDataVictim(victim);
  if (records.empty()) return std::nullopt;
  const AggroData* answer = &records.front();
  double bound = Now();
  for (const AggroData& data : records) {
    // The bound shrinks with each match. For valid records at 7, 5 and 5 it goes 7, 5, 5, and the
    // last one is the answer. Invalid records leave it unchanged.
    if (data.HasFasterTime(bound) && data.IsValid()) {
      answer = &data;
      bound = data.firstTime;
    }
  }
  return *answer;
}

float AggroSystem::GetDamageFromAggroData(const AIActor* attacker, const AIActor* victim) {
  const AggroData* data = GetAggroData(attacker, victim);
  return data ? data->totalDamage : 0.0f;
}

namespace {

// The actors' view carries no victim and no time, just the attacker and the damage.
ActorAggroLink::Record ToRecord(const AggroData& data) { return {data.attacker, data.totalDamage}; }

class AggroSystemLink final : public ActorAggroLink {
 public:
  void AddAggroData(AIActor* attacker, AIActor* victim, float damage) override {
    AggroSystem::AddAggroData(attacker, victim, damage);
  }
  std::vector<Record> GetAggroDataVictim(const AIActor* victim) const override {
    std::vector<Record> out;
    for (const AggroData& data : AggroSystem::GetAggroDataVictim(victim)) out.push_back(ToRecord(data));
    return out;
  }
  std::optional<Record> GetAggroDataFirstAttacker(const AIActor* victim) const override {
    const std::optional<AggroData> data = AggroSystem::GetAggroDataFirstAttacker(victim);
    if (!data) return std::nullopt;
    return ToRecord(*data);
  }
  void RemoveAggroData(const AIActor* actor) override { AggroSystem::RemoveAggroData(actor); }
};

}  // namespace

ActorAggroLink& AggroSystem::Link() {
  static AggroSystemLink link;
  return link;
}

}  // namespace halvane
