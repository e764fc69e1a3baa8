#pragma once

#include <tsl/ordered_map.h>

#include <string>
#include <utility>

namespace base {

// The game's dictionaries enumerate in insertion order and a replace keeps the entry's place:
// payload order decides stat indexes and write-back order. Erase keeps the order of the rest
// (tsl's erase is order-preserving, unlike unordered_erase).
template <class Key, class T, class Hash = std::hash<Key>, class KeyEqual = std::equal_to<Key>>
using OrderedMap = tsl::ordered_map<Key, T, Hash, KeyEqual>;

// Insert or replace by key; a replaced entry stays where it was.
template <class Map, class K, class V>
void InsertOrReplace(Map& map, K&& key, V&& value) {
  map.insert_or_assign(std::forward<K>(key), std::forward<V>(value));
}

}  // namespace base
