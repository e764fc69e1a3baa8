#pragma once

#include <nlohmann/json.hpp>

#include <cmath>
#include <concepts>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform {

// Whole numbers read from outside JSON (balance texts, content files). nlohmann's get<int>
// converts a float such as 1e20 to int with a cast whose result is undefined; these accept an
// integer, or a float with no fraction, that fits T, and throw std::out_of_range for anything
// else, so the caller's failure path runs instead.
template <std::integral T>
T JsonInteger(const nlohmann::json& j) {
  if (j.is_number_unsigned()) {
    const auto v = j.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<T>::max())) return static_cast<T>(v);
  } else if (j.is_number_integer()) {
    const auto v = j.get<int64_t>();
    if (std::in_range<T>(v)) return static_cast<T>(v);
  } else if (j.is_number_float()) {
    const double v = j.get<double>();
    // The bounds as doubles: min is exact (a power of two), max + 1 is too.
    const double below = static_cast<double>(std::numeric_limits<T>::min());
    const double above = static_cast<double>(std::numeric_limits<T>::max()) + 1.0;
    if (std::isfinite(v) && v == std::trunc(v) && v >= below && v < above) return static_cast<T>(v);
  } else {
    throw std::out_of_range("not a number: " + j.dump());
  }
  throw std::out_of_range("not a whole number in range: " + j.dump());
}

// A JSON array of whole numbers, each as JsonInteger reads it.
template <std::integral T>
std::vector<T> JsonIntegers(const nlohmann::json& j) {
  if (!j.is_array()) throw std::out_of_range("not a list of numbers: " + j.dump());
  std::vector<T> out;
  out.reserve(j.size());
  for (const nlohmann::json& element : j) out.push_back(JsonInteger<T>(element));
  return out;
}

}  // namespace platform
