/*
 * Tells the global component registry how to fill the map components from JSON. Each class is
 * entered under a text name, and its field names are bound to members or to small reader
 * functions. Plain numbers, flags and texts bind straight to a member, while enums are stored as
 * integers and cast. A link to another object is stored as a path, which the context resolves
 * before the wanted component is taken from the object found. The quoted names are the tie to the
 * stored data, so renaming a C++ class or member must leave them unchanged.
 */
#include "world/maps/MapComponentTypes.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "base/NumberFormat.h"
#include "battle/actors/AIObject.h"
#include "core/GameUtils.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/templates/ComponentTypes.h"
#include "world/maps/HazardObjects.h"
#include "world/maps/InteractionFloors.h"
#include "world/maps/MapExits.h"
#include "world/maps/MapNPCs.h"
#include "world/maps/MeshCombine.h"
#include "world/maps/NestedRooms.h"
#include "world/maps/StageMap.h"
#include "world/maps/StageObstacle.h"
#include "world/maps/TileProperty_Component.h"
#include "world/maps/TileScript.h"

namespace halvane {

namespace {

using Json = nlohmann::ordered_json;
using engine::FieldContext;
using engine::FieldKind;

// Gives null both when the path resolves to no object and when the object lacks the component.
// Nothing is logged here, so code that uses the member has to allow for null. A value that is not
// a string makes `get` throw.
template <class C>
engine::Ref<C> ComponentAt(const Json& v, const FieldContext& ctx) {
  engine::GameObject* object = ctx.Resolve(v.get<std::string>());
  return object ? object->GetComponent<C>() : nullptr;
}

template <class C>
std::vector<engine::Ref<C>> ComponentsAt(const Json& v, const FieldContext& ctx) {
  // A path that fails still adds a null entry, so positions match the stored list: three paths
  // with a bad second one give {first, null, third}. Readers of the list must check each entry.
  std::vector<engine::Ref<C>> out;
  for (const Json& path : v) out.push_back(ComponentAt<C>(path, ctx));
  return out;
}

// Parameter keys are the integer text of their numbers; a key that is not one is skipped, logged.
TileProperty_Component::ParamDict Parameters(const Json& v) {
  TileProperty_Component::ParamDict out;
  for (const auto& item : v.items()) {
    std::optional<int32_t> key = base::ParseInt32(item.key());
    if (!key) {
      GameUtils::Error("TileProperty_Component: parameter key is not a number: " + item.key());
      continue;
    }
    // `ordered_json` walks the keys in stored order, so if two of them parse to the same number
    // the later one stays. The number is not checked against the enum, and the value must be a
    // JSON string: a bare 2 throws where "2" is read.
    out.insert_or_assign(static_cast<ZF_TilerProperty_Parameter>(*key), item.value().get<std::string>());
  }
  return out;
}

}  // namespace

void RegisterMapComponentTypes() {
  // The registry outlives this call, and the readers given to it run later. Whatever a reader
  // captures must therefore be held by value.
  auto& types = engine::ComponentTypes::Global();
  types.Register<TileProperty_Component>("TileProperty_Component")
      .Custom("Type", FieldKind::Int,
              [](TileProperty_Component& c, const Json& v, const FieldContext&) {
                // The cast checks no range, so an integer without an enumerator gets into the
                // member as it is. The other enum fields below are read in the same way.
                c.Type = static_cast<ZF_TileProperty_Type>(v.get<int32_t>());
              })
      .Custom("Parameters", FieldKind::Dictionary,
              [](TileProperty_Component& c, const Json& v, const FieldContext&) {
                // The dictionary goes in through `SetDictionary`, the same entrance the status
                // floor uses when it writes its settings back.
                c.SetDictionary(Parameters(v));
              })
      .Int("GridX", &TileProperty_Component::GridX)
      .Int("GridY", &TileProperty_Component::GridY);
  types.Register<TileMapProperty_Component>("TileMapProperty_Component")
      .Custom("BG", FieldKind::ChildReference,
              [](TileMapProperty_Component& c, const Json& v, const FieldContext& ctx) {
                c.BG = ComponentAt<engine::SpriteRenderer>(v, ctx);
              })
      .Custom("direction", FieldKind::Int,
              [](TileMapProperty_Component& c, const Json& v, const FieldContext&) {
                c.direction = static_cast<ZF_TileMapProperty_Direction>(v.get<int32_t>());
              })
      .Int("theme", &TileMapProperty_Component::theme);
  // The entries for the hazards and floors further down don't repeat these fields, so a change
  // made here is not made in their lists.
  types.Register<TileScript>("TileScript")
      .Bool("IsActive", &TileScript::IsActive)
      .Bool("updateGraphsWithGUO", &TileScript::updateGraphsWithGUO)
      .Int("opentag", &TileScript::opentag)
      .Int("closedtag", &TileScript::closedtag)
      .Reference("spriteParent", &TileScript::spriteParent);
  // The stored names differ from the members here: "TileScript" fills `tileScript` and
  // "TileColliderType" fills `colliderType`. A stored name can't be worked out from the C++
  // identifier.
  types.Register<TileCollider>("TileCollider")
      .Custom("TileScript", FieldKind::ChildReference,
              [](TileCollider& c, const Json& v, const FieldContext& ctx) {
                c.tileScript = ComponentAt<TileScript>(v, ctx);
              })
      .Custom("TileColliderType", FieldKind::Int, [](TileCollider& c, const Json& v, const FieldContext&) {
        c.colliderType = static_cast<TileColliderType>(v.get<int32_t>());
      });
  types.Register<Map_Object_LastStage>("Map_Object_LastStage")
      .Custom("sign", FieldKind::ChildReference,
              [](Map_Object_LastStage& c, const Json& v, const FieldContext& ctx) {
                c.sign = ComponentAt<engine::SpriteRenderer>(v, ctx);
              })
      .Text("sign_kr", &Map_Object_LastStage::sign_kr)
      .Text("sign_en", &Map_Object_LastStage::sign_en);
  // "Objects" is declared a text list because its stored form is a list of paths; the reader turns
  // them into renderers. The three sprite lists have the same stored form but stay text in the
  // component.
  types.Register<Map_Object_Side_0>("Map_Object_Side_0")
      .Custom("Objects", FieldKind::TextList,
              [](Map_Object_Side_0& c, const Json& v, const FieldContext& ctx) {
                c.Objects = ComponentsAt<engine::SpriteRenderer>(v, ctx);
              })
      .Custom("BG", FieldKind::ChildReference,
              [](Map_Object_Side_0& c, const Json& v, const FieldContext& ctx) {
                c.BG = ComponentAt<engine::SpriteRenderer>(v, ctx);
              })
      .TextList("Sprites_Objects", &Map_Object_Side_0::Sprites_Objects)
      .TextList("Sprites_BG_Left", &Map_Object_Side_0::Sprites_BG_Left)
      .TextList("Sprites_BG_Right", &Map_Object_Side_0::Sprites_BG_Right);
  // The mesh filters are resolved to components while loading, whereas `_targetMat` is kept as
  // text and not looked up here.
  types.Register<MeshCombine>("MeshCombine")
      .Custom("_meshFilters", FieldKind::TextList,
              [](MeshCombine& c, const Json& v, const FieldContext& ctx) {
                c._meshFilters = ComponentsAt<engine::MeshFilter>(v, ctx);
              })
      .Text("_targetMat", &MeshCombine::_targetMat);
  // `StageRoomMapCollider` and `TileOutCollider` use the field name "stageMapColliderType" too,
  // but each of the three casts to its own enum. The same integer may mean something else in each,
  // so values must not be copied between them.
  types.Register<StageMapCollider>("StageMapCollider")
      .Custom("stageMap", FieldKind::ChildReference,
              [](StageMapCollider& c, const Json& v, const FieldContext& ctx) {
                c.stageMap = ComponentAt<StageMap>(v, ctx);
              })
      .Custom("stageMapColliderType", FieldKind::Int,
              [](StageMapCollider& c, const Json& v, const FieldContext&) {
                c.stageMapColliderType =
                    static_cast<StageMapCollider::StageMapColliderType>(v.get<int32_t>());
              });
  // An entry without fields makes the type known by name and leaves its members at their C++
  // defaults.
  types.Register<StageObstacle>("StageObstacle");
  types.Register<MapLoadObject>("MapLoadObject")
      .Text("customID", &MapLoadObject::customID)
      .Int("mapIndex", &MapLoadObject::mapIndex)
      .Custom("stageLoadType", FieldKind::Int,
              [](MapLoadObject& c, const Json& v, const FieldContext&) {
                c.stageLoadType = static_cast<GameDefine::StageLoadType>(v.get<int32_t>());
              })
      .Reference("Obj_MapItem", &MapLoadObject::Obj_MapItem)
      .Reference("Obj_Interaction", &MapLoadObject::Obj_Interaction);
  // `animator` needs a reader because a component has to be taken from the resolved object;
  // `openEffect` is bound directly as a reference.
  types.Register<DoorObject>("DoorObject")
      .Custom("animator", FieldKind::ChildReference,
              [](DoorObject& c, const Json& v, const FieldContext& ctx) {
                c.animator = ComponentAt<engine::Animator>(v, ctx);
              })
      .Reference("openEffect", &DoorObject::openEffect);
  types.Register<PassageObject>("PassageObject").Int("level", &PassageObject::level);
  types.Register<PubObject>("PubObject").Reference("appearObject", &PubObject::appearObject);
  types.Register<BlockObject>("BlockObject");
  // `hitObjectList` is not bound, so a loaded manager starts with an empty list.
  types.Register<TileHitObjectManager>("TileHitObjectManager");
  types.Register<ThornObject>("ThornObject")
      .Custom("animator", FieldKind::ChildReference,
              [](ThornObject& c, const Json& v, const FieldContext& ctx) {
                c.animator = ComponentAt<engine::Animator>(v, ctx);
              });
  // Makes the reader for one transform of the saw blade; the member pointer chooses which, so four
  // fields share one body.
  auto part = [](engine::Ref<engine::Transform> SawBladeObject::*member) {
    // `member` is captured by value because the returned reader is used after `part` has returned;
    // a reference to the parameter would dangle.
    return [member](SawBladeObject& c, const Json& v, const FieldContext& ctx) {
      engine::GameObject* object = ctx.Resolve(v.get<std::string>());
      // A path that resolves to nothing clears the member to null.
      c.*member = object ? object->transform() : nullptr;
    };
  };
  types.Register<SawBladeObject>("SawBladeObject")
      .Custom("TileA", FieldKind::ChildReference, part(&SawBladeObject::TileA))
      .Custom("TileB", FieldKind::ChildReference, part(&SawBladeObject::TileB))
      .Custom("rail", FieldKind::ChildReference, part(&SawBladeObject::rail))
      .Custom("blade", FieldKind::ChildReference, part(&SawBladeObject::blade));
  // This repeats `part` because a pointer to a `SawBladeObject` member can't point to a member of
  // `TurretObject`.
  auto turretPart = [](engine::Ref<engine::Transform> TurretObject::*member) {
    return [member](TurretObject& c, const Json& v, const FieldContext& ctx) {
      engine::GameObject* object = ctx.Resolve(v.get<std::string>());
      c.*member = object ? object->transform() : nullptr;
    };
  };
  // Just the object links are loaded. Figures such as `attackCoolTime` (2) and `rotateInitAngle`
  // (80) keep their C++ defaults until other code sets them.
  types.Register<TurretObject>("TurretObject")
      .Custom("Head", FieldKind::ChildReference, turretPart(&TurretObject::Head))
      .Custom("FirePos", FieldKind::ChildReference, turretPart(&TurretObject::FirePos))
      .Custom("CheckCollider", FieldKind::ChildReference,
              [](TurretObject& c, const Json& v, const FieldContext& ctx) {
                c.CheckCollider = ComponentAt<engine::BoxCollider>(v, ctx);
              });
  // The turret's actor, the owner of its projectiles: set up by the room as a map object.
  if (!types.Find("AIObject")) types.Register<AIObject>("AIObject");
  // No field is needed for the container: each holder makes its own `MSP_Status` when it is
  // constructed.
  types.Register<StatusHolder>("StatusHolder");
  auto floorAnimator = [](StatusControlObject& c, const Json& v, const FieldContext& ctx) {
    c.animator = ComponentAt<engine::Animator>(v, ctx);
  };
  // The effects, values and repeat interval are left out because `Init` resets them and reads them
  // from the tile's parameters. Anything bound to them here would be overwritten.
  types.Register<StatusControlObject>("StatusControlObject")
      .Custom("animator", FieldKind::ChildReference, floorAnimator);
  // The wrapper takes the swamp type and passes it on as its base class, so both floors share one
  // animator reader. It copies `floorAnimator`, which is a local of this function.
  types.Register<SwampStatusControlObject>("SwampStatusControlObject")
      .Custom("animator", FieldKind::ChildReference,
              [floorAnimator](SwampStatusControlObject& c, const Json& v, const FieldContext& ctx) {
                floorAnimator(c, v, ctx);
              });
  // `NpcType` uses the same enum as the "Type" of `TileProperty_Component`, so an integer means
  // the same in both, while `npcGimmickType` has an enum of its own.
  types.Register<EncounterNPC>("EncounterNPC")
      .Custom("NpcType", FieldKind::Int,
              [](EncounterNPC& c, const Json& v, const FieldContext&) {
                c.NpcType = static_cast<ZF_TileProperty_Type>(v.get<int32_t>());
              })
      .Bool("ImmediateEncounter", &EncounterNPC::ImmediateEncounter)
      .Text("appearEffect", &EncounterNPC::appearEffect)
      .Int("SelectShotCount", &EncounterNPC::SelectShotCount)
      .Custom("npcGimmickType", FieldKind::Int, [](EncounterNPC& c, const Json& v, const FieldContext&) {
        c.npcGimmickType = static_cast<EncounterNPC::NPCGimmickType>(v.get<int32_t>());
      });
  types.Register<StageFog>("StageFog")
      .Custom("SizeOffset", FieldKind::Vector3,
              [](StageFog& c, const Json& v, const FieldContext&) {
                // The offset is stored as an array in the order x, y, z. `at` throws when there
                // are fewer than three numbers, and further ones are ignored.
                c.SizeOffset = {v.at(0).get<float>(), v.at(1).get<float>(), v.at(2).get<float>()};
              })
      .Float("colliderMinusOffset", &StageFog::colliderMinusOffset)
      .Custom("FogSprite", FieldKind::ChildReference,
              [](StageFog& c, const Json& v, const FieldContext& ctx) {
                c.FogSprite = ComponentAt<engine::SpriteRenderer>(v, ctx);
              })
      .Custom("FogBox", FieldKind::ChildReference, [](StageFog& c, const Json& v, const FieldContext& ctx) {
        c.FogBox = ComponentAt<engine::BoxCollider>(v, ctx);
      });
  types.Register<StageRoomObject>("StageRoomObject")
      .Int("Index", &StageRoomObject::Index)
      .Int("Step", &StageRoomObject::Step);
  types.Register<StageRoomMapCollider>("StageRoomMapCollider")
      .Custom("stageMapColliderType", FieldKind::Int,
              [](StageRoomMapCollider& c, const Json& v, const FieldContext&) {
                c.stageMapColliderType =
                    static_cast<StageRoomMapCollider::StageRoomColliderType>(v.get<int32_t>());
              })
      .Custom("boxCollider", FieldKind::ChildReference,
              [](StageRoomMapCollider& c, const Json& v, const FieldContext& ctx) {
                c.boxCollider = ComponentAt<engine::BoxCollider>(v, ctx);
              });
  types.Register<StageRoomMap>("StageRoomMap");
  types.Register<TileOutCollider>("TileOutCollider")
      .Custom("stageMapColliderType", FieldKind::Int,
              [](TileOutCollider& c, const Json& v, const FieldContext&) {
                // Despite the field name this is the direction enum that
                // `TileMapProperty_Component` uses for "direction", so the two must keep the same
                // numbering.
                c.stageMapColliderType = static_cast<ZF_TileMapProperty_Direction>(v.get<int32_t>());
              });
  types.Register<StageObjectDatas>("StageObjectDatas");
}

}  // namespace halvane
