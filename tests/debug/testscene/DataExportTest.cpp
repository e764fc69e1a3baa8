// The data-export downloader against an endpoint on loopback, and the time-scale probe.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include "common/AppSwitch.h"
#include "debug/export/DevProbes.h"
#include "debug/export/MakeLocalSaveDatas.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/TestHost.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "platform/DataRoot.h"
#include "platform/Settings.h"
#include "support/LoopbackHttpEndpoint.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using Endpoint = testsupport::LoopbackHttpEndpoint;

// The members are built in declaration order and before the constructor body, so endpoint.Url() is
// ready when the settings are written. The destructor body clears both settings while the endpoint
// still exists, which keeps its address out of later tests.
class DataExportTest : public ::testing::Test {
 protected:
  DataExportTest() {
    platform::Settings::Instance().Set(MakeLocalSaveDatas::UrlSetting, endpoint.Url());
    platform::Settings::Instance().Set(MakeLocalSaveDatas::PassPhraseSetting, "export-pass");
  }
  ~DataExportTest() override {
    platform::Settings::Instance().Clear(MakeLocalSaveDatas::UrlSetting);
    platform::Settings::Instance().Clear(MakeLocalSaveDatas::PassPhraseSetting);
  }
  // Frames of a tenth of a second each (the downloader's polling) until done, the answers
  // arriving on the client's own thread in between.
  bool Pump(const std::function<bool()>& done) {
    // The bound is 2000 frames, or 200 seconds of engine time, so an answer that never comes fails
    // the test instead of hanging it.
    for (int i = 0; i < 2000 && !done(); ++i) {
      host.engine().Dispatcher()->WaitForWork(std::chrono::milliseconds(5));
      host.Step(0.1);
    }
    // Asked once more, because the condition may have become true in the very last frame.
    return done();
  }

  AppSwitch::Scoped logBuild{true};
  testsupport::TempDir temp;
  // Takes its path from temp, which therefore has to be declared before it.
  platform::ScopedDataRoot root{temp.path()};
  engine::TestHost host;
  Endpoint endpoint;
};

TEST_F(DataExportTest, TheDownloaderSendsTheTwoExportRequestsAndWritesNothing) {
  engine::LogCapture log;
  auto* downloader = engine::GameObject::Create("MakeLocalSaveDatas")->AddComponent<MakeLocalSaveDatas>();
  // Both halves are needed: Pending() can be 0 before anything was sent, and two requests can have
  // reached the endpoint while their answers are still on the way.
  ASSERT_TRUE(Pump([&] { return endpoint.Count() == 2 && downloader->Pending() == 0; }));
  EXPECT_TRUE(log.Contains("DownloadAndMakeFile()"));
  // A set, since the two requests may arrive in either order. With the count fixed at two, two
  // distinct targets also rule out a request sent twice.
  std::set<std::string> targets;
  for (const Endpoint::Request& request : endpoint.Requests()) {
    EXPECT_EQ("GET", request.method);
    targets.insert(request.target);
    // The pass phrase travels in its header, not in the address.
    EXPECT_EQ("export-pass", request.Header(std::string(MakeLocalSaveDatas::PassPhraseHeader)));
    EXPECT_EQ(std::string::npos, request.target.find("export-pass"));
  }
  EXPECT_EQ((std::set<std::string>{"/utils/GetJSONData.aspx?type=balance_v2&appid=57&encrypt=1",
                                   "/utils/GetJSONData.aspx?type=localization_v2&appid=57&encrypt=1"}),
            targets);
  EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
}

TEST_F(DataExportTest, ARefusedOrMissingEndpointEndsQuietly) {
  endpoint.SetAnswerer([](const Endpoint::Request&, size_t) { return Endpoint::Answer{500, "no"}; });
  auto* refused = engine::GameObject::Create("Refused")->AddComponent<MakeLocalSaveDatas>();
  ASSERT_TRUE(Pump([&] { return endpoint.Count() == 2 && refused->Pending() == 0; }));

  // Changed only after the first downloader has finished, so the count of 2 below is still that of
  // its requests and any attempt by the second would raise it.
  platform::Settings::Instance().Set(MakeLocalSaveDatas::UrlSetting, "not an address");
  engine::LogCapture log;
  auto* none = engine::GameObject::Create("None")->AddComponent<MakeLocalSaveDatas>();
  host.Step(0.1);
  EXPECT_EQ(0, none->Pending());
  EXPECT_EQ(2u, endpoint.Count());
  EXPECT_TRUE(log.Contains("no data-export endpoint"));
}

TEST(TimeScaleProbeTest, AAndBInOneFrameStopTimeAndBAloneLetsItRun) {
  engine::TestHost host;
  auto keys = std::make_shared<engine::ScriptedInputSource>();
  engine::InputActions::Current().SetSource(keys);
  engine::GameObject::Create("TimeScaleTest")->AddComponent<TimeScaleTest>();
  host.Step();
  keys->Hold(engine::Key::A);
  keys->Hold(engine::Key::B);
  host.Step();
  EXPECT_FLOAT_EQ(0, engine::Time::timeScale());
  keys->Release(engine::Key::A);
  keys->Release(engine::Key::B);
  // A frame with both keys up, so that B goes down afresh for the frame in which it is alone.
  host.Step();
  keys->Hold(engine::Key::B);
  engine::LogCapture log;
  host.Step();
  EXPECT_FLOAT_EQ(1, engine::Time::timeScale());
  EXPECT_TRUE(log.Contains("Time.timeScale = "));
  // B is still held in the scripted source, so the source is taken out before the test ends.
  engine::InputActions::Current().SetSource(nullptr);
}

}  // namespace
}  // namespace halvane
