/*
 * Turns the chat message structs into JSON text and back. Write builds one object and dumps it;
 * each Read parses through Object and then pulls the members out one by one, where a single
 * refusal makes the whole result nullopt. Channel bodies hold their inner body as a string, so a
 * receiver reads twice: first the channel body, then its json member according to the type.
 */
#include "realtime/ChatChannelBodies.h"

#include <nlohmann/json.hpp>

#include "base/JsonNesting.h"

namespace halvane::ChatBodies {

namespace {

using Json = nlohmann::ordered_json;

// A null text travels as JSON null and an empty one as "", so TextOf can restore the difference.
Json TextValue(const base::Text& t) { return t.IsNull() ? Json(nullptr) : Json(t.str()); }

// A body is a flat object: anything nested deeper is no body of ours, refused before parsing.
constexpr int MaxNesting = 8;

std::optional<Json> Object(std::string_view text) {
  if (!base::JsonNestingWithin(text, MaxNesting)) return std::nullopt;
  // With exceptions off, bad JSON comes back as a discarded value; valid JSON that is no object,
  // such as [1] or 5, is refused by the same test.
  Json j = Json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

// A member of the expected kind; a missing member keeps the default, a member of another kind
// refuses the whole body.
template <class T>
bool Int(const Json& j, const char* key, T& into) {
  // An explicit null counts as missing here, while TextOf lets it overwrite the target. Only JSON
  // integers pass: 3 is taken, but 3.0, "3" and true refuse the body.
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (!it->is_number_integer()) return false;
  into = static_cast<T>(it->get<int64_t>());
  return true;
}

bool TextOf(const Json& j, const char* key, base::Text& into) {
  const auto it = j.find(key);
  if (it == j.end()) return true;
  if (it->is_null()) {
    into = base::Text();
    return true;
  }
  if (!it->is_string()) return false;
  into = base::Text(it->get<std::string>());
  return true;
}

// For members held as std::string, which has no null state. The target is overwritten even when
// the key is missing, with the string of a default Text.
bool Plain(const Json& j, const char* key, std::string& into) {
  base::Text t;
  if (!TextOf(j, key, t)) return false;
  into = t.str();
  return true;
}

template <class E>
bool Enum(const Json& j, const char* key, E& into) {
  // Starting from the current value lets a missing key keep the default. Numbers without an
  // enumerator pass through, so a type of 7 arrives as 7.
  int32_t v = static_cast<int32_t>(into);
  if (!Int(j, key, v)) return false;
  into = static_cast<E>(v);
  return true;
}

}  // namespace

// The inner JSON text is escaped, as in {"type":1,"json":"{\"userID\":5}"}. dump throws on strings
// that are not valid UTF-8.
std::string Write(const Data_SystemChannel& v) {
  return Json{{"type", static_cast<int32_t>(v.type)}, {"json", v.json}}.dump();
}
std::string Write(const Data_SystemChannel_Login& v) { return Json{{"userID", v.userID}}.dump(); }
std::string Write(const Data_ChattingChannel& v) {
  return Json{{"type", static_cast<int32_t>(v.type)}, {"json", v.json}}.dump();
}
std::string Write(const Data_ChattingChannel_Info& v) {
  return Json{{"userID", v.userID},
              {"msgType", static_cast<int32_t>(v.msgType)},
              {"userImage", TextValue(v.userImage)},
              {"titleIndex", v.titleIndex},
              {"name", TextValue(v.name)},
              {"message", TextValue(v.message)},
              {"messageImage", TextValue(v.messageImage)},
              {"userGuildName", TextValue(v.userGuildName)},
              {"GameTimeTicks", v.GameTimeTicks}}
      .dump();
}
std::string Write(const Data_NoticeChannel& v) {
  return Json{{"type", static_cast<int32_t>(v.type)},
              {"getType", v.getType},
              {"userID", v.userID},
              {"userNickName", TextValue(v.userNickName)},
              {"itemData", TextValue(v.itemData)}}
      .dump();
}

std::optional<Data_SystemChannel> ReadSystemChannel(std::string_view text) {
  const auto j = Object(text);
  Data_SystemChannel v;
  // j is tested first because the later terms dereference it; a half-filled v is dropped on
  // failure.
  if (!j || !Enum(*j, "type", v.type) || !Plain(*j, "json", v.json)) return std::nullopt;
  return v;
}

std::optional<Data_SystemChannel_Login> ReadSystemChannelLogin(std::string_view text) {
  const auto j = Object(text);
  Data_SystemChannel_Login v;
  if (!j || !Int(*j, "userID", v.userID)) return std::nullopt;
  return v;
}

std::optional<Data_ChattingChannel> ReadChattingChannel(std::string_view text) {
  const auto j = Object(text);
  Data_ChattingChannel v;
  if (!j || !Enum(*j, "type", v.type) || !Plain(*j, "json", v.json)) return std::nullopt;
  return v;
}

std::optional<Data_ChattingChannel_Info> ReadChattingChannelInfo(std::string_view text) {
  const auto j = Object(text);
  Data_ChattingChannel_Info v;
  if (!j || !Int(*j, "userID", v.userID) || !Enum(*j, "msgType", v.msgType) ||
      !TextOf(*j, "userImage", v.userImage) || !Int(*j, "titleIndex", v.titleIndex) ||
      !TextOf(*j, "name", v.name) || !TextOf(*j, "message", v.message) ||
      !TextOf(*j, "messageImage", v.messageImage) || !TextOf(*j, "userGuildName", v.userGuildName) ||
      !Int(*j, "GameTimeTicks", v.GameTimeTicks))
    return std::nullopt;
  return v;
}

std::optional<Data_NoticeChannel> ReadNoticeChannel(std::string_view text) {
  const auto j = Object(text);
  Data_NoticeChannel v;
  if (!j || !Enum(*j, "type", v.type) || !Int(*j, "getType", v.getType) || !Int(*j, "userID", v.userID) ||
      !TextOf(*j, "userNickName", v.userNickName) || !TextOf(*j, "itemData", v.itemData))
    return std::nullopt;
  return v;
}

}  // namespace halvane::ChatBodies
