#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace halvane {

// Hero constants that are not balance data: the base costume and its model, the default bullet
// and weapon templates with their costume replacements, the weapon animation names, and the
// experience progress over an experience table.
class HeroStaticDataSet {
 public:
  HeroStaticDataSet() = delete;

  // Experience needed for each level step, level 1 first. Nothing fills it.
  static std::vector<float> EXPTable;

  static std::string GetBaseCostume() { return "Costume_2_1000"; }
  static std::string GetBaseCostumePath() { return "Character/Hero/Hero_01"; }
  static int32_t GetNormalBulletIndex() { return -1; }
  static std::string GetNormalBullet() { return "Icons/Projectiles/Icon_Item_Arrow_0"; }
  static std::string GetSpecificBullet(int32_t i) {
    return "Icons/Projectiles/Icon_Item_Arrow_" + std::to_string(i);
  }
  static std::string GetNormalBulletPrefab() { return "Prefab_Item_Arrow_0"; }
  static std::string GetCurrentCostumeBulletPrefab(const std::string& costume);
  static std::string GetSpecificBulletPrefab(int32_t i) { return "Prefab_Item_Arrow_" + std::to_string(i); }
  static std::string GetNormalWeapon() { return "Prefab_Item_Weapon_Bow_0"; }
  static std::string GetCurrentCostumeWeapon(const std::string& costumeKey);
  static std::string GetWeaponTransformAnimationName() { return "Bow"; }
  static std::string GetSubWeaponTransformAnimationName() { return "Arrow"; }
  static void Init_EXP() {}

  // Progress toward the next level, to three decimals: the table's steps are taken off `exp`
  // while it covers them; a step beyond the table, one needing 0, or one above the hero level
  // cap (CoreStats::GetHeroMaxLevel) answers 1.
  static float GetRatioExpAtCurrentLevel(float exp, int32_t heroMaxLevel);
};

}  // namespace halvane
