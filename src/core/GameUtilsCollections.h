#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Nullable.h"

// Small list helpers, ids and the start-up counter shared by the game.
namespace halvane::GameUtils {

// Appends list2 to list1 in order and returns list1 itself.
template <class T>
std::vector<T>& SumList(std::vector<T>& list1, const std::vector<T>& list2) {
  list1.reserve(list1.size() + list2.size());
  list1.insert(list1.end(), list2.begin(), list2.end());
  return list1;
}

// One new list of the elements of all inner lists, in order.
template <class T>
std::vector<T> SumList(const std::vector<std::vector<T>>& lists) {
  std::vector<T> out;
  for (const auto& list : lists) out.insert(out.end(), list.begin(), list.end());
  return out;
}

// Each number as the enumeration value with that number; a null list gives an empty one.
template <class E>
std::vector<E> ToListType(const base::List<int32_t>& list) {
  std::vector<E> out;
  for (int32_t v : base::Items(list)) out.push_back(static_cast<E>(v));
  return out;
}

// A new random 128-bit id as 32 lower-case hexadecimal digits without hyphens.
std::string GenerateUniqueID();

// The number of recorded start-ups, kept in the preferences store ("GameStartUpCount"; absent is
// 0), and the step that records one more.
int32_t GetGameStartUpCount();
void AddGameStartUpCount();

}  // namespace halvane::GameUtils
