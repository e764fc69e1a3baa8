#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hub/HubLinks.h"
#include "realtime/ChatChannelBodies.h"
#include "realtime/ChatServiceClient.h"

namespace halvane {

// The hub's chat connection: one client of the chat service per game server, on the system
// and notice channels, with one world channel while the plaza's chat panel is open. Every
// connection announces its login on the system channel; a second login of the own account seen
// there is a duplicate login. World lines go to the plaza's panel; notices are read and dropped.
class PhotonChatManager final : public PhotonChatManagerLink, public ChatClientListener {
 public:
  using ClientFactory = std::function<std::unique_ptr<ChatServiceClient>(ChatClientListener&)>;

  std::vector<std::string> channelsToJoinOnConnect;
  int32_t historyLengthToFetch = 0;
  std::string systemChannel = "SystemChannel";
  bool firstPassCheckDuplicateLogin = false;
  std::string worldChannel;

  // Makes the client on Connect; unset: the NATS client of the settings (none without
  // "chat.url": chat is off). Tests put a fake here.
  ClientFactory clientFactory;
  // The account number and the game server; unset: the hub's identity and user data.
  std::function<int32_t()> accountSource;
  std::function<int32_t()> gameServerSource;
  // Notice, world and server versions; unset: the hub's static settings.
  std::function<int32_t()> noticeVersionSource, worldVersionSource, serverVersionSource;

  void Connect() override;
  void DisConnect();
  void ReConnect();
  void CheckConnect();
  void SubscribeChatChannels();
  std::string noticeChannel() const;
  std::string appVersion() const;
  void Send_SystemChannel_Login();
  void Send_SystemChannel_DuplicateLogin();
  bool CheckDuplicateLogin(const std::string& userID);
  void Show_UI_PopUp_DuplicateLogin();
  void ConnectNoticeChannel() override;
  void DisconnectNoticeChannel() override;
  bool CheckConnectNoticeChannel() const { return false; }
  static std::string GetWorldChannelName(int32_t number, int32_t worldVersion = 1);
  static bool CheckWorldChat(const std::string& name);
  void Init_WorldChannel(int32_t number);
  void ConnectWorldChannel(int32_t number);
  void DisconnectWorldChannel();
  void CheckConnectWorldChannel();
  void ShowDropNotice(const Data_NoticeChannel&) {}
  void Send_Notice_DropNotice(const std::string&, int32_t) {}
  void Test_SendMSG();
  void Test_SendMSG_Guild();

  ChatServiceClient* chatClient() const { return chatClient_.get(); }
  // How many duplicate logins were seen (each reaction).
  int32_t duplicateLoginsSeen() const { return duplicateLogins_; }

  // ---- the chat service's callbacks ----
  void OnConnected() override;
  void OnDisconnected() override;
  void OnGetMessages(const std::string& channel, const std::vector<std::string>& senders,
                     const std::vector<std::string>& messages) override;

  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  static PhotonChatManager* FromCore();
  // The player's account number.
  int32_t OwnAccount() const { return Account(); }

 private:
  int32_t Account() const;
  std::string WorldName(int32_t number) const;
  void OnSystemMessages(const std::vector<std::string>& messages);
  void OnWorldMessages(const std::vector<std::string>& senders, const std::vector<std::string>& messages);
  void Publish(const std::string& channel, const std::string& message);

  std::unique_ptr<ChatServiceClient> chatClient_;
  int32_t duplicateLogins_ = 0;
};

}  // namespace halvane
