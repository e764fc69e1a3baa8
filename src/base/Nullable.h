#pragma once

#include <optional>
#include <string>
#include <vector>

namespace base {

// A text or list that can be null. The wire and JSON keep null apart from empty; readers that
// treat null as "none" use Str()/Items(), which give the empty value for null.
using Text = std::optional<std::string>;

template <class T>
using List = std::optional<std::vector<T>>;

inline const std::string& Str(const Text& text) {
  static const std::string empty;
  return text ? *text : empty;
}

template <class T>
const std::vector<T>& Items(const List<T>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

inline bool IsNullOrEmpty(const Text& text) { return !text || text->empty(); }

}  // namespace base
