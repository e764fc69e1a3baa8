/*
 * Sorts actor kinds into friend and foe. The list builders turn one kind into the kinds beside or
 * against it, and the pair checks search a freshly built list for an exact value. The remaining
 * functions test flag bits instead, and no state is kept between calls.
 */
#include "battle/actors/ActorSides.h"

#include <algorithm>

namespace halvane {

namespace {

using Kind = GameDefine::AiActorType;

int Bits(Kind k) { return static_cast<int>(k); }
Kind K(int v) { return static_cast<Kind>(v); }
bool Has(Kind k, int flag) { return (Bits(k) & flag) == flag; }

constexpr int kHero = 2, kSupporter = 4, kMonster = 8, kAlly = 32, kEnemy = 64;

std::vector<Kind> HeroSide() { return {K(2), K(4), K(34), K(36)}; }

}  // namespace

std::vector<Kind> ActorSides::GetAlliesActorTypeList(Kind kind) {
  const int v = Bits(kind);
  if (v == kHero || v == kSupporter || Has(kind, kAlly)) return HeroSide();
  if (v == kMonster) return {K(8), K(66), K(68)};
  if (Has(kind, kEnemy)) return {K(64), K(66), K(68), K(8)};
  return {K(1)};
}

std::vector<Kind> ActorSides::GetEnemiesActorTypeList(Kind kind) {
  const int v = Bits(kind);
  if (v == kHero || v == kSupporter) return {K(8), K(66), K(68)};
  if (v == kMonster) return HeroSide();
  if (Has(kind, kEnemy)) return {K(2), K(4), K(8), K(34), K(36)};
  return {K(1)};
}

// Not symmetric: 64 lists 8 as an ally, but the list for 8 holds 8, 66 and 68, so asking from 8
// about 64 gives false.
bool ActorSides::CheckAlliesActorType(Kind from, Kind to) {
  const auto list = GetAlliesActorTypeList(from);
  return std::find(list.begin(), list.end(), to) != list.end();
}

bool ActorSides::CheckEnemiesActorType(Kind from, Kind to) {
  const auto list = GetEnemiesActorTypeList(from);
  return std::find(list.begin(), list.end(), to) != list.end();
}

bool ActorSides::CheckUnmonsterActorType(Kind kind) { return Has(kind, kHero) || Has(kind, kSupporter); }
bool ActorSides::CheckHeroActorType(Kind kind) { return Has(kind, kHero); }
bool ActorSides::CheckSupporterActorType(Kind kind) { return Has(kind, kSupporter); }

Kind ActorSides::GetAlliesActorType(Kind kind) {
  // All bits of 38 (2 + 4 + 32) must be set. 66 fails here and at the 8 test, then its 64 bit
  // yields 70.
  if (Has(kind, 38) && !Has(kind, kEnemy)) return K(39);
  if (Has(kind, kMonster)) return K(8);
  if (Has(kind, kEnemy)) return K(70);
  return K(1);
}

}  // namespace halvane
