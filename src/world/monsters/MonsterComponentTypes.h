#pragma once

namespace halvane {

// The monster components tile-object templates written as data name (the spawners); known
// before content loads, beside the map components.
void RegisterMonsterComponentTypes();

}  // namespace halvane
