// The mail box as the program runs it over the in-process local server: three mails posted to
// the account (gold, a weapon, and a hero while the hero list is full), the side menu's mail
// entry lists them, the receive-all takes the gold and the weapon into one reward list and leaves
// the hero mail, and the client's gold and item set end as the server's books.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "app/Program.h"
#include "base/Base64.h"
#include "data/balance/MSP_HeroData.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameRequests.h"
#include "server/GameServer.h"
#include "server/MailRequests.h"
#include "support/TestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Right.h"
#include "ui/rewards/mail/UI_PopUp_MailBox.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;

// Adds nothing to ProgramTest and only gives this suite its own name. Its test writes straight
// into the server's database file, drives the lobby by taps, then compares the client's copy of
// the account with a fresh read of that file.
class ProgramMail : public programtest::ProgramTest {
 protected:
};

// Sets key, schema and count alone and leaves the other fields at their defaults. UniqueID is
// among them, so the ids compared at the end come from the stored records and not from here.
MSP_ItemData Item(const char* key, const char* schema, double count) {
  MSP_ItemData item;
  item.Key = std::string(key);
  item.Schema = std::string(schema);
  item.Count = count;
  return item;
}

TEST_F(ProgramMail, TheMailEntryListsThePostedMailsAndReceiveAllTakesWhatFits) {
  // The starting values differ from what the test expects (listed 3, left 1, result 1). A fatal
  // assertion inside the hook returns from the hook alone, so the checks after Run still execute
  // and must not pass on untouched values.
  size_t listed = 0, left = 99;
  int32_t result = -1;
  std::vector<std::string> rewarded;
  double goldBefore = -1;
  std::string serverGold, clientGold;
  std::vector<std::string> serverItems, clientItems;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    MainMenu* lobby = nullptr;
    // A fatal failure inside WaitForLobby ends only that helper. The wrapper ends the hook as
    // well, before the null lobby could be dereferenced.
    ASSERT_NO_FATAL_FAILURE(WaitForLobby(engine, lobby));
    Core* core = Core::Instance();
    const fs::path db = data / "server" / server::GameServer::DatabaseFileName;
    {
      // A second handle on the running server's database, kept in its own block so that it is gone
      // before the first tap makes the server work on the same file.
      server::AccountStore store(db.string());
      // The hero list full: the sample room of fifty heroes taken.
      const size_t held = store.PlayerRecords(1, server::HeroRecord).size();
      // Counts on from what the account already holds: with 3 heroes stored it writes numbers 3 to
      // 49, which makes fifty. The number also goes into UniqueID, so the added heroes differ from
      // each other.
      for (size_t i = held; i < 50; ++i) {
        MSP_HeroData hero;
        hero.Key = std::string("Costume_1_1001");
        hero.UniqueID = "Hero_1_" + std::to_string(i);
        hero.Grade = 1;
        hero.Level = 1;
        store.SetPlayerRecord(1, server::HeroRecord,
                              {0, static_cast<int32_t>(i), base::Base64Encode(serialization::Encode(hero))});
      }
      // Must be read before the mails are claimed, as the final check adds 1500 to it. A missing
      // row counts as 0.
      goldBefore = std::stod(store.PlayerData(1, "Item_ETC_Gold").value_or("0"));
      const int64_t now = server::SystemUtcTicks();
      // The three send times are one tick apart and all lie before now, so the mails have a
      // definite order and none is dated in the future.
      server::PostMail(store, 1, "MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 1500)}, now - 3);
      server::PostMail(store, 1, "MailBox_1_3", {Item("Item_Weapon_Pistol_Flint_0", "Item_Weapon_Pistol", 1)},
                       now - 2);
      server::PostMail(store, 1, "MailBox_0_1", {Item("Costume_2_1002", "Costume", 1)}, now - 1);
    }
    ASSERT_TRUE(lobby->ui_Right);
    engine::Transform* entry = lobby->ui_Right->transform()->Find("Mail");
    ASSERT_NE(nullptr, entry);
    engine::UiDriver finger;
    ASSERT_TRUE(finger.Tap(PathOf(entry)));
    UI_PopUp_MailBox* box = nullptr;
    // Waits for the third cell as well as the three mails, because data can be present before its
    // cells are. Success also proves box and its scroller non-null, which the lines below rely on.
    ASSERT_TRUE(Frames(engine, [&] {
      box = core->uiPopUpManager->Get<UI_PopUp_MailBox>(UI_PopUp_MailBox::Name);
      return box && box->Datas.size() == 3 && box->scroller && box->scroller->GetCellViewAtDataIndex(2);
    }));
    for (int32_t i = 0; i < 3; ++i) listed += box->scroller->GetCellViewAtDataIndex(i) != nullptr;
    ASSERT_TRUE(finger.Tap(PathOf(box->transform()) + "/Panel/btn_ON"));
    ASSERT_TRUE(
        Frames(engine, [&] { return core->uiPopUpManager->CheckIsView(UI_PopUp_Common_GetItems::Name); }));
    if (auto* list = core->uiPopUpManager->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name))
      for (const auto& item : list->itemData()) rewarded.push_back(item->Key.str());
    // Sorted because the expected list is compared element by element; Item_ETC_Gold comes before
    // Item_Weapon_Pistol_Flint_0.
    std::sort(rewarded.begin(), rewarded.end());
    left = box->Datas.size();
    result = box->LastResultType;
    // The reward list's top-bar refresh and the item load bring the client to the server's books.
    const auto weapons = [&] {
      // Collects the ids in the client's tab 0, skipping empty slots and giving an empty list when
      // the tab is absent. Sorting takes slot order out of the comparison with the server's
      // records.
      std::vector<std::string> ids;
      const auto tab = core->EquipmentDataSet().find(0);
      if (tab != core->EquipmentDataSet().end())
        for (const auto& [slot, item] : tab->second)
          if (item) ids.push_back(item->UniqueID.str());
      std::sort(ids.begin(), ids.end());
      return ids;
    };
    server::AccountStore store(db.string());
    serverGold = store.PlayerData(1, "Item_ETC_Gold").value_or("");
    // The result is not asserted: if the client does not catch up within the limit, the
    // comparisons after Run report it with both values.
    Frames(engine, [&] {
      return core->userSecureDataManager->GetData("Item_ETC_Gold").str() == serverGold && !weapons().empty();
    });
    // Tab 0 is the one weapons() reads on the client. Each record is unpacked in the reverse order
    // of the hero records written above: Base64 first, then the serialized item.
    for (const auto& record : store.PlayerRecords(1, server::ItemRecord))
      if (record.tab == 0)
        if (auto item = serialization::Decode<MSP_ItemData>(*base::Base64Decode(record.data)))
          serverItems.push_back(item->UniqueID.str());
    std::sort(serverItems.begin(), serverItems.end());
    clientGold = core->userSecureDataManager->GetData("Item_ETC_Gold").str();
    clientItems = weapons();
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_EQ(3u, listed);
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold", "Item_Weapon_Pistol_Flint_0"}), rewarded);
  EXPECT_EQ(1u, left) << "the hero mail stays";
  EXPECT_EQ(1, result) << "no room for the hero";
  EXPECT_EQ(goldBefore + 1500, std::stod(serverGold));
  EXPECT_EQ(serverGold, clientGold);
  // Without this, two empty lists would count as equal in the next check.
  EXPECT_FALSE(serverItems.empty());
  EXPECT_EQ(serverItems, clientItems);
}

}  // namespace
}  // namespace halvane
