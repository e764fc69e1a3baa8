// The top bar's profile box over a started hub: the level, the portrait of the profile icon key
// or of the team's first hero, and the nickname as the game server has it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "PopUpHubFixture.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMeshText.h"
#include "net/InstantDeviceID.h"
#include "save/IUserDataServer.h"
#include "save/UserSecureDataManager.h"
#include "ui/ingame/UI_Top.h"

namespace halvane {
namespace {

// The game server's copy of the user data: the values it holds, or no answer at all.
class FakeUserDataServer final : public IUserDataServer {
 public:
  // Records the keys before looking at the answer switch, so a test can prove the server was asked
  // even when it gave nothing back. When it does answer, the reply has one entry per key in the
  // order asked, and a key it doesn't hold comes back with an empty text instead of being left
  // out.
  engine::Task<std::optional<std::vector<UserDataEntry>>> GetData(std::vector<std::string> keys) override {
    asked.insert(asked.end(), keys.begin(), keys.end());
    // No answer is nullopt, which differs from an answer whose entries are empty: the first must
    // leave local data alone, the second means the server has no such value.
    if (!answers) co_return std::nullopt;
    std::vector<UserDataEntry> entries;
    for (const std::string& key : keys) {
      const auto held = values.find(key);
      entries.push_back({key, held != values.end() ? held->second : base::Text()});
    }
    co_return entries;
  }
  std::map<std::string, base::Text> values;
  bool answers = true;
  std::vector<std::string> asked;
};

// Builds a profile box by hand on top of the popup hub, with the fake server behind the real user
// data store. Tests put values in the store or the server, call Refresh, then read the widgets and
// the store again, since showing the profile can also write to it.
class TopProfileTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, because the core is expected to carry the InstantDeviceID as soon
    // as that call returns.
    CoreTemplateManagers().instantDeviceID = [](engine::GameObject& root) -> InstantDeviceIDLink* {
      return root.AddComponent<InstantDeviceID>();
    };
    PopUpHubTest::SetUp();
    store = core->userSecureDataManager.Get();
    ASSERT_NE(nullptr, store);
    ASSERT_NE(nullptr, InstantDeviceID::FromCore());
    // This id ends up in the default nickname: with 7, an account without a name is shown as
    // User_7.
    InstantDeviceID::FromCore()->SetUniqueID(7);
    store->SetServer(&server);

    engine::GameObject* box = engine::GameObject::Create("UI_Top_Profile");
    box->AddComponent<engine::RectTransform>();
    profile = box->AddComponent<UI_Top_Profile>();
    const auto text = [box](const char* name) {
      engine::GameObject* o = engine::GameObject::Create(name, box);
      o->AddComponent<engine::RectTransform>();
      return o->AddComponent<engine::TextMeshText>();
    };
    profile->Text_Level = text("Text_Level");
    profile->Text_NickName = text("Text_NickName");
    engine::GameObject* portrait = engine::GameObject::Create("Img_Profile", box);
    portrait->AddComponent<engine::RectTransform>();
    profile->Img_Profile = portrait->AddComponent<engine::Image>();
    // A marker sprite, so a test can tell a portrait left alone from one that was set.
    profile->Img_Profile->SetSprite("Portrait_Before");
  }
  // Runs even when an ASSERT ended SetUp early, hence the null checks. The store lets go of the
  // fake server, which is a member of this fixture, and the shared template hook is cleared so
  // later tests don't inherit it.
  void TearDown() override {
    if (store) store->SetServer(nullptr);
    if (profile) engine::Destroy(profile->gameObject());
    CoreTemplateManagers().instantDeviceID = nullptr;
    PopUpHubTest::TearDown();
  }

  // The server answers through a task, so the nickname need not be there when SetView returns; the
  // short run gives it time to arrive.
  void Refresh() {
    profile->SetView();
    Run(0.05);
  }

  // Hero 3 owned, in costume 2, as the team's first hero.
  void OwnHeroThreeFirstInTeam() {
    // The hero and the costume row carry the same key, and that link leads from hero 3 to the icon
    // name the portrait should show.
    auto costume = std::make_shared<MSP_Costume>();
    costume->Key = "Costume_Hero_2";
    costume->Icon = "Icons_Costume_Hero_2";
    core->mspManager->Rows<MSP_Costume>()[costume->Key.str()] = costume;
    auto hero = std::make_shared<MSP_HeroData>();
    hero->Key = "Costume_Hero_2";
    core->HeroesDataSet()[3] = hero;
    // Index 0 holds -1 and hero 3 stands at index 1, yet it counts as the team's first hero.
    store->SetCurrentHeroTeam(0, {-1, 3, -1, -1, -1});
  }

  FakeUserDataServer server;
  UserSecureDataManager* store = nullptr;
  UI_Top_Profile* profile = nullptr;
};

TEST_F(TopProfileTest, TheNicknameIsTheServersAndAMissingOneBecomesTheAccountsDefaultAndIsStored) {
  const struct {
    const char* name;
    bool answers;
    base::Text onServer;
    base::Text local;
    std::string shown;
  } cases[] = {
      {"the server's name wins over the local one", true, base::Text("Captain"), base::Text("Old_Name"),
       "Captain"},
      {"no answer keeps the local name", false, base::Text(), base::Text("Old_Name"), "Old_Name"},
      {"no name anywhere", true, base::Text(), base::Text(), "User_7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server.answers = c.answers;
    server.values["NickName"] = c.onServer;
    server.asked.clear();
    // Set again for each case, because the refresh before it wrote the shown name back to the
    // store.
    store->SetData("NickName", c.local);
    Refresh();
    EXPECT_EQ(c.shown, profile->Text_NickName->text());
    EXPECT_EQ(c.shown, store->GetData("NickName").str());
    EXPECT_NE(std::find(server.asked.begin(), server.asked.end(), "NickName"), server.asked.end());
  }
}

TEST_F(TopProfileTest, ALevelMissingIsOneAndStored) {
  store->SetData("UserLevel", base::Text());
  Refresh();
  EXPECT_EQ("Lv. 1", profile->Text_Level->text());
  EXPECT_EQ("1", store->GetData("UserLevel").str());
  store->SetData("UserLevel", 23);
  Refresh();
  EXPECT_EQ("Lv. 23", profile->Text_Level->text());
}

// An empty key and the text "null" both mean that no icon was chosen, so each goes through the
// same two stages: hero not owned, then owned.
TEST_F(TopProfileTest, WithoutAnIconKeyTheFirstTeamHerosCostumeIsQueuedAndTheKeyMarkedNull) {
  for (const char* key : {"", "null"}) {
    SCOPED_TRACE(std::string("icon key '") + key + "'");
    profile->Img_Profile->SetSprite("Portrait_Before");
    store->SetData("UserProfileIcon", base::Text(std::string(key)));
    // The first team entry is not owned: the portrait stays as it was.
    store->SetCurrentHeroTeam(0, {-1, 3, -1, -1, -1});
    // Does nothing on the first pass; on the second it takes away the hero that the first pass
    // added.
    core->HeroesDataSet().erase(3);
    Refresh();
    EXPECT_EQ("Portrait_Before", profile->Img_Profile->sprite());
    // With no portrait found, the key isn't marked either: an empty one stays empty.
    EXPECT_EQ(key, store->GetData("UserProfileIcon").str());

    OwnHeroThreeFirstInTeam();
    Refresh();
    EXPECT_EQ("Icons_Costume_Hero_2", profile->Img_Profile->sprite());
    EXPECT_EQ("null", store->GetData("UserProfileIcon").str());
  }
}

TEST_F(TopProfileTest, AnIconKeyWithoutALocalSpriteIsShownOnceLoaded) {
  OwnHeroThreeFirstInTeam();
  store->SetData("UserProfileIcon", "Icons_Profile_Unknown_9");
  Refresh();
  // Not the team hero's: the stored key is the player's choice.
  EXPECT_EQ("Icons_Profile_Unknown_9", profile->Img_Profile->sprite());
  EXPECT_EQ("Icons_Profile_Unknown_9", store->GetData("UserProfileIcon").str());
}

}  // namespace
}  // namespace halvane
