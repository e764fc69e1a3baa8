/*
 * Builds a hub out of real store and balance components plus fakes for the server, screens and
 * popups, so that tests can drive it without a network or a UI. SetUp creates the components on
 * one game object and wires them into the hub by hand. Tests then script the answers, call the hub
 * and read what the fakes recorded in their public fields. Time comes from the test host's clock,
 * which moves when a test sets it.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/StaticSet.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "hub/Core.h"
#include "hub/RecordingOutGameServer.h"
#include "hub/RewardSchedule.h"
#include "platform/CrashReporter.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"

namespace outgametest {

using base::DateTime;
using namespace halvane;

// The popup manager and its yes/no dialog: what was shown, and the dialog's texts and buttons.
class FakePopups : public UIPopUpManagerLink, public CommonYesNoDialogLink {
 public:
  std::vector<std::string> shown;
  std::string title, description;
  // Both stay empty until the hub sets them, and calling an empty std::function throws
  // std::bad_function_call. A test that presses a button therefore also proves that the dialog was
  // wired up.
  std::function<void()> yes, no;

  bool Show(std::string_view popUpName) override {
    shown.emplace_back(popUpName);
    return true;
  }
  CommonYesNoDialogLink* ShowAndGetCommonYesNo() override {
    // The dialog goes into the same list as the popups opened by name, so one comparison covers
    // both kinds and their order.
    shown.emplace_back("UI_PopUp_Common_YesNo");
    return this;
  }
  using CommonYesNoDialogLink::SetData;
  CommonYesNoDialogLink& SetButtonMode(int32_t) override { return *this; }
  CommonYesNoDialogLink& SetData(const std::string& t, const std::string& d, bool) override {
    title = t;
    description = d;
    // New texts drop the callbacks of the previous dialog, so a test can't press a stale button.
    // This also means that callbacks have to be set after the texts; set earlier, they would be
    // lost here.
    yes = no = nullptr;
    return *this;
  }
  CommonYesNoDialogLink& SetYesCallBack(std::function<void()> action) override {
    yes = std::move(action);
    return *this;
  }
  CommonYesNoDialogLink& SetNoCallBack(std::function<void()> action) override {
    no = std::move(action);
    return *this;
  }
  CommonYesNoDialogLink& SetItem(const std::string&, const std::string&) override { return *this; }
};

class FakeScreens : public OutGameScreensLink {
 public:
  // The transparent comparator lets IsPopupOpen look up a string_view without building a
  // std::string first.
  std::set<std::string, std::less<>> open;
  std::vector<std::string> broughtToFront;
  std::vector<RES_OutGame_MainMenu_Notice> noticeViews;
  std::vector<std::vector<RecordPtr<MSP_Survey>>> surveys;
  std::vector<std::vector<MSP_ItemData>> itemPopups;
  int lobbyRefreshes = 0;
  std::string session = "Guest";
  std::vector<std::pair<std::string, bool>> events;
  std::vector<std::string> openedLinks;

  bool IsPopupOpen(std::string_view name) override { return open.contains(name); }
  void BringPopupToFront(std::string_view name) override { broughtToFront.emplace_back(name); }
  void ShowGMMessage(const RES_OutGame_MainMenu_Notice& notices) override { noticeViews.push_back(notices); }
  void ShowSurvey(const std::vector<RecordPtr<MSP_Survey>>& questions) override {
    surveys.push_back(questions);
  }
  void ShowGetItems(const std::vector<MSP_ItemData>& items) override { itemPopups.push_back(items); }
  void RefreshLobbyCurrencyAndEnergy() override { ++lobbyRefreshes; }
  std::string GetSessionType() override { return session; }
  void LogEvent_Survey_Result(std::string_view key, bool value) override { events.emplace_back(key, value); }
  void OpenURL(std::string_view url) override { openedLinks.emplace_back(url); }
};

// The server's copy of the user data: answers every key it holds, or no answer at all.
class FakeUserDataServer : public IUserDataServer {
 public:
  std::map<std::string, std::string> values;
  std::vector<std::vector<std::string>> requests;
  bool answers = true;

  engine::Task<std::optional<std::vector<UserDataEntry>>> GetData(std::vector<std::string> keys) override {
    // Recorded before the check for an answer, so a request that gets no answer still counts.
    requests.push_back(keys);
    // No answer at all (nullopt) differs from an answer without entries, which the loop below
    // gives when no key is held.
    if (!answers) co_return std::nullopt;
    std::vector<UserDataEntry> entries;
    for (const auto& key : keys) {
      const auto it = values.find(key);
      // Unknown keys are left out instead of being sent as empty values. With only A held, a
      // request for A and B returns one entry.
      if (it != values.end()) entries.push_back({key, base::Text(it->second)});
    }
    co_return entries;
  }
};

struct NoAssets final : TextAssetLoader {
  std::optional<std::vector<uint8_t>> Load(std::string_view) override { return std::nullopt; }
};

// A hub with its store, balance data, game server stand-in and screens, on a hand-moved clock.
class OutGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::CrashReporter::Instance().Reset();
    // These two are static and outlive a test, so a time left by an earlier one would leak into
    // this one.
    StaticSet::ClientDateTime = StaticSet::ServerDateTime = DateTime();
    auto* object = engine::GameObject::Create(Core::ObjectName);
    store = object->AddComponent<UserSecureDataManager>(storage);
    store->Awake();
    store->Init();
    store->SetServer(&userDataServer);
    balance = object->AddComponent<MSPManager>(std::make_shared<NoAssets>(), LocalCopyCipher("", {}, {}));
    server = object->AddComponent<RecordingOutGameServer>();
    screens = object->AddComponent<FakeScreens>();
    popups = object->AddComponent<FakePopups>();
    core = object->AddComponent<Core>();
    core->userSecureDataManager = store;
    core->mspManager = balance;
    core->outGameServer = server;
    core->outGameScreens = screens;
    core->uiPopUpManager = popups;
    // The store looks definitions (the level cap) up in the balance data the hub owns.
    SetCurrentBalanceRows(balance);
  }
  void TearDown() override {
    // The rows pointer is global, while the balance data goes away with the host after TearDown.
    // Clearing it here keeps it from dangling between tests.
    SetCurrentBalanceRows(nullptr);
    platform::CrashReporter::Instance().Reset();
  }

  void SetNow(DateTime utc) { host.clock().SetUtc(utc); }
  void RewardRow(const std::string& key, const std::string& text, std::vector<base::Text> listText = {}) {
    auto row = std::make_shared<MSP_Reward_Base>();
    row->Key = key;
    row->Var_string = base::Text(text);
    // An empty list leaves the field unset, so a row without a list can be told apart from one
    // that has it.
    if (!listText.empty()) row->Var_list_string = std::move(listText);
    balance->SetRow<MSP_Reward_Base>(key, row);
  }
  // Runs a task to its end; the stand-ins answer at once, so no frame is needed.
  template <class T>
  static void Finish(engine::Task<T> task) {
    // A failed ASSERT returns from this helper, so Result is not called on a task that is still
    // waiting.
    ASSERT_TRUE(task.IsCompleted());
    task.Result();
  }

  // Declared before the host, whose scene (and the store in it) goes first.
  savetest::MemoryStorage storage;
  FakeUserDataServer userDataServer;
  engine::TestHost host{DateTime(2024, 3, 6, 12, 0, 0)};
  UserSecureDataManager* store = nullptr;
  MSPManager* balance = nullptr;
  RecordingOutGameServer* server = nullptr;
  FakeScreens* screens = nullptr;
  FakePopups* popups = nullptr;
  Core* core = nullptr;
};

}  // namespace outgametest
