#pragma once

// The formatter objects of the generated resolver's table, one builder per table type. Building
// them instantiates the compile-time formatter of every record of the game; that work is spread
// over GeneratedFormatters*.cpp, a share of the types each, so that no single source file
// compiles all of them. The table itself only names the builders.

#include <memory>

#include "data/serialization/FormatterResolver.h"

namespace halvane {
struct MSPDictionarySet;
}

namespace halvane::generated {

template <class T>
std::unique_ptr<serialization::IFormatter> MakeFormatter();

// The set of all schemas reads and writes each of its fifty maps through the resolver's own
// formatter of that map, rather than compiling all fifty record layouts once more.
template <>
std::unique_ptr<serialization::IFormatter> MakeFormatter<MSPDictionarySet>();

}  // namespace halvane::generated
