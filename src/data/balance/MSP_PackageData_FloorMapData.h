#pragma once

#include <optional>
#include <string>

#include "base/Nullable.h"
#include "base/OrderedMap.h"
#include "data/balance/MSPBase.h"
#include "data/balance/MSP_TileDataSet.h"
#include "data/balance/WireRecord.h"
#include "data/serialization/StringGrid.h"

namespace halvane {

using FloorRooms = std::optional<base::OrderedMap<std::string, RecordPtr<MSP_TileDataSet>>>;
using MinimapRoomGrid = std::optional<serialization::StringGrid>;
using MiniMapViews = base::OrderedMap<std::string, MSP_TileDataSet::MSP_Enum_MiniMapView>;

// The floor record: one floor's rooms by room name, the room it starts in and the room layout
// the minimap and the route choice draw. The stage flow uses it as fetched; it brings no rows
// into the balance store. The map tool writes the same bytes as a file.
struct MSP_PackageData_FloorMapData {
#define MSP_PackageData_FloorMapData_WIRE(X) \
  X(base::Text, floorBG, {})                 \
  X(FloorRooms, data, {})                    \
  X(base::Text, firstRoomKey, {})            \
  X(MinimapRoomGrid, minimapRoom, {})
  HALVANE_WIRE_RECORD(MSP_PackageData_FloorMapData_WIRE)
#undef MSP_PackageData_FloorMapData_WIRE

  // The minimap kind of every room in room order; a new dictionary on every call. A floor
  // without rooms (or without a room map at all) gives an empty one, and a room entry that is
  // nil shows as None.
  MiniMapViews GetMiniMapViews() const;
};

}  // namespace halvane
