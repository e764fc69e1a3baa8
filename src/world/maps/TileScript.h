#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/tween/Tween.h"
#include "world/maps/TileProperty_Component.h"

namespace engine {
class Collider;
class SpriteRenderer;
}  // namespace engine

namespace halvane {

// The base of every tile-object behaviour: its parameters come through Init, its trigger volumes
// and those of its TileColliders reach the four hooks, it fades its sprites and marks its solid
// area in the room's path graph.
class TileScript : public engine::Component {
 public:
  using ParamDict = TileProperty_Component::ParamDict;

  std::vector<engine::Ref<engine::SpriteRenderer>> sprites;
  std::vector<engine::Tween> tweeners;
  bool IsActive = false;
  engine::Ref<engine::GameObject> spriteParent;
  ParamDict datas;
  bool open = false;
  int32_t opentag = 1;
  int32_t closedtag = 2;
  bool updateGraphsWithGUO = true;
  engine::Bounds bounds;

  virtual void Init(const ParamDict& parameters) { datas = parameters; }
  virtual void OnTileTriggerEnter(engine::Collider* /*other*/) {}
  virtual void OnTileTriggerExit(engine::Collider* /*other*/) {}
  virtual void OnReadyTriggerEnter(engine::Collider* /*other*/) {}
  virtual void OnReadyTriggerExit(engine::Collider* /*other*/) {}

  void InitSprites();
  // `onComplete` runs once, when the first of the tweens completes; never without sprites.
  void SetFade(float alpha, float duration, std::function<void()> onComplete);
  void SetBaseColliderAstar();
  void SetState(bool isOpen);

  void Start() override { SetBaseColliderAstar(); }
  void OnTriggerEnter(engine::Collider* other) override { OnTileTriggerEnter(other); }
  void OnTriggerExit(engine::Collider* other) override { OnTileTriggerExit(other); }
};

// Which hooks of its tile object a separate trigger volume feeds.
enum class TileColliderType : int32_t { OnTrigger = 0, OnReadyTrigger = 1 };

class TileCollider final : public engine::Component {
 public:
  engine::Ref<TileScript> tileScript;
  TileColliderType colliderType = TileColliderType::OnTrigger;

  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
};

// The last-stage sign shows its text in the player's language.
class Map_Object_LastStage final : public engine::Component {
 public:
  engine::Ref<engine::SpriteRenderer> sign;
  std::string sign_kr, sign_en;
  void OnEnable() override;
};

// A side wall: its decoration slots placed from the tile's lists, its wall sprite by side.
class Map_Object_Side_0 final : public engine::Component {
 public:
  std::vector<engine::Ref<engine::SpriteRenderer>> Objects;
  engine::Ref<engine::SpriteRenderer> BG;
  std::vector<std::string> Sprites_Objects, Sprites_BG_Left, Sprites_BG_Right;

  void UpdateTile(ZF_TileProperty_Type type, int32_t bgIndex, const std::vector<std::string>& pos_x_List,
                  const std::vector<std::string>& pos_y_List, const std::vector<std::string>& indexList);
};

}  // namespace halvane
