#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "common/GameUtilsLog.h"
#include "platform/JsonNumbers.h"

namespace halvane {

// Bare JSON arrays through readers and writers that only take objects: the array travels as the
// single member "array" of a wrapper object.
class JsonHelper {
 public:
  template <class T>
  struct Wrapper {
    std::vector<T> array;
  };

  // The elements of a JSON array text; none (with the failure logged) when the text is not a
  // JSON array of T.
  template <class T>
  static std::optional<std::vector<T>> getJsonArray(std::string_view json) {
    try {
      std::string wrapped = "{ \"array\": ";
      wrapped.append(json).append("}");
      const nlohmann::json doc = nlohmann::json::parse(wrapped);
      const auto& array = doc.at("array");
      if (!array.is_array()) throw std::invalid_argument("JsonHelper: not a JSON array");
      // Whole numbers are range-checked: a cast of 1e20 to int would be undefined.
      if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        return platform::JsonIntegers<T>(array);
      } else {
        return array.get<std::vector<T>>();
      }
    } catch (const std::exception& e) {
      GameUtils::LogException(e);
      return std::nullopt;
    }
  }

  // {"array":[...]}
  template <class T>
  static std::string arrayToJson(const std::vector<T>& array) {
    nlohmann::json doc = nlohmann::json::object();
    doc["array"] = array;
    return doc.dump();
  }
};

}  // namespace halvane
