#include "realtime/RealtimeStageDriver.h"

#include "base/Format.h"
#include "battle/heroes/Player.h"
#include "battle/heroes/PlayerManager.h"
#include "common/EnumInfo.h"
#include "common/GameUtilsLog.h"
#include "data/balance/HeroesDataSet.h"
#include "data/balance/MSP_HeroData.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/SquareChattingLink.h"
#include "net/InstantDeviceID.h"
#include "realtime/PhotonChatManager.h"
#include "realtime/PhotonLauncher.h"
#include "save/UserSecureDataManager.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

using GameDefine::StageType;
using Value = PhotonManager::Value;

namespace {

UserSecureDataManager* Store() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

StageManager* Owner(InGame* game) {
  return game ? dynamic_cast<StageManager*>(game->stageManager.Get()) : nullptr;
}

// The leader of the selected team as the party's records hold it; none when the team is empty.
std::shared_ptr<MSP_HeroData> Leader() {
  Core* core = Core::Instance();
  UserSecureDataManager* store = Store();
  if (!core || !store || !core->_HeroesDataSet) return nullptr;
  const std::vector<int32_t> team = store->GetCurrentHeroTeam();
  const int32_t slot = store->GetCurrentTeamLeader();
  std::vector<int32_t> order;
  if (slot >= 0 && static_cast<size_t>(slot) < team.size()) order.push_back(team[static_cast<size_t>(slot)]);
  order.insert(order.end(), team.begin(), team.end());
  for (int32_t index : order) {
    if (index < 0) continue;
    const auto it = core->_HeroesDataSet->UserData.find(index);
    if (it != core->_HeroesDataSet->UserData.end() && it->second) return it->second;
  }
  return nullptr;
}

}  // namespace

const char* RealtimeStageDriver::PhaseName(Phase phase) {
  switch (phase) {
    case Phase::Idle:
      return "idle";
    case Phase::Matching:
      return "matching";
    case Phase::Loading:
      return "loading";
    case Phase::Ready:
      return "ready";
    case Phase::Playing:
      return "playing";
    case Phase::Leaving:
      return "leaving";
    case Phase::Left:
      return "left";
    case Phase::Failed:
      return "failed";
  }
  return "?";
}

RealtimeStageDriver& RealtimeStageDriver::Get() {
  if (engine::GameObject* found = engine::GameObject::Find(ObjectName))
    if (auto* driver = found->GetComponent<RealtimeStageDriver>()) return *driver;
  engine::GameObject* object = engine::GameObject::Create(std::string(ObjectName));
  return *object->AddComponent<RealtimeStageDriver>();
}

std::vector<engine::NetValue> RealtimeStageDriver::HeroCreationData(int32_t account, int32_t team,
                                                                    const std::string& heroKey,
                                                                    int32_t server, int32_t grade,
                                                                    int32_t level) {
  return {engine::NetValue(account), engine::NetValue(team),  engine::NetValue(heroKey),
          engine::NetValue(server),  engine::NetValue(grade), engine::NetValue(level)};
}

void RealtimeStageDriver::SetPhase(Phase phase) {
  if (phase_ == phase) return;
  phase_ = phase;
  GameUtils::Log(std::string("RealtimeStageDriver / ") + PhaseName(phase));
  OnPhase.Invoke(phase);
}

void RealtimeStageDriver::Fail(const std::string& why) {
  problem_ = why;
  GameUtils::Error("RealtimeStageDriver / " + why);
  CloseChat();
  if (PhotonManager* m = matcher_.Get()) m->Disconnect();
  SetPhase(Phase::Failed);
}

void RealtimeStageDriver::EnterSquare() { Enter(StageType::Square); }
void RealtimeStageDriver::EnterBattleRoyal() { Enter(StageType::BattleRoyal); }

void RealtimeStageDriver::Enter(StageType type) {
  if (phase_ != Phase::Idle && phase_ != Phase::Left && phase_ != Phase::Failed) {
    GameUtils::Warning(std::string("RealtimeStageDriver / already ") + PhaseName(phase_) +
                       ": the entry is ignored");
    return;
  }
  problem_.clear();
  stageType_ = type;
  hero_ = nullptr;
  spawned_ = false;
  if (PhotonManager* old = matcher_.Get()) engine::Destroy(old->gameObject());
  engine::GameObject* object = engine::GameObject::Create("PhotonManager");
  object->transform()->SetParent(transform(), false);
  PhotonManager* m = object->AddComponent<PhotonManager>();
  matcher_ = engine::Ref<PhotonManager>(m);
  if (connectionSource) m->connectionSource = connectionSource;
  if (gameServerSource) m->gameServerSource = gameServerSource;

  UserSecureDataManager* store = Store();
  const bool square = type == StageType::Square;
  const int32_t stored =
      store ? store->GetData_Int(square ? SquareMaxPlayersKey : BattleRoyalMaxPlayersKey, DefaultMaxPlayers)
            : DefaultMaxPlayers;
  const int32_t most = std::clamp(maxPlayers.value_or(stored), 1, 255);
  m->MaxPlayerCount = static_cast<uint8_t>(most);
  // Plaza and battle-royal rooms share the server's lobby: each kind joins only its own.
  m->InitRoomProperties = Value::object();
  m->InitRoomProperties[RoomKindKey] = static_cast<int32_t>(type);
  m->ExtraRoomFilter = base::Format("{0} = {1}", RoomKindKey, static_cast<int32_t>(type));
  if (square) {
    m->matchingType = MatchingType::FreeForAll;
    m->RoomTimeoutFilter =
        store ? store->GetData_Int(SquareRoomMinutesKey, DefaultSquareRoomMinutes) : DefaultSquareRoomMinutes;
  } else {
    m->matchingType = MatchingType::WaitForFullRoom;
  }
  if (InstantDeviceID* id = InstantDeviceID::FromCore()) {
    const std::string nick = id->GetNickName();
    m->NickName = nick.empty() ? "User_" + std::to_string(id->GetUniqueID()) : nick;
  }
  std::weak_ptr<bool> alive = alive_;
  // Every event goes on to whoever listens here; the battle royal's guests start on their own.
  for (int e = static_cast<int>(PhotonMatcherEvent::OnConnectedToMaster);
       e <= static_cast<int>(PhotonMatcherEvent::OnPlayerLeftRoom); ++e) {
    const auto event = static_cast<PhotonMatcherEvent>(e);
    m->EventCallbacks[event] = [this, alive, event](const std::vector<Value>& parameters) {
      if (alive.expired()) return;
      OnRoomEvent.Invoke(event, parameters);
      switch (event) {
        case PhotonMatcherEvent::OnJoinedRoom:
        case PhotonMatcherEvent::OnPlayerEnteredRoom:
          CheckFullRoomAsGuest();
          break;
        case PhotonMatcherEvent::OnLeftRoom:
          if (phase_ == Phase::Leaving) {
            if (PhotonManager* matcher = matcher_.Get()) matcher->Disconnect();
            SetPhase(Phase::Left);
          }
          break;
        case PhotonMatcherEvent::OnDisconnected:
          if (phase_ == Phase::Matching || phase_ == Phase::Loading)
            Fail("the room service connection ended: " +
                 (parameters.empty() ? std::string() : parameters[0].dump()));
          break;
        default:
          break;
      }
    };
  }
  m->OnGameStart = [this, alive] {
    if (!alive.expired()) BeginLoad();
  };
  SetPhase(Phase::Matching);
  m->Connect();
  // The plaza loads as soon as it is joined: what the room holds (the other heroes) waits until
  // the stage can take it. A battle royal hears its room fill first and holds from its start.
  if (square && m->room()) m->room()->isMessageQueueRunning = false;
  if (!m->room()) Fail("the game server has no lobby: no room to enter");
}

void RealtimeStageDriver::CheckFullRoomAsGuest() {
  // The master starts a battle royal when its room fills (the matchmaker's game start); the
  // others have no scene load to follow, so they start on the same count.
  PhotonManager* m = matcher_.Get();
  if (!m || phase_ != Phase::Matching || m->matchingType != MatchingType::WaitForFullRoom) return;
  if (m->IsMasterClient() || !m->InRoom()) return;
  if (m->CurrentPlayerCount() + m->CurrentAICount >= m->MaxPlayerCount) {
    m->OnGameStart = nullptr;
    BeginLoad();
  }
}

void RealtimeStageDriver::BeginLoad() {
  if (phase_ != Phase::Matching) return;
  SetPhase(Phase::Loading);
  if (PhotonManager* m = matcher_.Get(); m && m->room()) m->room()->isMessageQueueRunning = false;
  if (stageType_ == StageType::BattleRoyal) {
    // The launcher counts every ready from now on, so one that arrives while this client still
    // loads is not missed.
    engine::GameObject* object = engine::GameObject::Create("PhotonLauncher");
    object->transform()->SetParent(transform(), false);
    PhotonLauncher* launcher = object->AddComponent<PhotonLauncher>();
    launcher_ = engine::Ref<PhotonLauncher>(launcher);
    std::weak_ptr<bool> alive = alive_;
    launcher->EventCallbacks[PhotonLauncherEvent::OnStart] = [this, alive](const std::vector<Value>&) {
      if (!alive.expired()) StartPlay();
    };
  }
  Load().Forget();
}

engine::Task<void> RealtimeStageDriver::Load() {
  std::weak_ptr<bool> alive = alive_;
  Core* core = Core::Instance();
  if (!core) {
    Fail("no service hub");
    co_return;
  }
  core->InitializeBeforeInGame(StageType::None);
  InGame* game = InGame::Instance();
  if (!game) {
    engine::GameObject* made = engine::Instantiate(InGame::TemplatePath);
    if (made) made->SetName(InGame::ObjectName);
    game = made ? made->GetComponent<InGame>() : nullptr;
  }
  // The HUD as the lobby's road makes it, for a plaza entered before the lobby made one: its
  // chat slot holds the plaza's chat panel.
  if (!OutGameLink::Instance()) {
    bool made = false;
    for (engine::GameObject* root : engine::GameObject::AllRoots())
      made = made || (root && !root->IsDestroying() && root->name() == HudObjectName);
    engine::InstantiateOptions options;
    options.name = HudObjectName;
    if (!made && !engine::Instantiate(HudTemplatePath, options))
      GameUtils::Warning("RealtimeStageDriver / no HUD template: the stage runs without its HUD");
  }
  StageManager* owner = Owner(game);
  if (!game || !owner) {
    Fail("no in-game root with its stage manager (" + std::string(InGame::TemplatePath) + ")");
    co_return;
  }
  game->InitializePathGraph();
  game->InitializeLocalAvoidance();
  game->Init_Stage(false);
  std::shared_ptr<StageDataSet> stage;
  if (stageType_ == StageType::Square) {
    stage = StageDataSet::LoadSquareStage(GameDefine::SquareType::ServerSquare, 1);
  } else {
    stage = StageDataSet::LoadBattleRoyalStage(GameDefine::BattleType::WaitForFull,
                                               GameDefine::BattleRoyalType::Custom, 1);
    if (stage && !stage->TakeFloorRow(FloorRow)) stage = nullptr;
  }
  if (!stage) {
    Fail(std::string("the stage cannot be built: no balance row ") + FloorRow);
    co_return;
  }
  engine::Ref<InGame> root(game);
  engine::Ref<StageManager> stageOwner(owner);
  bool built = false;
  try {
    owner->Init();
    owner->Reset_DropItem();
    game->StageType = stageType_;
    co_await owner->UpdateStageData(stage);
    if (alive.expired() || !root || !stageOwner) co_return;
    co_await owner->LoadDropLists();
    built = true;
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
    if (!alive.expired()) Fail(std::string("the stage did not load: ") + e.what());
    co_return;
  }
  if (alive.expired() || !built || !root) co_return;
  if (UserSecureDataManager* store = Store()) store->SetisGameInit(true);
  game->OnRealtimeFirstLoad = [this, alive] {
    if (!alive.expired()) OnFirstLoad();
  };
  game->Init_Monster();
  game->SetCompleteAction_Init();
  game->StartLoadMap_Stage();
  game->DoInGameLoadComplete();
}

void RealtimeStageDriver::OnFirstLoad() {
  if (phase_ != Phase::Loading) return;
  if (!hero_) SpawnHero();
  if (stageType_ == StageType::Square) {
    StartPlay();
    return;
  }
  SetPhase(Phase::Ready);
  if (PhotonLauncher* launcher = launcher_.Get()) launcher->SetReady(1);
}

void RealtimeStageDriver::SpawnHero() {
  PhotonManager* m = matcher_.Get();
  if (!m || !m->InRoom()) {
    Fail("the room was lost while the stage loaded");
    return;
  }
  RoomClient& room = m->Room();
  const std::shared_ptr<MSP_HeroData> leader = Leader();
  UserSecureDataManager* store = Store();
  std::string key = store ? store->GetCurrentCostumeData() : std::string();
  if (key.empty() && leader) key = leader->Key.str();
  const int32_t account = InstantDeviceID::FromCore() ? InstantDeviceID::FromCore()->GetUniqueID() : 0;
  // Plaza heroes are all of one side; in a battle royal every player is a side of their own.
  const int32_t team = stageType_ == StageType::BattleRoyal ? room.localActorNumber() : 0;
  InGame::PlayerTeamIndex = team;
  const base::Vector3 at{};
  engine::GameObject* object =
      room.Instantiate(std::string(PhotonPools::ResourceFolder) + std::string(PlayerManager::PlayerPool), at,
                       base::Quaternion::identity(),
                       HeroCreationData(account, team, key, m->GameServer(), leader ? leader->Grade : 0,
                                        leader ? leader->Level : 1));
  Player* hero = object ? object->GetComponent<Player>() : nullptr;
  if (!hero) {
    Fail("the controlled hero could not be made");
    return;
  }
  hero_ = engine::Ref<Player>(hero);
}

void RealtimeStageDriver::StartPlay() {
  if (phase_ != Phase::Loading && phase_ != Phase::Ready) return;
  InGame* game = InGame::Instance();
  if (!game) {
    Fail("the in-game root is gone");
    return;
  }
  game->OpenRealtimeStage();
  // The plaza's chat is open by the time play is announced.
  if (stageType_ == StageType::Square) OpenChat();
  SetPhase(Phase::Playing);
}

void RealtimeStageDriver::OpenChat() {
  // The panel is the HUD's (its ui_SquareChatting slot), hidden outside the plaza.
  SquareChattingLink* panel = SquareChattingLink::Current();
  if (!panel) {
    GameUtils::Warning("RealtimeStageDriver / the HUD holds no chat panel: the plaza has no chat");
    return;
  }
  if (engine::GameObject* object = panel->gameObject()) object->SetActive(true);
  panel->Init(1);
}

void RealtimeStageDriver::CloseChat() {
  // Hidden, the panel stops its timers and its key watcher; the lines stay in the store. Out of
  // the plaza its world channel has nobody to show lines to, so the connection leaves it.
  if (SquareChattingLink* panel = SquareChattingLink::Current())
    if (engine::GameObject* object = panel->gameObject(); object && object->activeSelf())
      object->SetActive(false);
  if (stageType_ != StageType::Square) return;
  if (PhotonChatManager* chat = PhotonChatManager::FromCore(); chat && !chat->worldChannel.empty())
    chat->DisconnectWorldChannel();
}

void RealtimeStageDriver::Leave() {
  PhotonManager* m = matcher_.Get();
  if (!m || phase_ == Phase::Idle || phase_ == Phase::Left || phase_ == Phase::Leaving) return;
  CloseChat();
  if (!m->InRoom()) {
    m->Disconnect();
    SetPhase(Phase::Left);
    return;
  }
  SetPhase(Phase::Leaving);
  m->LeaveRoom();
}

void RealtimeStageDriver::Update() {
  if (phase_ != Phase::Ready && phase_ != Phase::Playing && phase_ != Phase::Loading) return;
  // Entered straight after the boot, no lobby has run its first load: the completion a first
  // load queued for it is the driver's to run, or the stage would wait on it for ever.
  if (phase_ == Phase::Loading) {
    if (InGame* loading = InGame::Instance(); loading && !loading->AllLoadComplete_InitAction.empty())
      loading->DoInGameLoadComplete();
  }
  // In a room the party's load places no hero of its own: the controlled hero is the network
  // object made here, and its set-up ends the party's step.
  if (phase_ == Phase::Loading && !hero_ && !spawned_) {
    const InGame* loading = InGame::Instance();
    if (loading && loading->LoadWaitingOn() == "PlayerLoadComplete") {
      spawned_ = true;
      // The stage can take the room's objects now: the other players' heroes come first.
      if (PhotonManager* m = matcher_.Get(); m && m->room()) m->room()->isMessageQueueRunning = true;
      SpawnHero();
    }
    return;
  }
  // The stage's return to the lobby (or a root that went) takes the player out of the room.
  InGame* game = InGame::Instance();
  StageManager* owner = Owner(game);
  const bool returned =
      !game || (owner && owner->StageProgressCondition == GameDefine::StageProgressCondition::MainMenu);
  if (returned && phase_ != Phase::Loading) Leave();
}

void RealtimeStageDriver::OnDestroy() { alive_.reset(); }

}  // namespace halvane
