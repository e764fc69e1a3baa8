#include "battle/skills/HeroStaticDataSet.h"

#include <climits>
#include <cmath>

namespace halvane {

namespace {
// The one costume with a bow and arrows of its own.
constexpr const char* kVeteranCostume = "Costume_5_5007";
}  // namespace

std::vector<float> HeroStaticDataSet::EXPTable;

std::string HeroStaticDataSet::GetCurrentCostumeBulletPrefab(const std::string& costume) {
  return costume == kVeteranCostume ? "Prefab_Item_VeteranRobin_Arrow" : GetNormalBulletPrefab();
}

std::string HeroStaticDataSet::GetCurrentCostumeWeapon(const std::string& costumeKey) {
  return costumeKey == kVeteranCostume ? "Prefab_Item_Weapon_Bow_Veteran_Robin" : GetNormalWeapon();
}

float HeroStaticDataSet::GetRatioExpAtCurrentLevel(float exp, int32_t heroMaxLevel) {
  size_t step = 0;
  while (step < EXPTable.size() && exp >= EXPTable[step]) {
    exp -= EXPTable[step];
    ++step;
  }
  // Past the table there is no next level to progress toward; nor past the cap.
  if (step >= EXPTable.size() || EXPTable[step] == 0 || static_cast<int64_t>(step) > heroMaxLevel) return 1;
  const float ratio = exp / EXPTable[step] * 1000;
  return std::nearbyint(ratio) / 1000;
}

}  // namespace halvane
