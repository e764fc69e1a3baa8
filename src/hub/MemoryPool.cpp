/*
 * Keeps three separate static maps, one per value type, shared by the whole program. A key set as
 * an int is unknown to the float and string calls, and one key may hold a value in each map.
 */
#include "hub/MemoryPool.h"

#include <utility>

namespace halvane {

namespace {
template <class Map, class V>
V Read(const Map& map, std::string_view key, V defValue) {
  // Uses find, not operator[], so reading a missing key adds nothing: GetInt("a", 7) on an empty
  // register returns 7 and ContainsKeyInt("a") stays false.
  const auto it = map.find(std::string(key));
  return it == map.end() ? std::move(defValue) : it->second;
}
}  // namespace

void MemoryPool::Register() {
  intPool = {};
  floatPool = {};
  stringPool = {};
}

// The last write wins: setting 1 and then 2 under one key reads back 2.
void MemoryPool::SetInt(std::string_view key, int32_t value) {
  intPool.insert_or_assign(std::string(key), value);
}
void MemoryPool::SetFloat(std::string_view key, float value) {
  floatPool.insert_or_assign(std::string(key), value);
}
void MemoryPool::SetString(std::string_view key, std::string value) {
  stringPool.insert_or_assign(std::string(key), std::move(value));
}

int32_t MemoryPool::GetInt(std::string_view key, int32_t defValue) { return Read(intPool, key, defValue); }
float MemoryPool::GetFloat(std::string_view key, float defValue) { return Read(floatPool, key, defValue); }
std::string MemoryPool::GetString(std::string_view key, std::string defValue) {
  return Read(stringPool, key, std::move(defValue));
}

bool MemoryPool::ContainsKeyInt(std::string_view key) { return intPool.contains(std::string(key)); }
bool MemoryPool::ContainsKeyFloat(std::string_view key) { return floatPool.contains(std::string(key)); }
bool MemoryPool::ContainsKeyString(std::string_view key) { return stringPool.contains(std::string(key)); }

}  // namespace halvane
