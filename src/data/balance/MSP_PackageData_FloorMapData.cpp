/*
 * Builds a dictionary from room name to minimap kind for one floor, walking the rooms in their
 * stored order to keep it.
 */
#include "data/balance/MSP_PackageData_FloorMapData.h"

namespace halvane {

MiniMapViews MSP_PackageData_FloorMapData::GetMiniMapViews() const {
  MiniMapViews views;
  if (!data) return views;
  views.reserve(data->size());
  for (const auto& [roomName, room] : *data) {
    views.insert_or_assign(roomName,
                           room ? room->GetMiniMapView() : MSP_TileDataSet::MSP_Enum_MiniMapView::None);
  }
  return views;
}

}  // namespace halvane
