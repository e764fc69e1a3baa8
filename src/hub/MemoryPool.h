#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace halvane {

// A small static register of named values beside the object pool: whole numbers, decimals and
// texts by key. The stage's test start empties it; nothing in the game keeps values in it.
class MemoryPool {
 public:
  // Replaces the three registers with empty ones.
  static void Register();

  static void SetInt(std::string_view key, int32_t value);
  static void SetFloat(std::string_view key, float value);
  static void SetString(std::string_view key, std::string value);
  static int32_t GetInt(std::string_view key, int32_t defValue);
  static float GetFloat(std::string_view key, float defValue);
  static std::string GetString(std::string_view key, std::string defValue);
  static bool ContainsKeyInt(std::string_view key);
  static bool ContainsKeyFloat(std::string_view key);
  static bool ContainsKeyString(std::string_view key);

 private:
  template <class V>
  using Values = std::unordered_map<std::string, V>;
  static inline Values<int32_t> intPool;
  static inline Values<float> floatPool;
  static inline Values<std::string> stringPool;
};

}  // namespace halvane
