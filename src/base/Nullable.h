#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

// A text that can be null, as the original's strings can. The wire and JSON keep null apart
// from empty; readers that treat null as "none" just use it as a string, which gives "" for
// null. Comparison with a plain string is false for null.
class Text {
public:
  Text() = default;
  Text(std::nullopt_t) {}
  Text(std::string value) : value_(std::move(value)) {}
  Text(std::string_view value) : value_(std::string(value)) {}
  Text(const char* value) {
    if (value) value_ = std::string(value);
  }

  // Sets the text in place, reusing the room it holds: a decoder fills thousands of texts, and
  // building each in a temporary first would copy every character twice.
  void Assign(std::string_view value) {
    if (value_) {
      value_->assign(value.data(), value.size());
    } else {
      value_.emplace(value.data(), value.size());
    }
  }

  bool IsNull() const { return !value_.has_value(); }
  bool has_value() const { return value_.has_value(); }
  explicit operator bool() const { return value_.has_value(); }
  bool IsNullOrEmpty() const { return !value_ || value_->empty(); }

  const std::string& str() const { return value_ ? *value_ : Empty(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }
  const std::string& operator*() const { return str(); }
  const std::string* operator->() const { return &str(); }
  const char* c_str() const { return str().c_str(); }
  size_t size() const { return str().size(); }
  bool empty() const { return str().empty(); }

  bool operator==(const Text& o) const { return value_ == o.value_; }
  friend bool operator==(const Text& a, std::string_view b) { return a.value_ && *a.value_ == b; }
  friend bool operator==(const Text& a, const char* b) { return a == std::string_view(b); }

private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::optional<std::string> value_;
};

inline const std::string& Str(const Text& text) { return text.str(); }
inline bool IsNullOrEmpty(const Text& text) { return text.IsNullOrEmpty(); }

// A list that can be null; Items() gives the empty list for null.
template <class T>
using List = std::optional<std::vector<T>>;

template <class T>
const std::vector<T>& Items(const List<T>& list) {
  static const std::vector<T> empty;
  return list ? *list : empty;
}

}  // namespace base
