#include "net/NetworkDefine.h"

#include <array>

#include "hub/OutGameProtocol.h"
#include "net/ProtocolBodies.h"

namespace halvane {

namespace {

struct CatalogueEntry {
  int32_t id;
  std::string_view name;
  bool forceBlock;
};

#define HALVANE_PROTOCOL_ENTRY_(id, name, forceBlock) CatalogueEntry{id, #name, forceBlock},
constexpr std::array Catalogue{HALVANE_PROTOCOLS(HALVANE_PROTOCOL_ENTRY_)};
#undef HALVANE_PROTOCOL_ENTRY_
static_assert(Catalogue.size() == NetworkDefine::ProtocolCount);

const CatalogueEntry* Find(int32_t id) {
  for (const CatalogueEntry& entry : Catalogue)
    if (entry.id == id) return &entry;
  return nullptr;
}

}  // namespace

const std::unordered_map<std::type_index, NetworkDefine::Protocol>& NetworkDefine::ProtocolRequestTypeMap() {
  // Every body class is named "REQ_" + the protocol's name, the hub's own ones included.
  static const std::unordered_map<std::type_index, Protocol> map = [] {
    std::unordered_map<std::type_index, Protocol> m;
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
    for (const CatalogueEntry& entry : Catalogue)
      if (entry.forceBlock) s.insert(entry.id);
    return s;
  }();
  return set;
}

bool NetworkDefine::IsForceBlock(Protocol protocol) {
  return ProtocolForceBlockSet().contains(static_cast<int32_t>(protocol));
}

std::string_view NetworkDefine::ProtocolName(int32_t id) {
  const CatalogueEntry* entry = Find(id);
  return entry ? entry->name : std::string_view();
}

std::optional<NetworkDefine::Protocol> NetworkDefine::FindProtocol(int32_t id) {
  if (!Find(id)) return std::nullopt;
  return static_cast<Protocol>(id);
}

std::optional<NetworkDefine::Protocol> NetworkDefine::ProtocolOf(std::type_index requestType) {
  const auto& map = ProtocolRequestTypeMap();
  const auto it = map.find(requestType);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

}  // namespace halvane
