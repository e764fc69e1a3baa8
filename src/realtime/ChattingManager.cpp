/*
 * Keeps the chat lines in memory, one store per channel type, appended in arrival order and read
 * back by index. Get hands out references into GetChat, so none may be held across
 * ChattingManager::Init, which destroys the stores and makes empty Guild and World ones.
 */
#include "realtime/ChattingManager.h"

#include "hub/Core.h"

namespace halvane {

void ChattingManager_Type::Init(ChatType t) {
  type = t;
  mPersonInfoDict.clear();
  mChatMsgList.clear();
}

const ChatUserInfo* ChattingManager_Type::GetPersonInfo(int32_t personId) const {
  const auto it = mPersonInfoDict.find(personId);
  return it == mPersonInfoDict.end() ? nullptr : &it->second;
}

const ChatMsgInfo* ChattingManager_Type::GetChatMsgByIndex(int32_t index) const {
  // With 3 lines, indexes 0 to 2 are valid, while -1 and 3 give null.
  if (index < 0 || index >= TotalItemCount()) return nullptr;
  return &mChatMsgList[static_cast<size_t>(index)];
}

// Title, guild and time stay at their ChatMsgInfo defaults here; the other overload fills them
// from the message.
void ChattingManager_Type::AppendMsg(int32_t personID, ChatMsgType msgType, const base::Text& name,
                                     const base::Text& msg, const base::Text& icon,
                                     const base::Text& sprite) {
  ChatMsgInfo line;
  line.mPersonId = personID;
  line.mMsgType = msgType;
  line.mStrNickName = name;
  line.mSrtMsg = msg;
  line.mSrtIcon = icon;
  line.mPicMsgSpriteName = sprite;
  mChatMsgList.push_back(std::move(line));
}

void ChattingManager_Type::AppendMsg(const Data_ChattingChannel_Info& info) {
  ChatMsgInfo line;
  line.mPersonId = info.userID;
  line.mMsgType = info.msgType;
  line.mSrtMsg = info.message;
  line.mStrNickName = info.name;
  line.mSrtIcon = info.userImage;
  line.mPicMsgSpriteName = info.messageImage;
  line.mPersonTitleId = info.titleIndex;
  line.mPersonGuildName = info.userGuildName;
  line.GameTimeTicks = info.GameTimeTicks;
  mChatMsgList.push_back(std::move(line));
}

void ChattingManager::Init() {
  GetChat.clear();
  for (ChatType t : {ChatType::Guild, ChatType::World}) GetChat[t].Init(t);
}

ChattingManager_Type& ChattingManager::Get(ChatType type) {
  auto [it, fresh] = GetChat.try_emplace(type);
  // Only a new store is initialised, since Init would wipe the lines of an existing one.
  if (fresh) it->second.Init(type);
  return it->second;
}

ChattingManager* ChattingManager::FromCore() {
  Core* core = Core::Instance();
  // Null without a Core, and also when the slot holds a link that is not a ChattingManager.
  return core ? dynamic_cast<ChattingManager*>(core->chattingManager.Get()) : nullptr;
}

}  // namespace halvane
