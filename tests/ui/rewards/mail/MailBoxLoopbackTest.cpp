// The mail box on the content's templates against the local server on loopback: the mails the
// server keeps, in its order; the rows' titles, ages and holding times; a row's confirmation and
// the receive-all with the room rule; the reward list of what left the list; the hero and item
// sets after a receive; the item cells, the mail button's badge and the box as the window draws it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/ItemSchemas.h"
#include "data/balance/MSPManager.h"
#include "data/balance/ProgressSchemas.h"
#include "data/balance/StatusSchemas.h"
#include "data/serialization/Serializer.h"
#include "engine/Templates.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiDriver.h"
#include "net/InstantDeviceID.h"
#include "net/NetManagers.h"
#include "net/ProtocolBodies.h"
#include "net/SignalRManager.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameRequests.h"
#include "server/GameServer.h"
#include "server/MailRequests.h"
#include "server/NetTestSupport.h"
#include "support/CostumeRows.h"
#include "support/TestSupport.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ItemCells.h"
#include "ui/framework/LoopbackPopUpFixture.h"
#include "ui/rewards/RewardsPopupPicture.h"
#include "ui/rewards/mail/UI_PopUp_MailBox.h"
#include "window/GameWindow.h"

namespace halvane {
namespace mailboxloopback {

using popuptest::Row;
using popuptest::WriteSchema;

// Ticks of 100 nanoseconds, ten million to the second: 3,600 s x 10,000,000 = 36,000,000,000. Mail
// ages are multiples of it, in the unit of the server's clock.
constexpr int64_t Hour = 36'000'000'000;

// The schema names the balance table and the key names the row in it, so the two must match:
// "Item_Weapon_1" is found under "Item_Weapon_Pistol", not under "Item_ETC".
MSP_ItemData Item(const char* key, const char* schema, double count) {
  MSP_ItemData item;
  item.Key = std::string(key);
  item.Schema = std::string(schema);
  item.Count = count;
  return item;
}

// Runs a real server and client against one set of balance rows. SetUp writes the rows to disk for
// the server and hands the same dictionaries to the client's manager. A test then posts mails
// straight into the server's store, opens the box as the lobby does, and compares what the popups
// show with what the server still holds. Client work is asynchronous, so results of a request are
// awaited with PumpUntil before they are checked.
class MailBoxLoopbackTest : public popuptest::LoopbackPopUpTest {
 protected:
  // The order matters: the content files must exist before the server starts, the client's tables
  // come after the hub exists because they live in its core, and the login comes last, when both
  // sides have their rows.
  void SetUp() override {
    // Holding times are in hours: 168 is seven days, 720 is thirty and 336 is fourteen. The
    // time-left labels are computed from them.
    for (const auto& [key, hours] :
         {std::pair{"MailBox_0_1", 168}, std::pair{"MailBox_1_3", 720}, std::pair{"MailBox_2_1", 336}}) {
      groups[key] = Row<MSP_MailBox>(key);
      groups[key]->HoldTime = hours;
      groups[key]->Name = std::string("Name_") + key;
      groups[key]->Icon = std::string("Mail/Icon_") + key;
    }
    // Weapons and armour have room; the hero list holds the starting hero and one more.
    for (const auto& [tab, count] : {std::pair{0, 5}, std::pair{1, 5}, std::pair{3, 2}}) {
      // The number in the key is the tab: 0 is the one Weapons() reads. Tab 3 is the hero list,
      // and its count of 2 is what makes the second hero mail of the receive-all test stay behind.
      const std::string key = "Inventory_" + std::to_string(tab);
      inventory[key] = Row<MSP_Inventory>(key);
      inventory[key]->BaseInventoryCount = count;
    }
    for (const char* key : {"Costume_1", "Costume_Plain"}) {
      auto costume = Row<MSP_Costume>(key);
      // One default costume only. Costume_Plain is therefore a hero the account does not start
      // with, and a mail carrying it visibly changes the hero set from one to two.
      costume->IsDefault = std::string(key) == "Costume_1" ? 1 : 0;
      costume->Grade = 1;
      costume->Class = 1;
      costume->Icon = base::Text(std::string("Hero/Icon_") + key);
      testsupport::FlatStats(*costume, 1, {100});
      costumes[key] = costume;
    }
    auto hp = Row<MSP_Status_Type>("Status_Type_HP");
    hp->UseVar = std::vector<int32_t>{0};
    types["Status_Type_HP"] = hp;
    for (const auto& [key, icon] : {std::pair{"Item_ETC_Gold", "Items/Icon_Gold"},
                                    std::pair{"Item_ETC_Diamond", "Items/Icon_Diamond"}}) {
      etc[key] = Row<MSP_Item_ETC>(key);
      etc[key]->ETCType = 1;
      etc[key]->ItemIcon = std::string(icon);
      etc[key]->NameText_Key = std::string("Name_") + key;
    }
    auto weapon = Row<MSP_Item_Weapon_Pistol>("Item_Weapon_1");
    weapon->WeaponType = 1;
    weapon->UseHeroLV_Equip = 1;
    weapon->ItemIcon_0 = std::string("Items/Icon_Weapon_1");
    weapons["Item_Weapon_1"] = weapon;
    // The server reads its balance from this directory, not from the client's manager. A test can
    // therefore change or clear a client row later and the server keeps the value written here.
    content = temp.path() / "content";
    WriteSchema(content, groups);
    WriteSchema(content, inventory);
    WriteSchema(content, costumes);
    WriteSchema(content, types);
    WriteSchema(content, etc);
    WriteSchema(content, weapons);
    // A fatal assertion inside a helper returns from that helper alone. The wrapper stops SetUp as
    // well, so the lines below never use a core that was not built.
    ASSERT_NO_FATAL_FAILURE(StartServerAndHub());
    // Taps go through the event system, as a finger's would.
    engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    core->mspManager->Set_MailBox(groups);
    core->mspManager->Set_Inventory(inventory);
    core->mspManager->Set_Status_Type(types);
    core->mspManager->Set_Item_ETC(etc);
    core->mspManager->Set_Costume(costumes);
    core->mspManager->Set_Item_Weapon_Pistol(weapons);
    // Makes the client's manager the current source of balance rows, after its tables are filled
    // and before the login.
    SetCurrentBalanceRows(core->mspManager.Get());
    ASSERT_NO_FATAL_FAILURE(LogIn());
    // Loads the hero set up front. The tests that receive a hero wait for a size of 2, which means
    // something only if the starting size of 1 was already there.
    auto heroes = client->Protocol_OutGame_GetHeroDataset();
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return heroes.IsCompleted(); }));
    ASSERT_EQ(1u, core->HeroesDataSet().size());
  }

  // A mail sent `age` before the server's clock now.
  std::string Post(const char* group, std::vector<MSP_ItemData> items, int64_t age,
                   const std::string& title = {}) {
    // The sending time is set back instead of moving a clock: an age of 2 * Hour gives a mail sent
    // two hours ago by the server's own time.
    const int64_t sent = server::SystemUtcTicks() - age;
    // Goes past the network and the client, so an open box does not learn of the mail until it
    // loads again. The result is the new mail's unique ID, which tests use to recognise or delete
    // it.
    return server->Requests().WithStore([&](server::AccountStore& s) {
      return server::PostMail(s, account, group, items, sent, title, "Body");
    });
  }
  // Reads the account's stored value on the server, to be compared with the client's copy. A key
  // without a value gives an empty string.
  std::string ServerValue(const std::string& key) {
    return server->Requests().WithStore(
        [&](server::AccountStore& s) { return s.PlayerData(account, key).value_or(""); });
  }
  // Counts the mails on the server, independently of the box's Datas. Checking both shows that a
  // mail left the account and not merely the screen.
  size_t ServerMails() {
    return server->Requests().WithStore([&](server::AccountStore& s) { return s.Mails(account).size(); });
  }
  // The lobby's entry: the box shown, cleared and loaded.
  UI_PopUp_MailBox* OpenFromLobby() {
    engine::GameObject* object = popUps->ShowObject(UI_PopUp_MailBox::Name, true);
    auto* box = object ? object->GetComponent<UI_PopUp_MailBox>() : nullptr;
    MailBoxPopupLink* link = object ? object->GetComponent<MailBoxPopupLink>() : nullptr;
    if (!box || !link) return nullptr;
    // Init has to come before the load. It drops the mails of an earlier opening; without it,
    // mails that vanished in the meantime would be taken for received ones and bring up the reward
    // list.
    link->Init();
    auto loading = link->SetView(0);
    // A null result covers a popup that did not open, a missing component and a load that never
    // finished, so callers assert on the pointer before they go on.
    if (!::nettest::PumpUntil(host, [&] { return loading.IsCompleted(); })) return nullptr;
    host.Step();
    return box;
  }
  UI_PopUp_MailBox* Box() { return popUps->Get<UI_PopUp_MailBox>(UI_PopUp_MailBox::Name); }
  // The shown rows, top to bottom.
  std::vector<Item_MailBox*> Rows() {
    std::vector<Item_MailBox*> rows;
    UI_PopUp_MailBox* box = Box();
    // Walks the data indices and asks the scroller for the cell of each. An index with no
    // Item_MailBox cell is skipped, so the result can be shorter than Datas, and it is empty when
    // the box is closed.
    for (int32_t i = 0; box && box->scroller && i < static_cast<int32_t>(box->Datas.size()); ++i)
      if (auto* row = dynamic_cast<Item_MailBox*>(box->scroller->GetCellViewAtDataIndex(i)))
        rows.push_back(row);
    return rows;
  }
  static std::string PathOf(const engine::Transform* node) { return rewardstest::PathOf(node); }
  // A tap through the event system at the node's centre.
  bool Tap(const engine::Transform* node) {
    engine::UiDriver finger;
    // The driver finds its target by path and not by pointer. A null node counts as not reached,
    // and the result tells a missed tap from a tap that was delivered but had no effect.
    const bool reached = node && finger.Tap(PathOf(node));
    // Runs a frame even after a missed tap, so that what the tap set off has been handled when the
    // caller looks.
    host.Step();
    return reached;
  }
  // The path is relative to the popup's root, for instance "Panel/btn_ON". A popup that is not
  // open gives a null node and so false.
  bool Tap(std::string_view popup, const std::string& path) {
    engine::GameObject* root = popUps->GetOpen(popup);
    return Tap(root ? root->transform()->Find(path) : nullptr);
  }
  // The reward list's entries as "key x count"; a hero entry (its definition at level 1) as its key.
  std::vector<std::string> Rewarded() {
    // Stays empty when the reward list is not open, so an empty result does not show that the
    // popup was there; tests wait for it with Open first.
    std::vector<std::string> shown;
    if (auto* list = popUps->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name))
      for (const auto& item : list->itemData())
        shown.push_back(item->Schema == "Costume" ? item->Key.str()
                                                  : item->Key.str() + " x" + base::ToString(item->Count));
    // Sorted so that expectations do not depend on the order in which the rewards were gathered.
    // They have to be written in alphabetical order for the same reason.
    std::sort(shown.begin(), shown.end());
    return shown;
  }
  // Reads the object's own flag, not that of its parents. An unset reference counts as inactive.
  static bool Active(const engine::Ref<engine::GameObject>& object) { return object && object->activeSelf(); }
  // Tab 0 is absent from the set until the account owns something in it, so a missing tab counts
  // as no weapons.
  size_t Weapons() {
    const auto tab = core->EquipmentDataSet().find(0);
    return tab == core->EquipmentDataSet().end() ? 0 : tab->second.size();
  }

  // Declared before the dictionaries because SetUp writes them beneath it; the screenshot of the
  // drawing test goes there too.
  testsupport::TempDir temp;
  SchemaDictionary<MSP_MailBox> groups;
  SchemaDictionary<MSP_Inventory> inventory;
  SchemaDictionary<MSP_Costume> costumes;
  SchemaDictionary<MSP_Status_Type> types;
  SchemaDictionary<MSP_Item_ETC> etc;
  SchemaDictionary<MSP_Item_Weapon_Pistol> weapons;
};

TEST_F(MailBoxLoopbackTest, AnEmptyBoxShowsItsMessageAndTheDisabledButtonAndNoRewardList) {
  UI_PopUp_MailBox* box = OpenFromLobby();
  ASSERT_NE(nullptr, box);
  // No mail was posted for the new account, so an empty list is the expected answer. The button
  // comes as two objects, and exactly the disabled one may be active.
  EXPECT_TRUE(box->Datas.empty());
  EXPECT_TRUE(Active(box->emptyMessage));
  EXPECT_TRUE(Active(box->btn_OFF));
  EXPECT_FALSE(Active(box->btn_ON));
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
  EXPECT_TRUE(Rows().empty());
}

// Needs neither server nor client, so it stands outside the fixture and feeds DecodeMails a
// hand-made answer.
TEST(MailDecodeTest, TheListKeepsTheAnswersOrderOfGroupsAndNumbers) {
  // Encodes a mail that carries nothing but its ID, in the form the server's answer holds its
  // records.
  const auto bytes = [](const char* id) {
    MSP_MailData mail;
    mail.UniqueID = std::string(id);
    return RecordBytes(serialization::Encode(mail));
  };
  MailDatasetMap items;
  // Number 5 goes in before number 1, and group MailBox_1_3 before MailBox_0_1, so that any
  // sorting by key on the way would show up.
  items["MailBox_1_3"][5] = bytes("b5");
  items["MailBox_1_3"][1] = bytes("b1");
  items["MailBox_0_1"][0] = bytes("a0");
  items["MailBox_0_1"][2] = RecordBytes(std::vector<uint8_t>{0xc1});  // no mail: left out
  items["MailBox_2_1"][3] = bytes("c3");
  std::vector<std::string> ids;
  for (const MSP_MailData& mail : DecodeMails(items)) ids.push_back(mail.UniqueID.str());
  // Insertion order is kept: sorted keys would have given a0, b1, b5, c3. The entry that cannot be
  // decoded is dropped without ending the loop, since c3 behind it still arrives.
  EXPECT_EQ((std::vector<std::string>{"b5", "b1", "a0", "c3"}), ids);
}

TEST_F(MailBoxLoopbackTest, RowsShowTheServersOrderTitlesAgesAndTimeLeft) {
  // The box's own row says a day's holding for group 2: its mail is overdue here, not on the server.
  core->mspManager->MailBox()["MailBox_2_1"]->HoldTime = 1;
  // The extra half hour keeps the labels away from a whole-hour boundary. With an age of exactly
  // 30 h, the moments the test itself takes would turn 138 h left into 137; with 30.5 h, 168 -
  // 30.5 = 137.5 reads 137 either way.
  const int64_t half = Hour / 2;
  Post("MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 1500)}, 30 * Hour + half, "Welcome back");
  Post("MailBox_1_3", {Item("Item_ETC_Diamond", "Item_ETC", 5)}, 20 * Hour + half);
  // By this box's row the mail has 1 - 5.5 = -4.5 h left, and the label cuts towards zero to -4.
  // The server still holds its own 336 h for the group and therefore keeps sending the mail.
  Post("MailBox_2_1", {}, 5 * Hour + half, "Late");
  // No MSP_MailBox row has this key on either side, which exercises the fallbacks for title, icon
  // and time left.
  Post("MailBox_9_9", {Item("Item_ETC_Gold", "Item_ETC", 1)}, 2 * Hour + half);
  ASSERT_NE(nullptr, OpenFromLobby());
  const std::vector<Item_MailBox*> rows = Rows();
  ASSERT_EQ(4u, rows.size());
  // One entry per row, in the order the rows are shown. A null `left` asks for a hidden label, as
  // opposed to an empty text.
  struct Expect {
    const char* title;
    const char* sent;
    const char* left;  // none: the label is hidden
    bool icon;
  } expected[] = {
      // 168 h held, 30 h old: 137 h (and a half) left.
      {"Welcome back", "30h ago", "137h left", true},
      // The group's name for an empty title; 699 h left is two weeks or more.
      {"Shop delivery", "20h ago", nullptr, true},
      // Overdue by this box's row and still listed: a negative count of hours.
      {"Late", "5h ago", "-4h left", true},
      // A group without a row: its own key, no icon, no time left.
      {"MailBox_9_9", "2h ago", nullptr, false},
  };
  core->mspManager->MailBox()["MailBox_1_3"]->Name = std::string("Name_MailBox_1_3");
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(expected[i].title);
    host.Step();
    EXPECT_EQ(expected[i].title, Shown(rows[i]->Text_Title.Get()));
    EXPECT_EQ(expected[i].sent, Shown(rows[i]->Text_SendTime.Get()));
    EXPECT_EQ(expected[i].left != nullptr, rows[i]->Text_RemainTime->gameObject()->activeSelf());
    // A hidden label's text is not compared, since it has no meaning for the player.
    if (expected[i].left) {
      EXPECT_EQ(expected[i].left, Shown(rows[i]->Text_RemainTime.Get()));
    }
    EXPECT_EQ(expected[i].icon, rows[i]->Icon->gameObject()->activeSelf());
  }
  // The row stores "Mail/Icon_MailBox_0_1"; the "Icons/" in front is added when the sprite is set.
  EXPECT_EQ("Icons/Mail/Icon_MailBox_0_1", rows[0]->Icon->sprite());
  // The strip holds one cell per item, grown once and hidden beyond the count.
  const auto shownCells = [](Item_MailBox* row) {
    // Hidden children are passed over, because cells beyond the item count stay in the strip and
    // may carry old texts.
    std::vector<std::string> counts;
    for (int32_t i = 0; i < row->ItemContent->childCount(); ++i)
      if (row->ItemContent->GetChild(i)->gameObject()->activeSelf())
        counts.push_back(row->ItemContent->GetChild(i)->GetComponent<Item_Item>()->itemCount->text());
    return counts;
  };
  // 1500 is shortened to 1500 / 1000 = 1.5 with the letter "a" for thousands. The third row's mail
  // carries no items and must show no cell at all.
  EXPECT_EQ((std::vector<std::string>{"1.5a"}), shownCells(rows[0]));
  EXPECT_TRUE(shownCells(rows[2]).empty());
}

TEST_F(MailBoxLoopbackTest, ReceiveAllTakesWhatFitsShowsItInOneRewardListAndReloadsTheSets) {
  // The hero list has room for one: the second hero mail stays.
  Post("MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 1500)}, 3 * Hour);
  // With the starting hero this one fills the list, 1 + 1 = 2, so the next hero mail finds no
  // room.
  Post("MailBox_0_1", {Item("Costume_Plain", "Costume", 1)}, 2 * Hour);
  Post("MailBox_1_3", {Item("Item_Weapon_1", "Item_Weapon_Pistol", 1)}, 2 * Hour);
  // Its ID is kept because both hero mails carry the same item: only the ID tells which of them
  // stayed.
  const std::string kept = Post("MailBox_1_3", {Item("Costume_Plain", "Costume", 1)}, 1 * Hour);
  UI_PopUp_MailBox* box = OpenFromLobby();
  ASSERT_NE(nullptr, box);
  ASSERT_EQ(4u, Rows().size());
  EXPECT_TRUE(Active(box->btn_ON));
  ASSERT_TRUE(Tap(UI_PopUp_MailBox::Name, "Panel/btn_ON"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_PopUp_Common_GetItems::Name); }));
  // Three mails were taken and their items stand together in one popup. The gold is written in
  // full here because Rewarded() reads the data and not the shortened label.
  EXPECT_EQ((std::vector<std::string>{"Costume_Plain", "Item_ETC_Gold x1500", "Item_Weapon_1 x1"}),
            Rewarded());
  // The box and the server must agree on the mail that is left; a box that emptied itself
  // regardless would fail here.
  ASSERT_EQ(1u, box->Datas.size());
  EXPECT_EQ(kept, box->Datas[0].UniqueID.str());
  EXPECT_EQ(1u, ServerMails());
  // The received hero and weapon reach the hub's sets, and the gold the top bar's store.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] {
    // These follow from further loads after the receive, so they are awaited rather than read as
    // soon as the reward list opens.
    return core->HeroesDataSet().size() == 2 && Weapons() == 1 &&
           core->userSecureDataManager->GetData("Item_ETC_Gold").str() == "1500";
  }));
  EXPECT_EQ("1500", ServerValue("Item_ETC_Gold"));
}

TEST_F(MailBoxLoopbackTest, ARowAsksFirstItsNoSendsNothingAndAMailWithoutItemsIgnoresTheTap) {
  Post("MailBox_0_1", {}, 2 * Hour, "Nothing inside");
  const std::string hero = Post("MailBox_0_1", {Item("Costume_Plain", "Costume", 1)}, 1 * Hour);
  ASSERT_NE(nullptr, OpenFromLobby());
  ASSERT_EQ(2u, Rows().size());
  // The tap is asserted to reach the row. That way the missing dialog below comes from the row
  // ignoring it and not from a finger that hit nothing.
  ASSERT_TRUE(Tap(Rows()[0]->transform()));
  EXPECT_FALSE(Open(UI_PopUp_Common_YesNo::Name));

  ASSERT_TRUE(Tap(Rows()[1]->transform()));
  auto* dialog = popUps->Get<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
  ASSERT_NE(nullptr, dialog);
  EXPECT_EQ("Receive these items?", Shown(dialog->Title.Get()));
  // Declining must leave both sides as they were: two mails on the server and no reward list. The
  // frame after it gives a wrongly sent receive a chance to start.
  dialog->Click_No();
  host.Step();
  EXPECT_EQ(2u, ServerMails());
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));

  ASSERT_TRUE(Tap(Rows()[1]->transform()));
  // The dialog was closed and is shown anew, so the pointer is fetched again instead of reusing
  // the old one.
  dialog = popUps->Get<UI_PopUp_Common_YesNo>(UI_PopUp_Common_YesNo::Name);
  ASSERT_NE(nullptr, dialog);
  dialog->Click_Yes();
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_PopUp_Common_GetItems::Name); }));
  EXPECT_EQ((std::vector<std::string>{"Costume_Plain"}), Rewarded());
  // The mail without items is what remains in the box and on the server.
  EXPECT_EQ(1u, Box()->Datas.size());
  EXPECT_EQ(1u, ServerMails());
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return core->HeroesDataSet().size() == 2; }));
  (void)hero;
}

TEST_F(MailBoxLoopbackTest, ATabReloadShowsAsReceivedWhatTheAnswerLacksButTheLobbysEntryDoesNot) {
  const std::string gone = Post("MailBox_0_1", {Item("Item_ETC_Diamond", "Item_ETC", 7)}, 2 * Hour);
  Post("MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 10)}, 1 * Hour);
  const std::string later = Post("MailBox_1_3", {Item("Item_ETC_Gold", "Item_ETC", 20)}, 1 * Hour);
  ASSERT_NE(nullptr, OpenFromLobby());
  ASSERT_EQ(3u, Box()->Datas.size());
  // Removes the mail behind the box's back, as if it had been received elsewhere. The open box
  // still lists three.
  server->Requests().WithStore([&](server::AccountStore& s) { return s.DeleteMail(account, gone); });
  // A tab reloads without Init, so the box still has its old list to compare: three mails before,
  // two in the answer, and the missing one's 7 diamonds are shown as received.
  ASSERT_TRUE(Tap(UI_PopUp_MailBox::Name, "Panel/Tabs/Tab_1"));
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return Open(UI_PopUp_Common_GetItems::Name); }));
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Diamond x7"}), Rewarded());
  // Both remaining mails are counted although they belong to different groups, so Datas is not
  // narrowed to the tapped tab.
  EXPECT_EQ(2u, Box()->Datas.size());
  // Left open, this popup would make the final check fail whatever the lobby's entry does.
  popUps->Hide(UI_PopUp_Common_GetItems::Name);

  server->Requests().WithStore([&](server::AccountStore& s) { return s.DeleteMail(account, later); });
  // Another mail has gone, as before, but this entry clears the old list first. There is nothing
  // to compare with, and no reward list may appear.
  ASSERT_NE(nullptr, OpenFromLobby());
  EXPECT_EQ(1u, Box()->Datas.size());
  EXPECT_FALSE(Open(UI_PopUp_Common_GetItems::Name));
}

TEST_F(MailBoxLoopbackTest, AnItemCellShowsItsIconAndShortCountAndFetchesAMissingRow) {
  // The cell is made on its own from its template, without a mail box around it, so the item cases
  // run without any mail.
  auto* made = engine::Instantiate(UI_PopUp_MailBox_Read::CellTemplate, popUps->transform());
  ASSERT_NE(nullptr, made);
  auto* cell = made->GetComponent<Item_MailBox_Item>();
  ASSERT_NE(nullptr, cell);
  // The four cases are a shortened count, a zero count whose text is set but whose container is
  // hidden, a costume that takes its icon from the hero row, and an armour with no row on client
  // or server, which leaves the bare "Icons/" prefix.
  struct Case {
    MSP_ItemData item;
    const char* icon;
    const char* count;
    bool countShown;
  } cases[] = {
      {Item("Item_ETC_Gold", "Item_ETC", 1500), "Icons/Items/Icon_Gold", "1.5a", true},
      {Item("Item_ETC_Diamond", "Item_ETC", 0), "Icons/Items/Icon_Diamond", "0", false},
      {Item("Costume_Plain", "Costume", 1), "Icons/Hero/Icon_Costume_Plain", "1", true},
      {Item("Item_Armor_Cape", "Item_Armor_Cape", 1), "Icons/", "1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.item.Key.str());
    auto view = cell->SetView(c.item, 1);
    // SetView may have to ask the server for a row, so icon and count are read after it has
    // completed. The same cell serves each case in turn, so nothing of the previous item may
    // remain.
    ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return view.IsCompleted(); }));
    EXPECT_EQ(c.icon, cell->IconImage->sprite());
    EXPECT_EQ(c.count, Shown(cell->CountText.Get()));
    EXPECT_EQ(c.countShown, cell->CountContainer->activeSelf());
  }
  // The answer comes from the item alone: Item_ETC_MileagePoint has no row in this fixture and is
  // still recognised.
  EXPECT_TRUE(Item_MailBox_Item::IsNonCompressionCost(Item("Item_ETC_MileagePoint", "Item_ETC", 1)));
  EXPECT_FALSE(Item_MailBox_Item::IsNonCompressionCost(Item("Item_ETC_Gold", "Item_ETC", 1)));

  // A weapon row the device lacks is fetched from the server first.
  core->mspManager->Item_Weapon_Pistol().clear();
  // The server still has the weapon from its content files. The second argument is the scale,
  // checked at the end as 0.5 on the cell's transform.
  auto view = cell->SetView(Item("Item_Weapon_1", "Item_Weapon_Pistol", 2), 0.5f);
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return view.IsCompleted(); }));
  // The fetched row is kept in the manager, not just used for this one icon.
  EXPECT_TRUE(core->mspManager->CheckExistKey("Item_Weapon_Pistol", "Item_Weapon_1"));
  EXPECT_EQ("Icons/Items/Icon_Weapon_1", cell->IconImage->sprite());
  EXPECT_FLOAT_EQ(0.5f, cell->transform()->localScale().x);
}

TEST_F(MailBoxLoopbackTest, TheBadgeCountsTheDevicesGiftsAndIsHiddenAtTheFirstShowing) {
  UserSecureDataManager& store = *core->userSecureDataManager;
  // The count adds up both lists, 2 + 1 = 3. They are stored before the button is made, so the
  // badge hidden at first is not hidden for want of gifts.
  store.SetData("ServerGiftData", base::Text(R"([{"UniqueID":"a"},{"UniqueID":"b"}])"));
  store.SetData("PushGiftData", base::Text(R"([{"UniqueID":"c"}])"));
  engine::GameObject* made = engine::Instantiate(UI_MailBox::TemplateName, popUps->transform());
  ASSERT_NE(nullptr, made);
  auto* button = made->GetComponent<UI_MailBox>();
  ASSERT_NE(nullptr, button);
  EXPECT_FALSE(button->CountBadge->activeSelf());
  // Switching the object off and on gives the second showing, which is when the badge is counted.
  made->SetActive(false);
  made->SetActive(true);
  EXPECT_TRUE(button->CountBadge->activeSelf());
  EXPECT_EQ("3", Shown(button->CountText.Get()));
  store.SetData("ServerGiftData", base::Text("[]"));
  // An empty list and a text that is no JSON list both count as zero, and zero hides the badge
  // instead of showing "0".
  store.SetData("PushGiftData", base::Text("no list"));
  button->ShowMailCount();
  EXPECT_FALSE(button->CountBadge->activeSelf());
  // Its tap opens the box.
  button->GetComponent<engine::Button>()->onClick.Invoke();
  EXPECT_TRUE(Open(UI_PopUp_MailBox::Name));
}

TEST_F(MailBoxLoopbackTest, TheBoxIsDrawnInsideTheCanvasWithItsRows) {
  // The last argument, 0, leaves a video driver already chosen in the environment in place. It
  // must be set before the window opens, because SDL reads it when video starts.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  Post("MailBox_0_1", {Item("Item_ETC_Gold", "Item_ETC", 1500), Item("Item_ETC_Diamond", "Item_ETC", 30)},
       3 * Hour, "Welcome back");
  Post("MailBox_1_3", {Item("Item_Weapon_1", "Item_Weapon_Pistol", 1)}, 2 * Hour);
  Post("MailBox_2_1", {Item("Costume_Plain", "Costume", 1)}, 1 * Hour, "Event reward");
  std::string error;
  std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &error);
  ASSERT_TRUE(window) << error;
  UI_PopUp_MailBox* box = OpenFromLobby();
  ASSERT_NE(nullptr, box);
  // Each round takes input, advances the client and draws, so the picture is taken of a box that
  // has been through whole frames.
  for (int i = 0; i < 5; ++i) {
    window->PumpEvents(host.engine());
    host.Step(0.01);
    window->DrawFrame();
  }
  const std::filesystem::path file = temp.path() / "mailbox.png";
  ASSERT_TRUE(window->SaveScreenshot(file, &error)) << error;
  // The screenshot lies in the test's temporary directory; this variable names a place to copy it
  // to for a look by eye.
  if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(file, keep, std::filesystem::copy_options::overwrite_existing);
  // Loading the file back proves that it is a readable image and gives the real width of the
  // picture, the limit for the panel below.
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  ASSERT_NE(nullptr, loaded);
  const int width = loaded->w;
  SDL_FreeSurface(loaded);
  const std::string base = PathOf(box->transform());
  const auto panel = engine::UiDriver::ScreenRect(base + "/Panel");
  ASSERT_TRUE(panel);
  EXPECT_GE(panel->x, 0);
  EXPECT_LE(panel->x + panel->width, static_cast<float>(width));
  ASSERT_EQ(3u, Rows().size());
  for (Item_MailBox* row : Rows()) {
    // The rows are checked against the panel, and the panel against the picture, so together the
    // rows lie within the picture's width. Only the horizontal extent is tested.
    const auto rect = engine::UiDriver::ScreenRect(PathOf(row->transform()));
    ASSERT_TRUE(rect);
    EXPECT_GE(rect->x, panel->x);
    EXPECT_LE(rect->x + rect->width, panel->x + panel->width);
    EXPECT_TRUE(engine::UiDriver::IsShown(PathOf(row->Text_Title->transform())));
  }
  EXPECT_TRUE(engine::UiDriver::IsShown(base + "/Panel/btn_ON"));
}

}  // namespace mailboxloopback
}  // namespace halvane
