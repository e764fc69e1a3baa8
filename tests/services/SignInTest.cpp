// The sign-in wrappers over the desktop sign-in services, and the local server's test issuer
// whose proofs they carry.
#include "services/SignInManagers.h"

#include "engine/Scene.h"
#include "hub/GameSceneManager.h"
#include "net/InstantDeviceID.h"
#include "net/SignalRManager.h"
#include "platform/LogSink.h"
#include "platform/SignInProof.h"
#include "platform/hub/HubConnection.h"
#include "server/GameServer.h"
#include "server/NetTestSupport.h"
#include "services/ServicesFixture.h"
#include "services/SignInPlatform.h"
#include "services/SocialAccountPanels.h"

namespace halvane::servicestest {
namespace {

using Proof = DesktopSignInPlatform::Proof;

// The issuer tests start their server with this secret and verify with it too, so a proof signed
// on one side checks on the other.
constexpr const char* Secret = "test-secret-for-the-issuer";

// Fixture that puts its own desktop platform in place of the process-wide one. A login asks the
// lambda in desktop, which notes the kind in asked and answers with whatever issued holds at that
// moment, so a test sets issued before it calls LogIn. Accepted sign-ins end up in answers through
// Record.
class SignInTest : public ServicesTest {
 protected:
  // The log switch has to be on: with it off the desktop platform cancels without asking, and
  // asked would stay empty.
  SignInTest() {
    AppSwitch::SetIsLog(true);
    SignInPlatform::SetInstance(&desktop);
  }
  // The destructor body runs before the members are destroyed, so the global pointer is cleared
  // while desktop still exists.
  ~SignInTest() override { SignInPlatform::SetInstance(nullptr); }

  // Every sign-in the account screens asked for, as "type/id".
  SignInAction Record() {
    // The returned action keeps a pointer to the fixture, so it must not be called after the test
    // has ended.
    return [this](const std::string& type, const std::string& id) { answers.push_back(type + "/" + id); };
  }

  std::vector<std::string> asked;
  std::optional<Proof> issued;
  // Declared after asked and issued, which its lambda uses through this, so both are built before
  // it and destroyed after it.
  DesktopSignInPlatform desktop{[this](std::string kind) -> engine::Task<std::optional<Proof>> {
    asked.push_back(kind);
    co_return issued;
  }};
  std::vector<std::string> answers;
};

TEST_F(SignInTest, TheFourManagersAreInTheHub) {
  EXPECT_TRUE(core->facebookManager && core->googlePlayManager && core->gameCenterManager &&
              core->appleLoginManager);
  EXPECT_TRUE(core->vorlixIOSManager);
  // Being in the hub does not mean being usable: the Apple manager is there but reports this
  // platform as unsupported.
  EXPECT_FALSE(core->appleLoginManager->IsCurrentPlatformSupported());
}

TEST_F(SignInTest, ASignInAnswersTheKindTheIdAndKeepsTheProof) {
  issued = Proof{"g-1001", "token-g"};
  core->googlePlayManager->LogIn(Record());
  // Changing the proof between the two logins gives each manager its own token. The checks at the
  // end show that the second login left the first manager's token alone.
  issued = Proof{"f-2002", "token-f"};
  core->facebookManager->LogIn(Record());
  EXPECT_EQ((std::vector<std::string>{"Google", "Facebook"}), asked);
  EXPECT_EQ((std::vector<std::string>{"Google/g-1001", "Facebook/f-2002"}), answers);
  EXPECT_EQ("token-g", core->googlePlayManager->AccessToken());
  EXPECT_EQ("token-f", core->facebookManager->AccessToken());
}

// Goes through three ways to end without an answer: the issuer returns no proof, the issuer
// throws, and the log switch is off.
TEST_F(SignInTest, ACancelledOrRefusedSignInCallsNothing) {
  platform::LogCapture log;
  issued = std::nullopt;
  core->facebookManager->LogIn(Record());
  core->googlePlayManager->LogIn(Record());
  EXPECT_TRUE(log.Contains("User cancelled login"));
  EXPECT_TRUE(log.Contains("LogIn() / success = False"));
  // An issuer that fails (no secret on the server, no connection) is a failed sign-in too.
  DesktopSignInPlatform failing([](std::string) -> engine::Task<std::optional<Proof>> {
    // The co_return below is never reached, but it makes the lambda a coroutine, so the exception
    // is carried by the task instead of escaping from the call itself.
    throw std::runtime_error("refused");
    co_return std::nullopt;
  });
  // The local platform is in place for one login only. The instance goes back to desktop before
  // failing leaves scope.
  SignInPlatform::SetInstance(&failing);
  core->facebookManager->LogIn(Record());
  // A release build has no test accounts: cancelled without asking.
  SignInPlatform::SetInstance(&desktop);
  AppSwitch::SetIsLog(false);
  // A usable proof is waiting, so only the log switch can be why nothing is answered.
  issued = Proof{"g-1", "t"};
  core->googlePlayManager->LogIn(Record());
  EXPECT_TRUE(answers.empty());
  // Two entries, both from the first pair of logins. The failing platform has its own lambda that
  // records nothing, and the login with the switch off never reached desktop's.
  EXPECT_EQ((std::vector<std::string>{"Facebook", "Google"}), asked);
}

TEST_F(SignInTest, GameCenterAndAppleNeverAnswer) {
  // A proof is ready, and three frames are stepped below to give a late answer time to show up, so
  // the empty lists are not just a matter of timing.
  issued = Proof{"x", "y"};
  core->gameCenterManager->LogIn(Record());
  core->appleLoginManager->LogIn(Record());
  host.StepFrames(3);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(asked.empty());
}

TEST_F(SignInTest, AchievementAndScoreReportsGoToTheAnalyticsFile) {
  GoogleAchievement::UnlockAchievement("ach_first_clear");
  GoogleAchievement::IncrementAchievement("ach_hundred_kills", 3);
  GoogleAchievement::AddScoreToLeaderboard("Leaderboard_001", 1200);
  IOSGameCenterAchivement::AddScoreToLeaderboard("Leaderboard_001", 900);
  // Each inner list consists of pairs led by a string, which the JSON library turns into an
  // object. An unlock is written as progress 100.0, an increment as its step of 3, and both
  // platforms' scores have the same form.
  EXPECT_EQ((std::vector<nlohmann::ordered_json>{{{"achievement", "ach_first_clear"}, {"progress", 100.0}},
                                                 {{"achievement", "ach_hundred_kills"}, {"increment", 3}},
                                                 {{"leaderboard", "Leaderboard_001"}, {"score", 1200}},
                                                 {{"leaderboard", "Leaderboard_001"}, {"score", 900}}}),
            Lines());
}

TEST_F(SignInTest, TheOldAccountPanelsShowTheNicknameAndLogInAgainThroughTheStartMenu) {
  std::vector<std::string> loaded;
  // Every build of the start menu scene adds its name to loaded, so the size of the list counts
  // how often the panels went back there.
  engine::SceneRegistry::Global().Register(std::string(GameSceneManager::StartMenuScene),
                                           [&](engine::Scene& scene) { loaded.push_back(scene.name()); });
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  identity->SetUniqueID(812);
  identity->SetNickName("Mira");
  // Gives a panel controller the text it writes to, as a child of its own object. The template
  // keyword is needed because the type of the expression before it depends on the controller's
  // type.
  const auto panel = [](auto* controller) {
    controller->nicknameText = engine::GameObject::Create("Nickname", controller->gameObject())
                                   ->template AddComponent<engine::TextMeshText>();
    return controller;
  };
  engine::GameObject* facebookObject = engine::GameObject::Create("FacebookPanel");
  // The object stays inactive while the controller is added and its text is wired, so nicknameText
  // is already set when SetActive(true) brings the controller to life.
  facebookObject->SetActive(false);
  FacebookUIController* facebook = panel(facebookObject->AddComponent<FacebookUIController>());
  engine::GameObject* iosObject = engine::GameObject::Create("GameCenterPanel");
  iosObject->SetActive(false);
  GameCenterUIController* ios = panel(iosObject->AddComponent<GameCenterUIController>());
  facebookObject->SetActive(true);
  iosObject->SetActive(true);
  // The two panels differ in timing: the Game Center one shows the name as soon as it is active,
  // the Facebook one only after a frame has run.
  EXPECT_EQ("", facebook->nicknameText->text());
  EXPECT_EQ("Mira", ios->nicknameText->text());
  host.StepFrames(1);
  EXPECT_EQ("Mira", facebook->nicknameText->text());

  facebook->Click_LogIn();
  host.StepFrames(2);
  // Logging in again keeps the account number and also copies it to temporaryUniqueID.
  EXPECT_EQ(812, identity->temporaryUniqueID);
  EXPECT_EQ(812, identity->GetUniqueID());
  EXPECT_EQ(std::vector<std::string>{"04_StartMenu"}, loaded);
  // Logging out forgets the account number.
  GoogleUIController* google = engine::GameObject::Create("GooglePanel")->AddComponent<GoogleUIController>();
  google->Click_LogOut();
  host.StepFrames(2);
  EXPECT_EQ(0, identity->GetUniqueID());
  // One load from the login click and one from the logout click.
  EXPECT_EQ(2u, loaded.size());
}

// ---- the issuer on the local server ----
class SignInIssuerTest : public SignInTest {
 protected:
  // Starts a server whose issuer has a test id for Google only. Passing nullopt gives an issuer
  // that has no secret to sign with.
  std::unique_ptr<server::GameServer> StartServer(std::optional<std::string> secret) {
    server::GameServerOptions options;
    options.signIn = server::SignInIssuerSettings{std::move(secret), {{"Google", "g-issuer-7"}}};
    // 2026-01-01T00:00:00Z.
    options.utcTicks = [] { return int64_t{639028224000000000}; };
    auto s = std::make_unique<server::GameServer>(options);
    // EXPECT and not ASSERT, because an ASSERT returns without a value and so cannot be used in a
    // function that returns one.
    EXPECT_TRUE(s->Start()) << s->Error();
    return s;
  }
  std::shared_ptr<platform::hub::HubConnection> Connect(const std::string& url) {
    auto connection = std::make_shared<platform::hub::HubConnection>(url);
    auto start = connection->StartAsync();
    // Frames have to be pumped while waiting, since the host drives the work that completes the
    // start.
    EXPECT_TRUE(nettest::PumpUntil(host, [&] { return start.IsCompleted(); }));
    start.Result();
    return connection;
  }
  // Signs in with Google through the issuer behind connection.
  void SignInThrough(std::shared_ptr<platform::hub::HubConnection> connection) {
    // The lambda holds its own share of the connection, so the connection lives at least as long
    // as the platform that asks through it.
    DesktopSignInPlatform throughServer([connection](std::string kind) {
      return DesktopSignInPlatform::AskIssuer(connection, std::move(kind));
    });
    SignInPlatform::SetInstance(&throughServer);
    core->googlePlayManager->LogIn(Record());
    core->facebookManager->LogIn(Record());
    // Facebook asks second and has no id on these servers, so a cancel line marks the end of the
    // exchange. The result of the wait is not checked here; the callers check answers and the log.
    nettest::PumpUntil(host, [&] { return log.Contains("User cancelled login"); });
    SignInPlatform::SetInstance(&desktop);
  }
  platform::LogCapture log;
};

TEST_F(SignInIssuerTest, GoogleGetsTheIssuersIdAndAProofTheSecretVerifies) {
  auto server = StartServer(Secret);
  SignInThrough(Connect(server->HubUrl()));
  // Facebook has no test id on this server: cancelled.
  EXPECT_EQ(std::vector<std::string>{"Google/g-issuer-7"}, answers);
  const std::string& token = core->googlePlayManager->AccessToken();
  const std::optional<platform::SignInClaims> claims = platform::VerifySignInProof(token, Secret);
  ASSERT_TRUE(claims) << token;
  // The time is the server's fixed clock in Unix seconds: 639028224000000000 ticks less the
  // 621355968000000000 at the Unix epoch, divided by 10000000 ticks a second, is 1767225600.
  EXPECT_EQ((platform::SignInClaims{"Google", "g-issuer-7", 1767225600}), *claims);
  EXPECT_FALSE(platform::VerifySignInProof(token, "another secret"));
  EXPECT_EQ(std::string::npos, token.find(Secret));
}

TEST_F(SignInIssuerTest, TheDesktopSignInAsksTheServerTheGameIsConnectedTo) {
  auto server = StartServer(Secret);
  // The endpoint must be set before ConnectAsync, which connects to it. It is static state, so it
  // is cleared again at the end of the test.
  SignalRManager::SetEndpoint(AppSwitch::UseServer(), server->HubUrl());
  auto* client = dynamic_cast<SignalRManager*>(core->signalRManager.Get());
  ASSERT_NE(nullptr, client);
  auto connecting = client->ConnectAsync();
  ASSERT_TRUE(nettest::PumpUntil(host, [&] { return connecting.IsCompleted(); }));
  // Built without an asking function, so it finds the issuer through the game's own connection
  // made above.
  DesktopSignInPlatform game;
  SignInPlatform::SetInstance(&game);
  core->googlePlayManager->LogIn(Record());
  nettest::PumpUntil(host, [&] { return !answers.empty(); });
  SignInPlatform::SetInstance(&desktop);
  SignalRManager::ClearEndpoints();
  EXPECT_EQ(std::vector<std::string>{"Google/g-issuer-7"}, answers);
  EXPECT_TRUE(platform::VerifySignInProof(core->googlePlayManager->AccessToken(), Secret));
}

// The connection itself works here. Only the signing is refused, and the reason has to reach the
// log.
TEST_F(SignInIssuerTest, AServerWithoutASecretSignsNothing) {
  auto server = StartServer(std::nullopt);
  SignInThrough(Connect(server->HubUrl()));
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(log.Contains("not configured"));
}

TEST(SignInProofTest, AnAlteredOrMalformedProofIsRefused) {
  // The id contains a dot, the same character that separates the parts of a proof, and has to come
  // back whole.
  const std::string token = platform::IssueSignInProof({"Google", "g.1", 1700000000}, Secret);
  ASSERT_TRUE(platform::VerifySignInProof(token, Secret));
  EXPECT_EQ("g.1", platform::VerifySignInProof(token, Secret)->id);
  std::string altered = token;
  // Picks a letter that differs from the one present, so the text is sure to change: an A becomes
  // B, anything else becomes A.
  altered[5] = altered[5] == 'A' ? 'B' : 'A';
  const std::string forged = platform::IssueSignInProof({"Google", "g-2", 1700000000}, "guess");
  // In order: one changed character, a proof signed with another secret, an empty text, too few
  // parts, a cut-off end, and a genuine last part placed behind fields it was not made for.
  for (const std::string& bad :
       {altered, forged, std::string(), std::string("v1.x"), token.substr(0, token.size() - 2),
        std::string("v2.R29vZ2xl.Zw==.1.") + token.substr(token.rfind('.') + 1)})
    EXPECT_FALSE(platform::VerifySignInProof(bad, Secret)) << bad;
  EXPECT_FALSE(platform::VerifySignInProof(token, ""));
}

}  // namespace
}  // namespace halvane::servicestest
