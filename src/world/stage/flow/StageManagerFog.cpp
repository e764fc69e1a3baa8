// The stage owner's fog around the room: rows of pooled fog tiles laid around the room's
// rectangle, faded or slid in side by side, and lifted (faded or slid away, then back to the
// pool) before the next room's fog. A Pub stage shows none.
#include <utility>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/tween/Tween.h"
#include "hub/Core.h"
#include "world/maps/MapNPCs.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"
#include "world/stage/flow/StageOwnerLinks.h"

namespace halvane {

namespace {

using Flags = ZF_TileMapProperty_Direction;
using Side = StageManager::FogDirection;

// Null when there is no hub or its pool link is empty, so SpawnFog and DespawnFog both test the
// result.
InGamePoolsLink* Pools() {
  Core* hub = Core::Instance();
  return hub ? hub->inGamePools.Get() : nullptr;
}

// A fog tile: the maps' StageFog of the pooled template, or any other tile that answers the
// fog tile link (tools and tests lay their own tiles).
class FogTile {
 public:
  // The link is looked up only when the object has no StageFog, so at most one of the two pointers
  // is set. A null object gives a handle that tests false.
  explicit FogTile(engine::GameObject* fog)
      : fog_(fog ? fog->GetComponent<StageFog>() : nullptr),
        link_(fog && !fog_ ? fog->GetComponent<StageFogTileLink>() : nullptr) {}
  explicit operator bool() const { return fog_ || link_; }
  // With neither component the callback is dropped without being run. A caller that relies on it,
  // such as the despawn in RemoveFogPrefabs, has to test the handle first.
  void StartFade(float duration, float value, std::function<void()> onComplete) {
    if (fog_)
      fog_->StartFade(duration, value, std::move(onComplete));
    else if (link_)
      link_->StartFade(duration, value, std::move(onComplete));
  }
  void SetSize(float width, float depth) {
    if (fog_)
      fog_->SetSize(width, depth);
    else if (link_)
      link_->SetSize(width, depth);
  }

 private:
  StageFog* fog_;
  StageFogTileLink* link_;
};

FogTile FogOf(engine::GameObject* fog) { return FogTile(fog); }

// The axis a side slides along and its sign away from the room.
int Axis(Side side) { return side == Side::Left || side == Side::Right ? 0 : 2; }
// Left and Bottom lie on the negative side of their axis, so moving away from the room lowers x or
// z. Right and Top raise it.
float Away(Side side) { return side == Side::Left || side == Side::Bottom ? -1.0f : 1.0f; }
float Along(const base::Vector3& v, int axis) { return axis == 0 ? v.x : v.z; }

// The flag that lifts a side by sliding it away.
Flags LiftFlag(Side side) {
  // Each side lifts by sliding on the flag of its own direction, with Bottom paired with Down and
  // Top with Up.
  switch (side) {
    case Side::Left:
      return Flags::Left;
    case Side::Bottom:
      return Flags::Down;
    case Side::Right:
      return Flags::Right;
    case Side::Top:
      return Flags::Up;
  }
  return Flags::None;
}

// Slide also fades while it moves, AtOnce is a fade of zero length, and Unchanged leaves the tile
// as it was spawned.
enum class FadeIn { Slide, Fade, AtOnce, Unchanged };

// The first row of the side's table that matches the flags.
FadeIn FadeInOf(Side side, Flags flags) {
  // The order of the tests is the rule: the flag opposite to the side wins, then the side's own
  // flag, then the two across it. For the Left side, Right together with Up gives Slide, Left with
  // Up gives Fade, and Up alone gives AtOnce.
  const auto has = [flags](Flags flag) { return HasFlag(flags, flag); };
  switch (side) {
    case Side::Left:
      if (has(Flags::Right)) return FadeIn::Slide;
      if (has(Flags::Left)) return FadeIn::Fade;
      if (has(Flags::Up) || has(Flags::Down)) return FadeIn::AtOnce;
      break;
    case Side::Bottom:
      if (has(Flags::Up)) return FadeIn::Slide;
      if (has(Flags::Down)) return FadeIn::Fade;
      if (has(Flags::Left) || has(Flags::Right)) return FadeIn::AtOnce;
      break;
    case Side::Right:
      if (has(Flags::Left)) return FadeIn::Slide;
      if (has(Flags::Right)) return FadeIn::Fade;
      if (has(Flags::Up) || has(Flags::Down)) return FadeIn::AtOnce;
      break;
    case Side::Top:
      if (has(Flags::Down)) return FadeIn::Slide;
      if (has(Flags::Up)) return FadeIn::Fade;
      if (has(Flags::Left) || has(Flags::Right)) return FadeIn::AtOnce;
      break;
  }
  // Reached when none of the four directions is set, so the tiles keep their spawned look.
  return FadeIn::Unchanged;
}

// Rounds toward zero, so -7.5 becomes -7 and 7.5 becomes 7.
int32_t Trunc(float value) { return static_cast<int32_t>(value); }

}  // namespace

// The old fog must be lifted first: RemoveFogPrefabs empties FogList, and SetFogPrefabs at the end
// runs over whatever the list then holds. In a Pub nothing is laid in between, so that last call
// finds an empty list.
void StageManager::SetStageFogImages(FogFlags previousDirection, FogFlags currentDirection,
                                     const base::Vector3& center, float width, float height) {
  RemoveFogPrefabs(previousDirection);
  const base::Vector3& F = FogSizeOffset;
  const base::Vector3& A = AdditionalFogOffset;
  // The corners lie outside the room by half a tile plus the extra offset. With center.x 0, width
  // 20, F.x 4 and A.x 1, left is -10 - 2 - 1 = -13 and right is 13.
  const float left = center.x - width / 2 - F.x / 2 - A.x, right = center.x + width / 2 + F.x / 2 + A.x;
  const float bottom = center.z - height / 2 - F.z / 2 - A.z, top = center.z + height / 2 + F.z / 2 + A.z;
  const base::Vector3 lb{left, center.y, bottom}, rb{right, center.y, bottom};
  const base::Vector3 lt{left, center.y, top}, rt{right, center.y, top};
  if (RunningStageType() != GameDefine::StageType::Pub)
    SetFogsList(currentDirection, center, width, height, lb, lt, rb, rt);
  SetFogPrefabs(currentDirection);
}

// Only lifts the fog already laid; the direction and the room's rectangle are accepted but not
// used.
void StageManager::SetStageFogImage(FogFlags previousDirection, FogFlags /*currentDirection*/,
                                    const base::Vector3& /*center*/, float /*width*/, float /*height*/) {
  RemoveFogPrefabs(previousDirection);
}

// Keeps at most one entry for a side. Tiles still listed for it go back to the pool at once,
// without a fade, because replacing the entry would lose the only list of them.
void StageManager::AddFogSide(FogDirection side, FogTiles tiles) {
  for (auto it = FogList.begin(); it != FogList.end(); ++it) {
    if (it->first != side) continue;
    GameUtils::Error(base::Format("StageManager: fog side {0} was still laid; it is lifted first",
                                  static_cast<int32_t>(side)));
    for (const auto& fog : it->second) DespawnFog(fog.Get());
    // The erase makes the iterator invalid, so the loop has to stop here.
    FogList.erase(it);
    break;
  }
  FogList.emplace_back(side, std::move(tiles));
}

void StageManager::SetFogsList(FogFlags currentDirection, const base::Vector3& center, float width,
                               float height, const base::Vector3& leftbottom, const base::Vector3& lefttop,
                               const base::Vector3& rightbottom, const base::Vector3& righttop) {
  const base::Vector3& F = FogSizeOffset;
  const base::Vector3& A = AdditionalFogOffset;
  // Tiles are spaced by the whole part of their width, so a width of 4.5 gives a step of 4 and
  // neighbours overlap by half a unit.
  const int32_t step = Trunc(F.x);
  if (step < 1) {
    // A step of 0 would never leave the first tile.
    GameUtils::Error(
        base::Format("StageManager SetFogsList: fog tile width {0} is below 1; no fog is laid", F.x));
    return;
  }
  const float cy = center.y;
  FogTiles left, bottom, top, right;
  // The start is truncated and the end is left out. From -13 to 13 with a step of 4 the column
  // stands at -13, -9, -5, -1, 3, 7 and 11, seven tiles. The 64-bit counter cannot overflow when
  // the step is added.
  for (int64_t z = Trunc(leftbottom.z); static_cast<float>(z) < lefttop.z; z += step) {
    // The tile is turned by 90 degrees, so its depth runs along x; that is why the distance from
    // the wall uses F.z here. A tile that fails to spawn is skipped and the column goes on.
    if (auto* fog =
            SpawnFogImage({center.x - width / 2 - F.z / 2 - A.x, cy, static_cast<float>(z)}, F, {0, 90, 0}))
      left.emplace_back(fog);
  }
  // Lays three rows outside the bottom (sign -1) or top (sign 1) edge.
  const auto rows = [&](FogTiles& out, float sign) {
    for (int k = 1; k <= 3; ++k) {
      // With center.z 0, height 20, F.z 4 and A.z 1, the bottom rows lie at -13, -16 and -19. They
      // are 3 apart while a tile is 4 deep, so they overlap.
      const float z = center.z + sign * (height / 2 + static_cast<float>(k) * (F.z / 2 + A.z));
      // The row runs one tile width past both corners to cover the ends. With corners at -13 and
      // 13 and a width of 4 it goes from -17 up to, but not including, 17, which is nine tiles.
      for (int64_t x = Trunc(leftbottom.x - F.x); static_cast<float>(x) < rightbottom.x + F.x; x += step) {
        if (auto* fog = SpawnFogImage({static_cast<float>(x), cy, z}, F, {0, 0, 0})) out.emplace_back(fog);
      }
    }
  };
  rows(bottom, -1);
  // The top side is laid and listed only when the direction holds Up; the other three sides do not
  // depend on it.
  const bool up = HasFlag(currentDirection, Flags::Up);
  if (up) rows(top, 1);
  for (int64_t z = Trunc(rightbottom.z); static_cast<float>(z) < righttop.z; z += step) {
    if (auto* fog =
            SpawnFogImage({center.x + width / 2 + F.z / 2 + A.x, cy, static_cast<float>(z)}, F, {0, -90, 0}))
      right.emplace_back(fog);
  }
  // A side is listed even if none of its tiles spawned; its entry is then empty and later loops
  // pass over it.
  AddFogSide(Side::Left, std::move(left));
  AddFogSide(Side::Bottom, std::move(bottom));
  if (up) AddFogSide(Side::Top, std::move(top));
  AddFogSide(Side::Right, std::move(right));
}

// Lays one stretched tile per side where SetFogsList lays rows of them. The long measure comes
// from the distance between two corners and is passed in the z of the scale.
void StageManager::SetFogList(FogFlags currentDirection, const base::Vector3& center, float width,
                              float height, const base::Vector3& leftbottom, const base::Vector3& lefttop,
                              const base::Vector3& rightbottom, const base::Vector3& righttop) {
  const base::Vector3& F = FogSizeOffset;
  const base::Vector3& A = AdditionalFogOffset;
  const float cy = center.y;
  const auto one = [this](FogDirection side, const base::Vector3& at, const base::Vector3& scale,
                          const base::Vector3& rotation) {
    FogTiles tiles;
    // A failed spawn leaves the side listed with no tiles.
    if (auto* fog = SpawnFogImage(at, scale, rotation)) tiles.emplace_back(fog);
    AddFogSide(side, std::move(tiles));
  };
  one(Side::Left, {center.x - width / 2 - F.x / 2 - A.x, cy, (leftbottom.z + lefttop.z) / 2},
      {F.x, F.y, (lefttop.z - leftbottom.z) + F.z / 2}, {0, 90, 0});
  one(Side::Bottom, {(leftbottom.x + rightbottom.x) / 2, cy, center.z - height / 2 - F.z / 2 - A.z},
      {F.z, F.y, (rightbottom.x - leftbottom.x) + F.x}, {0, 0, 0});
  if (HasFlag(currentDirection, Flags::Up)) {
    one(Side::Top, {(lefttop.x + righttop.x) / 2, cy, center.z + height / 2 + F.z / 2 + A.z},
        {F.z, F.y, (righttop.x - lefttop.x) + F.x}, {0, 180, 0});
  }
  one(Side::Right, {center.x + width / 2 + F.x / 2 + A.x, cy, (rightbottom.z + righttop.z) / 2},
      {F.x, F.y, (righttop.z - rightbottom.z) + F.z / 2}, {0, -90, 0});
}

// Brings in the tiles that are in FogList, so the sides have to be laid before this call.
void StageManager::SetFogPrefabs(FogFlags currentDirection) {
  const InGame* root = InGame::Instance();
  const bool inTransition = root && root->Transitioning();
  for (const auto& [side, tiles] : FogList) {
    // During a transition the direction is ignored and all listed sides appear at once. With no
    // InGame instance the direction decides.
    const FadeIn how = inTransition ? FadeIn::AtOnce : FadeInOf(side, currentDirection);
    for (const auto& ref : tiles) {
      engine::GameObject* fog = ref.Get();
      FogTile tile = FogOf(fog);
      // An object without a fog component is skipped too, which also keeps a tile that is gone
      // from being used below.
      if (!tile || how == FadeIn::Unchanged) continue;
      if (how == FadeIn::AtOnce) {
        tile.StartFade(0, 1, nullptr);
        continue;
      }
      tile.StartFade(FogFadeInSeconds, 1, nullptr);
      if (how != FadeIn::Slide) continue;
      const int axis = Axis(side);
      const float distance = Along(RemoveFogOffset, axis);
      engine::Transform* t = fog->transform();
      // The tile was spawned at its final place, so it is first moved out and then slid back. A
      // left tile laid at x -13 with an offset of 10 starts at -23 and its tween ends at -13.
      base::Vector3 moved = t->position();
      (axis == 0 ? moved.x : moved.z) += Away(side) * distance;
      t->SetPosition(moved);
      engine::Tween::LocalMoveAxis(t, axis, Along(moved, axis) - Away(side) * distance, FogSlideSeconds);
    }
  }
}

// Tiles leave in one of three ways: at once in a Pub, by sliding when the previous direction holds
// the side's own flag, and otherwise by fading in place.
void StageManager::RemoveFogPrefabs(FogFlags previousDirection) {
  const bool pub = RunningStageType() == GameDefine::StageType::Pub;
  engine::Ref<StageManager> self(this);
  for (const auto& [side, tiles] : FogList) {
    const bool slide = HasFlag(previousDirection, LiftFlag(side));
    const int axis = Axis(side);
    const float distance = Away(side) * Along(RemoveFogOffset, axis);
    for (const auto& ref : tiles) {
      engine::GameObject* fog = ref.Get();
      if (!fog) continue;
      FogTile tile = FogOf(fog);
      // The tween or fade can end after the owner or the tile is gone, so the callback holds
      // references and tests the owner before using it.
      engine::Ref<engine::GameObject> keep(fog);
      auto despawn = [self, keep] {
        if (self) self->DespawnFog(keep.Get());
      };
      if (pub) {
        DespawnFog(fog);
      } else if (slide) {
        engine::Transform* t = fog->transform();
        // The despawn hangs on the end of the slide alone and the fade beside it gets no callback,
        // so the tile is returned once. A left tile at -13 with an offset of 10 ends at -23.
        engine::Tween::LocalMoveAxis(t, axis, Along(t->position(), axis) + distance, FogSlideSeconds)
            .OnComplete(despawn);
        if (tile) tile.StartFade(FogFadeOutSeconds, 0, nullptr);
      } else if (tile) {
        tile.StartFade(FogFadeOutSeconds, 0, despawn);
      } else {
        // With no fog component there is no fade whose end could return the object, so it goes
        // back now.
        DespawnFog(fog);
      }
    }
  }
  // Tiles may still be moving or fading here, and from now on only their callbacks return them.
  // Emptying the list now lets the next room's sides be added without AddFogSide taking the old
  // ones for duplicates.
  FogList.clear();
}

// Returns null when there is no pool or the spawn fails; callers skip such a tile.
engine::GameObject* StageManager::SpawnFog(const base::Vector3& position, const base::Vector3& rotation) {
  InGamePoolsLink* pools = Pools();
  engine::Transform* spawned = pools ? pools->Spawn(FogTemplateName, true, StageFogs.Get()) : nullptr;
  if (!spawned) return nullptr;  // the pool logged the missing template
  spawned->SetPosition(position);
  spawned->SetLocalEulerAngles(rotation);
  // A pooled tile may have been used before, so its scale is set back to one; SpawnFogImage gives
  // the size separately through SetSize.
  spawned->SetLocalScale(base::Vector3::one());
  InGame::SetObstacleLayerRecursively(spawned->gameObject());
  return spawned->gameObject();
}

engine::GameObject* StageManager::SpawnFogImage(const base::Vector3& position,
                                                const base::Vector3& imageScale,
                                                const base::Vector3& rotation) {
  engine::GameObject* fog = SpawnFog(position, rotation);
  // Only x and z of the scale are used, as width and depth. A null fog makes the handle false, and
  // the null is passed on to the caller.
  if (FogTile tile = FogOf(fog)) tile.SetSize(imageScale.x, imageScale.z);
  return fog;
}

// Does nothing for a null tile or when there is no pool, so callbacks can pass a reference that
// has since gone empty.
void StageManager::DespawnFog(engine::GameObject* fog) {
  InGamePoolsLink* pools = Pools();
  if (fog && pools) pools->Despawn(fog->transform());
}

}  // namespace halvane
