#include "world/stage/flow/StageRun.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/Format.h"
#include "battle/actors/AIActor.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerController.h"
#include "common/EnumInfo.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/MSPManager.h"
#include "data/balance/MSP_ItemData.h"
#include "data/serialization/Serializer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UiDriver.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "net/SignalRManager.h"
#include "save/Data_InGameResult.h"
#include "save/UserSecureDataManager.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/ExitWalk.h"
#include "world/stage/flow/GameResultManager.h"
#include "world/stage/flow/GameResultScreens.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageResultData.h"
#include "world/stage/flow/StageRunLinks.h"
#include "world/stage/flow/UI_PopUp_GameResult.h"

namespace halvane {

namespace {

using detail::FrameSeconds;
using detail::PlayLimitSeconds;
using detail::RequestWaitFrames;
using detail::StageClockUnit;
using GameDefine::StageType;
using Progress = GameDefine::StageProgressCondition;
// Frames the result screen's star reveal takes to show every star won (three steps and more).
constexpr int RevealFrames = 96;

// "<name> HP <hp> of <maximum>", in whole points.
std::string HpText(const AIActor& actor) {
  return base::Format("{0} HP {1} of {2}", actor.name(), std::round(actor.hp), std::round(actor.maxHp));
}

std::string ItemsText(const std::vector<MSP_ItemData>& items) {
  std::string text;
  for (const MSP_ItemData& item : items)
    text += (text.empty() ? "" : ", ") + item.Key.str() + " x" + base::Format("{0}", item.Count);
  return text.empty() ? "nothing" : text;
}

// A chapter's road is the stages its chapter row lists; a stage row of the chapter beyond them is
// a temple floor of the chapter, played from its floor record with the temple's clear and result.
StageType TypeOf(MSPManager& balance, const std::string& key, int32_t chapter) {
  const auto& chapters = balance.MainChapter();
  const auto row = chapters.find("MainChapter_" + std::to_string(chapter));
  if (row == chapters.end() || !row->second) return StageType::Normal;
  const auto& road = base::Items(row->second->StageCnt);
  const bool onRoad =
      std::any_of(road.begin(), road.end(), [&](const base::Text& stage) { return stage.str() == key; });
  return onRoad ? StageType::Normal : StageType::Temple;
}

std::string PathOf(const engine::Transform* node) {
  std::string path;
  for (const engine::Transform* t = node; t; t = t->parent())
    path = t->gameObject()->name() + (path.empty() ? "" : "/") + path;
  return path;
}

bool Active(const engine::Component* component) {
  return component && component->gameObject() && component->gameObject()->activeInHierarchy();
}

std::string TeamText(UserSecureDataManager& store) {
  std::string team;
  for (int32_t index : store.GetCurrentHeroTeam()) team += (team.empty() ? "" : ",") + std::to_string(index);
  return team;
}

bool TutorialPlays() { return StageRunLinks::tutorial && StageRunLinks::tutorial->TutorialPlays(); }

engine::Component* Hud() { return StageRunLinks::hud ? StageRunLinks::hud->Hud() : nullptr; }

// Why the server refused the last ask of a content package, as " (<protocol> refused: <its
// reason>)", when one was: a stage is not set up without its packages, and a package of the
// content that does not read is named in the refusal. Empty when none was refused.
std::string PackageRefusal(const SignalRManager* client) {
  if (!client) return {};
  using Protocol = NetworkDefine::Protocol;
  for (const Protocol protocol :
       {Protocol::GetPackageData_StageBalanceData, Protocol::GetPackageData_FloorMapData,
        Protocol::GetPackageData_IngameHeroData, Protocol::GetPackageData_ChapterMonsterData})
    if (const std::string reason = client->LastRefusal(protocol); !reason.empty())
      return " (" + std::string(NetworkDefine::ProtocolName(static_cast<int32_t>(protocol))) +
             " refused: " + reason + ")";
  return {};
}

}  // namespace

StageRun::StageRun(engine::Engine& engine, Lines say, Lines fail, std::optional<uint64_t> seed,
                   const TestStageHooks& hooks)
    : engine_(engine), say_(std::move(say)), fail_(std::move(fail)), seed_(seed), hooks_(hooks) {}

StageRun::~StageRun() = default;

bool StageRun::Tap(const std::string& path) const {
  return hooks_.tap ? hooks_.tap(path) : engine::UiDriver().Tap(path);
}

// The greetings' popups closed by a tap on each one's close button, as a player closes them, in
// real-time frames, until none is open or a tutorial plays; then the answers the closes asked for
// come in.
void StageRun::CloseGreetings(UIPopUpManagerLink& popUps) {
  constexpr int TapEveryFrames = 16;
  int quiet = 0;
  for (int frame = 0; frame < RequestWaitFrames && quiet < TapEveryFrames; ++frame) {
    if (TutorialPlays()) break;
    const bool open = popUps.IsViewPopUps();
    quiet = open || (calls_ && calls_->CallsInFlight()) ? 0 : quiet + 1;
    if (open && frame % TapEveryFrames == 0 && StageRunLinks::lobby)
      StageRunLinks::lobby->ForEachShownPopUp([this](const engine::GameObject& shown) {
        const std::string close = PathOf(shown.transform()) + "/Panel/Button_Close";
        if (engine::UiDriver::Reaches(close)) Tap(close);
      });
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    engine_.Tick();
    if (hooks_.afterTick) hooks_.afterTick();
  }
  // What has no close button a player would still see goes the old way.
  if (popUps.IsViewPopUps() && !TutorialPlays()) popUps.HideAll();
}

bool StageRun::Open() {
  Core* core = Core::Instance();
  store_ = core ? core->userSecureDataManager.Get() : nullptr;
  client_ = core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
  if (!client_ || !store_) {
    fail_("no game-server client");
    return false;
  }
  calls_ = engine::Ref<SignalRManager>(client_);
  StageRunLobbyLink* lobbies = StageRunLinks::lobby;
  // The lobby greets a new player after the boot (offers, a due tutorial, notices), each step on
  // an answer of the server that lands when it lands. The run lets that play out in real time and
  // waits for its end, so the stage begins from the same lobby whatever the answers took.
  {
    const engine::Ref<engine::Component> lobby(lobbies ? lobbies->Lobby() : nullptr);
    const auto settled = [&] {
      return (!lobby || lobbies->IsOpeningDone(*lobby)) && !(calls_ && calls_->CallsInFlight());
    };
    for (int i = 0; i < RequestWaitFrames && !settled(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      engine_.Tick();
      if (hooks_.afterTick) hooks_.afterTick();
    }
    // What the greetings left open (a notice list, an offer) a player closes before choosing a
    // stage, and its pause with it; so does the run.
    const bool tutorialPlays = hooks_.playTutorials && TutorialPlays();
    if (UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
        hooks_.playTutorials && popUps && popUps->IsViewPopUps() && !tutorialPlays) {
      // A player closes them by their close buttons, which lets the lobby's tutorial check follow
      // the close (hiding them from outside would not).
      CloseGreetings(*popUps);
    } else if (UIPopUpManagerLink* popUps = core->uiPopUpManager.Get();
               popUps && popUps->IsViewPopUps() && !tutorialPlays) {
      popUps->HideAll();
      engine_.Tick();
      if (hooks_.afterTick) hooks_.afterTick();
    }
  }
  const engine::Ref<SignalRManager> calls = calls_;
  frames_.emplace(engine_, [calls] { return calls && calls->CallsInFlight(); });
  detail::FixedRate& frames = *frames_;
  // The connection's ends and returns, each as it happens: a run that stops for want of answers
  // says why.
  connected_ = client_->IsConnected();
  frames.afterFrame = [this, calls] {
    if (!calls) return;
    const bool now = calls->IsConnected();
    if (connected_ && !now) {
      const std::string& why = calls->LastConnectionProblem();
      say_(base::Format("Connection: lost at {0} s ({1})", std::round(frames_->simulated()),
                        why.empty() ? std::string("no cause given") : why));
    } else if (!connected_ && now) {
      say_(base::Format("Connection: back at {0} s", std::round(frames_->simulated())));
    }
    connected_ = now;
  };
  if (hooks_.afterTick) {
    frames.afterFrame = [connection = std::move(frames.afterFrame), this] {
      connection();
      hooks_.afterTick();
    };
  }

  // The lobby the stage is entered from: the stage card's completion starts its road, built on
  // the first entry in its named steps behind the loading canvas. Its downloads fetch the team's
  // heroes and the chapter's monsters (the balance comes from the local copies, so no package is
  // fetched).
  lobby_ = lobbies ? lobbies->Lobby() : nullptr;
  if (!lobby_) {
    fail_("no lobby to enter the stage from");
    return false;
  }
  keptLobby_ = engine::Ref<engine::Component>(lobby_);
  popUps_ = core->uiPopUpManager.Get();
  return true;
}

// The boot drew from the generators for as many real-time frames as it took: the fight starts
// them again. So do the physics steps, which the boot's real-time frames left part-way through
// one, and the game's times, which they left wherever the boot's length put them (and the
// lobby's screens theirs). Until the downloads are in no game time passes; from then on each
// frame is one frame of play.
void StageRun::StartTheClocks() {
  if (started_) return;
  started_ = true;
  if (seed_) {
    GameUtils::SeedSysRand(*seed_);
    GameUtils::SeedEngineRandom(*seed_);
  }
  engine_.AlignFixedSteps();
  double start = StageClockUnit;
  while (start < std::max({engine_.time(), engine_.unscaledTime(), engine_.fixedTime()})) start *= 2;
  engine_.AlignClocks(start);
  frames_->RestartCount();
}

void StageRun::Frame(bool advance) { frames_->Frame(advance); }

void StageRun::PrepareRoad() {
  StageRunLobbyLink& lobbies = *StageRunLinks::lobby;
  lobbies.SetAfterFirstDownloads(*lobby_, [this] { StartTheClocks(); });
  lobbies.SetFirstEntryStageType(*lobby_, stageType_);
  GameResultScreens::ForgetTempleResult();
  // A temple floor is fought from a tile of the temple board, whose fight card records the try.
  if (stageType_ == StageType::Temple) store_->SetTempleTempData(true, false, 0, 7);
  // A lobby that has built the world already takes the later road, which has no downloads hook.
  if (lobbies.isInitialized(*lobby_)) StartTheClocks();
}

void StageRun::SayStage() {
  const GameDefine::DifficultyType difficulty = store_->GetStageDifficulty(StageType::Normal);
  say_(base::Format("Stage: {0} (chapter {1}, stage {2}, difficulty {3}{4})", stageKey_, chapter_, stage_,
                    EnumToString(difficulty),
                    stageType_ == StageType::Temple ? std::string(", a temple floor") : std::string()));
  say_("Team: [" + TeamText(*store_) + "]");
}

// The lobby's screens run on the run's clock, each frame a frame of time, until a `done` holds;
// `each` runs before every frame (a tap still to make).
bool StageRun::Until(const std::function<bool()>& done, const std::function<void()>& each) {
  for (int i = 0; i < RequestWaitFrames && !done(); ++i) {
    if (hooks_.stop && hooks_.stop()) return false;
    if (each) each();
    if (done()) break;
    frames_->Frame(true);
  }
  return done();
}

// A tap made once it reaches its node.
std::function<void()> StageRun::TapWhenReady(bool& tapped, const std::string& path) {
  return [&tapped, path, this] {
    if (!tapped) tapped = Tap(path);
  };
}

bool StageRun::Enter(const std::string& stageKey, int32_t chapter, int32_t stage) {
  lobbyRoad_ = false;
  shortEnergy_.reset();
  stageKey_ = stageKey;
  chapter_ = chapter;
  stage_ = stage;
  stageType_ = TypeOf(*Core::Instance()->mspManager, stageKey_, chapter_);
  // The stage-start completion: the stage to play under the stored difficulty.
  const GameDefine::DifficultyType difficulty = store_->GetStageDifficulty(StageType::Normal);
  store_->SetChapterLevel(difficulty, chapter_);
  store_->SetStageLevel(difficulty, stage_);
  SayStage();
  // The entry goes through the line-up's own request with the saved team; the run's completion
  // only notes the admission, and the run goes on into the stage below.
  StageRunEntryLink* entries = StageRunLinks::entry;
  engine::Component* lineUp = popUps_ && entries ? entries->ShowLineUp() : nullptr;
  if (!lineUp) {
    fail_("the entry request cannot be built");
    return false;
  }
  const engine::Ref<engine::Component> keptLineUp(lineUp);
  entries->SetEnterAnswered(
      *lineUp, [this](NetworkDefine::ResponseCode c, const std::optional<RES_InGame_EnterStage_v2>& body) {
        code_ = c;
        answer_ = body;
      });
  entries->SetEntry(*lineUp, chapter_, stage_, [this] { admitted_ = true; });
  engine::Task<void> entry = entries->CheckCanEnter_ChapterStage(*lineUp, chapter_, stage_);
  entryAnswered_ = [&] {
    const auto done = [&] { return entry.IsCompleted(); };
    for (int i = 0; i < RequestWaitFrames && !done(); ++i) frames_->Frame(false);
    return done();
  }();
  // The answer is in: the screen keeps nothing that points into this run.
  if (engine::Component* still = keptLineUp.Get()) {
    entries->SetEnterAnswered(*still, nullptr);
    entries->SetEntry(*still, chapter_, stage_, nullptr);
  }
  return Admit();
}

bool StageRun::EnterByLobby() {
  lobbyRoad_ = true;
  StageRunLobbyLink& lobbies = *StageRunLinks::lobby;
  // The lobby as the boot left it: the chapter's page with the marker on the stage to play.
  engine::Transform* startButton = lobbies.StartButton(*lobby_);
  StageRunEntryLink* entries = StageRunLinks::entry;
  if (!popUps_ || !startButton || !entries) {
    fail_("the lobby has no start button");
    return false;
  }
  const std::string marked = lobbies.MarkedStage(*lobby_);
  say_("Screen: MainMenu (marker on " + (marked.empty() ? std::string("no stage") : marked) + ")");
  if (hooks_.onMoment) hooks_.onMoment("lobby", PathOf(startButton));
  // The start button opens the card of the marked stage.
  bool startTapped = false;
  if (!Until([&] { return entries->ShownCard().has_value(); },
             TapWhenReady(startTapped, PathOf(startButton)))) {
    // The card opens on the stage's package: a refusal of it carries the server's reason.
    fail_(startTapped ? "the start button opened no stage card" + PackageRefusal(client_)
                      : "the start button takes no tap");
    return false;
  }
  const StageRunEntryLink::Card card = *entries->ShownCard();
  chapter_ = card.chapter;
  stage_ = card.stage;
  stageKey_ = base::Format("Chapter{0}_Stage{1}", chapter_, stage_);
  stageType_ = TypeOf(*Core::Instance()->mspManager, stageKey_, chapter_);
  say_("Screen: UI_PopUp_StageStart (" + stageKey_ + ")");
  // The card's start opens the line-up over its preview, which takes a tap once the team's
  // models are in.
  bool cardTapped = false;
  if (!card.startButton || !Until([&] { return entries->ReadyLineUp(stageKey_) != nullptr; },
                                  TapWhenReady(cardTapped, PathOf(card.startButton)))) {
    fail_("the stage card's start opened no line-up");
    return false;
  }
  engine::Component* lineUp = entries->ReadyLineUp(stageKey_);
  const engine::Ref<engine::Component> keptLineUp(lineUp);
  say_("Screen: UI_PopUp_StageStartPrepare (" + stageKey_ + ")");
  SayStage();
  // The line-up's start sends the entry; its completion is the card's, which starts the
  // lobby's road into the stage.
  entries->SetEnterAnswered(
      *lineUp, [this](NetworkDefine::ResponseCode c, const std::optional<RES_InGame_EnterStage_v2>& body) {
        code_ = c;
        answer_ = body;
      });
  PrepareRoad();
  bool lineUpTapped = false;
  // Seen as the tap lands: the energy charges again while the run waits.
  shortEnergy_.reset();
  entryAnswered_ = Until(
      [&] {
        if (lineUpTapped && !code_ && !shortEnergy_) shortEnergy_ = ShortEnergy();
        return code_.has_value() || shortEnergy_.has_value();
      },
      TapWhenReady(lineUpTapped, PathOf(lineUp->transform()) + "/Panel/Button_Start"));
  if (engine::Component* still = keptLineUp.Get()) entries->SetEnterAnswered(*still, nullptr);
  // A later entry reuses the built world, and its road may be over in the frame the answer
  // came in: the stage on show without the lobby is the road taken as well.
  admitted_ = lobbies.IsRoadRunning(*lobby_) || (Active(InGame::Instance()) && !Active(lobby_));
  if (!lineUpTapped) {
    fail_("the line-up's start takes no tap");
    return false;
  }
  return Admit();
}

std::optional<int32_t> StageRun::ShortEnergy() const {
  Core* core = Core::Instance();
  int32_t cost = 0;
  if (core && core->mspManager)
    if (const auto row = core->mspManager->NormalStage().find(stageKey_);
        row != core->mspManager->NormalStage().end() && row->second)
      cost = row->second->UseTicket;
  const int32_t energy = store_ ? store_->GetData_Int("Item_ETC_Energy", 0) : 0;
  return energy < cost ? std::optional<int32_t>(energy) : std::nullopt;
}

// The entry's answer as the game server gave it, the drop lists it brought, and the lobby's road
// into the stage.
bool StageRun::Admit() {
  if (!entryAnswered_ || !code_) {
    // The line-up refuses a start its energy cannot pay for before it asks the server: that is
    // the reason, not a server that did not answer.
    if (shortEnergy_)
      say_(base::Format("Entry: refused (energy {0} is short of the stage's cost)", *shortEnergy_));
    else
      say_("Entry: refused (no answer from the game server)");
    return false;
  }
  if (*code_ != NetworkDefine::ResponseCode::Success || !answer_) {
    // A refusal carries the server's reason: the stage is locked, the team is not the account's.
    const std::string reason =
        client_ ? client_->LastRefusal(NetworkDefine::Protocol::InGame_EnterStage_v2) : std::string();
    say_("Entry: refused (" + std::string(EnumToString(*code_)) + (reason.empty() ? "" : ": " + reason) +
         ")");
    return false;
  }
  if (!answer_->isSuccess || !admitted_) {
    say_(base::Format("Entry: refused (energy {0} is short of the stage's cost)", answer_->Item_ETC_Energy));
    return false;
  }
  Core* core = Core::Instance();
  std::vector<std::string> dropIds;
  for (const auto& [id, bytes] : core->InGameDropData_Temp) dropIds.push_back(id);
  say_(base::Format("Entry: admitted, energy {0}, {1} drop lists", answer_->Item_ETC_Energy,
                    static_cast<int32_t>(dropIds.size())));
  for (const std::string& id : dropIds) {
    std::string error;
    const auto items =
        serialization::Decode<std::vector<MSP_ItemData>>(core->InGameDropData_Temp.at(id), &error);
    say_("Drop list " + id + ": " + (items ? ItemsText(*items) : "unreadable (" + error + ")"));
  }
  StageRunLobbyLink& lobbies = *StageRunLinks::lobby;
  if (!lobbyRoad_) {
    PrepareRoad();
    lobbies.OnStageStartAccepted(*lobby_, chapter_, stage_, true);
  }
  for (int i = 0; i < RequestWaitFrames && lobbies.IsRoadRunning(*lobby_); ++i) frames_->Frame(started_);
  lobbies.SetAfterFirstDownloads(*lobby_, nullptr);
  if (lobbies.IsRoadRunning(*lobby_) || !lobbies.isInitialized(*lobby_)) {
    fail_("the stage set-up failed" + PackageRefusal(client_));
    return false;
  }
  if (lobbyRoad_)
    say_(std::string("Screen: OutGame (the HUD") +
         (Active(lobby_) ? ", the lobby still on" : "; the lobby off") + ")");
  game_ = InGame::Instance();
  owner_ = game_ ? dynamic_cast<StageManager*>(game_->stageManager.Get()) : nullptr;
  monsters_ = game_ ? dynamic_cast<MonsterManager*>(game_->monsterManager.Get()) : nullptr;
  if (!owner_ || !monsters_) {
    fail_("the in-game root lacks its stage or monster manager");
    return false;
  }
  return true;
}

// The stage timer the HUD keeps: the play limit of the stage's clear condition, counted while
// the stage is in play (in progress, no transition) and started afresh with each load.
double StageRun::PlayLimit() const {
  if (hooks_.playLimitSeconds) return *hooks_.playLimitSeconds;
  const std::shared_ptr<StageDataSet> data = InGame::stageData();
  if (!data || !data->playLimitTime) return 0;
  const size_t at = data->stageClearType == GameDefine::StageClearCondition::Normal ? 0 : 1;
  return at < data->playLimitTime->size() ? (*data->playLimitTime)[at] : 0;
}

bool StageRun::Play() {
  detail::FixedRate& frames = *frames_;
  std::optional<Progress> lastProgress;
  const auto sayProgress = [&] {
    const Progress progress = owner_->StageProgressCondition;
    if (progress == lastProgress) return;
    say_(base::Format("State: {0} at {1} s", EnumToString(progress), std::round(frames.simulated())));
    lastProgress = progress;
  };
  sayProgress();

  // Play: the hero fights on its own once play has started; a line per change, one for the first
  // hit each monster takes and one for the first hit each hero takes.
  int32_t lastAll = -1, lastKills = -1;
  double dealt = 0;
  if (const Data_InGameResult* record = GameResultManager::DataInGameResult()) dealt = record->damage;
  size_t taken = 0;
  std::set<const Monster*> hit;
  std::set<const AIActor*> hurt;
  bool autoMoveSet = false;
  double played = 0;
  StageRunHudLink* hud = StageRunLinks::hud;
  // The result screen is pooled: the one an earlier stage of this run set up is not this stage's.
  const UI_PopUp_GameResult* earlier = UI_PopUp_GameResult::LastSetUp();
  const std::shared_ptr<StageResultData> earlierResult = earlier ? earlier->_stageResultData : nullptr;
  bool pictured = false;
  // A cleared floor's way down is walked to as a player walks the party out.
  ExitWalk exitWalk;
  const auto reported = [&] { return result_ && result_->RunningRefresh().IsCompleted(); };
  while (frames.simulated() < PlayLimitSeconds) {
    if (hooks_.onFrame) hooks_.onFrame(frames.simulated());
    if (hooks_.stop && hooks_.stop()) {
      say_("Stage: stopped before its end (the window was closed)");
      return false;
    }
    sayProgress();
    const Progress progress = owner_->StageProgressCondition;
    for (const auto& actor : monsters_->monsterList()) {
      const auto* monster = dynamic_cast<const Monster*>(actor.Get());
      if (!monster || monster->hp >= monster->maxHp || !hit.insert(monster).second) continue;
      say_("Hit: " + HpText(*monster));
    }
    if (game_->playerManager)
      for (const auto& actor : game_->playerManager->playerList()) {
        const AIActor* hero = actor.Get();
        if (!hero || hero->hp >= hero->maxHp || !hurt.insert(hero).second) continue;
        say_("Hurt: " + HpText(*hero));
      }
    // The controlled hero's hits as the running result takes them, a line per frame with hits
    // (a record started afresh starts the count again).
    if (const Data_InGameResult* record = GameResultManager::DataInGameResult();
        record && record->damage != dealt) {
      if (record->damage > dealt)
        say_(base::Format("Damage: +{0} at {1} s", record->damage - dealt, std::round(frames.simulated())));
      dealt = record->damage;
    }
    if (monsters_->AllMonsterAmount != lastAll) {
      say_(base::Format("Spawns: {0} monsters in the room", monsters_->AllMonsterAmount));
      lastAll = monsters_->AllMonsterAmount;
    }
    if (monsters_->KillMonsterAmount != lastKills) {
      if (lastKills >= 0) say_(base::Format("Kills: {0}", monsters_->KillMonsterAmount));
      lastKills = monsters_->KillMonsterAmount;
    }
    for (const auto& ids = owner_->GetDropMonsterIDs(); taken < ids.size(); ++taken)
      say_("Drops taken: " + ids[taken]);
    if (!autoMoveSet && progress == Progress::Progress && !game_->IsTransiting()) {
      // The hero walks to its targets by itself: auto-move is switched on when it is off.
      const Player* hero = dynamic_cast<const Player*>(InGame::player());
      const PlayerController* controller = hero ? hero->playerController.Get() : nullptr;
      if (!controller) {
        say_("Play: no controlled hero to move");
      } else if (controller->autoMove) {
        say_("Play: auto-move is on; the hero moves on its own");
      } else {
        game_->Test_AutoMoveOnOff();
        say_(std::string("Play: auto-move switched on; the hero moves on its own") +
             (hero->playerController->autoMove ? "" : " (it stayed off)"));
      }
      autoMoveSet = true;
    }
    // The HUD's play-limit timer ends the stage when one runs; a limit the run sets replaces the
    // stage row's, so the HUD counts it down.
    const bool hudTimer = hud && hud->HasStageInfo();
    if (hudTimer && hooks_.playLimitSeconds) {
      if (const std::shared_ptr<StageDataSet> data = InGame::stageData()) {
        const int32_t limit = static_cast<int32_t>(*hooks_.playLimitSeconds);
        if (!data->playLimitTime || *data->playLimitTime != std::vector<int32_t>{limit, limit}) {
          data->playLimitTime = std::make_shared<std::vector<int32_t>>(std::vector<int32_t>{limit, limit});
          if (hud->HasStageTimer()) hud->CheckPlayLimitTime();
        }
      }
    }
    const bool hudCounts = hudTimer && hud->HasStageTimer();
    if (progress == Progress::Progress && !game_->IsTransiting()) {
      played += FrameSeconds;
      // A few seconds into the fight the party bar shows the team as it fights.
      engine::Transform* party = hud ? hud->HeroInfoView() : nullptr;
      if (hooks_.onMoment && !pictured && played >= 2 && party) {
        pictured = true;
        hooks_.onMoment("play", PathOf(party));
      }
      const double limit = PlayLimit();
      if (!hudCounts && !timedOut_ && limit > 0 && played >= limit) {
        timedOut_ = true;
        say_(base::Format("Time out: the play limit of {0} s ran out", limit));
        if (GameResultManagerLink* results = InGame::GameResultManager())
          results->SetViewLosePopUp(static_cast<int32_t>(StageResultType::Fail_TimeOut), true);
      }
    } else if (progress == Progress::Load) {
      played = 0;
    }
    // Headless, nobody taps the reconnect panel: the run cannot get its answers any more.
    if (calls_ && calls_->Reconnecting()) {
      fail_("the connection to the game server is lost (" + calls_->LastConnectionProblem() + ")");
      return false;
    }
    result_ = UI_PopUp_GameResult::LastSetUp();
    if (result_ && earlierResult && result_->_stageResultData == earlierResult) result_ = nullptr;
    if (!timedOut_ && result_ && result_->_stageResultData &&
        result_->_stageResultData->resultType == StageResultType::Fail_TimeOut) {
      timedOut_ = true;
      say_(base::Format("Time out: the play limit of {0} s ran out",
                        hudTimer ? hud->TimerMaxSecond() : PlayLimit()));
    }
    exitWalk.Step();
    if (reported()) break;
    if (GameResultScreens::LastTempleResult()) {
      sayProgress();  // a loss ends the temple in the frame it fails in
      break;
    }
    frames.Frame(true);
  }
  return true;
}

void StageRun::SayParty() {
  if (game_->playerManager)
    for (const auto& actor : game_->playerManager->playerList())
      if (const AIActor* hero = actor.Get()) say_("Party: " + HpText(*hero));
}

StageRun::End StageRun::Result() {
  if (const std::optional<StageResultRecord>& temple = GameResultScreens::LastTempleResult()) {
    // A temple floor ends in the temple's own result, not the Normal road's report.
    const bool won = temple->kind == StageResultRecord::Kind::Win;
    say_(std::string("Temple result: ") + (won ? "Win" : "Fail") + " of " + stageKey_);
    // What the board applies when next shown: a won try moves its token onto the fight's tile.
    if (const std::optional<TempleTempData> record = store_->GetTempleTempData())
      say_(base::Format("Temple record: tried {0}, cleared {1}", record->IsTry ? "yes" : "no",
                        record->IsClear ? "yes" : "no"));
    say_((won ? "Win: " : "Lose: ") + stageKey_ +
         (won         ? ""
          : timedOut_ ? " (time out)"
                      : " (the party is down)"));
    SayParty();
    say_("Stored InGameResultData: " + store_->GetData("InGameResultData").str());
    return won ? End::TempleWon : End::NotWon;
  }
  if (!(result_ && result_->RunningRefresh().IsCompleted())) {
    fail_(base::Format("no result within {0} simulated seconds", PlayLimitSeconds));
    return End::NotWon;
  }
  // The report's answer, as the server gave it.
  const std::string answered =
      result_->reportCode ? std::string(EnumToString(*result_->reportCode)) : std::string("none (not sent)");
  const bool accepted = result_->reportCode == NetworkDefine::ResponseCode::Success;
  if (result_->isFail) {
    say_("Lose: " + stageKey_ + (timedOut_ ? " (time out)" : " (the party is down)"));
    say_(std::string("Report: defeat ") + (accepted ? "accepted" : "refused") + " (" + answered + ")");
    return End::NotWon;
  }
  if (!accepted) {
    say_("Report: refused (" + answered + ")");
    say_("No win: " + stageKey_ + " was cleared but the game server did not accept its report");
    return End::NotWon;
  }
  say_("Win: " + stageKey_);
  SayParty();
  say_(std::string("Report: ") + (result_->isFirstClear ? "first clear" : "repeat clear"));
  say_("Rewards: " + ItemsText(result_->rewardList));
  for (const char* key : {"Item_ETC_Gold", "Item_ETC_Diamond", "InGameResultData"})
    say_(std::string("Stored ") + key + ": " + store_->GetData(key).str());
  say_("Stored StageStarClearData_" + stageKey_ + ": " +
       store_->GetData("StageStarClearData_" + stageKey_).str());
  return End::Won;
}

bool StageRun::ReturnToLobby() {
  // The result screen reveals its ribbon, stars and cells; Accept takes the tap once the reveal
  // has let go of the screen.
  GameResultViewLink* view = StageRunLinks::hud && result_->gameObject()
                                 ? StageRunLinks::hud->ResultViews(*result_->gameObject())
                                 : nullptr;
  if (!view || !view->AcceptButton() || !view->WinRibbon()) {
    fail_("the result screen has no Accept button");
    return false;
  }
  const std::string acceptPath = PathOf(view->AcceptButton());
  const bool resultShown = Until([&] {
    return popUps_ && popUps_->CheckIsView(UI_PopUp_GameResult::PopUpName) &&
           view->WinRibbon()->activeInHierarchy() && engine::UiDriver::Reaches(acceptPath);
  });
  if (!resultShown) {
    fail_("the result screen never let its Accept button be tapped");
    return false;
  }
  // The stars' reveal runs its steps once the buttons take taps; the screen is read after it.
  for (int i = 0; i < RevealFrames; ++i) frames_->Frame(true);
  say_("Screen: UI_PopUp_GameResult (win ribbon, \"" + view->TitleShown() + "\", " +
       std::to_string(view->RewardCellCount()) + " reward cells)");
  if (hooks_.onMoment) hooks_.onMoment("result", PathOf(view->WinRibbon()->transform()));
  bool acceptTapped = false;
  const auto lobbyBack = [&] {
    return Active(lobby_) && !Active(InGame::Instance()) && !Active(Hud()) &&
           !popUps_->CheckIsView(UI_PopUp_GameResult::PopUpName) && !(calls_ && calls_->CallsInFlight());
  };
  if (!Until(lobbyBack, TapWhenReady(acceptTapped, acceptPath))) {
    fail_(acceptTapped ? "Accept did not bring the lobby back" : "the result's Accept takes no tap");
    return false;
  }
  StageRunLobbyLink& lobbies = *StageRunLinks::lobby;
  const std::string marked = lobbies.MarkedStage(*lobby_);
  say_("Screen: MainMenu (back; marker on " + (marked.empty() ? std::string("no stage") : marked) + ")");
  const std::optional<std::string> gold = lobbies.GoldShown(*lobby_);
  say_("Lobby: gold shown " + gold.value_or("nowhere") + ", MaxClearedStage " +
       store_->GetData("MaxClearedStage").str());
  return true;
}

}  // namespace halvane
