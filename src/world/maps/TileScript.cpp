/*
 * Gives tile objects their shared behaviour: fading their sprites, entering their solid box in the
 * path graph and passing trigger contacts on to hooks. SetFade walks the list that InitSprites
 * fills, so the list has to be filled first. On Start the bounds of the solid collider are stored,
 * and SetState then hands them to the grid with the root's obstacle tag. A TileCollider on a
 * separate volume forwards its contacts to the tile object it refers to. The sign and the side
 * wall stand apart from this and pick sprites from their own fields.
 */
#include "world/maps/TileScript.h"

#include <memory>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "core/GameUtils.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Transform.h"
#include "engine/navigation/PathAgent.h"
#include "engine/navigation/PathGrid.h"
#include "engine/physics/Collider.h"
#include "hub/Core.h"
#include "world/maps/MapLinks.h"

namespace halvane {

namespace {

// The path-graph tag of tile obstacles: the root's, 1 without one.
int32_t MapObstacleTag() { return MapLinks::root ? MapLinks::root->BaseObstacleTag() : 1; }

}  // namespace

void TileScript::InitSprites() {
  engine::GameObject* root = spriteParent.Get() ? spriteParent.Get() : gameObject();
  for (engine::SpriteRenderer* sprite : root->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    // Finds are appended to the list, not swapped in, so a second call would list the same sprites
    // twice.
    sprites.emplace_back(sprite);
  }
}

void TileScript::SetFade(float alpha, float duration, std::function<void()> onComplete) {
  // One completion for the whole fade: the first tween to finish takes it.
  auto pending = std::make_shared<std::function<void()>>(std::move(onComplete));
  for (const auto& ref : sprites) {
    engine::SpriteRenderer* sprite = ref.Get();
    if (!sprite) continue;
    // A sprite that was switched off has to be enabled first, or its fade could not be seen.
    sprite->SetEnabled(true);
    tweeners.push_back(
        engine::Tween::Fade(sprite, alpha, duration).SetEase(engine::Ease::Linear).OnComplete([pending] {
          if (!*pending) return;
          // The action leaves the shared slot before it runs, so the other tweens of this fade
          // find the slot empty. The explicit null is needed because a moved-from std::function
          // has no specified state.
          std::function<void()> action = std::move(*pending);
          *pending = nullptr;
          action();
        }));
  }
}

void TileScript::SetBaseColliderAstar() {
  engine::Collider* collider = gameObject()->GetComponentInChildren<engine::Collider>();
  // A trigger volume blocks nobody, so it leaves both the bounds and the path graph untouched.
  if (!collider || collider->isTrigger) return;
  bounds = collider->bounds();
  // The bounds must be stored before this call, because SetState passes them to the grid.
  SetState(false);
}

void TileScript::SetState(bool isOpen) {
  open = isOpen;
  // The open flag is kept even for objects that do not touch the path graph.
  if (!updateGraphsWithGUO) return;
  const int32_t tag = MapObstacleTag();
  if (tag > 31) {
    GameUtils::Error("tag > 31");
    return;
  }
  if (engine::PathGrid* grid = engine::NavigationWorld::Current().grid()) {
    grid->UpdateGraphs(bounds, static_cast<uint32_t>(tag));
  }
}

void TileCollider::OnTriggerEnter(engine::Collider* other) {
  TileScript* owner = tileScript.Get();
  if (!owner) return;
  if (colliderType == TileColliderType::OnReadyTrigger) {
    owner->OnReadyTriggerEnter(other);
  } else {
    owner->OnTileTriggerEnter(other);
  }
}

void TileCollider::OnTriggerExit(engine::Collider* other) {
  TileScript* owner = tileScript.Get();
  if (!owner) return;
  if (colliderType == TileColliderType::OnReadyTrigger) {
    owner->OnReadyTriggerExit(other);
  } else {
    owner->OnTileTriggerExit(other);
  }
}

void Map_Object_LastStage::OnEnable() {
  Core* core = Core::Instance();
  engine::SpriteRenderer* renderer = sign.Get();
  if (!core || !core->localizationDataManager.Get() || !renderer) return;
  renderer->sprite = core->IsKoreanLanugage() ? sign_kr : sign_en;
}

void Map_Object_Side_0::UpdateTile(ZF_TileProperty_Type type, int32_t bgIndex,
                                   const std::vector<std::string>& pos_x_List,
                                   const std::vector<std::string>& pos_y_List,
                                   const std::vector<std::string>& indexList) {
  for (size_t i = 0; i < Objects.size(); ++i) {
    // One slot is shown per x position: with five slots and three positions, slots 0 to 2 go on
    // and 3 and 4 go off.
    if (engine::SpriteRenderer* slot = Objects[i].Get()) slot->gameObject()->SetActive(i < pos_x_List.size());
  }
  for (size_t i = 0; i < pos_x_List.size() && i < Objects.size(); ++i) {
    engine::SpriteRenderer* slot = Objects[i].Get();
    if (!slot || i >= pos_y_List.size()) continue;
    std::optional<float> x = base::ParseFloat(pos_x_List[i]);
    std::optional<int32_t> y = base::ParseInt32(pos_y_List[i]);
    if (!x || !y) continue;
    // A slot with no index entry is a content fault, reported, not a crash.
    if (i >= indexList.size()) {
      engine::GameObject* parent = gameObject()->parent();
      GameUtils::Warning((parent ? parent->name() : std::string()) + " : out of range " +
                         gameObject()->name());
      continue;
    }
    const int32_t index = base::ParseInt32(indexList[i]).value_or(0);
    // The index is checked before anything is written, so an entry out of range changes neither
    // the slot's position nor its sprite.
    if (index < 0 || static_cast<size_t>(index) >= Sprites_Objects.size()) continue;
    slot->transform()->SetLocalPosition({*x, static_cast<float>(*y), 0});
    slot->sprite = Sprites_Objects[static_cast<size_t>(index)];
  }
  const std::vector<std::string>* list =
      type == ZF_TileProperty_Type::Map_Object_Side_Right  ? &Sprites_BG_Right
      : type == ZF_TileProperty_Type::Map_Object_Side_Left ? &Sprites_BG_Left
                                                           : nullptr;
  engine::SpriteRenderer* bg = BG.Get();
  // For a type other than the two side walls the list is null, and the wall keeps its sprite.
  if (list && bg && bgIndex >= 0 && static_cast<size_t>(bgIndex) < list->size()) {
    bg->sprite = (*list)[static_cast<size_t>(bgIndex)];
  }
}

}  // namespace halvane
