/*
 * Turns the handshake records and the negotiate answer of a hub connection into JSON text and
 * back. Handshake text ends in RecordSeparator: a receiver looks for it with FindRecordEnd, then
 * passes the record to the matching parse function, which takes it with or without that byte.
 * Malformed input comes back as a reason in the result's error rather than as an exception. The
 * functions work on their arguments alone and share no state.
 */
#include "platform/hub/HubHandshake.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace platform::hub {

namespace {

using nlohmann::json;

// Bytes that are not valid UTF-8 become the replacement character; the library's default handler
// would throw on them. Control characters are escaped, so a 0x1E inside a string never looks like
// the end of a record.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

// Parses a JSON object; nullopt for anything else, never an exception.
std::optional<json> ParseObject(std::string_view text) {
  json j = json::parse(text.begin(), text.end(), nullptr, false);
  // With exceptions off, a syntax error yields a discarded value. Valid JSON such as [] or 5 is
  // turned away here too, so callers can use find on the result.
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

std::string_view WithoutSeparator(std::string_view record) {
  if (!record.empty() && static_cast<uint8_t>(record.back()) == RecordSeparator) record.remove_suffix(1);
  return record;
}

}  // namespace

std::string WriteHandshakeRequest(std::string_view protocol, int version) {
  std::string out = Dump(json{{"protocol", protocol}, {"version", version}});
  out.push_back(static_cast<char>(RecordSeparator));
  return out;
}

std::string WriteHandshakeResponse(const std::optional<std::string>& error) {
  std::string out = error ? Dump(json{{"error", *error}}) : std::string("{}");
  out.push_back(static_cast<char>(RecordSeparator));
  return out;
}

std::optional<size_t> FindRecordEnd(std::span<const uint8_t> bytes) {
  const auto it = std::find(bytes.begin(), bytes.end(), RecordSeparator);
  if (it == bytes.end()) return std::nullopt;
  return static_cast<size_t>(it - bytes.begin());
}

HandshakeRequestResult ParseHandshakeRequest(std::string_view text) {
  const auto j = ParseObject(WithoutSeparator(text));
  if (!j) return {std::nullopt, "the handshake is not a JSON object"};
  const auto protocol = j->find("protocol");
  if (protocol == j->end() || !protocol->is_string())
    return {std::nullopt, "the handshake names no protocol"};
  const auto version = j->find("version");
  if (version == j->end() || !version->is_number_integer())
    return {std::nullopt, "the handshake gives no protocol version"};
  const auto v = version->get<int64_t>();
  // Checked while still 64 bits wide: narrowed first, 4294967297 would pass as version 1.
  if (v < 0 || v > 1000000) return {std::nullopt, "the handshake's protocol version is out of range"};
  return {HandshakeRequest{protocol->get<std::string>(), static_cast<int>(v)}, {}};
}

HandshakeResponseResult ParseHandshakeResponse(std::string_view text) {
  const auto j = ParseObject(WithoutSeparator(text));
  if (!j) return {false, "the handshake answer is not a JSON object"};
  const auto error = j->find("error");
  // A null error counts as success, while an empty string is still a failure, so ok decides and
  // not the text.
  if (error != j->end() && !error->is_null()) {
    return {false, error->is_string() ? error->get<std::string>() : Dump(*error)};
  }
  return {true, {}};
}

bool NegotiateResponse::OffersBinaryWebSockets() const {
  for (const auto& t : availableTransports) {
    if (t.transport != "WebSockets") continue;
    if (std::find(t.transferFormats.begin(), t.transferFormats.end(), "Binary") != t.transferFormats.end())
      return true;
  }
  return false;
}

NegotiateParse ParseNegotiateResponse(std::string_view text) {
  const auto j = ParseObject(text);
  if (!j) return {std::nullopt, "the negotiate answer is not a JSON object"};
  NegotiateResponse r;
  auto text_of = [&](const char* key) -> std::optional<std::string> {
    const auto it = j->find(key);
    if (it == j->end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
  };
  // The order of the cases matters: an error ends the parse before a url is looked at, and a url
  // before any token is required. A server's error is a readable answer, so it travels in the
  // response and the outer error stays empty.
  if (auto error = j->find("error"); error != j->end() && !error->is_null()) {
    r.error = error->is_string() ? error->get<std::string>() : Dump(*error);
    return {r, {}};
  }
  r.url = text_of("url");
  r.accessToken = text_of("accessToken");
  if (r.url) return {r, {}};
  if (const auto v = j->find("negotiateVersion"); v != j->end()) {
    if (!v->is_number_integer()) return {std::nullopt, "negotiateVersion is not an integer"};
    // A missing version stays 0, which makes IdForConnect pick connectionId. Clamping keeps the
    // value within int: -3 becomes 0 and 5000 becomes 1000.
    r.negotiateVersion = static_cast<int>(std::clamp<int64_t>(v->get<int64_t>(), 0, 1000));
  }
  r.connectionId = text_of("connectionId").value_or("");
  r.connectionToken = text_of("connectionToken").value_or("");
  if (r.IdForConnect().empty()) return {std::nullopt, "the negotiate answer holds no connection token"};
  if (const auto list = j->find("availableTransports"); list != j->end()) {
    if (!list->is_array()) return {std::nullopt, "availableTransports is not a list"};
    for (const auto& t : *list) {
      if (!t.is_object()) continue;
      AvailableTransport at;
      // An entry with no usable name is kept with an empty transport, which matches nothing in
      // OffersBinaryWebSockets.
      if (const auto name = t.find("transport"); name != t.end() && name->is_string())
        at.transport = name->get<std::string>();
      if (const auto formats = t.find("transferFormats"); formats != t.end() && formats->is_array())
        for (const auto& f : *formats)
          if (f.is_string()) at.transferFormats.push_back(f.get<std::string>());
      r.availableTransports.push_back(std::move(at));
    }
  }
  return {r, {}};
}

std::string WriteNegotiateResponse(const NegotiateResponse& r) {
  json j = json::object();
  if (r.error) {
    j["error"] = *r.error;
    return Dump(j);
  }
  if (r.url) {
    j["url"] = *r.url;
    if (r.accessToken) j["accessToken"] = *r.accessToken;
    return Dump(j);
  }
  j["negotiateVersion"] = r.negotiateVersion;
  j["connectionId"] = r.connectionId;
  if (r.negotiateVersion >= 1) j["connectionToken"] = r.connectionToken;
  json transports = json::array();
  for (const auto& t : r.availableTransports)
    transports.push_back(json{{"transport", t.transport}, {"transferFormats", t.transferFormats}});
  j["availableTransports"] = transports;
  return Dump(j);
}

}  // namespace platform::hub
