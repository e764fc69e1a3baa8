#include "data/serialization/StandardResolver.h"

#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "base/Nullable.h"

namespace halvane::serialization {

namespace {
template <class T, bool AbsentAsNil = false>
void Add(std::unordered_map<std::type_index, std::unique_ptr<IFormatter>>& map) {
  map.emplace(std::type_index(typeid(T)), std::make_unique<TypedFormatter<T, AbsentAsNil>>());
}
}  // namespace

StandardResolver::StandardResolver() {
  Add<bool>(formatters_);
  Add<int32_t>(formatters_);
  Add<int64_t>(formatters_);
  Add<uint8_t>(formatters_);
  Add<uint16_t>(formatters_);
  Add<uint32_t>(formatters_);
  Add<uint64_t>(formatters_);
  Add<float>(formatters_);
  Add<double>(formatters_);
  Add<base::DateTime>(formatters_);
  Add<base::Text>(formatters_);  // its own null is nil
  // A text or byte array that is absent is nil, as a null reference of the original was.
  Add<std::string, true>(formatters_);
  Add<std::vector<uint8_t>, true>(formatters_);
}

const StandardResolver& StandardResolver::Instance() {
  static const StandardResolver resolver;
  return resolver;
}

const IFormatter* StandardResolver::GetFormatter(std::type_index type) const {
  auto it = formatters_.find(type);
  return it == formatters_.end() ? nullptr : it->second.get();
}

}  // namespace halvane::serialization
