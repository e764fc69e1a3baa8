/*
 * Builds the local game server out of one hub, one request handler, the real-time rooms and the
 * chat, all wired together in the constructor. Listen checks what could stop the start and binds
 * the address; Start calls Listen, opens the store and only then lets the hub serve. The drop
 * roller, the ad ledger and the idle hunts are each created once and handed to several
 * registrations, so those handlers work on the same state. The callbacks given to the hub, the
 * rooms and the chat hold plain pointers into this object, so the hub must be stopped before its
 * members go away.
 */
#include "server/GameServer.h"

#include <algorithm>
#include <system_error>
#include <thread>

#include "server/AccountRequests.h"
#include "server/AdRequests.h"
#include "server/AutoRewardClaimRequests.h"
#include "server/AutoRewardRequests.h"
#include "server/BalanceRequests.h"
#include "server/BattlePassRequests.h"
#include "server/BootRequests.h"
#include "server/ContentRows.h"
#include "server/DailyRewardRequests.h"
#include "server/DropRequests.h"
#include "server/EquipmentRequests.h"
#include "server/EventRewardRequests.h"
#include "server/HeroGradeRequests.h"
#include "server/ItemTestRequests.h"
#include "server/MailRequests.h"
#include "server/NoticeRequests.h"
#include "server/PlayerRequests.h"
#include "server/ProfileRequests.h"
#include "server/PubRequests.h"
#include "server/RewardRequests.h"
#include "server/ShopRequests.h"
#include "server/StarRewardRequests.h"
#include "server/TutorialRequests.h"

namespace halvane::server {

// Members are initialized in declaration order, options_ first. The hub and the request handler
// read options_ and not the parameter, which has been moved from by then.
GameServer::GameServer(GameServerOptions options)
    : options_(std::move(options)),
      hub_(options_.hub),
      requests_(std::make_unique<GameRequests>(hub_, options_.utcTicks)) {
  // One settings value serves the boot checks, the account requests, the proof secret and the
  // issuer registered further down. Reading the settings separately for each could leave them with
  // different secrets.
  const SignInIssuerSettings signIn =
      options_.signIn ? *options_.signIn : SignInIssuerSettings::FromSettings();
  RegisterBootRequests(*requests_, signIn.secret);
  RegisterAccountRequests(*requests_, signIn.secret);
  requests_->SetSignInProofSecret(signIn.secret);
  RegisterBalanceRequests(*requests_, options_.contentDir);
  // The floor drops and the stage entry roll from one generator, seeded when asked.
  auto drops = std::make_shared<DropRoller>(
      options_.contentDir,
      options_.dropSeed ? DropRoller::SeededRandom(*options_.dropSeed) : std::function<int32_t(int32_t)>());
  RegisterPlayerRequests(*requests_, options_.contentDir, drops);
  RegisterDropRequests(*requests_, drops, options_.contentDir);
  RegisterEquipmentRequests(*requests_, options_.contentDir);
  RegisterHeroGradeRequests(*requests_, options_.contentDir);
  // One ad ledger for the availability check and every handler that pays out for a video.
  ads_ = std::make_shared<AdLedger>(options_.contentDir);
  RegisterAdRequests(*requests_, ads_);
  RegisterStageEndRequests(*requests_, options_.contentDir, ads_);
  RegisterPubRequests(*requests_, options_.contentDir, ads_);
  RegisterShopRequests(*requests_, options_.contentDir, ads_);
  RegisterRewardRequests(*requests_, options_.contentDir, ads_);
  RegisterProfileRequests(*requests_, options_.contentDir);
  RegisterTutorialRequests(*requests_, options_.contentDir);
  autoRewards_ = std::make_shared<AutoRewardHunt>(options_.contentDir);
  RegisterAutoRewardRequests(*requests_, autoRewards_);
  RegisterAutoRewardClaimRequests(*requests_, options_.contentDir, autoRewards_, ads_);
  RegisterStarRewardRequests(*requests_, options_.contentDir, ads_);
  RegisterNoticeRequests(*requests_, options_.contentDir);
  RegisterMailRequests(*requests_, options_.contentDir);
  RegisterDailyRewardRequests(*requests_, options_.contentDir);
  RegisterBattlePassRequests(*requests_, options_.contentDir);
  RegisterItemTestEndpoint(hub_, *requests_, options_.contentDir, options_.utcTicks);
  RegisterEventRewardRequests(*requests_, options_.contentDir, ads_);
  RegisterUpdateReward(*requests_, options_.contentDir);
  RegisterSignInProof(hub_, signIn, options_.utcTicks);

  RoomService::Options rooms;
  // These pointers stay good for the life of the server: requests_ and hub_ are set in the
  // initializer list and never replaced, and the class can be neither copied nor moved.
  GameRequests* requests = requests_.get();
  HubServer* hub = &hub_;
  rooms.accountOf = [requests](const std::string& id) { return requests->ConnectionAccount(id); };
  rooms.push = [hub](const std::string& id, const RoomService::Value& event, bool lossy) {
    // For a lossy event, true does not prove it was sent: the hub skips it, and still returns
    // true, when more than lossyLowWaterBytes already wait for that client. False means the hub is
    // not running or has no handshaken, open session of that id.
    return hub->SendInvocation(id, platform::rooms::EventTarget, {platform::rooms::Encode(event)},
                               lossy ? HubServer::Delivery::Lossy : HubServer::Delivery::Reliable);
  };
  rooms.seed = options_.roomSeed;
  rooms_ = std::make_unique<RoomService>(std::move(rooms));
  RoomService::Register(hub_, *rooms_);
  RoomService* service = rooms_.get();
  // The hub runs this after the session-end handler that Start installs, so the request handler
  // has already been told ConnectionClosed for the id when the rooms hear of it.
  hub_.SetDisconnectHandler([service](const std::string& id) { service->Disconnected(id); });

  // Chat lines go out with the sender this server knows: the connection's account.
  ChatPublisher::Options chat;
  chat.chat = options_.chat;
  chat.accountOf = [requests](const std::string& id) { return requests->ConnectionAccount(id); };
  chat.nickNameOf = [requests](int32_t account) {
    // A nickname that is not stored and a store that throws both give an empty name, so a failed
    // lookup does not escape into the chat code.
    try {
      return requests->WithStore(
          [account](AccountStore& store) { return store.PlayerData(account, "NickName").value_or(""); });
    } catch (const std::exception&) {
      return std::string();
    }
  };
  chat.utcTicks = options_.utcTicks ? options_.utcTicks : std::function<int64_t()>(SystemUtcTicks);
  chat_ = std::make_unique<ChatPublisher>(std::move(chat));
  ChatPublisher::Register(hub_, *chat_);
}

// Stop must come first: members are destroyed in reverse order, so chat_, rooms_ and requests_ go
// before hub_, and a hub still running would call handlers whose objects are gone.
GameServer::~GameServer() { Stop(); }

void GameServer::SetJsonRequestHandler(JsonRequestHandler handler) { handler_ = std::move(handler); }

bool GameServer::Listen() {
  // A second call returns at once without repeating the checks, which lets Start call Listen
  // whether or not the caller already did.
  if (listening_) return true;
  // Error() falls back to the hub's message only while this is empty, and a failed bind leaves its
  // reason there. An old text kept here would hide it.
  error_.clear();
  if (!options_.contentDir.empty() && !std::filesystem::is_directory(options_.contentDir)) {
    error_ = "no content folder at " + options_.contentDir.string();
    return false;
  }
  // A schema payload that does not read stops the start, naming it: the requests that read it
  // would be refused one after another.
  if (std::string problem = options_.payloadsChecked ? *options_.payloadsChecked
                                                      : SchemaPayloadProblem(options_.contentDir);
      !problem.empty()) {
    error_ = std::move(problem);
    return false;
  }
  database_ = ":memory:";
  if (!options_.dataDir.empty()) {
    std::error_code ec;
    // Remembered before anything is created, so that permissions are set only on a folder made
    // here; one that was already there keeps its own.
    const bool existed = std::filesystem::is_directory(options_.dataDir, ec);
    if (!existed) std::filesystem::create_directories(options_.dataDir, ec);
    // The accounts are the server's alone: a folder it makes is its owner's only.
    if (!ec && !existed)
      std::filesystem::permissions(options_.dataDir, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
    if (ec || !std::filesystem::is_directory(options_.dataDir)) {
      error_ = "cannot use the data folder " + options_.dataDir.string() + ": " +
               (ec ? ec.message() : std::string("not a folder"));
      return false;
    }
    // Only the name is settled here; the file itself is opened by Start.
    database_ = (options_.dataDir / DatabaseFileName).string();
  }
  listening_ = hub_.Listen();
  return listening_;
}

bool GameServer::Start() {
  if (!Listen()) return false;
  // The store is opened before the hub serves, so no request can reach it closed. When opening
  // fails the address stays bound until Stop.
  if (!requests_->Open(database_, &error_)) return false;
  GameRequests* bound = requests_.get();
  // This replaces the session-end callback inside the hub, so the caller's own is taken from
  // options_ and run after ours. Because options_ keeps the original, a second Start wraps that
  // one again and does not stack wrappers.
  hub_.SetSessionEndHandler([bound, also = options_.hub.onSessionEnd](const std::string& id) {
    bound->ConnectionClosed(id);
    if (also) also(id);
  });
  if (handler_) {
    hub_.SetJsonRequestHandler(handler_);
  } else {
    // The envelope handler is thread-safe: requests of different connections run side by side
    // (reads on reading connections of the store), each connection's in the order sent.
    GameRequests* requests = requests_.get();
    // The count may be reported as 0 when it is unknown; the clamp below turns 0 into 2, leaves 4
    // as 4 and cuts 16 to 8. It is an upper limit, since the hub starts further workers only when
    // the running ones are busy.
    const unsigned cores = std::thread::hardware_concurrency();
    hub_.SetJsonRequestHandler(
        [requests](const std::string& connectionId, std::span<const uint8_t> argument) {
          return requests->Handle(connectionId, argument);
        },
        std::clamp<size_t>(cores, 2, 8));
  }
  return hub_.Start();
}

void GameServer::PrepareAhead() {
  // The store's statements first: the boot's first request (the login) needs them, the content
  // only a later one.
  requests_->PrepareAhead();
  PrepareNewAccountContent(options_.contentDir);
}

// Clearing listening_ makes a later Listen or Start run the checks and bind again. A repeated
// call, such as the destructor's after an explicit Stop, finds the hub not running and has nothing
// left to end.
void GameServer::Stop() {
  hub_.Stop();
  listening_ = false;
}

}  // namespace halvane::server
