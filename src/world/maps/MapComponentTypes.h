#pragma once

// The tile-object components a data template may name, with their fields, registered with the
// engine's component types once at start.
namespace halvane {

void RegisterMapComponentTypes();

}  // namespace halvane
