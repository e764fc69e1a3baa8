// Error traces as "TRACE_LOG" events, the older terms screen, the iOS bridge and the version
// records.
#include "services/KorvaErrorManager.h"

#include "engine/Scene.h"
#include "hub/GameSceneManager.h"
#include "services/Agreement.h"
#include "services/ServicesFixture.h"
#include "services/VorlixIOSManager.h"

namespace halvane::servicestest {
namespace {

using Json = nlohmann::ordered_json;

// Traces() keeps just the parameters of events named TRACE_LOG, in the order they were recorded,
// so a comparison with its result ignores other events but does depend on the order of the traces.
class ErrorTraceTest : public ServicesTest {
 protected:
  std::vector<Json> Traces() const {
    std::vector<Json> traces;
    for (const Json& event : Events())
      if (event["event"] == "TRACE_LOG") traces.push_back(event["parameters"]);
    return traces;
  }
};

TEST_F(ErrorTraceTest, TheReporterLivesBesideTheFrontAndIsTheBootsTraceService) {
  KorvaErrorManager* reporter = KorvaErrorManager::Instance();
  ASSERT_NE(nullptr, reporter);
  EXPECT_EQ(reporter,
            engine::GameObject::Find(KorvaErrorManager::ObjectName)->GetComponent<KorvaErrorManager>());
  // The boot's link and the reporter must be one object: the trace sent through the link below is
  // expected in the same form the reporter gives its own.
  EXPECT_EQ(reporter, BootErrorTraceLink::Instance());
  // The boot names its source by text.
  BootErrorTraceLink::Instance()->DetailLog("DataLoader", "Protocol_VersionCheck_Complete () / Fail");
  // An assert rather than an expect, because Traces()[0] below would read past the end of an empty
  // vector.
  ASSERT_EQ(1u, Traces().size());
  EXPECT_EQ(
      Json::parse(R"({"ErrorTitle":"DataLoader","ErrorLog":"Protocol_VersionCheck_Complete () / Fail"})"),
      Traces()[0]);
}

TEST_F(ErrorTraceTest, ADetailedTraceListsItsHintsInOrder) {
  KorvaErrorManager& reporter = *KorvaErrorManager::Instance();
  // Hints are numbered from 0 by position: "3" becomes ErrorHint_0 and "x" becomes ErrorHint_1.
  reporter.DetailLog(KorvaErrorManager::ErrorTitle::DataLoader, "the check failed",
                     std::vector<std::optional<std::string>>{"3", "x"});
  reporter.DetailLog(KorvaErrorManager::ErrorTitle::DataLoader, "no hints", std::nullopt);
  // A trace missing its text or a hint is dropped whole.
  reporter.DetailLog(KorvaErrorManager::ErrorTitle::DataLoader, std::nullopt, std::nullopt);
  // The first hint is valid, yet no trace holding only ErrorHint_0 may appear.
  reporter.DetailLog(KorvaErrorManager::ErrorTitle::DataLoader, "gap",
                     std::vector<std::optional<std::string>>{"1", std::nullopt});
  reporter.SimpleLog("plain");
  // Five calls leave three traces. Comparing the whole list also shows that the two dropped ones
  // left nothing in between.
  EXPECT_EQ((std::vector<Json>{
                Json::parse(R"({"ErrorTitle":"DataLoader","ErrorLog":"the check failed","ErrorHint_0":"3",
                               "ErrorHint_1":"x"})"),
                Json::parse(R"({"ErrorTitle":"DataLoader","ErrorLog":"no hints"})"),
                Json::parse(R"({"SimpleLog":"plain"})")}),
            Traces());
  // The trace carries the enumerator's name, so renumbering the enum would go unnoticed by the
  // checks above; this line fixes the number too.
  EXPECT_EQ(24, static_cast<int32_t>(KorvaErrorManager::ErrorTitle::DataLoader));
}

TEST_F(ErrorTraceTest, TracesBeforeTheHubHasStartedAreDropped) {
  // The reporter itself still exists here, so the cleared flag alone must stop both the simple and
  // the detailed trace.
  core->managedStartCompleted = false;
  KorvaErrorManager::Instance()->SimpleLog("during the boot");
  KorvaErrorManager::Instance()->DetailLog(KorvaErrorManager::ErrorTitle::DataLoader, "during the boot",
                                           std::nullopt);
  EXPECT_TRUE(Traces().empty());
  // No hub at all: the same.
  core->managedStartCompleted = true;
  engine::Destroy(core->gameObject());
  // The frame lets the destruction take effect before the next trace. The flag was set back to
  // true first, so this half tests the absent hub and not the flag. `core` must not be used after
  // this.
  host.StepFrames(1);
  KorvaErrorManager::Instance()->SimpleLog("no hub");
  EXPECT_TRUE(Traces().empty());
}

TEST_F(ErrorTraceTest, AgreeingStoresTheConsentAndGoesToTheDataLoader) {
  std::vector<std::string> loaded;
  // The registered builder records the scene's name, which proves the load without building the
  // real data loader.
  engine::SceneRegistry::Global().Register(std::string(GameSceneManager::DataLoaderScene),
                                           [&](engine::Scene& scene) { loaded.push_back(scene.name()); });
  Agreement* screen = engine::GameObject::Create("Agreement")->AddComponent<Agreement>();
  screen->OnClickPrivacy();
  screen->OnClickTermsOfUse();
  screen->OnClickDecline();
  // Opening either text or declining must leave no consent key at all, not even a zero.
  EXPECT_FALSE(platform::Preferences::Instance().HasKey("IsAgreement"));
  screen->OnClickAgree();
  host.StepFrames(3);
  EXPECT_EQ(std::vector<std::string>{"03_DataLoader"}, loaded);
  // Reload reads the preferences from disk again, so the 1 below must have been saved and not just
  // held in memory.
  platform::Preferences::Instance().Reload();
  EXPECT_EQ(1, platform::Preferences::Instance().GetInt("IsAgreement", 0));
}

TEST_F(ErrorTraceTest, TheIOSBridgeGivesItsUuidAndNeutralAnswers) {
  VorlixIOSManager& bridge = *core->vorlixIOSManager;
  EXPECT_EQ("", bridge.IOS_GetUUID());
  bridge.uuid = "UUID-1";
  EXPECT_EQ("UUID-1", bridge.IOS_GetUUID());
  // The largest possible value means that a check for enough free space passes.
  EXPECT_EQ(UINT64_MAX, bridge.GetFreeDiskspace());
  EXPECT_FALSE(bridge.GameCenter_IsGameCenterAuthenticated());
  EXPECT_EQ("", bridge.GetLocalData("key"));
  EXPECT_EQ("Leaderboard_001", VorlixIOSManager::Leaderboard_001);
  EXPECT_FALSE(VorlixIOSManager::IsGameCenterLogin);
}

TEST_F(ErrorTraceTest, VersionRecordsReadFromABalanceText) {
  // The second record has no Datas member; that reads as an empty list and does not fail the
  // parse.
  const auto records = VersionJsonData::ParseList(R"([{"Version":100,"Datas":[1,2]},{"Version":181}])");
  ASSERT_TRUE(records);
  ASSERT_EQ(2u, records->size());
  EXPECT_EQ(100, (*records)[0].Version);
  EXPECT_EQ((std::vector<int32_t>{1, 2}), (*records)[0].Datas);
  EXPECT_TRUE((*records)[1].Datas.empty());
  // In order: no text, an object in place of the array, an element that is no object, a Version of
  // the wrong type, and a fraction where whole numbers belong. Each must give no list, not a
  // partly filled one.
  for (const char* bad : {"", "{}", "[1]", "[{\"Version\":\"x\"}]", "[{\"Datas\":[1.5]}]"})
    EXPECT_FALSE(VersionJsonData::ParseList(bad)) << bad;
}

}  // namespace
}  // namespace halvane::servicestest
