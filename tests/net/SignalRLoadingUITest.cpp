#include <gtest/gtest.h>

#include "NetFixture.h"
#include "core/StartLoaderLink.h"
#include "net/RequestRoot.h"
#include "net/SignalRLoadingUI.h"
#include "platform/LogSink.h"
#include "server/NetTestSupport.h"

namespace halvane::nettest {
namespace {

using Loading = NetworkDefine::LoadingType;

// Lets a test switch the boot loader's object between active and inactive. The overlay ignores
// starts and completions while IsObjectActive answers true.
class BootLoader final : public StartLoaderLink {
 public:
  bool loadCompleted() const override { return false; }
  void RunFirstSequence() override {}
  bool IsObjectActive() const override { return active; }
  bool active = true;
};

class SignalRLoadingUITest : public NetHubFixture {
 protected:
  void SetUp() override {
    NetHubFixture::SetUp();
    // The core hands out its managers as links. The casts reach the concrete types, and a failed
    // one ends SetUp before a test body can use a null pointer.
    overlay = dynamic_cast<SignalRLoadingUI*>(core->signalRLoadingUI.Get());
    ASSERT_NE(nullptr, overlay);
    popups = dynamic_cast<UIPopUpManagerStandIn*>(core->uiPopUpManager.Get());
    ASSERT_NE(nullptr, popups);
    // Drops whatever was recorded during set-up, so it does not show up in a test's first
    // PopupCalls.
    popups->ClearCalls();
  }
  // Which views are on: root, full, semi, touch block, reconnect panel.
  std::string Views() const {
    // A missing object reads as 0, the same as an inactive one. So 10110 means root, semi and
    // touch block are on.
    auto on = [](const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf() ? '1' : '0'; };
    return {on(overlay->UI), on(overlay->fullLoading), on(overlay->semiLoading),
            on(overlay->semiLoading_touchBlock), on(overlay->reconnectUI)};
  }
  // Reading empties the record, so an expectation covers just the calls made since the previous
  // read.
  std::vector<std::string> PopupCalls() {
    std::vector<std::string> calls = popups->Calls();
    popups->ClearCalls();
    return calls;
  }

  SignalRLoadingUI* overlay = nullptr;
  UIPopUpManagerStandIn* popups = nullptr;
  RequestRoot a, b;
};

TEST_F(SignalRLoadingUITest, TheStrongestKindShowsAndTheOverlayHidesLater) {
  EXPECT_EQ("00000", Views());
  overlay->StartLoading(Loading::Semi, a);
  overlay->StartLoading(Loading::Full, b);
  EXPECT_EQ(Loading::Full, overlay->CurrentLoadingType);
  EXPECT_EQ("11000", Views());
  EXPECT_TRUE(overlay->FullLoading());
  // Semi showing first checks for a resume, then Full taking over pauses. The order follows the
  // two starts.
  EXPECT_EQ((std::vector<std::string>{"uiPopUpManager.CheckResume()", "uiPopUpManager.SetPause()"}),
            PopupCalls());
  // The full one completes: semi at once.
  overlay->CompleteLoading(Loading::Full, b);
  EXPECT_EQ(Loading::Semi, overlay->CurrentLoadingType);
  EXPECT_EQ("10100", Views());
  overlay->CompleteLoading(Loading::Semi, a);
  // 0.29 s is just inside the 0.3 s hide delay, so the type still reads Semi. Another 0.02 s makes
  // 0.31 and the overlay goes off.
  host.Step(0.29);
  EXPECT_EQ(Loading::Semi, overlay->CurrentLoadingType);
  host.Step(0.02);
  EXPECT_EQ(Loading::None, overlay->CurrentLoadingType);
  EXPECT_EQ("00000", Views());
  EXPECT_FALSE(overlay->NowLoading());
}

TEST_F(SignalRLoadingUITest, RegistrationsCountByEnvelopeAndNoneShowsNothing) {
  overlay->StartLoading(Loading::None, a);
  EXPECT_EQ(Loading::None, overlay->CurrentLoadingType);
  EXPECT_EQ(1u, overlay->RegisteredCount());
  overlay->StartLoading(Loading::Semi_TouchBlocked, b);
  overlay->StartLoading(Loading::Semi_TouchBlocked, b);  // the same envelope counts once
  EXPECT_EQ(2u, overlay->RegisteredCount());
  EXPECT_EQ("10110", Views());
  overlay->CompleteLoading(Loading::Semi, b);  // not registered under that kind: nothing
  EXPECT_EQ(2u, overlay->RegisteredCount());

  // While the boot loader's object is active nothing registers or unregisters.
  BootLoader loader;
  StartLoaderLink::SetInstance(&loader);
  RequestRoot c;
  overlay->StartLoading(Loading::Full, c);
  overlay->CompleteLoading(Loading::Full, c);
  loader.active = false;
  // With the loader's object inactive the same envelope registers, which takes the count from 2 to
  // 3 and the type up to Full.
  overlay->StartLoading(Loading::Full, c);
  // The loader is a local, so the static link is cleared before it goes out of scope.
  StartLoaderLink::SetInstance(nullptr);
  EXPECT_EQ(3u, overlay->RegisteredCount());
  EXPECT_EQ(Loading::Full, overlay->CurrentLoadingType);
}

TEST_F(SignalRLoadingUITest, ForcedFlagsSwitchThemselvesOff) {
  AppSwitch::SetIsLog(true);
  platform::LogCapture log;
  overlay->SetForceSemiTouchBlockedLoading(true);
  EXPECT_EQ(Loading::Semi_TouchBlocked, overlay->CurrentLoadingType);
  // The touch-blocked force lasts 1.5 s: on at 1.49, off at 1.51. The overlay then needs its usual
  // 0.3 s to hide, hence the later step of 0.31.
  host.Step(1.49);
  EXPECT_TRUE(overlay->forceSemiTouchBlockedLoading);
  host.Step(0.02);
  EXPECT_FALSE(overlay->forceSemiTouchBlockedLoading);
  EXPECT_TRUE(log.Contains("SignalRLoadingUI / Timeout forceSemiTouchBlockedLoading"));
  host.Step(0.31);
  EXPECT_EQ(Loading::None, overlay->CurrentLoadingType);

  // A second force restarts the 10 s.
  overlay->SetForceSemiLoading(true);
  host.Step(6);
  overlay->SetForceSemiLoading(true);
  // Now 12 s after the first force but only 6 s after the second, so the flag is still on. The
  // next 4.1 s make 10.1 and switch it off.
  host.Step(6);
  EXPECT_TRUE(overlay->forceSemiLoading);
  host.Step(4.1);
  EXPECT_FALSE(overlay->forceSemiLoading);
  EXPECT_TRUE(log.Contains("SignalRLoadingUI / Timeout forceSemiLoading"));
}

TEST_F(SignalRLoadingUITest, ADelayedHideNeverKeepsAForcedFlagOnForGood) {
  overlay->StartLoading(Loading::Semi, a);
  overlay->CompleteLoading(Loading::Semi, a);  // the hide is pending
  host.Step(0.1);
  overlay->SetForceSemiLoading(true);  // within the 0.3 s
  // 0.1 + 0.25 = 0.35 s after the completion, so the pending hide is due although a force came in
  // between.
  host.Step(0.25);                     // the hide fires and hides what is shown
  EXPECT_EQ(Loading::None, overlay->CurrentLoadingType);
  EXPECT_TRUE(overlay->forceSemiLoading);
  // This makes 10.25 s since the force. The hide must not cancel that time-out, or the flag would
  // stay on with nothing shown.
  host.Step(10);
  EXPECT_FALSE(overlay->forceSemiLoading);  // its switch-off still came
}

TEST_F(SignalRLoadingUITest, AfterFullATouchBlockKeepsTheStagePausedUntilSemi) {
  overlay->StartLoading(Loading::Full, a);
  overlay->StartLoading(Loading::Semi_TouchBlocked, b);
  overlay->CompleteLoading(Loading::Full, a);
  // One pause covers the whole sequence: Full paused, and falling back to the touch block neither
  // resumed nor paused again.
  EXPECT_EQ(std::vector<std::string>{"uiPopUpManager.SetPause()"}, PopupCalls());
  RequestRoot c;
  overlay->StartLoading(Loading::Semi, c);
  overlay->CompleteLoading(Loading::Semi_TouchBlocked, b);
  // Semi is the strongest kind left once the touch block completes, and under Semi the stage may
  // resume.
  EXPECT_EQ(std::vector<std::string>{"uiPopUpManager.CheckResume()"}, PopupCalls());
}

TEST_F(SignalRLoadingUITest, TheReconnectPanelPausesAndItsButtonReconnects) {
  overlay->ShowSemi_TouchBlockedLoadingUI_ForNetworkError();
  EXPECT_EQ("10110", Views());
  // The network error indicator turns views on without changing the loading type.
  EXPECT_EQ(Loading::None, overlay->CurrentLoadingType);
  overlay->HideSemi_TouchBlockedLoadingUI_ForNetworkError();
  overlay->ShowReconnectUI();
  EXPECT_EQ("10001", Views());
  // The single pause comes from the reconnect panel. Showing and hiding the indicator made no
  // popup call.
  EXPECT_EQ(std::vector<std::string>{"uiPopUpManager.SetPause()"}, PopupCalls());
  overlay->OnReconnectCancelButtonClicked();
  EXPECT_EQ("10001", Views());
  overlay->OnReconnectButtonClicked();  // no endpoint here: the connect fails into the panel again
  EXPECT_EQ("uiPopUpManager.CheckResume()", PopupCalls().front());
  // The touch block shows first, and the panel is back in its place within the next 1.2 s.
  ASSERT_TRUE(::nettest::PumpUntil(host, [&] { return overlay->semiLoading_touchBlock->activeSelf(); }));
  host.RunFor(1.2);
  EXPECT_EQ("10001", Views());
}

TEST_F(SignalRLoadingUITest, NetworkErrorShowsAndCloses) {
  auto* panel = engine::GameObject::Create("NetworkError")->AddComponent<NetworkError>();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
  panel->Show();
  EXPECT_TRUE(panel->gameObject()->activeSelf());
  AppSwitch::SetIsLog(true);
  platform::LogCapture log;
  panel->Click_Close();
  EXPECT_TRUE(log.Contains("NetworkError / Click_Close()"));
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

// The error holds a running stage still and the close lets it go on; with no stage running
// neither touches it.
TEST_F(SignalRLoadingUITest, NetworkErrorPausesARunningStageUntilClosed) {
  // Records pauses and resumes in order, and running decides whether there is a stage to pause.
  struct Stage final : NetworkErrorStageLink {
    bool IsStageRunning() const override { return running; }
    void PauseInGame(bool onOff, std::string_view popupName) override {
      calls.push_back(std::string(onOff ? "pause" : "resume") + "(" + std::string(popupName) + ")");
    }
    bool running = true;
    std::vector<std::string> calls;
  } stage;
  NetworkErrorStageLink::SetInstance(&stage);
  auto* panel = engine::GameObject::Create("NetworkError")->AddComponent<NetworkError>();

  panel->Show();
  EXPECT_EQ(std::vector<std::string>{"pause()"}, stage.calls);
  panel->Click_Close();
  EXPECT_EQ((std::vector<std::string>{"pause()", "resume()"}), stage.calls);
  panel->Click_Close();  // a second close has no pause to give back
  EXPECT_EQ(2u, stage.calls.size());

  stage.calls.clear();
  // Without a running stage Show takes no pause, so the close has none to give back.
  stage.running = false;
  panel->Show();
  panel->Click_Close();
  EXPECT_TRUE(stage.calls.empty());
  // The stage is a local, so the static link is cleared before the test returns.
  NetworkErrorStageLink::SetInstance(nullptr);
}

}  // namespace
}  // namespace halvane::nettest
