/*
 * Looks up formatters by runtime type through an ordered list of resolvers, and runs type-erased
 * encoding and decoding that report exceptions as an empty result. Registration has to come before
 * the first lookup, which freezes the list.
 */
#include "data/serialization/FormatterResolver.h"

#include <utility>

namespace halvane::serialization {

bool CompositeResolver::Register(std::vector<const IFormatterResolver*> resolvers) {
  if (used_) return false;
  // Nulls go first because GetFormatter dereferences each entry; the new list then replaces the
  // old one whole.
  std::erase(resolvers, nullptr);
  resolvers_ = std::move(resolvers);
  return true;
}

const IFormatter* CompositeResolver::GetFormatter(std::type_index type) const {
  // Set before the search, so even a lookup that finds nothing closes registration.
  used_ = true;
  for (const IFormatterResolver* resolver : resolvers_) {
    if (const IFormatter* formatter = resolver->GetFormatter(type)) return formatter;
  }
  return nullptr;
}

CompositeResolver& DefaultResolver() {
  static CompositeResolver resolver;
  return resolver;
}

std::vector<uint8_t> EncodeWith(const IFormatter& formatter, const std::any& value,
                                std::string* error) noexcept {
  try {
    Writer writer;
    formatter.Serialize(writer, value);
    return writer.Take();
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  } catch (...) {
    if (error) *error = "encode failed";
  }
  // Reached only after an exception; on success the error text is left untouched.
  return {};
}

std::optional<std::any> DecodeWith(const IFormatter& formatter, std::span<const uint8_t> bytes,
                                   std::string* error) noexcept {
  try {
    Reader reader(bytes);
    return formatter.Deserialize(reader);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
  } catch (...) {
    if (error) *error = "decode failed";
  }
  return std::nullopt;
}

}  // namespace halvane::serialization
