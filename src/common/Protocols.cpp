/*
 * Looks up catalogue entries by id; the name and enum lookups turn a null entry into their own
 * empty result.
 */
#include "common/Protocols.h"

namespace halvane {

const ProtocolEntry* FindProtocolEntry(int32_t id) {
  // The catalogue is not sorted by id (20003 precedes 1003), so a binary search would fail.
  for (const ProtocolEntry& entry : ProtocolCatalogue)
    if (entry.id() == id) return &entry;
  return nullptr;
}

std::string_view ProtocolName(int32_t id) {
  const ProtocolEntry* entry = FindProtocolEntry(id);
  return entry ? entry->name : std::string_view();
}

std::optional<Protocol> FindProtocol(int32_t id) {
  const ProtocolEntry* entry = FindProtocolEntry(id);
  if (!entry) return std::nullopt;
  return entry->protocol;
}

}  // namespace halvane
