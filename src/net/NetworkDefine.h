#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>

#include "common/MemberEnum.h"
#include "common/Protocols.h"

namespace halvane {

// The client's view of the protocol catalogue (common/Protocols.h): the body type of each
// protocol, the in-flight guard's set and the answer codes; never instantiated.
class NetworkDefine {
 public:
  NetworkDefine() = delete;

  using Protocol = ::halvane::Protocol;

  // What an answer says. Only Success lets a caller change state.
  HALVANE_MEMBER_ENUM(ResponseCode, None = 0, Success = 1, Fail = 2, ConnectionFail = 3,
                      DuplicatedRequest = 4)
  // The overlay a request asks for while it waits.
  HALVANE_MEMBER_ENUM(LoadingType, None = 0, Semi = 1, Semi_TouchBlocked = 2, Full = 3)

  static constexpr size_t ProtocolCount = ::halvane::ProtocolCount;

  // Request body type to protocol id, one entry per protocol, keyed by "REQ_" + its name.
  static const std::unordered_map<std::type_index, Protocol>& ProtocolRequestTypeMap();
  // The protocols that may not be in flight twice at once.
  static const std::unordered_set<int32_t>& ProtocolForceBlockSet();

  static bool IsForceBlock(Protocol protocol);
  // The catalogue name ("OutGame_Hero_LevelUp"); empty for an id not in the catalogue.
  static std::string_view ProtocolName(int32_t id);
  static std::optional<Protocol> FindProtocol(int32_t id);
  // The protocol of a request body type, when it is one.
  static std::optional<Protocol> ProtocolOf(std::type_index requestType);
};

}  // namespace halvane
