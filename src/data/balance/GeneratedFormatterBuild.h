#pragma once

// Included only by the GeneratedFormatters*.cpp files: the builder's definition and the macros
// that instantiate it for their share of the table's types.

#include "data/balance/GeneratedFormatters.h"
#include "data/balance/MSPBase.h"
#include "data/serialization/FormatterResolver.h"

namespace halvane::generated {

// Every type of the table can be absent on the wire (nil), as the reference types they stand
// for could be null.
template <class T>
std::unique_ptr<serialization::IFormatter> MakeFormatter() {
  return std::make_unique<serialization::TypedFormatter<T, true>>();
}

}  // namespace halvane::generated

// Used inside namespace halvane::generated.
#define HALVANE_GENERATED_FORMATTER(...) \
  template std::unique_ptr<serialization::IFormatter> MakeFormatter<__VA_ARGS__>();
// A schema's record and its dictionary from row key to record.
#define HALVANE_GENERATED_SCHEMA_FORMATTERS(name) \
  HALVANE_GENERATED_FORMATTER(MSP_##name)         \
  HALVANE_GENERATED_FORMATTER(SchemaDictionary<MSP_##name>)
