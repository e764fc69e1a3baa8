#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/Nullable.h"
#include "hub/HubLinks.h"
#include "realtime/ChatChannelBodies.h"

namespace halvane {

enum class ChatType : int32_t { Guild = 0, World = 1 };

struct ChatUserInfo {
  int32_t mId = 0;
  std::string mName;
  std::string mHeadIcon;
};

// One chat line.
struct ChatMsgInfo {
  int32_t mPersonId = 0;
  ChatMsgType mMsgType = ChatMsgType::Str;
  base::Text mSrtMsg;
  base::Text mStrNickName = base::Text("NoName");
  base::Text mSrtIcon = base::Text("");
  base::Text mPicMsgSpriteName;
  int32_t mPersonTitleId = 0;
  base::Text mPersonGuildName;
  int64_t GameTimeTicks = 0;
};

// The lines and users of one chat type; lines only accumulate, oldest first.
class ChattingManager_Type {
 public:
  void Init(ChatType type);
  void InitChatDataSource() { mChatMsgList.clear(); }
  const ChatUserInfo* GetPersonInfo(int32_t personId) const;
  const ChatMsgInfo* GetChatMsgByIndex(int32_t index) const;
  int32_t TotalItemCount() const { return static_cast<int32_t>(mChatMsgList.size()); }
  void AppendMsg(int32_t personID, ChatMsgType msgType, const base::Text& name, const base::Text& msg,
                 const base::Text& icon, const base::Text& sprite);
  void AppendMsg(const Data_ChattingChannel_Info& info);

  std::map<int32_t, ChatUserInfo> mPersonInfoDict;
  std::vector<ChatMsgInfo> mChatMsgList;
  ChatType type = ChatType::Guild;
};

// The hub's chat message store: one store per chat type, for the whole run.
class ChattingManager final : public ChattingManagerLink {
 public:
  void Init() override;
  // The store of a type; made empty on first use when Init has not run.
  ChattingManager_Type& Get(ChatType type);
  std::map<ChatType, ChattingManager_Type> GetChat;

  // The hub's store, when the hub holds this kind.
  static ChattingManager* FromCore();
};

}  // namespace halvane
