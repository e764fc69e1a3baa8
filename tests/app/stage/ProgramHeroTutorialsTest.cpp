// The hero-growth and dissolution tutorials as the program plays them on the in-process server,
// tapped through by node name: the talk box's touch area and the overlay's hole. The screens'
// own handlers send the level-ups, the promotion and the dissolution; the server keeps them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "base/Base64.h"
#include "data/serialization/Serializer.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/Tutorial_ForceTouch.h"
#include "tutorial/UI_Tutorial_Talk.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/ProfilePopups.h"
#include "ui/lobby/MainMenu.h"
#include "ui/lobby/MainMenu_UI_Footer.h"
#include "window/GameWindow.h"

namespace halvane {
namespace {

using Json = nlohmann::ordered_json;
using Type = TutorialManager::TutorialType;

class ProgramHeroTutorials : public programtest::ProgramTest {
 protected:
  // The account's heroes as the server keeps them: index to level.
  std::map<int32_t, int32_t> StoredLevels(int32_t account) const {
    std::map<int32_t, int32_t> levels;
    server::AccountStore accounts(Db());
    for (const auto& record : accounts.PlayerRecords(account, server::HeroRecord))
      if (const auto bytes = base::Base64Decode(record.data))
        if (const auto hero = serialization::Decode<MSP_HeroData>(*bytes)) levels[record.slot] = hero->Level;
    return levels;
  }
  std::string Db() const { return (data / "server" / server::GameServer::DatabaseFileName).string(); }
};

// The hero index of each request of the protocol the log build wrote, in order.
std::vector<int32_t> RequestedHeroes(const engine::LogCapture& log, const std::string& protocol,
                                     size_t from = 0) {
  std::vector<int32_t> heroes;
  const std::string head = "[Request] " + protocol + "\n";
  const auto& lines = log.Lines();
  for (size_t i = from; i < lines.size(); ++i) {
    const std::string& text = lines[i].text;
    const size_t at = text.find(head);
    if (at == std::string::npos) continue;
    const size_t body = text.find("Request: ", at);
    const Json parsed = Json::parse(text.substr(body + 9), nullptr, false);
    heroes.push_back(parsed.is_object() && parsed.contains("heroIndex") ? parsed["heroIndex"].get<int32_t>()
                                                                        : -1);
  }
  return heroes;
}

// Growth first (its due point: stage 1-2 cleared), then, past level 15, the dissolution, then,
// with stage 1-3 cleared, the nickname and the advance.
TEST_F(ProgramHeroTutorials,
       GrowthLevelsAndPromotesThenTheDissolutionTakesTheGrantedHeroAndTheAdvanceConsumesNoEarlierHero) {
  AppSwitch::Scoped logs{true};
  engine::LogCapture log;
  int32_t account = 0;
  std::map<int32_t, int32_t> levelsBefore, levelsAfterGrowth, levelsAfterDissolution;
  std::vector<std::pair<std::string, double>> rewardsShown;
  std::vector<std::string> rewardTexts;
  std::vector<int32_t> growthLevelUps;
  size_t levelUpsBeforeFirstReward = 0;
  bool secondTapIgnored = false, growthEnded = false, dissolutionEnded = false, fingerParked = false;
  double diamondsBefore = -1, diamondsAfter = -1;
  std::vector<int32_t> dissolutionGranted;
  std::string dissolutionRequest, advanceRequest, nickName;
  std::vector<int32_t> advanceGranted;
  std::map<int32_t, int32_t> gradesAfterAdvance;
  bool advanceOffered = false, advanceEnded = false;
  int pictured = 0;
  app::ProgramHooks hooks;
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    TutorialManager* director = core->tutorialManager.Get();
    ASSERT_TRUE(director);
    UIPopUpManagerLink* popups = core->uiPopUpManager.Get();
    if (InstantDeviceID* identity = InstantDeviceID::FromCore()) account = identity->GetUniqueID();
    ASSERT_NE(0, account);
    UserSecureDataManager* store = core->userSecureDataManager.Get();
    {
      server::AccountStore accounts(Db());
      accounts.SetPlayerData(account, "TutorialProgress", R"(["Tutorial_001_v2","Tutorial_006"])");
      accounts.SetPlayerData(account, "MaxClearedStage", "2");
      diamondsBefore = std::stod(accounts.PlayerData(account, "Item_ETC_Diamond").value_or("0"));
    }
    store->SetTutorialProgress(OrderedSet<std::string>{"Tutorial_001_v2", "Tutorial_006"});
    store->SetData("MaxClearedStage", 2);  // past the level-up's and auto equip's locks
    levelsBefore = StoredLevels(account);

    const auto talk = [&] { return popups->Get<UI_Tutorial_Talk>(TutorialManager::TalkPopUp); };
    const auto waitingOnTalk = [&] {
      UI_Tutorial_Talk* box = talk();
      return box && popups->CheckIsView(TutorialManager::TalkPopUp) && box->touchArea &&
             box->touchArea->activeInHierarchy();
    };
    const auto overlay = [&] { return popups->Get<Tutorial_ForceTouch>(TutorialManager::ForceTouchPopUp); };
    const auto holeOpen = [&] {
      Tutorial_ForceTouch* o = overlay();
      return popups->CheckIsView(TutorialManager::ForceTouchPopUp) && o && o->unMask &&
             o->unMask->gameObject()->activeInHierarchy();
    };
    // A level-up step as the window draws it: the hole on the level-up button, the finger and
    // the reward bar (kept with HALVANE_KEEP_SCREENSHOT).
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::string windowError;
    std::unique_ptr<platform::GameWindow> window = platform::GameWindow::Open({}, &windowError);
    ASSERT_TRUE(window) << windowError;
    const auto picture = [&](const std::string& name) {
      for (int i = 0; i < 3; ++i) {
        window->PumpEvents(engine);
        engine.Tick();
        window->DrawFrame();
      }
      const std::filesystem::path file = temp.path() / (name + ".png");
      std::string error;
      pictured += window->SaveScreenshot(file, &error) ? 1 : 0;
      if (const char* keep = std::getenv("HALVANE_KEEP_SCREENSHOT"))
        std::filesystem::copy_file(file, std::filesystem::path(keep).replace_filename(file.filename()),
                                   std::filesystem::copy_options::overwrite_existing);
    };
    engine::UiDriver finger;
    const auto tapHole = [&] { return finger.Tap(PathOf(overlay()->unMask->transform())); };
    // Plays the current tutorial to its end: each talk wait and each hole tapped once it settles.
    const auto playThrough = [&](Type type, const std::function<void(const std::string&)>& beforeTap) {
      for (int guard = 0; guard < 200 && director->currentPlayTutorialType == type; ++guard) {
        const auto naming = [&] { return popups->CheckIsView(UI_PopUp_SetNickName::Name) && Idle(); };
        ASSERT_TRUE(Frames(engine,
                           [&] {
                             return director->currentPlayTutorialType != type ||
                                    (waitingOnTalk() && !holeOpen()) || (holeOpen() && Idle()) || naming();
                           }))
            << "stuck at action " << director->currentPlayIndex;
        if (director->currentPlayTutorialType != type) break;
        if (naming()) {
          // The player types a name and confirms it; the stored name moves the script on.
          auto* prompt = popups->Get<UI_PopUp_SetNickName>(UI_PopUp_SetNickName::Name);
          ASSERT_TRUE(prompt && prompt->nickNameText);
          prompt->nickNameText->SetText("Commander");
          prompt->Click_OK();
          ASSERT_TRUE(
              Frames(engine, [&] { return !popups->CheckIsView(UI_PopUp_SetNickName::Name) && Idle(); }));
          continue;
        }
        if (!holeOpen()) {
          ASSERT_TRUE(finger.Tap(PathOf(talk()->touchArea->transform())));
          continue;
        }
        engine.Tick();  // the late fit
        const std::string key = overlay()->_tag;
        if (beforeTap) beforeTap(key);
        const int32_t at = director->currentPlayIndex;
        ASSERT_TRUE(tapHole()) << key;
        if (key == "Tutorial_004_v2_5") {
          // The next level-up step stands at once; a tap on it while the first level-up is in
          // flight is ignored.
          const int32_t next = director->currentPlayIndex;
          ASSERT_TRUE(holeOpen());
          ASSERT_EQ("Tutorial_004_v2_6", overlay()->_tag);
          // The finger waits off screen for the re-fit one frame later.
          fingerParked = overlay()->finger->transform()->position().x == 5000;
          ASSERT_TRUE(tapHole());
          secondTapIgnored = director->currentPlayIndex == next;
        }
        ASSERT_TRUE(Frames(
            engine, [&] { return director->currentPlayIndex != at; }, 2000))
            << key;
      }
    };

    const auto startOverLobby = [&](Type type) {
      // No tutorial starts over another popup (the lobby's toasts go by themselves).
      ASSERT_TRUE(Frames(engine, [&] { return !popups->IsViewPopUps() && Idle(); }));
      director->Protocol_CheckAndPlayTutorial(type).Forget();
      ASSERT_TRUE(Frames(engine, [&] { return director->currentPlayTutorialType == type; })) << [&] {
        std::string lines;
        for (const auto& line : log.Lines())
          if (line.text.find("Tutorial") != std::string::npos) lines += line.text.substr(0, 300) + "\n";
        return lines;
      }();
    };
    // The growth tutorial started as the lobby's check would at its due point.
    startOverLobby(Type::Tutorial_004_v2);
    const size_t logFrom = log.Lines().size();
    playThrough(Type::Tutorial_004_v2, [&](const std::string& key) {
      if (key == "Tutorial_004_v2_5") {
        picture("growth-level-up");
        // The reward bar and its line keep clear of the button's EXP and gold costs above it.
        engine::UiDriver::LayoutAll();
        auto* detail = popups->GetOpen("UI_PopUp_Heroes_HeroDescription");
        ASSERT_TRUE(detail);
        for (const char* cost : {"Text_UpgradeExp", "Text_UpgradeGold"}) {
          const engine::GameObject* line = detail->FindChild(cost);
          ASSERT_TRUE(line) << cost;
          const engine::Rect costAt = line->GetComponent<engine::RectTransform>()->screenRect();
          for (const auto* reward : {overlay()->text_Reward.Get(), overlay()->slider_Reward.Get()}) {
            const engine::Rect common = reward->screenRect().Intersect(costAt);
            EXPECT_TRUE(common.width <= 1 || common.height <= 1)
                << reward->gameObject()->name() << " over " << cost;
          }
        }
        // The reward text names the last entry's count.
        if (auto* text =
                overlay()->text_Reward->gameObject()->GetComponentInChildren<engine::TextMeshText>(true))
          rewardTexts.push_back(text->text());
      }
      if (key == "Tutorial_004_v2_14" || key == "Tutorial_004_v2_27") {
        if (key == "Tutorial_004_v2_14")
          levelUpsBeforeFirstReward = RequestedHeroes(log, "OutGame_Hero_LevelUp", logFrom).size();
        auto* dialog = popups->Get<UI_PopUp_Common_GetItems>(UI_PopUp_Common_GetItems::Name);
        ASSERT_TRUE(dialog);
        for (const auto& item : dialog->itemData())
          if (item) rewardsShown.emplace_back(item->Key.str(), item->Count);
      }
    });
    growthEnded = director->currentPlayTutorialType == Type::None;
    growthLevelUps = RequestedHeroes(log, "OutGame_Hero_LevelUp", logFrom);
    levelsAfterGrowth = StoredLevels(account);
    {
      server::AccountStore accounts(Db());
      diamondsAfter = std::stod(accounts.PlayerData(account, "Item_ETC_Diamond").value_or("0"));
    }

    // The dissolution at its due level.
    ASSERT_TRUE(Frames(engine, [&] { return !popups->CheckIsView(TutorialManager::ForceTouchPopUp); }));
    // The player leaves the hero screens the growth ended on.
    popups->HideAll();
    store->SetHeroLevel(16);  // past the dissolution tab's lock
    {
      server::AccountStore accounts(Db());
      accounts.SetPlayerData(account, "HeroLevel", "16");
    }
    startOverLobby(Type::Tutorial_008);
    for (const auto& [index, hero] : director->_heroDatas) dissolutionGranted.push_back(index);
    const size_t dissolutionFrom = log.Lines().size();
    playThrough(Type::Tutorial_008, nullptr);
    dissolutionEnded = director->currentPlayTutorialType == Type::None;
    ASSERT_TRUE(Frames(engine, Idle));
    for (size_t i = dissolutionFrom; i < log.Lines().size(); ++i)
      if (log.Lines()[i].text.find("[Request] OutGame_Hero_Dissolution\n") != std::string::npos)
        dissolutionRequest = log.Lines()[i].text;
    levelsAfterDissolution = StoredLevels(account);

    // The advance, offered by the lobby's own check once its tab opens (stage 1-3 cleared, past
    // level 10) with the stages' tutorials of 1-2 to 1-4 behind the player: a name, then the
    // two copies the start granted.
    popups->HideAll();
    store->SetData("MaxClearedStage", 3);
    const std::vector<std::string> done = {"Tutorial_001_v2", "Tutorial_006",    "Tutorial_004_v2",
                                           "Tutorial_008",    "Tutorial_002_v2", "Tutorial_003_v2",
                                           "Tutorial_005_v3"};
    {
      server::AccountStore accounts(Db());
      accounts.SetPlayerData(account, "MaxClearedStage", "3");
      accounts.SetPlayerData(account, "TutorialProgress", Json(done).dump());
      accounts.SetPlayerData(account, "UserLevel", "16");
    }
    OrderedSet<std::string> progress;
    for (const std::string& key : done) progress.insert(key);
    store->SetTutorialProgress(progress);
    store->SetData("UserLevel", 16);  // the level the lobby's check reads
    ASSERT_TRUE(Frames(engine, [&] { return !popups->IsViewPopUps() && Idle(); }));
    // Back on the lobby's world tab, the lobby's check as its start-up runs it, its offers on
    // (this suite's runs start with them off): the list of candidates from the sample rows, then
    // the first due one.
    MainMenu* lobby = MainMenu::Instance();
    ASSERT_TRUE(lobby && lobby->ui_Footer);
    lobby->ui_Footer->OnWorldButtonClicked_WithoutTutorial();
    ASSERT_TRUE(Frames(engine, [&] { return lobby->ui_Footer->IsEnableMainTab() && Idle(); }));
    struct LobbyOffers {
      LobbyOffers() { TutorialManager::offerLobbyTutorials = true; }
      ~LobbyOffers() { TutorialManager::offerLobbyTutorials = false; }
    } offers;
    director->InitAsync(true).Forget();
    ASSERT_TRUE(Frames(engine, [&] { return director->currentPlayTutorialType != Type::None; })) << [&] {
      std::string lines;
      for (const auto& line : log.Lines())
        if (line.text.find("Tutorial") != std::string::npos ||
            line.text.find("튜토리얼") != std::string::npos)
          lines += line.text.substr(0, 300) + "\n";
      return lines.substr(lines.size() > 4000 ? lines.size() - 4000 : 0);
    }();
    advanceOffered = director->currentPlayTutorialType == Type::Tutorial_007;
    ASSERT_TRUE(advanceOffered) << static_cast<int>(director->currentPlayTutorialType);
    for (const auto& [index, hero] : director->_heroDatas) advanceGranted.push_back(index);
    const size_t advanceFrom = log.Lines().size();
    playThrough(Type::Tutorial_007, nullptr);
    advanceEnded = director->currentPlayTutorialType == Type::None;
    ASSERT_TRUE(Frames(engine, Idle));
    for (size_t i = advanceFrom; i < log.Lines().size(); ++i)
      if (log.Lines()[i].text.find("[Request] OutGame_Hero_GradeUp") != std::string::npos ||
          log.Lines()[i].text.find("[Request] OutGame_Hero_Advance") != std::string::npos)
        advanceRequest = log.Lines()[i].text;
    server::AccountStore accounts(Db());
    nickName = accounts.PlayerData(account, "NickName").value_or("");
    for (const auto& record : accounts.PlayerRecords(account, server::HeroRecord))
      if (const auto bytes = base::Base64Decode(record.data))
        if (const auto hero = serialization::Decode<MSP_HeroData>(*bytes))
          gradesAfterAdvance[record.slot] = hero->Grade;
  };
  ASSERT_EQ(0, Run(hooks));

  // Nine level-ups of the first hero, nine of the fifth and the promotion's one, each once.
  EXPECT_TRUE(growthEnded);
  EXPECT_TRUE(secondTapIgnored);
  EXPECT_EQ(9u, levelUpsBeforeFirstReward);
  std::vector<int32_t> expected(9, 0);
  expected.insert(expected.end(), 10, 4);
  EXPECT_EQ(expected, growthLevelUps);
  ASSERT_TRUE(levelsAfterGrowth.contains(0) && levelsAfterGrowth.contains(4));
  EXPECT_EQ(levelsBefore.at(0) + 9, levelsAfterGrowth.at(0));
  EXPECT_EQ(11, levelsAfterGrowth.at(4));
  // The two dialogs show the row's last two entries; the bar names the last one's count.
  EXPECT_EQ(
      (std::vector<std::pair<std::string, double>>{{"Item_ETC_Gold", 24000}, {"Item_ETC_Diamond", 100}}),
      rewardsShown);
  EXPECT_TRUE(fingerParked);
  EXPECT_EQ(1, pictured);
  ASSERT_EQ(1u, rewardTexts.size());
  EXPECT_NE(std::string::npos, rewardTexts[0].find("100"));
  EXPECT_DOUBLE_EQ(diamondsBefore + 100, diamondsAfter);

  // The dissolution took the hero its start granted, listed first, and left the others.
  EXPECT_TRUE(dissolutionEnded);
  ASSERT_FALSE(dissolutionGranted.empty());
  const int32_t granted = dissolutionGranted.front();
  EXPECT_FALSE(levelsAfterGrowth.contains(granted));
  EXPECT_FALSE(dissolutionRequest.empty());
  EXPECT_FALSE(levelsAfterDissolution.contains(granted));
  EXPECT_EQ(levelsAfterGrowth, levelsAfterDissolution);

  // The advance's name went through the prompt in its tutorial form. The first hero is of the
  // first grade, which the advance tab does not list: its step passes, the first of the two
  // grade-2 copies the start granted (listed first) is advanced with the second as its material,
  // and every earlier hero stays as it was.
  EXPECT_TRUE(advanceOffered);
  EXPECT_TRUE(advanceEnded);
  EXPECT_EQ("Commander", nickName);
  ASSERT_GE(advanceGranted.size(), 2u);
  EXPECT_FALSE(advanceRequest.empty());
  EXPECT_EQ(1, gradesAfterAdvance[0]);
  EXPECT_EQ(3, gradesAfterAdvance[advanceGranted[0]]);
  EXPECT_FALSE(gradesAfterAdvance.contains(advanceGranted[1]));
  EXPECT_FALSE(levelsAfterDissolution.contains(advanceGranted[0]));
  for (const auto& [index, level] : levelsAfterDissolution)
    EXPECT_TRUE(gradesAfterAdvance.contains(index)) << index;
}

}  // namespace
}  // namespace halvane
