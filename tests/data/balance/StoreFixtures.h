#pragma once

// What the balance store's tests share: rows and payloads, a counting asset loader and
// a cipher with the tests' own key.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/balance/LocalCopyCipher.h"
#include "data/balance/MSPBase.h"
#include "data/balance/TextAssetLoader.h"
#include "data/serialization/Serializer.h"

namespace halvane::testing {

inline constexpr std::string_view kTestPass = "HalvaneTestPass0123456789abcdefghijklmnopqrs";
inline const std::vector<uint8_t> kTestSalt = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
inline const std::vector<uint8_t> kTestIv = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};

inline LocalCopyCipher TestCipher() { return LocalCopyCipher(kTestPass, kTestSalt, kTestIv); }

template <class T>
RecordPtr<T> Row(std::string key) {
  auto row = std::make_shared<T>();
  row->Key = key;
  return row;
}

template <class T>
SchemaDictionary<T> Rows(const std::vector<std::string>& keys) {
  SchemaDictionary<T> rows;
  for (const std::string& key : keys) rows.emplace(key, Row<T>(key));
  return rows;
}

template <class T>
std::vector<uint8_t> Payload(const std::vector<std::string>& keys) {
  return serialization::EncodeSchema(Rows<T>(keys));
}

// Row keys in dictionary order.
template <class Map>
std::vector<std::string> KeysOf(const Map& rows) {
  std::vector<std::string> keys;
  for (const auto& [key, row] : rows) keys.push_back(key);
  return keys;
}

// Assets held in memory; counts every load by path, found or not.
class CountingLoader final : public TextAssetLoader {
 public:
  std::optional<std::vector<uint8_t>> Load(std::string_view path) override {
    ++loads[std::string(path)];
    auto it = assets.find(std::string(path));
    if (it == assets.end()) return std::nullopt;
    return it->second;
  }
  int TotalLoads() const {
    int total = 0;
    for (const auto& [path, count] : loads) total += count;
    return total;
  }

  std::map<std::string, std::vector<uint8_t>> assets;
  std::map<std::string, int> loads;
};

}  // namespace halvane::testing
