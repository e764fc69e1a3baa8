// The team and formation editors in the running program over the local server: with a second
// hero on the account the editor opened by name chooses both automatically and its close keeps
// the team on the server and then locally; its camp button opens the formation, where the second
// hero dragged onto the top-left slot is saved there on both sides.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ProgramFixture.h"
#include "app/Program.h"
#include "base/Base64.h"
#include "data/balance/MSPManager.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/MainThreadQueue.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "server/AccountStore.h"
#include "server/GameServer.h"
#include "support/TestSupport.h"
#include "ui/heroes/Item_Hero.h"
#include "ui/stage_start/UI_PopUp_StageStart_SelectHero.h"

namespace halvane {
namespace {

namespace fs = std::filesystem;
using Team = UI_PopUp_StageStart_SelectHero;
using Camp = UI_PopUp_StageStart_SelectCamp;

// Runs the whole program against its local server and drives the hero pop-ups with simulated
// touches. The work happens in a hook that Run calls once the lobby is up: it seeds a second hero,
// taps through the team editor, then drags a hero in the formation. The hook stores what it sees
// in locals of the test, which are checked after Run returns. The helpers find the open pop-ups,
// give screen positions and read back what the server's database holds.
class ProgramTeamEditor : public programtest::ProgramTest {
 protected:

  static UIPopUpManagerLink* PopUps() {
    Core* core = Core::Instance();
    return core ? core->uiPopUpManager.Get() : nullptr;
  }
  // Also false when there is no hub or pop-up manager, so a wait on !Open ends in that case too.
  static bool Open(std::string_view name) { return PopUps() && PopUps()->CheckIsView(name); }
  static base::Vector2 Centre(engine::Component* part) {
    return part->GetComponent<engine::RectTransform>()->screenRect().center();
  }
  std::string ServerData(int32_t user, const std::string& key) {
    server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
    return accounts.PlayerData(user, key).value_or("<none>");
  }
};

TEST_F(ProgramTeamEditor, AutoChoiceSavesBothHeroesAndTheFormationKeepsADraggedHero) {
  int32_t user = 0, starter = -1, second = -1;
  bool chosen = false, closed = false, laidOut = false, saved = false;
  std::vector<int32_t> working, storedTeam;
  std::string serverTeam, serverCamp, localCamp;
  app::ProgramHooks hooks;
  // A failed ASSERT in here leaves only the hook, not the test. The flags therefore start false
  // and the lists empty, so that an early exit also fails the checks after Run.
  hooks.afterLobby = [&](engine::Engine& engine) {
    Core* core = Core::Instance();
    ASSERT_TRUE(core && core->mspManager && core->userSecureDataManager);
    // A second hero of another costume, on the server's account and in the hub's set.
    ASSERT_EQ(1u, core->HeroesDataSet().size());
    starter = core->HeroesDataSet().begin()->first;
    const RecordPtr<MSP_HeroData> first = core->HeroesDataSet().begin()->second;
    std::string otherKey;
    for (const auto& [key, costume] : core->mspManager->Costume())
      if (otherKey.empty() && costume && key != first->Key.str()) otherKey = key;
    ASSERT_FALSE(otherKey.empty());
    // A copy, so that the new key, id and index don't change the starter's own record.
    auto hero = std::make_shared<MSP_HeroData>(*first);
    hero->Key = base::Text(otherKey);
    hero->UniqueID = base::Text("second-hero");
    // Free for use, as the set was just asserted to hold the starter alone.
    second = starter + 1;
    hero->Index = second;
    {
      server::AccountStore accounts((data / "server" / server::GameServer::DatabaseFileName).string());
      // Takes the first of the ids 1 to 9 that owns a hero record; user stays 0 if none does.
      for (int32_t id = 1; id < 10 && user == 0; ++id)
        if (!accounts.PlayerRecords(id, server::HeroRecord).empty()) user = id;
      ASSERT_NE(0, user);
      accounts.SetPlayerRecord(user, server::HeroRecord,
                               {0, second, base::Base64Encode(serialization::Encode(*hero))});
    }
    core->HeroesDataSet()[second] = hero;

    // The editor by name, its automatic choice and close.
    auto* team = PopUps()->ShowAndGet<Team>(Team::Name, true);
    ASSERT_NE(nullptr, team);
    team->SetView(nullptr);
    // The editor needs some frames after SetView; a count of zero or more is taken as the sign
    // that it can be tapped.
    ASSERT_TRUE(Frames(engine, [&] { return team->_slotCount >= 0; }));
    engine::UiDriver finger;
    const std::string root = PathOf(team->transform());
    ASSERT_TRUE(finger.Tap(root + "/Panel/Button_Auto"));
    chosen = Frames(engine, [&] { return team->getList[0] >= 0 && team->getList[1] >= 0; });
    for (int32_t i = 0; i < Team::TeamSize; ++i) working.push_back(team->getList[i]);
    Frames(engine, [&] { return team->_slotCount >= 0; });
    ASSERT_TRUE(finger.Tap(root + "/Panel/Button_Close"));
    closed = Frames(engine, [] { return !Open(Team::Name); });
    storedTeam = core->userSecureDataManager->GetCurrentHeroTeam(0);
    serverTeam = ServerData(user, "CurrentHeroTeam_0");

    // Again by name, then the formation: order 1 onto slot 0, save.
    team = PopUps()->ShowAndGet<Team>(Team::Name, true);
    ASSERT_NE(nullptr, team);
    team->SetView(nullptr);
    ASSERT_TRUE(Frames(engine, [&] { return team->_slotCount >= 0; }));
    ASSERT_TRUE(finger.Tap(root + "/Panel/Button_Camp"));
    Camp* camp = nullptr;
    // The formation is looked up again on each frame, since it may not exist yet right after the
    // tap.
    laidOut = Frames(engine, [&] {
      camp = PopUps()->Get<Camp>(Camp::Name);
      return camp && camp->laidOut;
    });
    ASSERT_TRUE(laidOut);
    ASSERT_EQ(2u, camp->heroList.size());
    // Centre reads screen rectangles, so the layout has to be up to date before the drag's ends
    // are measured.
    engine::UiDriver::LayoutAll();
    engine::EventSystem* events = engine::EventSystem::current();
    ASSERT_NE(nullptr, events);
    const base::Vector2 from = Centre(camp->heroList[1].Get()), to = Centre(camp->slotList[0].Get());
    engine::PointerState touch;
    touch.pointerId = 1;
    touch.pressed = true;
    // Five positions, at 0, 1/4, 1/2, 3/4 and all of the way: the first presses on the hero, the
    // last is over the slot. A tick after each lets the program handle the move.
    for (int step = 0; step <= 4; ++step) {
      touch.position = from + (to - from) * (static_cast<float>(step) / 4.0f);
      events->ProcessPointer(touch);
      engine.Tick();
    }
    // The position is still the slot's centre, so the release drops the hero there.
    touch.pressed = false;
    events->ProcessPointer(touch);
    engine.Tick();
    ASSERT_TRUE(finger.Tap(PathOf(camp->transform()) + "/Panel/Button_Save"));
    saved = Frames(engine, [] { return !Open(Camp::Name); });
    serverCamp = ServerData(user, "CurrentCampData_0");
    localCamp = core->userSecureDataManager->GetData("CurrentCampData_0").str();
    PopUps()->Hide(Team::Name);
  };
  ASSERT_EQ(0, Run(hooks));
  EXPECT_TRUE(chosen);
  // Must stop the test on failure, because the next line steps two past the beginning of the list.
  ASSERT_EQ(5u, working.size());
  EXPECT_EQ((std::vector<int32_t>{-1, -1, -1}), std::vector<int32_t>(working.begin() + 2, working.end()));
  // Either order of the two heroes is accepted; the checks below compare with the order actually
  // chosen.
  EXPECT_TRUE((working[0] == starter && working[1] == second) || (working[0] == second && working[1] == starter));
  EXPECT_TRUE(closed);
  EXPECT_EQ(working, storedTeam);
  // With starter 0 in front and second 1 behind it, the text is [0,1,-1,-1,-1].
  EXPECT_EQ("[" + std::to_string(working[0]) + "," + std::to_string(working[1]) + ",-1,-1,-1]", serverTeam);
  EXPECT_TRUE(laidOut);
  EXPECT_TRUE(saved);
  // The entry "0" stays at 0,0, while "1", the dragged hero, has the top-left slot's -2,-2.
  const std::string expected = R"({"0":{"Item1":0,"Item2":0},"1":{"Item1":-2,"Item2":-2}})";
  EXPECT_EQ(expected, serverCamp);
  EXPECT_EQ(expected, localCamp);
}

}  // namespace
}  // namespace halvane
