/*
 * Runs the chat connection: it makes a client, joins channels when the connection is up and sorts
 * incoming messages by channel name. Connect starts the client, Update drives it, and OnConnected
 * subscribes and then announces the login. Messages come back through OnGetMessages, where system
 * messages feed the duplicate-login check and world lines go to the chat panel. The list
 * channelsToJoinOnConnect and the name in worldChannel are shared by the methods that join and
 * leave, so both must be kept in step.
 */
#include "realtime/PhotonChatManager.h"

#include <algorithm>

#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/StaticSet.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "realtime/RoomClient.h"
#include "realtime/UI_SquareChatting.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

std::string Joined(const std::vector<std::string>& parts) {
  std::string out;
  for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
  return out;
}

// None without a core or its settings, so callers bring a fallback version of 1.
StaticSet* Statics() {
  Core* core = Core::Instance();
  return core ? core->staticSet.Get() : nullptr;
}

int32_t Or(const std::function<int32_t()>& source, int32_t fallback) { return source ? source() : fallback; }

}  // namespace

PhotonChatManager* PhotonChatManager::FromCore() {
  Core* core = Core::Instance();
  return core ? dynamic_cast<PhotonChatManager*>(core->photonChatManager.Get()) : nullptr;
}

// An injected source wins over the hub's identity; without either the account is 0.
int32_t PhotonChatManager::Account() const {
  if (accountSource) return accountSource();
  InstantDeviceID* id = InstantDeviceID::FromCore();
  return id ? id->GetUniqueID() : 0;
}

// Built anew on each call from the current server and version, so the name follows a change of
// either. Server 3 with version 1 gives "NoticeChannel_3_1".
std::string PhotonChatManager::noticeChannel() const {
  int32_t server = 0;
  if (gameServerSource) {
    server = gameServerSource();
  } else if (Core* core = Core::Instance(); core && core->userSecureDataManager) {
    server = core->userSecureDataManager->GetGameServer();
  }
  const StaticSet* statics = Statics();
  const int32_t version = Or(noticeVersionSource, statics ? statics->PhotonChatNoticeChannelVersion : 1);
  return "NoticeChannel_" + std::to_string(server) + "_" + std::to_string(version);
}

// Server and version joined, such as "3_1"; Connect hands this to the chat client along with the
// account.
std::string PhotonChatManager::appVersion() const {
  int32_t server = 0;
  if (gameServerSource) {
    server = gameServerSource();
  } else if (Core* core = Core::Instance(); core && core->userSecureDataManager) {
    server = core->userSecureDataManager->GetGameServer();
  }
  const StaticSet* statics = Statics();
  const int32_t version = Or(serverVersionSource, statics ? statics->PhotonServerVersion : 1);
  return std::to_string(server) + "_" + std::to_string(version);
}

// The version comes first in the name although it is the second argument: number 5 with version 1
// gives "WorldChat_1_5".
std::string PhotonChatManager::GetWorldChannelName(int32_t number, int32_t worldVersion) {
  return "WorldChat_" + std::to_string(worldVersion) + "_" + std::to_string(number);
}

// Matches the text anywhere in the name, not just at its start.
bool PhotonChatManager::CheckWorldChat(const std::string& name) {
  return name.find("WorldChat_") != std::string::npos;
}

std::string PhotonChatManager::WorldName(int32_t number) const {
  const StaticSet* statics = Statics();
  return GetWorldChannelName(number,
                             Or(worldVersionSource, statics ? statics->PhotonChatWorldChannelVersion : 1));
}

// Does nothing while a client is held, even one that cannot chat; CheckConnect handles that case.
// A client whose Connect fails is released again, so a later call can start afresh.
void PhotonChatManager::Connect() {
  GameUtils::Log("Connect()");
  if (chatClient_) return;
  // The new connection will announce itself again, and the first echo of that must pass as the own
  // one.
  firstPassCheckDuplicateLogin = false;
  if (clientFactory) {
    chatClient_ = clientFactory(*this);
  } else if (std::optional<NatsChatServiceClient::Address> address = NatsChatServiceClient::FromSettings()) {
    chatClient_ = std::make_unique<NatsChatServiceClient>(*this, std::move(*address),
                                                          RoomClient::GameServerConnection());
  } else {
    GameUtils::Log("PhotonChatManager / chat is off: no chat.url is set");
    return;
  }
  // An injected factory may return no client, which leaves chat off.
  if (!chatClient_) return;
  // The login the service knows is the account number; what the channels show of a sender is
  // what the game server stamped, never this.
  if (!chatClient_->Connect(appVersion(), std::to_string(Account()))) chatClient_.reset();
}

void PhotonChatManager::DisConnect() {
  if (!chatClient_) return;
  // Forgotten first: the disconnected callback may not come back in here.
  std::unique_ptr<ChatServiceClient> client = std::move(chatClient_);
  // The local pointer keeps the client alive through this call and destroys it on return.
  client->Disconnect();
}

void PhotonChatManager::ReConnect() {
  DisConnect();
  Connect();
}

// A held client that cannot chat has to be dropped first, because Connect returns early while one
// exists.
void PhotonChatManager::CheckConnect() {
  if (!chatClient_ || !chatClient_->CanChat()) ReConnect();
}

void PhotonChatManager::SubscribeChatChannels() {
  GameUtils::Log("SubscribeChatChannels()");
  // The list is replaced, not extended, so a notice channel left earlier is joined again on the
  // next connection.
  channelsToJoinOnConnect = {systemChannel, noticeChannel()};
  // A world channel joined before the client was connected (the plaza's panel opens before the
  // game-play loader connects) is kept: it would otherwise never be heard.
  if (!worldChannel.empty()) channelsToJoinOnConnect.push_back(worldChannel);
  if (chatClient_) chatClient_->Subscribe(channelsToJoinOnConnect, historyLengthToFetch);
}

// Without a client the message is dropped silently; nothing is queued for a later connection.
void PhotonChatManager::Publish(const std::string& channel, const std::string& message) {
  if (!chatClient_) return;
  if (!chatClient_->PublishMessage(channel, message))
    GameUtils::Log("PhotonChatManager / publishing on " + channel + " was refused");
}

// The body is nested: the account is written as JSON first, and that text becomes the json field
// of the outer body. OnSystemMessages unpacks it in the same two steps.
void PhotonChatManager::Send_SystemChannel_Login() {
  Data_SystemChannel body;
  body.type = SystemChannelType::Login;
  body.json = ChatBodies::Write(Data_SystemChannel_Login{Account()});
  Publish(systemChannel, ChatBodies::Write(body));
}

void PhotonChatManager::Send_SystemChannel_DuplicateLogin() {
  Data_SystemChannel body;
  body.type = SystemChannelType::DuplicateLogin;
  body.json = ChatBodies::Write(Data_SystemChannel_DuplicateLogin{Account()});
  Publish(systemChannel, ChatBodies::Write(body));
}

// Tells the own echo from a second login by counting. For account 42 the first "42" sets the flag
// and returns false, and the next one returns true until Connect clears the flag. Other accounts
// return false and leave the flag alone.
bool PhotonChatManager::CheckDuplicateLogin(const std::string& userID) {
  if (userID != std::to_string(Account())) return false;
  if (!firstPassCheckDuplicateLogin) {
    // The own announcement coming back.
    firstPassCheckDuplicateLogin = true;
    return false;
  }
  return true;
}

// Counts and logs the event; no window is opened and nothing is closed here.
void PhotonChatManager::Show_UI_PopUp_DuplicateLogin() {
  ++duplicateLogins_;
  // The game server tells the older device itself ("LogIn_AnotherDevice") and closes it.
  GameUtils::Error("PhotonChatManager / duplicate login of account " + std::to_string(Account()));
}

void PhotonChatManager::ConnectNoticeChannel() {
  const std::string notice = noticeChannel();
  // The search keeps the name from entering the list twice when this is called again. The whole
  // list is then subscribed, not just the notice channel.
  if (std::find(channelsToJoinOnConnect.begin(), channelsToJoinOnConnect.end(), notice) ==
      channelsToJoinOnConnect.end())
    channelsToJoinOnConnect.push_back(notice);
  const bool sent = chatClient_ && chatClient_->Subscribe(channelsToJoinOnConnect, historyLengthToFetch);
  GameUtils::Log("PhotonChatManager ConnectNoticeChannel " + std::string(sent ? "True" : "False"));
}

// The name leaves the list even without a client, so a later subscription of that list does not
// bring it back.
void PhotonChatManager::DisconnectNoticeChannel() {
  const std::string notice = noticeChannel();
  std::erase(channelsToJoinOnConnect, notice);
  const bool sent = chatClient_ && chatClient_->Unsubscribe({notice});
  GameUtils::Log("PhotonChatManager DisconnectNoticeChannel " + std::string(sent ? "True" : "False"));
}

void PhotonChatManager::Init_WorldChannel(int32_t number) {
  // Has to run before worldChannel is overwritten, since leaving the old channel needs its name.
  if (!worldChannel.empty()) DisconnectWorldChannel();
  worldChannel = WorldName(number);
  GameUtils::Log("PhotonChatManager Init_WorldChannel " + worldChannel);
  if (std::find(channelsToJoinOnConnect.begin(), channelsToJoinOnConnect.end(), worldChannel) ==
      channelsToJoinOnConnect.end())
    channelsToJoinOnConnect.push_back(worldChannel);
  if (chatClient_) chatClient_->Subscribe(channelsToJoinOnConnect, historyLengthToFetch);
}

// Subscribes this one channel instead of sending the whole list again. Leaving an earlier world
// channel is the part that Init_WorldChannel adds.
void PhotonChatManager::ConnectWorldChannel(int32_t number) {
  worldChannel = WorldName(number);
  if (std::find(channelsToJoinOnConnect.begin(), channelsToJoinOnConnect.end(), worldChannel) ==
      channelsToJoinOnConnect.end())
    channelsToJoinOnConnect.push_back(worldChannel);
  if (chatClient_) chatClient_->Subscribe({worldChannel}, historyLengthToFetch);
}

// The name is cleared last because both removals need it. Once it is empty, OnGetMessages ignores
// world lines that still arrive.
void PhotonChatManager::DisconnectWorldChannel() {
  std::erase(channelsToJoinOnConnect, worldChannel);
  if (chatClient_ && !worldChannel.empty()) chatClient_->Unsubscribe({worldChannel});
  worldChannel.clear();
}

// Asks for the current world channel again without touching the list; with none chosen it does
// nothing.
void PhotonChatManager::CheckConnectWorldChannel() {
  if (worldChannel.empty()) return;
  const bool sent = chatClient_ && chatClient_->Subscribe({worldChannel}, historyLengthToFetch);
  GameUtils::Log(sent ? "CheckConnectWorldChannel connected" : "CheckConnectWorldChannel disconnected");
}

void PhotonChatManager::Test_SendMSG() { Publish("SystemChannel", "Test"); }
void PhotonChatManager::Test_SendMSG_Guild() { Publish("", "Test"); }

// Subscribing comes first so that the own login announcement can come back on the system channel,
// which CheckDuplicateLogin counts on.
void PhotonChatManager::OnConnected() {
  SubscribeChatChannels();
  Send_SystemChannel_Login();
}

void PhotonChatManager::OnDisconnected() { GameUtils::Log("PhotonChatManager / disconnected"); }

// Messages on a channel that matches none of the three names are ignored. The emptiness test keeps
// an empty channel name from matching when no world channel is joined.
void PhotonChatManager::OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                                      const std::vector<std::string>& messages) {
  if (channel == systemChannel) {
    OnSystemMessages(messages);
  } else if (channel == noticeChannel()) {
    GameUtils::Log("OnGetMessages_NoticeChannel " + channel + " " + Joined(senders) + " " + Joined(messages));
    for (const std::string& m : messages) (void)ChatBodies::ReadNoticeChannel(m);
  } else if (!worldChannel.empty() && channel == worldChannel) {
    OnWorldMessages(senders, messages);
  }
}

// A message that cannot be read, or is of another type, is skipped and the rest of the batch goes
// on. Both login types carry the account in the same form, so one reader serves them.
void PhotonChatManager::OnSystemMessages(const std::vector<std::string>& messages) {
  for (const std::string& m : messages) {
    const std::optional<Data_SystemChannel> body = ChatBodies::ReadSystemChannel(m);
    if (!body) continue;
    if (body->type != SystemChannelType::Login && body->type != SystemChannelType::DuplicateLogin) continue;
    const std::optional<Data_SystemChannel_Login> inner = ChatBodies::ReadSystemChannelLogin(body->json);
    if (!inner) continue;
    const std::string id = std::to_string(inner->userID);
    if (body->type == SystemChannelType::Login) {
      if (AppSwitch::IsLog()) GameUtils::Log("SystemChannelType.Login / " + id);
    } else {
      GameUtils::Log("SystemChannelType.DuplicateLogin / " + id);
    }
    if (!CheckDuplicateLogin(id)) continue;
    GameUtils::Log("중복로그인 감지! 팝업을 띄우고 게임을 끈다!");
    // Only a Login is answered. Answering a DuplicateLogin as well would have clients of the same
    // account reply to each other without end.
    if (body->type == SystemChannelType::Login) Send_SystemChannel_DuplicateLogin();
    Show_UI_PopUp_DuplicateLogin();
  }
}

// Senders and messages are paired by index, but a shorter sender list is tolerated because the
// sender is just logged. What the panel gets comes from the message body.
void PhotonChatManager::OnWorldMessages(const std::vector<std::string>& senders,
                                        const std::vector<std::string>& messages) {
  GameUtils::Log("PhotonChatManager / " + worldChannel + ": " + std::to_string(messages.size()) + " lines");
  for (size_t i = 0; i < messages.size(); ++i) {
    const std::optional<Data_ChattingChannel> body = ChatBodies::ReadChattingChannel(messages[i]);
    if (!body || body->type != ChattingChannelType::World) continue;
    const std::optional<Data_ChattingChannel_Info> info = ChatBodies::ReadChattingChannelInfo(body->json);
    if (!info) continue;
    GameUtils::Log("ChattingChannelType." + std::string("World") + " / " +
                   (i < senders.size() ? senders[i] : std::string()) + " " + std::to_string(Account()));
    // Looked up for each line; with no panel the line is dropped, not stored. Buff information
    // never reaches the panel.
    UI_SquareChatting* panel = UI_SquareChatting::GetChattingUI();
    if (panel && info->msgType != ChatMsgType::BuffInformation) panel->GetMsgFromPhoton(*info);
  }
}

// Without a client there is nothing to drive, so it can be called before Connect or while chat is
// off.
void PhotonChatManager::Update() {
  if (chatClient_) chatClient_->Service();
}

// This and OnApplicationQuit may both run: the second finds no client and returns.
void PhotonChatManager::OnDestroy() { DisConnect(); }
void PhotonChatManager::OnApplicationQuit() { DisConnect(); }

}  // namespace halvane
