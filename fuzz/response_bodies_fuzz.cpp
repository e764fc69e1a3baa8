// Answer bodies come from the game server as JSON text: the first byte picks the body type, the
// rest is the text. Any text must read into the body or raise a clean JSON error, and what
// reads must write text that reads back to the same text. The balance and package answers also
// have a quick reader of the server's own form: what it reads, the general reader must read the same.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "fuzz/FuzzTarget.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/SaveJson.h"

namespace {

template <class T>
void QuickReaderAgrees(std::string_view) {}
// What the quick reader read, the general reader reads the same (compared as written out).
template <class T>
void SameAsGeneral(std::string_view text, const std::optional<T>& quick, const char* what) {
  using namespace halvane;
  if (!quick) return;
  std::optional<T> general;
  try {
    general = SaveJson::Deserialize<T>(text);
  } catch (const SaveJson::JsonError&) {
  }
  if (!general || SaveJson::Serialize(*general) != SaveJson::Serialize(*quick)) {
    std::fprintf(stderr, "response_bodies: the %s's quick reader differs from the general one\n", what);
    std::abort();
  }
}
template <>
void QuickReaderAgrees<halvane::RES_General_GetVCBalanceData>(std::string_view text) {
  SameAsGeneral(text, halvane::ReadDumpedBalanceAnswer(text), "balance answer");
}
template <>
void QuickReaderAgrees<halvane::RES_GetPackageData_ChapterMonsterData>(std::string_view text) {
  using namespace halvane;
  std::optional<RES_GetPackageData_ChapterMonsterData> quick;
  if (std::optional<RES_GetPackageData> item = ReadDumpedPackageAnswer(text))
    quick.emplace().data = std::move(item);
  SameAsGeneral(text, quick, "package answer");
}
template <>
void QuickReaderAgrees<halvane::RES_GetPackageData_IngameHeroData>(std::string_view text) {
  SameAsGeneral(text, halvane::ReadDumpedHeroPackageAnswer(text), "heroes' package answer");
}

template <class T>
void RoundTrip(std::string_view text) {
  using namespace halvane;
  QuickReaderAgrees<T>(text);
  std::optional<T> body;
  try {
    body = SaveJson::Deserialize<T>(text);
  } catch (const SaveJson::JsonError&) {
    return;
  }
  if (!body) return;
  const std::string written = SaveJson::Serialize(*body);
  const std::optional<T> again = SaveJson::Deserialize<T>(written);
  if (!again || SaveJson::Serialize(*again) != written) {
    std::fprintf(stderr, "response_bodies: a body does not survive a round trip\n");
    std::abort();
  }
}

// Every answer body of the catalogue; the first byte of an input picks one. New bodies go at the
// end so that the corpus keeps picking the bodies it was made for.
template <class... T>
struct Bodies {
  static constexpr size_t Count = sizeof...(T);
  static void Pick(size_t index, std::string_view text) {
    size_t i = 0;
    ((i++ == index ? RoundTrip<T>(text) : void()), ...);
  }
};
using AnswerBodies = Bodies<
    halvane::RES_StartLoader_ServerCheck, halvane::RES_StartLoader_GameVersionCheck,
    halvane::RES_StartLoader_Login, halvane::RES_StartLoader_CreateAccount, halvane::RES_StartLoader_AllInOne,
    halvane::RES_General_GetVCBalanceData, halvane::RES_InGame_EnterStage,
    halvane::RES_GetPackageData_StageBalanceData, halvane::RES_GetPackageData_FloorMapData,
    halvane::RES_GetPackageData_IngameHeroData, halvane::RES_GetPackageData_ChapterMonsterData,
    halvane::RES_General_GetVCBalanceDataSchema, halvane::RES_GetPackageData, halvane::RES_Account_NickName,
    halvane::RES_Account_SocialLogin, halvane::RES_Account_SocialRegist, halvane::RES_Account_GetServerInfo,
    halvane::RES_Account_ChangeServer, halvane::RES_General_GetUserData, halvane::RES_General_GetBalanceData,
    halvane::RES_General_GetData, halvane::RES_General_Ads_CheckAvailable, halvane::RES_General_Ads_Show,
    halvane::RES_General_PlayTutorial, halvane::RES_InGame_GetFloorDropItem,
    halvane::RES_InGame_GetFloorDropItemConfirm, halvane::RES_InGame_StageClearResult,
    halvane::RES_InGame_Resurrection, halvane::RES_InGame_GetReward_Item_Choice_Boss,
    halvane::RES_InGame_GetStageClearBonusReward, halvane::RES_InGame_EnterStage_v2,
    halvane::RES_InGame_StageClearResult_v2, halvane::RES_OutGame_MainMenu_UpdateUserEnergy,
    halvane::RES_OutGame_MainMenu_GetItemSlotCount, halvane::RES_OutGame_MainMenu_GetStarReward,
    halvane::RES_OutGame_MainMenu_GetHotTimeReward, halvane::RES_OutGame_MainMenu_GetSurveyReward,
    halvane::RES_OutGame_MainMenu_GetInstantReward, halvane::RES_OutGame_MainMenu_Notice,
    halvane::RES_OutGame_MainMenu_GetDailyCheckInReward, halvane::RES_OutGame_MainMenu_GetBattlePassReward,
    halvane::RES_OutGame_MainMenu_GetEventReward, halvane::RES_OutGame_MainMenu_GetConnectionReward,
    halvane::RES_OutGame_Shop_GetItemBuyInfo, halvane::RES_OutGame_Shop_BuyItem,
    halvane::RES_OutGame_Inventory_GetDataset, halvane::RES_OutGame_Inventory_ExpandSlot,
    halvane::RES_OutGame_Inventory_SellItem, halvane::RES_OutGame_Inventory_UseETCItem,
    halvane::RES_OutGame_Inventory_SetLock, halvane::RES_OutGame_Hero_GetDataset,
    halvane::RES_OutGame_Hero_ExpandSlot, halvane::RES_OutGame_Hero_SetLineup,
    halvane::RES_OutGame_Hero_LevelUp, halvane::RES_OutGame_Hero_GradeUp, halvane::RES_OutGame_Hero_EquipItem,
    halvane::RES_OutGame_Hero_Dissolution, halvane::RES_OutGame_Hero_SetLock,
    halvane::RES_OutGame_Hero_UnequipAllItems, halvane::RES_OutGame_Hero_AutoEquipItems,
    halvane::RES_OutGame_Hero_SetAutoDissolution, halvane::RES_OutGame_Hero_LevelUp_n,
    halvane::RES_OutGame_Mail_GetDataset, halvane::RES_OutGame_Mail_ReceiveItem,
    halvane::RES_OutGame_AutoReward_Lookup, halvane::RES_OutGame_AutoReward_GetReward,
    halvane::RES_OutGame_AutoReward_GetRewardImmediately>;

}  // namespace

HALVANE_FUZZ_TARGET(response_bodies) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  AnswerBodies::Pick(data[0] % AnswerBodies::Count, text);
  return 0;
}
