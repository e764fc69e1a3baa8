#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "base/OrderedMap.h"
#include "base/Vector3.h"
#include "data/balance/MSP_TileDataSet.h"
#include "engine/Component.h"
#include "engine/Task.h"
#include "save/ZF_TileProperty_Type.h"
#include "world/maps/ZF_TilerProperty_Parameter.h"

namespace engine {
class SpriteRenderer;
class Tilemap;
}  // namespace engine

namespace halvane {

// The room-wide values of a room record on its tile map: background, exit directions, theme.
class TileMapProperty_Component final : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> BG;
  ZF_TileMapProperty_Direction direction = ZF_TileMapProperty_Direction::Right;
  int32_t theme = 0;
  // The room record applied to the tile map (its grid and cell size size the room collider).
  RecordPtr<MSP_TileDataSet> tileDataSet;
};

// The kind and text parameters of a tile object, converted to and from its tile record, and the
// dressing of the tile object from them once a room is applied.
class TileProperty_Component final : public engine::Component {
 public:
  using ParamDict = base::OrderedMap<ZF_TilerProperty_Parameter, std::string>;

  RecordPtr<MSP_TileProperty> TileProperty;
  RecordPtr<MSP_Tile> MspTile;
  int32_t GridX = 0, GridY = 0;
  ZF_TileProperty_Type Type = ZF_TileProperty_Type::None;
  std::optional<ParamDict> Parameters;
  TileBytes BytesData;

  static constexpr std::string_view DecorationPath = "Ingame_Object/01_Resources/";

  void Start() override;

  // The parameter's text; null when absent.
  const std::string* GetPropertyData(ZF_TilerProperty_Parameter key) const;
  ParamDict& GetDictionary();
  void SetDictionary(const ParamDict& other);

  void BuildToData();
  // The JSON set-up of the object's wave manager under its key, then BuildToData; without a
  // wave manager the key is left as it is.
  void BuildToData_Map_Object_MobSpawnWaveManager();
  void ApplyToComponent(engine::Tilemap* tilemap);
  // Dresses the tile object; finishes at once except for decorations, which wait for their
  // template.
  engine::Task<void> UpdateTileObject(engine::Tilemap* tilemap);
  engine::Task<void> UpdateTileObject();

  // ---- reading helpers of every tile object class ----
  // Absent: false, `out` untouched. Present and converting: true. Present but not converting:
  // an error line naming the tile, the key and the text, and `out` keeps its default.
  static bool ReadInt(const ParamDict& d, ZF_TilerProperty_Parameter key, int32_t& out,
                      std::string_view tile);
  static bool ReadFloat(const ParamDict& d, ZF_TilerProperty_Parameter key, float& out,
                        std::string_view tile);
  static bool ReadVector3(const ParamDict& d, ZF_TilerProperty_Parameter key, base::Vector3& out,
                          std::string_view tile);
  // Comma-separated pieces, as text ("a,b" or "[a,b]").
  static bool ReadList(const ParamDict& d, ZF_TilerProperty_Parameter key, std::vector<std::string>& out);
  static bool ReadBracketIntList(const ParamDict& d, ZF_TilerProperty_Parameter key,
                                 std::vector<int32_t>& out, std::string_view tile);
  static std::vector<std::string> Split(std::string_view text, char separator);

 private:
  engine::Ref<engine::GameObject> decoration_;
  int32_t decorationGeneration_ = 0;
  engine::Task<void> LoadDecoration(std::string name);
};

// Utilities of the map tool.
struct Defines {
  static base::Vector3 toVector3(std::string_view text);
  static inline const base::Color SelectColor{0.7764706f, 0.38431373f, 0.38431373f, 1};
  static inline const base::Color BaseColor{0.38431373f, 0.81960785f, 0.79607844f, 1};
};

}  // namespace halvane
