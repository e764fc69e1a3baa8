#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/AppSwitch.h"
#include "core/StaticSet.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/StoreFixtures.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "hub/Core.h"
#include "platform/Localization.h"
#include "platform/LogSink.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"

namespace halvane::shoptest {

using base::DateTime;

inline DateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return DateTime(year, month, day, hour, minute, second, 0, base::DateTimeKind::Utc);
}

// A hub as the template wires it for the shop and ad rules: the build switches, an empty
// balance store (server mode) the test fills, an open user data store on a memory device and
// the localisation service with the names the test translates. The game clock starts on
// Friday 2024-03-15 12:00 UTC; the player's game server lies in the region the test picks.
class ShopHub : public ::testing::Test {
 public:
  ShopHub() {
    AppSwitch::SetIsLog(true);
    AppSwitch::SetCurrentDBType(AppSwitch::DBType::Server);
    StaticSet::ClientDateTime = StaticSet::ServerDateTime = DateTime();
    platform::Localization::Instance().Reset();
    object = engine::GameObject::Create(Core::ObjectName);
    core = object->AddComponent<Core>();
    core->appSwitch = object->AddComponent<AppSwitch>();
    msp = object->AddComponent<MSPManager>(nullptr, testing::TestCipher());
    core->mspManager = msp;
    store = object->AddComponent<UserSecureDataManager>(storage);
    store->Init();
    core->userSecureDataManager = store;
    rows = std::make_unique<BalanceRowsOf<MSPManager>>(*msp);
    rowsScope = std::make_unique<ScopedBalanceRows>(*rows);
    // Server ids 0-9999 are Korea, then global, Japan and China by ten thousands.
    auto ranges = GameBase("Game_Base_ServerChange");
    ranges->Var_3 = std::vector<base::Text>{base::Text("[0,9999]"), base::Text("[10000,19999]"),
                                            base::Text("[20000,29999]"), base::Text("[30000,39999]")};
    SetRegion(0);
  }
  ~ShopHub() override {
    Core::Shop_serverData.clear();
    platform::Localization::Instance().Reset();
  }

  // The player's region: 0 Korea, 1 global, 2 Japan, 3 China, -1 a server in no range.
  void SetRegion(int32_t region) { store->SetData("GameServerIndex", region < 0 ? 90000 : region * 10000); }

  void Translate(const std::vector<std::string>& terms) {
    std::string json = R"({"languages":["English"],"terms":{)";
    for (size_t i = 0; i < terms.size(); ++i) {
      json += (i ? "," : "") + ("\"" + terms[i] + "\":{\"English\":\"" + terms[i] + "\"}");
    }
    json += "}}";
    ASSERT_TRUE(platform::Localization::Instance().LoadText(json));
    ASSERT_TRUE(platform::Localization::Instance().SetCurrentLanguage("English"));
  }

  RecordPtr<MSP_Game_Base> GameBase(const std::string& key) {
    auto row = testing::Row<MSP_Game_Base>(key);
    msp->SetRow(key, row);
    return row;
  }

  // A plain product: visible everywhere, named, counted (BuyType 1, 5 purchases), free.
  RecordPtr<MSP_Shop> Product(const std::string& key, int32_t shopType = 4, int32_t index = 0) {
    auto row = testing::Row<MSP_Shop>(key);
    row->CombineVisible = 1;
    row->ShopType = shopType;
    row->GroupType = 0;
    row->TabTypeItemIndex = index;
    row->ShopItemSize = 1;
    row->OS_ID = std::vector<int32_t>{0};
    row->Server_ID_List = std::vector<int32_t>{0, 1, 2, 3};
    row->NameText_Key = base::Text("Name_" + key);
    row->BuyType = 1;
    row->BuyCount = 5;
    row->OpenCondition = base::Text("[]");
    msp->SetRow(key, row);
    names.push_back("Name_" + key);
    return row;
  }
  // Translates every product name made so far.
  void TranslateProducts() { Translate(names); }

  std::vector<std::string> Keys(const Core::ShopList& list) {
    std::vector<std::string> keys;
    for (const auto& row : list) keys.push_back(row->Key.str());
    return keys;
  }

  void SetNow(DateTime utc) { host.clock().SetUtc(utc); }

  AppSwitch::Scoped switches;
  savetest::MemoryStorage storage;  // outlives the store, which commits to it when it goes
  engine::TestHost host{At(2024, 3, 15, 12)};
  platform::LogCapture log;
  engine::GameObject* object = nullptr;
  Core* core = nullptr;
  MSPManager* msp = nullptr;
  UserSecureDataManager* store = nullptr;
  std::vector<std::string> names;

 private:
  std::unique_ptr<BalanceRowsOf<MSPManager>> rows;
  std::unique_ptr<ScopedBalanceRows> rowsScope;
};

}  // namespace halvane::shoptest
