/*
 * Converts a tile object's kind and text parameters to and from its tile record, and dresses the
 * object from them. ApplyToComponent copies a record into the component and starts
 * UpdateTileObject, which switches on the kind and moves, resizes or toggles parts of the object
 * through the reading helpers. BuildToData goes the other way and packs the component's state into
 * a new record. Decoration kinds only pick a name in the switch; LoadDecoration then fetches the
 * template asynchronously, and a generation counter decides which load may attach its instance.
 * The parameter dictionary is the state shared by all these steps, so it has to be filled before
 * the dressing starts.
 */
#include "world/maps/TileProperty_Component.h"

#include <cmath>
#include <limits>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "core/GameUtils.h"
#include "core/GameUtilsResource.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/tilemap/Tilemap.h"
#include "world/maps/HazardObjects.h"
#include "world/maps/MapLinks.h"
#include "world/maps/TileScript.h"

namespace halvane {

using Key = ZF_TilerProperty_Parameter;
using Kind = ZF_TileProperty_Type;

namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Infinity and NaN count as not converting, so a parameter can never put a non-finite number into
// a rotation, position or collider size.
std::optional<float> FiniteFloat(std::string_view text) {
  std::optional<float> value = base::ParseFloat(Trim(text));
  if (value && !std::isfinite(*value)) return std::nullopt;
  return value;
}

void ReportBadValue(std::string_view tile, Key key, std::string_view text) {
  GameUtils::Error(base::Format("{0}: parameter {1} ({2}) does not convert: \"{3}\"", tile, EnumToString(key),
                                static_cast<int32_t>(key), text));
}

engine::GameObject* Child(engine::GameObject* object, std::string_view name) {
  return object ? object->FindChild(name) : nullptr;
}

// A named child the dressing cannot do without; its absence ends the dressing.
engine::GameObject* RequiredChild(engine::GameObject* object, std::string_view name) {
  engine::GameObject* child = Child(object, name);
  if (!child) throw std::runtime_error(base::Format("{0}: no child \"{1}\"", object->name(), name));
  return child;
}

void Pose(engine::GameObject* child, const base::Vector3& position, const base::Vector3& euler) {
  child->transform()->SetLocalPosition(position);
  child->transform()->SetLocalEulerAngles(euler);
}

}  // namespace

// When a record is already attached, its kind overrides whatever Type was set on the component.
void TileProperty_Component::Start() {
  if (TileProperty) Type = static_cast<Kind>(TileProperty->Type);
}

// The pointer leads into Parameters itself, so it is good only until the dictionary is next
// cleared, refilled or has that key replaced.
const std::string* TileProperty_Component::GetPropertyData(Key key) const {
  if (!Parameters) return nullptr;
  auto it = Parameters->find(key);
  return it == Parameters->end() ? nullptr : &it->second;
}

// Creates the dictionary on first use, which lets callers write to it or hold a reference without
// testing for its absence. The reference stays tied to Parameters.
TileProperty_Component::ParamDict& TileProperty_Component::GetDictionary() {
  if (!Parameters) Parameters.emplace();
  return *Parameters;
}

void TileProperty_Component::SetDictionary(const ParamDict& other) {
  ParamDict& own = GetDictionary();
  // Without this test, passing the component's own dictionary would clear the source before it is
  // copied.
  if (&own == &other) return;
  own.clear();
  for (const auto& [key, value] : other) own.insert_or_assign(key, value);
}

// Fills a fresh record and swaps it in at the end, so anyone still holding the previous record
// keeps its old contents. Kind and keys are stored as plain integers, which ApplyToComponent casts
// back to the enums.
void TileProperty_Component::BuildToData() {
  auto record = std::make_shared<MSP_TileProperty>();
  record->Type = static_cast<int32_t>(Type);
  record->Parameters.emplace();
  if (Parameters) {
    for (const auto& [key, value] : *Parameters)
      record->Parameters->insert_or_assign(static_cast<int32_t>(key), value);
    record->Data = BytesData;
  }
  TileProperty = std::move(record);
}

void TileProperty_Component::BuildToData_Map_Object_MobSpawnWaveManager() {
  std::optional<std::string> json;
  // The text stays empty when no monsters link is set or the link returns nothing, and the stored
  // parameter is then kept rather than overwritten.
  if (MapLinks::monsters) json = MapLinks::monsters->BuildWaveManagerData(gameObject());
  if (json) GetDictionary().insert_or_assign(Key::Map_Object_MobSpawnWaveManager_Data, *json);
  BuildToData();
}

// Without a record the component is left as it is and nothing is dressed. Otherwise kind,
// parameters and bytes must all be in place before the last line, because the dressing reads them
// straight from the component.
void TileProperty_Component::ApplyToComponent(engine::Tilemap* tilemap) {
  if (!TileProperty) return;
  Type = static_cast<Kind>(TileProperty->Type);
  ParamDict& own = GetDictionary();
  // Cleared even when the record has no parameters, so values from an earlier application cannot
  // leak into this one.
  own.clear();
  if (TileProperty->Parameters) {
    for (const auto& [key, value] : *TileProperty->Parameters)
      own.insert_or_assign(static_cast<Key>(key), value.str());
  }
  BytesData = TileProperty->Data;
  // The task is not awaited: a decoration may still be loading when this returns.
  UpdateTileObject(tilemap).Forget();
}

engine::Task<void> TileProperty_Component::UpdateTileObject() {
  // Takes the tile map from the direct parent only. With none found, the dressing runs with a null
  // tile map: a room collider is then left alone, while the other kinds still get their dressing.
  engine::GameObject* parent = gameObject()->parent();
  co_await UpdateTileObject(parent ? parent->GetComponent<engine::Tilemap>() : nullptr);
}

// Each case reads its parameters and changes the object step by step. Nothing is rolled back on
// failure, so changes made before a throw stay. A value that does not convert gives two error
// lines: one from the reader with key and text, one from the catch below with the tile name. A
// missing parameter normally just leaves that part as the template has it.
engine::Task<void> TileProperty_Component::UpdateTileObject(engine::Tilemap* tilemap) {
  engine::GameObject* self = gameObject();
  const ParamDict& d = GetDictionary();
  const std::string tile = self->name();
  std::string decorationBase;
  // A missing required part or a value that does not convert ends the dressing here, with an
  // error line; the room is applied all the same.
  try {
    int32_t value = 0;
    switch (Type) {
      case Kind::Map_Object_Hero_In:
        if (const std::string* text = GetPropertyData(Key::Map_Object_Hero_In_Direction)) {
          if (!ReadInt(d, Key::Map_Object_Hero_In_Direction, value, tile)) throw std::runtime_error(*text);
          engine::GameObject* gate = RequiredChild(self, "Gate_01");
          // Only directions 1 and 2 have a pose of their own; any other number leaves the gate
          // where the template put it.
          if (value == 1) Pose(gate, {0, -1.25f, 0.5f}, {45, 0, 180});
          if (value == 2) Pose(gate, {-1.5f, 0, 0}, {1, 105, 265});
        }
        break;
      case Kind::Map_Object_Stage_Load:
        if (const std::string* text = GetPropertyData(Key::Stage_Load_Direction)) {
          if (!ReadInt(d, Key::Stage_Load_Direction, value, tile)) throw std::runtime_error(*text);
          engine::GameObject* gate = RequiredChild(self, "Gate_01");
          // The same scheme as the entrance gate, but here the posed directions are 0 and 3.
          if (value == 0) Pose(gate, {0, 1.8f, 0.5f}, {300, 0, 0});
          if (value == 3) Pose(gate, {1.7f, 0, 0}, {0, 60, 270});
        }
        break;
      case Kind::Map_Object_AreaAttack_0: {
        const Key angleKey = Key::Map_Object_AreaAttack_0_Direction;
        const Key centerKey = Key::Map_Object_AreaAttack_0_Detection_Center;
        const Key sizeKey = Key::Map_Object_AreaAttack_0_Detection_Size;
        // With none of the three parameters present the turret is not even looked up, so an object
        // without one raises no error in that case.
        if (!GetPropertyData(angleKey) && !GetPropertyData(centerKey) && !GetPropertyData(sizeKey)) break;
        auto* turret = self->GetComponentInChildren<TurretObject>(true);
        if (!turret) throw std::runtime_error("no turret");
        if (GetPropertyData(angleKey)) {
          float angle = 0;
          engine::Transform* head = turret->Head.Get();
          // The head is tested first, so a turret without one fails here before its angle is read.
          if (!head || !ReadFloat(d, angleKey, angle, tile)) throw std::runtime_error("turret head");
          head->SetLocalRotation(base::Quaternion::AngleAxis(angle, {0, 1, 0}));
        }
        base::Vector3 center, size;
        engine::BoxCollider* box = turret->CheckCollider.Get();
        // Center and size are independent: either may be given alone, and the other keeps the
        // collider's present value. The head has already been turned by now and stays turned if
        // one of these fails.
        if (GetPropertyData(centerKey)) {
          if (!box || !ReadVector3(d, centerKey, center, tile)) throw std::runtime_error("turret detection");
          box->center = center;
        }
        if (GetPropertyData(sizeKey)) {
          if (!box || !ReadVector3(d, sizeKey, size, tile)) throw std::runtime_error("turret detection");
          box->size = size;
        }
        break;
      }
      case Kind::Map_Object_FloorSawBlade_0: {
        const Key angleKey = Key::Map_Object_FloorSawBlade_0_Direction;
        const Key distanceKey = Key::Map_Object_FloorSawBlade_0_Distance;
        const Key sideKey = Key::Map_Object_FloorSawBlade_0_Start_Type;
        if (!GetPropertyData(angleKey) && !GetPropertyData(distanceKey) && !GetPropertyData(sideKey)) break;
        // These defaults stand in for whichever parameters are absent. With only an angle of 90
        // given, the rail is turned by 90 degrees and dressed with distance 1 and side 0.
        float angle = 0, distance = 1;
        int32_t side = 0;
        // A present value that does not convert ends the dressing (logged by the reader).
        if ((GetPropertyData(angleKey) && !ReadFloat(d, angleKey, angle, tile)) ||
            (GetPropertyData(distanceKey) && !ReadFloat(d, distanceKey, distance, tile)) ||
            (GetPropertyData(sideKey) && !ReadInt(d, sideKey, side, tile)))
          throw std::runtime_error("saw blade rail");
        engine::Transform* t = self->transform();
        // The order of the product matters: the angle turns about the object's own Y axis inside
        // the frame already tipped by -90 degrees about X. Swapping the factors would turn it
        // about the parent's Y axis instead.
        t->SetLocalRotation(base::Quaternion::Euler(-90, 0, 0) *
                            base::Quaternion::AngleAxis(angle, {0, 1, 0}));
        if (auto* saw = self->GetComponentInChildren<SawBladeObject>(true)) saw->Dress(distance, side);
        break;
      }
      case Kind::Map_Object_LastStage:
        if (const std::string* text = GetPropertyData(Key::Stage_Load_Direction)) {
          if (!ReadInt(d, Key::Stage_Load_Direction, value, tile)) throw std::runtime_error(*text);
          engine::GameObject* up = RequiredChild(self, "Set_Up");
          engine::GameObject* right = RequiredChild(self, "Set_Right");
          // Shares the direction key with the stage gates: 0 shows the upward set, 3 the right
          // one, and -1 hides both along with the optional sign. Other values change nothing.
          if (value == -1) {
            up->SetActive(false);
            right->SetActive(false);
            if (engine::GameObject* sign = Child(self, "Sign")) sign->SetActive(false);
          } else if (value == 0) {
            up->SetActive(true);
            right->SetActive(false);
          } else if (value == 3) {
            up->SetActive(false);
            right->SetActive(true);
          }
        }
        break;
      case Kind::Map_Object_Stage_Load_Pub: {
        engine::GameObject* parent = self->parent();
        engine::GameObject* pub = Child(self, "Img_PUB");
        const auto* room = parent ? parent->GetComponent<TileMapProperty_Component>() : nullptr;
        if (pub && room) {
          // Right is tested first, so a room with both Right and Up among its direction flags gets
          // the position for Right.
          if (HasFlag(room->direction, ZF_TileMapProperty_Direction::Right)) {
            pub->transform()->SetLocalPosition({0.5f, 2.6f, 0});
          } else if (HasFlag(room->direction, ZF_TileMapProperty_Direction::Up)) {
            pub->transform()->SetLocalPosition({-0.3f, 4.8f, 0});
          }
        }
        break;
      }
      case Kind::Map_Object_Side_Left:
      case Kind::Map_Object_Side_Right: {
        const std::string* xs = GetPropertyData(Key::Map_Object_Side_Object_Position_X_List);
        const std::string* ys = GetPropertyData(Key::Map_Object_Side_Object_Position_Y_List);
        const std::string* indices = GetPropertyData(Key::Map_Object_Side_Object_IndexList);
        const std::string* bg = GetPropertyData(Key::Map_Object_Side_Object_BGIndex);
        // The wall is updated only when all four parameters are present; a partial set leaves it
        // untouched and logs nothing.
        if (xs && ys && indices && bg) {
          if (!ReadInt(d, Key::Map_Object_Side_Object_BGIndex, value, tile)) throw std::runtime_error(*bg);
          auto* side = self->GetComponent<Map_Object_Side_0>();
          if (!side) throw std::runtime_error(tile + ": no side wall");
          // The three lists go over as text pieces, still unconverted; only the background index
          // has been parsed here.
          side->UpdateTile(Type, value, Split(*xs, ','), Split(*ys, ','), Split(*indices, ','));
        }
        break;
      }
      case Kind::Map_Object_RoomCollider: {
        engine::GameObject* colliderObject = Child(self, "Collider");
        auto* box = colliderObject ? colliderObject->GetComponent<engine::BoxCollider>() : nullptr;
        const auto* room = tilemap ? tilemap->GetComponent<TileMapProperty_Component>() : nullptr;
        if (!box || !tilemap) break;
        base::Vector3 size;
        // The applied room record is preferred as the source of the size; the tile map's own cell
        // size and bounds serve when there is none. Grid maxima are inclusive indices counted from
        // 0, hence the + 1: cells 2 wide with a MaxGridX of 9 make 20.
        if (room && room->tileDataSet) {
          const MSP_TileDataSet& set = *room->tileDataSet;
          size = {set.CellSizeX * static_cast<float>(set.MaxGridX + 1),
                  set.CellSizeY * static_cast<float>(set.MaxGridY + 1), 1};
        } else {
          size = {tilemap->cellSize().x * static_cast<float>(tilemap->maxX() + 1),
                  tilemap->cellSize().y * static_cast<float>(tilemap->maxY() + 1), 1};
        }
        // Places the collider at the middle of the room. Grid Y runs along world Z, so a size of
        // 20 by 12 gives an offset of (10, 0, 6) from the tile map's position.
        colliderObject->transform()->SetPosition(tilemap->transform()->position() +
                                                 base::Vector3(size.x, 0, size.y) * 0.5f);
        base::Vector3 extra;
        if (GetPropertyData(Key::RoomObject_ColliderSize) &&
            !ReadVector3(d, Key::RoomObject_ColliderSize, extra, tile)) {
          throw std::runtime_error(*GetPropertyData(Key::RoomObject_ColliderSize));
        }
        // The extra size is added after the position is set, so it widens the box without shifting
        // the object: 20 by 12 with an extra of 2,2,0 becomes 22 by 14.
        box->size = size + extra;
        break;
      }
      case Kind::Map_Object_MobSpawnChance: {
        engine::GameObject* colliderObject = Child(self, "Collider");
        auto* box = colliderObject ? colliderObject->GetComponent<engine::BoxCollider>() : nullptr;
        base::Vector3 size;
        // Unlike the cases above, a missing box or a bad value does not end in a throw; the box
        // keeps its size and only the reader's error line appears.
        if (box && ReadVector3(d, Key::Map_Object_MobSpawnChance_Detection_Range, size, tile))
          box->size = size;
        break;
      }
      case Kind::Map_Object_MobSpawnWaveManager:
        if (const std::string* json = GetPropertyData(Key::Map_Object_MobSpawnWaveManager_Data)) {
          if (MapLinks::monsters) MapLinks::monsters->ApplyWaveManager(self, tilemap, *json);
        }
        break;
      case Kind::Map_Object_Decoration_Type_Gold:
        // The decoration cases only choose a base name. A non-empty name is what lets control
        // continue past the test below the catch.
        decorationBase = "Map_Object_Map_Deco_Gold";
        break;
      case Kind::Map_Object_Decoration_Type_Boss:
        decorationBase = "Map_Object_Map_Deco_Boss";
        break;
      case Kind::Map_Object_Decoration_Type_Normal:
        decorationBase = "Map_Object_Map_Deco_Normal";
        break;
      default:
        break;
    }
  } catch (const std::exception& e) {
    GameUtils::Error(base::Format("{0} UpdateTileObject ended: {1}", tile, e.what()));
    co_return;
  }
  if (decorationBase.empty()) co_return;

  // A decoration from an earlier application is replaced, not hidden beside the new one.
  if (engine::GameObject* earlier = decoration_.Get()) {
    // Detaching takes the old instance out of the child list at once, so the loop over children
    // below does not meet it.
    earlier->transform()->SetParent(nullptr);
    engine::Destroy(earlier);
  }
  decoration_ = nullptr;
  std::string name = decorationBase;
  // The presence of this parameter hides the object's own children, even for variant 1, which
  // keeps the plain name. Variant 3 of the gold kind loads Map_Object_Map_Deco_Gold_3. Without the
  // parameter the children stay as they are beside the decoration.
  if (const std::string* variant = GetPropertyData(Key::MobSpawn_Floor)) {
    for (size_t i = 0; i < self->childCount(); ++i) self->GetChild(i)->SetActive(false);
    if (*variant != "1") name += "_" + *variant;
  }
  co_await LoadDecoration(std::move(name));
}

// The name is taken by value because the coroutine can outlive the caller's variables while it
// waits.
engine::Task<void> TileProperty_Component::LoadDecoration(std::string name) {
  // The tile object may go, or the room be applied again, while the template loads: only the load
  // of the latest application attaches its instance, and only to a component still alive.
  const int32_t generation = ++decorationGeneration_;
  engine::Ref<TileProperty_Component> alive(this);
  engine::GameObject* instance = nullptr;
  try {
    instance = co_await GameUtils::GetResource(std::string(DecorationPath) + name);
  } catch (const GameUtils::ResourceNotFound&) {
    // A decoration without a template is quietly skipped. The earlier decoration is already gone
    // by then, so the tile has none.
    co_return;
  }
  if (!instance) co_return;
  TileProperty_Component* self = alive.Get();
  // After the wait, members may be reached only through this checked pointer, since the component
  // could have been destroyed. If two applications overlap, the first holds generation 1 while the
  // counter stands at 2, so its load ends here.
  if (!self || self->gameObject()->IsDestroying() || self->decorationGeneration_ != generation) {
    // The instance already exists but belongs to no tile, so it has to be destroyed or it would
    // linger.
    engine::Destroy(instance);
    co_return;
  }
  instance->transform()->SetParent(self->transform(), false);
  // Position and scale are reset relative to the tile; the template's rotation is kept.
  instance->transform()->SetLocalPosition({0, 0, 0});
  instance->transform()->SetLocalScale({1, 1, 1});
  self->decoration_ = instance;
  if (MapLinks::presentation) {
    for (engine::SpriteRenderer* sprite : instance->GetComponentsInChildren<engine::SpriteRenderer>()) {
      if (sprite->isActiveAndEnabled()) MapLinks::presentation->AddMapSprite(sprite);
    }
  }
}

// ---- reading helpers ----

std::vector<std::string> TileProperty_Component::Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    pieces.emplace_back(
        text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return pieces;
}

// The text goes to the parser untrimmed, whereas the float readers strip spaces and tabs first.
bool TileProperty_Component::ReadInt(const ParamDict& d, Key key, int32_t& out, std::string_view tile) {
  auto it = d.find(key);
  if (it == d.end()) return false;
  if (std::optional<int32_t> value = base::ParseInt32(it->second)) {
    out = *value;
    return true;
  }
  ReportBadValue(tile, key, it->second);
  return false;
}

bool TileProperty_Component::ReadFloat(const ParamDict& d, Key key, float& out, std::string_view tile) {
  auto it = d.find(key);
  if (it == d.end()) return false;
  if (std::optional<float> value = FiniteFloat(it->second)) {
    out = *value;
    return true;
  }
  ReportBadValue(tile, key, it->second);
  return false;
}

bool TileProperty_Component::ReadVector3(const ParamDict& d, Key key, base::Vector3& out,
                                         std::string_view tile) {
  auto it = d.find(key);
  if (it == d.end()) return false;
  const std::vector<std::string> pieces = Split(it->second, ',');
  // Exactly three pieces are needed. "1, 2, 3" is accepted because each piece is trimmed, while
  // "1,2" is reported; out is written only once all three convert.
  if (pieces.size() == 3) {
    std::optional<float> x = FiniteFloat(pieces[0]), y = FiniteFloat(pieces[1]), z = FiniteFloat(pieces[2]);
    if (x && y && z) {
      out = {*x, *y, *z};
      return true;
    }
  }
  ReportBadValue(tile, key, it->second);
  return false;
}

bool TileProperty_Component::ReadList(const ParamDict& d, Key key, std::vector<std::string>& out) {
  auto it = d.find(key);
  if (it == d.end()) return false;
  std::string_view text = Trim(it->second);
  // Strips a single pair of brackets, and only when both are there: "[a,b]" becomes "a,b". The
  // length test keeps a lone bracket from matching as both ends. Pieces are not trimmed
  // afterwards.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  out = Split(text, ',');
  return true;
}

bool TileProperty_Component::ReadBracketIntList(const ParamDict& d, Key key, std::vector<int32_t>& out,
                                                std::string_view tile) {
  std::vector<std::string> pieces;
  if (!ReadList(d, key, pieces)) return false;
  // Values are gathered aside and moved to out at the end, so one bad piece leaves out exactly as
  // it was. The error line shows the whole list text, not just that piece.
  std::vector<int32_t> values;
  for (const std::string& piece : pieces) {
    std::optional<int32_t> value = base::ParseInt32(piece);
    if (!value) {
      ReportBadValue(tile, key, d.at(key));
      return false;
    }
    values.push_back(*value);
  }
  out = std::move(values);
  return true;
}

// ---- map tool utilities ----

base::Vector3 Defines::toVector3(std::string_view text) {
  // Negative infinity in all three components is the failure result; callers have to compare
  // against it, as nothing is thrown.
  constexpr float kNone = -std::numeric_limits<float>::infinity();
  const base::Vector3 none{kNone, kNone, kNone};
  std::string rest;
  if (!text.empty()) {
    const char last = text.back();
    for (char c : text) {
      if (c != last) rest.push_back(c);
    }
  }
  std::string_view trimmed = Trim(rest);
  std::vector<std::string> pieces = TileProperty_Component::Split(trimmed, ',');
  // Spaces serve as separators only when the text has no comma.
  if (pieces.size() == 1) pieces = TileProperty_Component::Split(trimmed, ' ');
  if (pieces.size() != 2 && pieces.size() != 3) {
    GameUtils::Log("Vector Error");
    return none;
  }
  std::vector<float> values;
  for (const std::string& piece : pieces) {
    std::optional<float> value = base::ParseFloat(Trim(piece));
    if (!value) break;
    values.push_back(*value);
  }
  // Two converted pieces are enough, with z then 0: pieces 1 and 2 give (1, 2, 0). A piece that
  // failed to convert stopped the loop early, so the counts differ and the failure result follows.
  if (values.size() == pieces.size()) return {values[0], values[1], values.size() == 3 ? values[2] : 0.0f};
  GameUtils::Log("x y (z) 값을 넣어 주세요");
  return none;
}

}  // namespace halvane
