#pragma once

// The game's own resolver: the formatters of every balance record and of the containers the
// records hold, looked up by type at run time. It is the first resolver of the chain the
// balance store registers (MSPManager::Initialize); whatever it does not answer falls through
// to the standard resolver behind it.

#include <cstddef>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "data/serialization/FormatterResolver.h"

namespace halvane {

// The table from type to formatter, built once: IndexOf gives a type's place in it, GetFormatter
// builds a new formatter object for a type of the table (nothing for any other type).
class GeneratedResolverGetFormatterHelper {
 public:
  static int IndexOf(std::type_index type);
  static std::unique_ptr<serialization::IFormatter> GetFormatter(std::type_index type);
  // Every type of the table, by index.
  static std::vector<std::type_index> Types();
};

// One formatter per type, built on the first request for the type and kept for the process, so
// every later request gets the same object; a type outside the table stays answered by nothing.
class GeneratedResolver final : public serialization::IFormatterResolver {
 public:
  static const GeneratedResolver& Instance();

  const serialization::IFormatter* GetFormatter(std::type_index type) const override;
  using IFormatterResolver::GetFormatter;

 private:
  GeneratedResolver() = default;
  mutable std::unordered_map<std::type_index, std::unique_ptr<serialization::IFormatter>> slots_;
};

}  // namespace halvane
