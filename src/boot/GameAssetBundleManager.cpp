/*
 * Chooses a bundle server address by platform, builds a catalogue of bundle names with their
 * Android and iOS versions, and hands the address to the asset bundle manager. Initialize does
 * these steps in that order and can run again, since the catalogue is emptied before it is filled.
 * Hero bundles are also entered in a second set of keys, so both containers are filled by one
 * helper and stay in step.
 */
#include "boot/GameAssetBundleManager.h"

#include <initializer_list>

#include "boot/AssetBundleManager.h"
#include "common/GameUtilsLog.h"
#include "platform/DataRoot.h"
#include "platform/Settings.h"

namespace halvane {

void GameAssetBundleManager::Initialize() {
  GameUtils::Log("GameAssetBundleManager / persistentDataPath: " + platform::DataRoot().string());
  isDownloading = false;
  // Stays null for Other, which the test after the switch takes as "keep the present address".
  const char* setting = nullptr;
  switch (platform) {
    case RuntimePlatform::Android:
      setting = RealAndroidSetting;
      break;
    case RuntimePlatform::IPhone:
      setting = RealIOSSetting;
      break;
    case RuntimePlatform::OSXEditor:
      setting = DevIOSSetting;
      break;
    case RuntimePlatform::WindowsEditor:
      setting = DevAndroidSetting;
      break;
    case RuntimePlatform::Other:
      break;
  }
  // The present address is also the fallback, so a platform whose setting is missing keeps the
  // address it had.
  if (setting) baseURL = platform::Settings::Instance().GetOr(setting, baseURL);
  // The engine keeps no bundle cache of its own here: there is nothing to clean.
  (void)isCleanCache;
  SetBundleDataDictionary();
  AssetBundleManager::iPhonePlatform = platform == RuntimePlatform::IPhone;
  AssetBundleManager::Initialize(baseURL, 1);
}

// Clears both containers first, so a name dropped from the lists below does not survive a second
// call.
void GameAssetBundleManager::SetBundleDataDictionary() {
  BundleDataDictionary.clear();
  UnloadTargetBundleKeys_CloseSkinPopup.clear();
  // Enters one group of names sharing a version pair, Android first. The name is both the map key
  // and the entry's AssetBundleName. A name listed in two groups would keep the versions of the
  // later one.
  const auto add = [this](int32_t android, int32_t ios, std::initializer_list<const char*> names) {
    for (const char* name : names) {
      BundleDataDictionary[name] = GameAssetBundleData(android, ios, name);
      // The prefix alone decides: "hero_mage_01_01" joins the unload set, while "halloweenskin"
      // does not. A new hero bundle must keep the prefix to be included.
      if (std::string_view(name).starts_with("hero_")) UnloadTargetBundleKeys_CloseSkinPopup.insert(name);
    }
  };
  add(10, 10, {"font_jp", "font_cn", "font_tw"});
  add(9, 9, {"font_kr_dynamic", "font_jp_dynamic", "font_cn_dynamic", "font_tw_dynamic"});
  add(1, 1,
      {"advancedenhancementpack_1024",
       "blackfriday",
       "christmaspack",
       "equipmentpullingpack_1024",
       "fastgrowingpack_1024",
       "halloweenpack",
       "halloweenskin",
       "happynewyear",
       "popup_image",
       "shop_notice_startpackage",
       "newskinupdate_monkey",
       "newyear_kr",
       "valentinepack_1024",
       "deathknightpack_1024",
       "springtank_1024",
       "newskinupdate_elf_1024",
       "easter_eggpack_1024",
       "easter_bunnypack_1024",
       "easter_robinpack_1024",
       "us_advancedenhancementpack_1024",
       "us_blackfriday_1024",
       "us_christmaspack",
       "us_equipmentpullingpack_1024",
       "us_fastgrowingpack_1024",
       "us_halloweenskin_1024",
       "us_happynewyear_1024",
       "us_startpackage_1024",
       "us_newskinupdate_monkey_1024",
       "us_newyear",
       "us_valentinepack_1024",
       "us_deathknight_1024",
       "us_springtank_1024",
       "us_newskinupdate_elf_1024",
       "us_easter_eggpack_1024",
       "us_easter_bunnypack_1024",
       "us_easter_robinpack_1024"});
  // The one group whose versions differ by platform: 3 on Android, 2 on iOS. Swapping the
  // arguments would go unnoticed in the other groups.
  add(3, 2,
      {"hero_swordsman_01_03", "hero_mage_01_01", "hero_warrior_01_01", "hero_priest_01_02",
       "hero_knight_01_01", "hero_archer_01_halloween01", "hero_assassin_01_halloween01",
       "hero_snowman_01_01", "hero_santagirl_01_01", "hero_cavalry_knight_01_01", "hero_cavalry_mage_01_02",
       "hero_mage_02_01", "hero_swordgirl_01_01", "hero_monkeyking_01", "hero_mouse_01",
       "hero_deathknight_01_01", "hero_mage_03_01", "hero_riflegirl_01_valentine",
       "hero_castleguard_archer_01"});
  add(2, 2,
      {"hero_archer_03_03", "hero_archer_01_01", "hero_assassin_01_02", "hero_castleguard_01",
       "hero_elf_archer_01"});
  add(5, 5, {"hero_tank_tiger_01"});
  // These names lack the hero prefix, so they enter the catalogue but not the unload set.
  add(3, 3,
      {"prefab_mon_raidboss_firehalfcerberus_0", "prefab_mon_raidboss_waterdragon_0",
       "prefab_mon_raidboss_landent_0", "prefab_mon_raidboss_windfox_0",
       "prefab_mon_raidboss_spiritkentauros_0"});
}

}  // namespace halvane
