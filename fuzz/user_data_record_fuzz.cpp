// Every JSON record the user data store keeps is read back from the save file, which a crash,
// a full disk or a hand edit may have damaged. The first input byte picks a record (its key and
// the store's own reader), the rest is the stored text. No text may crash a reader or throw out
// of the store, and the read-modify-write changes must still work on a damaged record.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TestHost.h"
#include "fuzz/FuzzTarget.h"
#include "save/Data_InGameResult.h"
#include "save/UserSecureDataManager.h"
#include "tests/save/MemoryStorage.h"

namespace {

using halvane::UserSecureDataManager;

// Pairs a storage key with the store call that reads it. The two have to agree: if the call looked
// under another key, the fuzzed text would sit unread and the input would test nothing.
struct Record {
  const char* key;
  std::function<void(UserSecureDataManager&)> read;
};

// Built on the first call and kept for the whole run, since the target runs once per input. The
// order is part of the input format: the first byte is an index into this list, so inserting or
// moving an entry changes which record a kept input reaches.
const std::vector<Record>& Records() {
  using U = UserSecureDataManager;
  static const std::vector<Record> records = {
      {"TutorialProgress", [](U& s) { s.GetTutorialProgress(); }},
      {"LocalNotificationList", [](U& s) { s.GetLocalNotificationList(); }},
      {"DailyAdsInfo_Ad", [](U& s) { s.GetDailyAdsInfo("Ad"); }},
      {"LatestItemGetTime",
       [](U& s) {
         s.GetLatestItemGetTime("Item");
         // Writes over the damaged record right after reading it, so the second pass reads what
         // this change left behind.
         s.SetLatestItemGetTime("Item");
       }},
      {"PurchasedCharacterList", [](U& s) { s.GetPurchasedCharacterList(); }},
      {"BuyCharacterList",
       [](U& s) {
         s.GetBuyCharacterList();
         s.IsBuyCharacter(1);
         // Adds an id other than the one just asked about, so the list has to be parsed, extended
         // and stored again from whatever the damaged text gave.
         s.AddBuyCharacterList(2);
       }},
      {"PlayMap_SpawnPosition", [](U& s) { s.GetPlayMapSpawnPosition(); }},
      {"UserRuinsNotGetCount", [](U& s) { s.GetUserRuinsNotGetCount(); }},
      {"LevelUpTime",
       [](U& s) {
         s.GetLevelReachedTimes();
         s.SetHeroLevel(3);
       }},
      {"HeroRebirthLevelList", [](U& s) { s.GetHeroRebirthLevelList(); }},
      {"CostumeData_Costume_2_1000", [](U& s) { s.GetCostumeData("Costume_2_1000"); }},
      {"DailyRouletteTurnCount",
       [](U& s) {
         s.GetDailyRouletteTurn();
         s.GetDailyRouletteTurnCount("Roulette");
       }},
      {"PushGiftData", [](U& s) { s.GetPushGiftData(); }},
      {"ServerGiftData",
       [](U& s) {
         s.GetServerGiftData();
         // Asks to remove a gift that the fuzzed text will rarely hold, so the delete must also
         // cope with a missing entry.
         s.DeleteItemServerGiftData("Mail");
       }},
      {"BonusDiamondBuyHistory",
       [](U& s) {
         s.GetBonusDiamondBuyHistory();
         s.SetBonusDiamondKeyBuyHistory("Shop", true);
       }},
      {"GMNoticeDatas", [](U& s) { s.GetGMNoticeDats(); }},
      {"TempInventoryItems", [](U& s) { s.GetTempInventoryItems(); }},
      {"InGameTempDropData", [](U& s) { s.GetIngamGetTempData(); }},
      {"CurrentCampData_0", [](U& s) { s.GetHeroCampPosition(0); }},
      {"ChapterClearCount", [](U& s) { s.GetChapterClearData(); }},
      {"StageStarClearData_Stage", [](U& s) { s.GetStageStarData("Stage"); }},
      {"NewStageStarClearData_Stage", [](U& s) { s.GetNewStageStarClearData("Stage"); }},
      {"StageFloorPass", [](U& s) { s.GetStageFloorPass(); }},
      {"StageLoadCheck", [](U& s) { s.GetStageLoadData(); }},
      {"StageRepeatCount", [](U& s) { s.GetStageRepeatData(); }},
      {"InGameResultData", [](U& s) { s.GetGameResultData(); }},
      {"TempleTempData", [](U& s) { s.GetTempleTempData(); }},
      {"ExtraSkillGimmickValueData", [](U& s) { s.GetExtraSkillGimmickValueData(); }},
      {"ContinueExtraSkillGimmickValueData", [](U& s) { s.GetContinueExtraSkillGimmickValueData(); }},
      {"InGameAppliedBuffData", [](U& s) { s.GetAppliedBuffData(); }},
      {"InGameAppliedPotionData", [](U& s) { s.GetAppliedPotionData(); }},
      {"NormalStageStartData",
       [](U& s) {
         s.GetCurrentNormalStageStartInfo();
         s.GetCurrentNormalStageStartBuffList();
       }},
      {"ShotSelectableList", [](U& s) { s.GetShotSelectableList(); }},
      {"CurrentShotData_v2", [](U& s) { s.GetCurrentShotData(); }},
      {"CurrentShotData", [](U& s) { s.GetCurrentShotData_Old(); }},
      {"DailySkinChangeCount", [](U& s) { s.GetDailySkinChangeCountData(); }},
      {"DailySkinChangeInitCount", [](U& s) { s.GetDailySkinChangeInitCountData(); }},
      // The balance versions are kept in chunks of 50 schemas, read back by their count.
      {"ServerBalanceDataVersions_0",
       [](U& s) {
         // The store starts empty for each input, so the count is set here or the chunk would not
         // be reached. A count of 120 at 50 a chunk makes three chunks, 0 to 2, and this entry
         // damages the first.
         s.SetData("ServerBalanceDataVersions_Count", 120);
         s.GetServerBalanceDataVersions();
       }},
      {"ServerBalanceDataVersions_2",
       [](U& s) {
         // Chunk 2 is the last and only partly filled one: it covers schemas 100 to 119, 20 of a
         // possible 50.
         s.SetData("ServerBalanceDataVersions_Count", 120);
         s.GetServerBalanceDataVersions();
       }},
      {"ServerBalanceDataVersions_Count", [](U& s) { s.GetServerBalanceDataVersions(); }},
      {"InGameBestResultData_1_1_2_0",
       [](U& s) {
         // These fields lead the store to the key above, so change them and the key together.
         halvane::Data_InGameResult result;
         result.stageType = halvane::GameDefine::StageType::Normal;
         result.stageLevel = 2;
         s.GetGameBestResultData(result);
       }},
  };
  return records;
}

}  // namespace

HALVANE_FUZZ_TARGET(user_data_record) {
  if (size == 0) return 0;
  // The modulo makes every byte valid. With the 41 records listed, byte 43 picks index 2,
  // DailyAdsInfo_Ad.
  const Record& record = Records()[data[0] % Records().size()];
  // A one-byte input gives an empty text, which is stored and read like any other.
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  // A fixed time instead of the machine's, so that an input which fails once fails again when
  // replayed.
  engine::TestHost host(base::DateTime(2026, 4, 1, 12, 0, 0, 0, base::DateTimeKind::Utc));
  // New storage and a new store for each input keep one input's records from reaching the next.
  // The storage is declared first because the store refers to it and must be destroyed before it.
  savetest::MemoryStorage storage;
  UserSecureDataManager store{storage};
  store.Awake();
  store.Init();
  // Stored after Awake and Init, so nothing they write can replace the fuzzed text before it is
  // read.
  store.SetData(record.key, base::Text(text));
  record.read(store);
  record.read(store);  // what the first read or change left must read again
  return 0;
}
