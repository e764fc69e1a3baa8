#pragma once

#include <stdexcept>
#include <vector>

#include "base/OrderedMap.h"

namespace halvane {

// A dictionary keyed by two keys: an insertion-ordered map from K1 to an insertion-ordered map
// from K2 to V, with every ordinary operation of the outer map plus the two-key ones. Inner maps
// are created on first write under their K1 and never removed by the two-key operations.
template <class K1, class K2, class V>
class MKDictionary : public base::OrderedMap<K1, base::OrderedMap<K2, V>> {
 public:
  using Inner = base::OrderedMap<K2, V>;
  using Outer = base::OrderedMap<K1, Inner>;
  using Outer::Outer;

  // The value under both keys; std::out_of_range when either key is missing.
  const V& Get(const K1& key1, const K2& key2) const {
    auto outer = this->find(key1);
    if (outer == this->end()) throw std::out_of_range("MKDictionary: key1 not found");
    auto inner = outer->second.find(key2);
    if (inner == outer->second.end()) throw std::out_of_range("MKDictionary: key2 not found");
    return inner->second;
  }
  // The value under both keys, or null.
  const V* TryGet(const K1& key1, const K2& key2) const {
    auto outer = this->find(key1);
    if (outer == this->end()) return nullptr;
    auto inner = outer->second.find(key2);
    return inner == outer->second.end() ? nullptr : &inner->second;
  }
  // Sets or replaces the value under both keys (an existing value is replaced, not rejected).
  void Set(const K1& key1, const K2& key2, V value) {
    (*this)[key1].insert_or_assign(key2, std::move(value));
  }
  void Add(const K1& key1, const K2& key2, V value) { Set(key1, key2, std::move(value)); }

  bool ContainsKey(const K1& key1, const K2& key2) const { return TryGet(key1, key2) != nullptr; }

  // Every value: the inner maps in the outer order, each one's values in its order.
  std::vector<V> Values() const {
    std::vector<V> out;
    for (const auto& [k1, inner] : *this) {
      for (const auto& [k2, v] : inner) out.push_back(v);
    }
    return out;
  }
};

}  // namespace halvane
