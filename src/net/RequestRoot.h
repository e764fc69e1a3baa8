#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "base/Nullable.h"
#include "net/NetworkDefine.h"
#include "platform/hub/HubValue.h"
#include "save/SaveJson.h"

namespace halvane {

// The request envelope: the protocol id, the body as JSON text, a new id per envelope (the
// server applies an id once, so a retry of the same envelope is never carried out twice) and,
// in the debug build, who sent it from where.
class RequestRoot {
 public:
  int32_t ProtocolType = 0;
  base::Text JSONProtocol;
  base::Text RequestGUID;
  base::Text DebuggingText;

  // Wraps a filled body, looked up by the type the caller names (not the object's run-time
  // type). A type that is not a request body of the catalogue is logged and gives no envelope.
  template <class T>
  static std::optional<RequestRoot> GetRequestRoot(const T& request) {
    const std::optional<NetworkDefine::Protocol> protocol = NetworkDefine::ProtocolOf(typeid(T));
    if (!protocol) {
      RefuseRequestType(typeid(T));
      return std::nullopt;
    }
    RequestRoot root = NewEnvelope(*protocol);
    root.JSONProtocol = SaveJson::Serialize(request);
    return root;
  }

  // What the debug build sends as DebuggingText: the system user and the current stack.
  static std::string MakeDebuggingText();
  // "REQ_StartLoader_AllInOne" for a type of the game, the demangled name otherwise.
  static std::string TypeName(const std::type_info& type);

 private:
  static void RefuseRequestType(const std::type_info& type);
  static RequestRoot NewEnvelope(NetworkDefine::Protocol protocol);
};

// The response envelope: the code, the body as JSON text (none when the server sent no body),
// the server's error text, its processing time and its clock, both in ticks of 100 ns.
class ResponseRoot {
 public:
  int32_t rCode = 0;
  base::Text JSONProtocol;
  base::Text Error;
  int64_t RunTime = 0;
  int64_t ServerTime = 0;
};

}  // namespace halvane

// On the hub both envelopes are MessagePack maps keyed by field name; a null text is nil.
// Readers take the fields in any order and step over names they do not know.
template <>
struct platform::hub::HubValue<halvane::RequestRoot> {
  static void Write(msgpack::Writer& w, const halvane::RequestRoot& v);
  static halvane::RequestRoot Read(msgpack::Reader& r);
};
template <>
struct platform::hub::HubValue<halvane::ResponseRoot> {
  static void Write(msgpack::Writer& w, const halvane::ResponseRoot& v);
  static halvane::ResponseRoot Read(msgpack::Reader& r);
};
