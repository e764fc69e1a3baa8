/*
 * Turns the protocol catalogue into two lookup tables, request type to protocol and the set of
 * force-block ids, and answers queries from them. Each table is built on first use and stays
 * unchanged afterwards.
 */
#include "net/NetworkDefine.h"

#include "hub/OutGameProtocol.h"
#include "net/ProtocolBodies.h"

namespace halvane {

const std::unordered_map<std::type_index, NetworkDefine::Protocol>& NetworkDefine::ProtocolRequestTypeMap() {
  // Every body class is named "REQ_" + the protocol's name, the hub's own ones included.
  static const std::unordered_map<std::type_index, Protocol> map = [] {
    std::unordered_map<std::type_index, Protocol> m;
// OutGame_Hero_LevelUp, for example, maps typeid(REQ_OutGame_Hero_LevelUp) to
// Protocol::OutGame_Hero_LevelUp. A catalogue entry without its body class does not compile.
#define HALVANE_PROTOCOL_TYPE_(id, name, forceBlock) m.emplace(typeid(REQ_##name), Protocol::name);
    HALVANE_PROTOCOLS(HALVANE_PROTOCOL_TYPE_)
#undef HALVANE_PROTOCOL_TYPE_
    return m;
  }();
  return map;
}

const std::unordered_set<int32_t>& NetworkDefine::ProtocolForceBlockSet() {
  static const std::unordered_set<int32_t> set = [] {
    std::unordered_set<int32_t> s;
    for (const ProtocolEntry& entry : ProtocolCatalogue)
      if (entry.forceBlock) s.insert(entry.id());
    return s;
  }();
  return set;
}

bool NetworkDefine::IsForceBlock(Protocol protocol) {
  return ProtocolForceBlockSet().contains(static_cast<int32_t>(protocol));
}

// The leading :: picks the namespace's function; without it the member would call itself.
std::string_view NetworkDefine::ProtocolName(int32_t id) { return ::halvane::ProtocolName(id); }

std::optional<NetworkDefine::Protocol> NetworkDefine::FindProtocol(int32_t id) {
  return ::halvane::FindProtocol(id);
}

std::optional<NetworkDefine::Protocol> NetworkDefine::ProtocolOf(std::type_index requestType) {
  const auto& map = ProtocolRequestTypeMap();
  const auto it = map.find(requestType);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace halvane
