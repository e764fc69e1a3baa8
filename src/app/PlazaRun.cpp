/*
 * Plays one networked stage, plaza or battle royal, in real time and prints what happens to it.
 * Two subscriptions report the driver's phases and room events as they come, while the main path
 * ticks the engine through three waits: for play to start, through the play itself, and for the
 * driver to leave. The driver's phase moves this path on and a time limit bounds each wait. The
 * exit code rests mainly on whether a room was ever joined, which the room subscription notes for
 * the main path.
 */
#include "app/PlazaRun.h"

#include <chrono>
#include <cmath>
#include <map>
#include <string>

#include "base/Format.h"
#include "battle/heroes/OtherPlayerData.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "engine/Engine.h"
#include "engine/MainThreadQueue.h"
#include "engine/Transform.h"
#include "engine/network/NetworkView.h"
#include "hub/Core.h"
#include "hub/SquareChattingLink.h"
#include "realtime/PhotonChatManager.h"
#include "realtime/RealtimeStageDriver.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/flow/InGame.h"

namespace halvane::app {

namespace {

using PlazaClock = std::chrono::steady_clock;
using Value = PhotonManager::Value;
using Phase = RealtimeStageDriver::Phase;

// With the lap below this gives about 1.57 units a second: a circle of 12.57 units in 8 seconds.
constexpr double WalkRadius = 2.0;
constexpr double WalkSeconds = 8.0;  // one lap
// Bounds each wait for the driver to leave, so a server that does not answer cannot keep the
// program from ending.
constexpr double LeaveWaitSeconds = 15;

// Flushes after each line, so that someone following the output through a pipe or a file sees the
// run's progress while it lasts.
struct PlazaPrinter {
  std::FILE* out;
  void operator()(const std::string& line) const {
    std::fprintf(out, "%s\n", line.c_str());
    std::fflush(out);
  }
};

// Room events carry the player as an object in their first parameter; with no parameter, or one of
// another kind, the text is a question mark. A key the object lacks falls back to an empty name or
// 0.
std::string PlayerText(const std::vector<Value>& parameters) {
  if (parameters.empty() || !parameters[0].is_object()) return "?";
  const Value& p = parameters[0];
  return base::Format("{0} (actor {1}, account {2})", p.value("nickName", std::string()), p.value("actor", 0),
                      p.value("userId", 0));
}

std::string TwoPlaces(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
  return buffer;
}

// One frame in real time: the other clients and the server go on at their own pace.
void PlazaFrame(engine::Engine& engine) {
  engine.Tick();
  const std::shared_ptr<engine::MainThreadQueue> queue = engine.Dispatcher();
  // Waits only when nothing is queued, with 10 ms as the limit, so the loops built on this do not
  // spin and still get to check their phase and time limits.
  if (queue->Pending() == 0) queue->WaitForWork(std::chrono::milliseconds(10));
}

double SecondsSince(PlazaClock::time_point from) {
  return std::chrono::duration<double>(PlazaClock::now() - from).count();
}

}  // namespace

// Returns 0 or 1 as the program's exit code. It blocks until the run is over, ticking the engine
// itself, and needs the hub's core with its save data in place beforehand.
int RunPlaza(engine::Engine& engine, const PlazaRunOptions& options, std::FILE* out) {
  const PlazaPrinter print{out};
  Core* core = Core::Instance();
  if (!core || !core->userSecureDataManager) {
    print("halvane: --plaza: the hub is not running");
    return 1;
  }
  // Stored before the driver is told to enter; without the option the stored index stays as it
  // was.
  if (options.gameServer) core->userSecureDataManager->SetData("GameServerIndex", *options.gameServer);
  RealtimeStageDriver& driver = RealtimeStageDriver::Get();
  driver.maxPlayers = options.maxPlayers;
  const char* what = options.battleRoyal ? "Battle royal" : "Plaza";

  // Set on joining and not cleared on leaving, so it still tells after the room is gone whether
  // the run reached one.
  bool wasInRoom = false;
  // Both subscriptions are made before the driver enters, so that the first phases and room events
  // are printed too.
  driver.OnPhase.Subscribe([&](Phase phase) {
    print(std::string(what) + ": " + RealtimeStageDriver::PhaseName(phase) +
          (phase == Phase::Failed ? " (" + driver.problem() + ")" : std::string()));
    // The plaza opens the HUD's chat panel on its world channel.
    if (phase == Phase::Playing && !options.battleRoyal) {
      SquareChattingLink* panel = SquareChattingLink::Current();
      const PhotonChatManager* chat = PhotonChatManager::FromCore();
      // Three outcomes are told apart: a visible panel, a HUD without one, and no HUD. A visible
      // panel is reported even with chat off, since the chat manager or its client may be absent.
      if (panel && panel->gameObject()->activeInHierarchy())
        print("Chat: the panel is open on " +
              (chat && !chat->worldChannel.empty() ? chat->worldChannel : std::string("no world channel")) +
              (chat && chat->chatClient() ? "" : " (chat is off)"));
      else
        print(OutGameLink::Instance() ? "Chat: the HUD shows no chat panel"
                                      : "Chat: there is no HUD to show it");
    }
  });
  driver.OnRoomEvent.Subscribe([&](PhotonMatcherEvent event, const std::vector<Value>& parameters) {
    PhotonManager* m = driver.matcher();
    switch (event) {
      case PhotonMatcherEvent::OnConnectedToMaster:
        print(base::Format("Room: connected (game server {0}, region {1}, lobby {2})",
                           m ? m->GameServer() : 0, m ? m->fixedRegion : std::string(),
                           m && m->LobbyIndex() ? m->LobbyNames[static_cast<size_t>(*m->LobbyIndex())]
                                                : std::string("none")));
        break;
      case PhotonMatcherEvent::OnJoinRandomFailed:
        // The reason is the second parameter; it is left blank when the event carries fewer.
        print("Room: no open room fits (" + (parameters.size() > 1 ? parameters[1].get<std::string>() : "") +
              "); creating one");
        break;
      case PhotonMatcherEvent::OnCreatedRoom:
        print("Room: created");
        break;
      case PhotonMatcherEvent::OnJoinedRoom:
        wasInRoom = true;
        if (m && m->room())
          print(base::Format("Room: joined {0} as actor {1}, {2} of {3} players, {4}", m->room()->roomName(),
                             m->room()->localActorNumber(), static_cast<int32_t>(m->CurrentPlayerCount()),
                             m->room()->maxPlayers(), m->IsMasterClient() ? "master" : "guest"));
        break;
      case PhotonMatcherEvent::OnPlayerEnteredRoom:
        print("Room: player in " + PlayerText(parameters));
        break;
      case PhotonMatcherEvent::OnPlayerLeftRoom:
        print("Room: player out " + PlayerText(parameters));
        break;
      case PhotonMatcherEvent::OnLeftRoom:
        print("Room: left");
        break;
      case PhotonMatcherEvent::OnJoinRoomFailed:
        print("Room: the join failed (" + (parameters.size() > 1 ? parameters[1].get<std::string>() : "") +
              ")");
        break;
      case PhotonMatcherEvent::OnDisconnected:
        print("Room: disconnected (" +
              (parameters.empty() ? std::string() : parameters[0].get<std::string>()) + ")");
        break;
      default:
        break;
    }
  });

  if (options.battleRoyal)
    driver.EnterBattleRoyal();
  else
    driver.EnterSquare();

  // Matching and loading, until play starts.
  const PlazaClock::time_point entered = PlazaClock::now();
  // The first report comes after 10 seconds. Counting on from the last report keeps a long frame
  // from causing a burst: a jump from 9 to 23 seconds prints once, and the next report is due at
  // 33.
  int32_t waitedReported = 0;
  while (driver.phase() != Phase::Playing && driver.phase() != Phase::Failed &&
         SecondsSince(entered) < options.waitSeconds) {
    PlazaFrame(engine);
    // A wait that goes on says what it waits for.
    const int32_t waited = static_cast<int32_t>(SecondsSince(entered));
    if (waited >= waitedReported + 10) {
      waitedReported = waited;
      const InGame* game = InGame::Instance();
      PhotonManager* m = driver.matcher();
      print(base::Format("{0}: still {1} after {2} s ({3} of {4} players{5})", what,
                         RealtimeStageDriver::PhaseName(driver.phase()), waited,
                         m ? static_cast<int32_t>(m->CurrentPlayerCount()) : 0,
                         m ? static_cast<int32_t>(m->MaxPlayerCount) : 0,
                         game && !game->LoadWaitingOn().empty()
                             ? ", the load waits on " + game->LoadWaitingOn()
                             : std::string()));
    }
  }
  // Play did not start, through a failure or the time limit. A failure was already printed with
  // its problem by the phase subscription, so only the time limit is told here.
  if (driver.phase() != Phase::Playing) {
    if (driver.phase() != Phase::Failed)
      print(base::Format("{0}: play did not start within {1} s ({2})", what, options.waitSeconds,
                         RealtimeStageDriver::PhaseName(driver.phase())));
    // Leaving needs further frames to complete, so the engine is ticked until the phase moves on
    // or the limit is reached.
    driver.Leave();
    for (const PlazaClock::time_point from = PlazaClock::now();
         driver.phase() == Phase::Leaving && SecondsSince(from) < LeaveWaitSeconds;)
      PlazaFrame(engine);
    // A plaza room is entered at once, so being in one is the plaza's success; a battle royal
    // only counts once its play started, which it never did here.
    return wasInRoom && !options.battleRoyal ? 0 : 1;
  }

  // Play: the hero walks a circle; once a second, where every other player's hero stands.
  const PlazaClock::time_point start = PlazaClock::now();
  base::Vector3 center;
  // The circle's center is taken once, from where the hero first stands. Read anew each frame it
  // would follow the hero's own steps, and the path would drift away.
  bool centered = false;
  // Starts below zero so that second 0 is reported as well.
  int32_t reported = -1;
  while (SecondsSince(start) < options.playSeconds && driver.phase() == Phase::Playing) {
    const double t = SecondsSince(start);
    if (Player* hero = driver.hero()) {
      if (!centered) {
        center = hero->transform()->position();
        centered = true;
      }
      // At 0 s the hero is put 2 units along x from the center, at 2 s 2 units along z, and at 8 s
      // it is back at the start. The height stays the center's.
      const double angle = 2 * 3.14159265358979323846 * t / WalkSeconds;
      hero->transform()->SetPosition({center.x + static_cast<float>(WalkRadius * std::cos(angle)), center.y,
                                      center.z + static_cast<float>(WalkRadius * std::sin(angle))});
    }
    PlazaFrame(engine);
    // Measured anew after the frame, which may have taken a while. Seconds that pass within one
    // long frame get no report of their own.
    const int32_t second = static_cast<int32_t>(SecondsSince(start));
    if (second == reported) continue;
    reported = second;
    PlayerManager* party = PlayerManager::Current();
    if (!party) continue;
    for (const engine::Ref<AIActor>& actor : party->playerList()) {
      const auto* other = dynamic_cast<const Player*>(actor.Get());
      // Skips actors that are not players and the hero walked here. The view check below also
      // drops heroes without a network view and those this client owns, leaving the ones other
      // clients move.
      if (!other || other == driver.hero()) continue;
      const engine::NetworkView* view = other->photonView;
      if (!view || view->IsMine()) continue;
      const base::Vector3 at = other->transform()->position();
      const std::string name =
          other->OtherPlayerData && !other->OtherPlayerData->Nickname.empty()
              ? other->OtherPlayerData->Nickname
              : base::Format("account {0}", other->OtherPlayerData ? other->OtherPlayerData->UniqueID : 0);
      print(base::Format("Remote: {0} (actor {1}) at x {2}, z {3} ({4} s)", name, view->ownerActorNr(),
                         TwoPlaces(at.x), TwoPlaces(at.z), second));
    }
  }

  // The stage back to the lobby: the driver leaves the room and disconnects.
  if (InGame* game = InGame::Instance()) game->LoadMainMenu(nullptr, nullptr, std::nullopt);
  // A failed driver will not reach Left, so that phase ends the wait too.
  for (const PlazaClock::time_point from = PlazaClock::now(); driver.phase() != Phase::Left &&
                                                              driver.phase() != Phase::Failed &&
                                                              SecondsSince(from) < LeaveWaitSeconds;)
    PlazaFrame(engine);
  // Covers a failure, a timeout and the case of no stage to send back to the lobby: the driver is
  // then told to leave directly, with a fresh time limit.
  if (driver.phase() != Phase::Left) {
    driver.Leave();
    for (const PlazaClock::time_point from = PlazaClock::now();
         driver.phase() == Phase::Leaving && SecondsSince(from) < LeaveWaitSeconds;)
      PlazaFrame(engine);
  }
  // Play did start on this path, so a battle royal is judged like the plaza. Play that broke off
  // early or a leave that ran out of time does not change the code.
  return wasInRoom ? 0 : 1;
}

}  // namespace halvane::app
