#pragma once

#include <optional>

#include "data/balance/MSPBase.h"

namespace halvane {

// The rows of one schema inside a package: row key to record, or none when the package
// carries nil there (kept apart from an empty map).
template <class T>
using PackageRows = std::optional<SchemaDictionary<T>>;

}  // namespace halvane
