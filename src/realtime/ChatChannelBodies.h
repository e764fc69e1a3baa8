#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Nullable.h"

// The chat channels' message bodies. Each is a JSON object whose `json` member carries the
// inner body as JSON text; enumerations travel as their integer values. Missing members keep
// their defaults; a body that is not JSON of the expected shape reads as none.
namespace halvane {

enum class SystemChannelType : int32_t { None = 0, Login = 1, DuplicateLogin = 2 };
enum class ChattingChannelType : int32_t { None = 0, Guild = 1, World = 2 };
enum class ChatMsgType : int32_t {
  Str = 0,
  Picture = 1,
  Count = 2,
  EntryInformation = 3,
  BuffInformation = 4
};
enum class NoticeChannelType : int32_t { None = 0, DropNotice = 1 };

struct Data_SystemChannel {
  SystemChannelType type = SystemChannelType::None;
  std::string json;
};

// The body of a Login and of a DuplicateLogin: the announcing account.
struct Data_SystemChannel_Login {
  int32_t userID = 0;
};
using Data_SystemChannel_DuplicateLogin = Data_SystemChannel_Login;

struct Data_ChattingChannel {
  ChattingChannelType type = ChattingChannelType::None;
  std::string json;
};

struct Data_ChattingChannel_Info {
  int32_t userID = 0;
  ChatMsgType msgType = ChatMsgType::Str;
  base::Text userImage;
  int32_t titleIndex = 0;
  base::Text name;
  base::Text message;
  base::Text messageImage;
  base::Text userGuildName;
  int64_t GameTimeTicks = 0;
};

struct Data_NoticeChannel {
  NoticeChannelType type = NoticeChannelType::None;
  int32_t getType = 0;  // AppEventManager::HowGetType
  int32_t userID = 0;
  base::Text userNickName;
  base::Text itemData;
};

namespace ChatBodies {
std::string Write(const Data_SystemChannel& v);
std::string Write(const Data_SystemChannel_Login& v);
std::string Write(const Data_ChattingChannel& v);
std::string Write(const Data_ChattingChannel_Info& v);
std::string Write(const Data_NoticeChannel& v);
std::optional<Data_SystemChannel> ReadSystemChannel(std::string_view text);
std::optional<Data_SystemChannel_Login> ReadSystemChannelLogin(std::string_view text);
std::optional<Data_ChattingChannel> ReadChattingChannel(std::string_view text);
std::optional<Data_ChattingChannel_Info> ReadChattingChannelInfo(std::string_view text);
std::optional<Data_NoticeChannel> ReadNoticeChannel(std::string_view text);
}  // namespace ChatBodies

}  // namespace halvane
