#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "common/GameDefine.h"
#include "engine/Object.h"
#include "net/NetworkDefine.h"
#include "net/ProtocolBodies.h"
#include "world/stage/flow/FixedRate.h"

namespace engine {
class Component;
class Engine;
}  // namespace engine

namespace halvane {

class InGame;
class MonsterManager;
class SignalRManager;
class StageManager;
class UI_PopUp_GameResult;
class UIPopUpManagerLink;
class UserSecureDataManager;

// What a caller inside this process may add to a stage run: a look at each frame (the simulated
// seconds so far), and a play limit in place of the stage's own.
struct TestStageHooks {
  std::function<void(double)> onFrame;
  std::optional<double> playLimitSeconds;
  // Asked each frame after onFrame: true ends the run there as unfinished (the window was closed).
  std::function<bool()> stop;
  // The lobby road only. After every engine tick of the run, from the lobby's greetings to its
  // return (the window draws each of them).
  std::function<void()> afterTick;
  // A tap on the node at that path, true when it reached the node; the event system's driver
  // (engine::UiDriver) when unset. The window clicks the mouse at the node's centre instead.
  std::function<bool(const std::string&)> tap;
  // The three moments worth a picture: "lobby" (before the start tap), "play" (a few seconds into
  // the fight) and "result" (the won result on show), with the path of the node that tells it.
  std::function<void(const std::string& moment, const std::string& nodePath)> onMoment;
  // The lobby road only: a tutorial's screens are the caller's to answer (its afterTick clicks
  // them), so the greetings' popups are not hidden while a tutorial plays.
  bool playTutorials = false;
};

// One stage played headless from the lobby the boot reached, in the steps a player takes: the
// lobby's greetings settle (Open), the stage is entered (Enter, as the stage card's completion
// enters it, or EnterByLobby, by taps on the lobby's start, the card's and the line-up's), the
// fight plays on its own at the fixed rate (Play), its result is read (Result) and, after a win,
// the result's Accept takes it back to the lobby (ReturnToLobby). Each step says its lines to
// `say`; a step that cannot go on says why to `fail` and answers false. With a seed, the game's
// generators, physics steps and times start alike as the stage begins, so one seed plays the
// same fight however long the boot and the server took. No frame passes while a request is out.
class StageRun {
 public:
  using Lines = std::function<void(const std::string&)>;
  // How a stage ended.
  enum class End {
    NotWon,     // lost, not reported, or the report refused
    Won,        // a Normal stage won and its report accepted
    TempleWon,  // a temple floor won, which ends in the temple's own result
  };

  StageRun(engine::Engine& engine, Lines say, Lines fail, std::optional<uint64_t> seed,
           const TestStageHooks& hooks);
  ~StageRun();
  StageRun(const StageRun&) = delete;
  StageRun& operator=(const StageRun&) = delete;

  // The lobby's greetings play out in real time and what they left open is closed; then the
  // run's frames begin.
  bool Open();
  // The stage `stageKey` (chapter and stage of a Normal stage row) entered on the game server
  // (1100) through the line-up's request with the saved team, then the lobby's road into it.
  bool Enter(const std::string& stageKey, int32_t chapter, int32_t stage);
  // The road a player takes: the lobby's start, the card of the stage the lobby marks, the
  // line-up's start, and the lobby's road into it.
  bool EnterByLobby();
  // The hero fights on its own once play has started, a line per change, until the result
  // report is answered, a temple floor ends, or ten simulated minutes pass.
  bool Play();
  // The result as the game server took it.
  End Result();
  // After a won Normal stage: the result's reveal, its Accept and the lobby back.
  bool ReturnToLobby();

  // The steps of a run that drives the lobby's road by other means (the automated chapter play,
  // whose passes the hub's manager starts), after Open: one frame of the run's clock (advancing
  // one frame of time, or else a real millisecond in which no time passes), the game's clocks
  // started as a stage begins (once; RestartClocks lets the next stage start them again).
  void Frame(bool advance);
  void StartTheClocks();
  void RestartClocks() { started_ = false; }
  bool ClocksStarted() const { return started_; }

 private:
  struct Entry;
  bool Admit();
  // The stored energy when it is short of the stage's cost (the line-up then opens the energy
  // popup and asks no server for the entry), else none.
  std::optional<int32_t> ShortEnergy() const;
  void PrepareRoad();
  void SayStage();
  void SayParty();
  // The run's clock runs frames until `done` holds, `each` before every frame.
  bool Until(const std::function<bool()>& done, const std::function<void()>& each = {});
  std::function<void()> TapWhenReady(bool& tapped, const std::string& path);
  bool Tap(const std::string& path) const;
  void CloseGreetings(UIPopUpManagerLink& popUps);
  double PlayLimit() const;

  engine::Engine& engine_;
  Lines say_;
  Lines fail_;
  std::optional<uint64_t> seed_;
  const TestStageHooks& hooks_;
  engine::Ref<SignalRManager> calls_;
  SignalRManager* client_ = nullptr;
  std::optional<int32_t> shortEnergy_;  // the lobby road's start refused by the line-up for its energy
  UserSecureDataManager* store_ = nullptr;
  UIPopUpManagerLink* popUps_ = nullptr;
  engine::Component* lobby_ = nullptr;
  engine::Ref<engine::Component> keptLobby_;
  std::optional<detail::FixedRate> frames_;
  bool connected_ = false;
  bool started_ = false;

  std::string stageKey_;
  int32_t chapter_ = 0, stage_ = 0;
  GameDefine::StageType stageType_ = GameDefine::StageType::Normal;
  bool lobbyRoad_ = false;

  std::optional<NetworkDefine::ResponseCode> code_;
  std::optional<RES_InGame_EnterStage_v2> answer_;
  bool admitted_ = false;
  bool entryAnswered_ = false;

  InGame* game_ = nullptr;
  StageManager* owner_ = nullptr;
  MonsterManager* monsters_ = nullptr;
  bool timedOut_ = false;
  UI_PopUp_GameResult* result_ = nullptr;
};

}  // namespace halvane
