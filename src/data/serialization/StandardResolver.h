#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

#include "data/serialization/FormatterResolver.h"

namespace halvane::serialization {

// The formatters of the wire's own kinds: booleans, integers, floating-point numbers, texts
// (std::string, and base::Text with its null), date-times and byte arrays. It sits behind the
// game's generated resolver, which answers every record and container type of the game; a
// container or record type is never answered here.
class StandardResolver final : public IFormatterResolver {
 public:
  static const StandardResolver& Instance();

  const IFormatter* GetFormatter(std::type_index type) const override;
  using IFormatterResolver::GetFormatter;

 private:
  StandardResolver();
  std::unordered_map<std::type_index, std::unique_ptr<IFormatter>> formatters_;
};

}  // namespace halvane::serialization
