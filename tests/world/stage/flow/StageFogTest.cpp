// The stage owner's fog: the tiles laid around a room, how each side comes in, and how the fog is
// lifted and given back to the pool.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/Templates.h"
#include "world/stage/flow/StageFixture.h"

namespace halvane {
namespace {

using GameDefine::StageType;
using Flags = ZF_TileMapProperty_Direction;
using Side = StageManager::FogDirection;

// The fog tile: its fades (duration, value) and its size; the last fade's completion is kept.
struct RecordingFogTile final : StageFogTileLink {
  // The whole history in call order: {0, 1} is full fog at once, {2, 1} a two-second fade in, {1,
  // 0} a one-second fade out.
  std::vector<std::pair<float, float>> fades;
  std::pair<float, float> size;
  std::function<void()> onFaded;
  // The completion is stored, not run; a test calls onFaded to play the end of a fade. A fade
  // started without one empties the stored function.
  void StartFade(float duration, float value, std::function<void()> onComplete) override {
    fades.emplace_back(duration, value);
    onFaded = std::move(onComplete);
  }
  void SetSize(float width, float depth) override { size = {width, depth}; }
};

class StageFogTest : public stageflow::StageFixture {
 protected:
  // Registered under the pool's resource path, so the fog tiles the owner spawns are recorders.
  StageFogTest() {
    engine::TemplateRegistry::Global().Register(
        "InGamePools/StageFog", [](engine::GameObject& root) { root.AddComponent<RecordingFogTile>(); });
    owner->StageFogs = engine::GameObject::Create("StageFogs")->transform();
  }
  ~StageFogTest() override { engine::TemplateRegistry::Global().Unregister("InGamePools/StageFog"); }

  // A side that was not laid gives an empty list, so front() needs a laid side. The reference
  // points into FogList; copy a tile's Ref before lifting or laying again.
  const StageManager::FogTiles& Tiles(Side side) const {
    static const StageManager::FogTiles none;
    for (const auto& [s, tiles] : owner->FogList)
      if (s == side) return tiles;
    return none;
  }
  static RecordingFogTile* Tile(const engine::Ref<engine::GameObject>& fog) {
    return fog->GetComponent<RecordingFogTile>();
  }
  size_t Count() const {
    size_t n = 0;
    for (const auto& side : owner->FogList) n += side.second.size();
    return n;
  }
  // Distinct values in the order the tiles stand in the list, so the expected vectors check that
  // order too. The flag picks x, otherwise z.
  std::vector<float> Coordinates(Side side, bool x) const {
    std::vector<float> values;
    for (const auto& fog : Tiles(side)) {
      const float v = x ? fog->transform()->position().x : fog->transform()->position().z;
      if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
    }
    return values;
  }
  void Lay(Flags current) { owner->SetStageFogImages(Flags::None, current, {0, 0, 0}, 12, 14); }
};

// The total is 5 left, 5 right, 18 top and 18 bottom. The top and bottom bands are 6 columns, 6
// units apart, by 3 rows, 5.5 units apart.
TEST_F(StageFogTest, ATwelveByFourteenRoomGetsItsFortySixTiles) {
  Lay(Flags::Up);
  EXPECT_EQ(46u, Count());
  EXPECT_EQ((std::vector<float>{-12, -6, 0, 6, 12}), Coordinates(Side::Left, false));
  EXPECT_EQ((std::vector<float>{-11}), Coordinates(Side::Left, true));
  EXPECT_EQ((std::vector<float>{11}), Coordinates(Side::Right, true));
  EXPECT_EQ((std::vector<float>{-16, -10, -4, 2, 8, 14}), Coordinates(Side::Bottom, true));
  EXPECT_EQ((std::vector<float>{12.5f, 18, 23.5f}), Coordinates(Side::Top, false));
  EXPECT_EQ(18u, Tiles(Side::Top).size());
  // Every tile is sized to the tile size; the sides come in by the flags (Up).
  const engine::Ref<engine::GameObject>& leftTile = Tiles(Side::Left).front();
  EXPECT_EQ((std::pair<float, float>{6, 7}), Tile(leftTile)->size);
  EXPECT_EQ((std::vector<std::pair<float, float>>{{0, 1}}), Tile(leftTile)->fades);  // shown at once
  EXPECT_EQ((std::vector<std::pair<float, float>>{{2, 1}}), Tile(Tiles(Side::Top).front())->fades);
  // The bottom slides in from 10 units further out.
  const engine::Ref<engine::GameObject>& bottom = Tiles(Side::Bottom).front();
  EXPECT_FLOAT_EQ(-12.5f - 10, bottom->transform()->position().z);
  // Long enough for the slide from -22.5 to -12.5 to end; read earlier, the rows below would still
  // be shifted outwards.
  Step(2.1);
  EXPECT_NEAR(-12.5f, bottom->transform()->position().z, 1e-3f);
  EXPECT_EQ((std::vector<float>{-12.5f, -18, -23.5f}), Coordinates(Side::Bottom, false));
}

// The other three sides do not need the flag: 5 + 18 + 5 = 28 tiles, with the right side last in
// the list.
TEST_F(StageFogTest, WithoutTheUpFlagThereIsNoTopBand) {
  Lay(Flags::Right);
  EXPECT_TRUE(Tiles(Side::Top).empty());
  EXPECT_EQ(5u, Tiles(Side::Left).size());
  EXPECT_EQ(18u, Tiles(Side::Bottom).size());
  EXPECT_EQ(5u, Tiles(Side::Right).size());
  EXPECT_EQ(Side::Right, owner->FogList.back().first);
}

TEST_F(StageFogTest, LiftingSlidesTheFlaggedSidesAwayAndFadesTheRest) {
  Lay(Flags::Up);
  // Copied now because lifting empties FogList, and the tiles must still be followed afterwards.
  engine::Ref<engine::GameObject> left = Tiles(Side::Left).front();
  engine::Ref<engine::GameObject> bottom = Tiles(Side::Bottom).front();
  // Up shows the left side in place, so this is already its resting x, -11.
  const float leftX = left->transform()->position().x;
  Step(2.1);
  owner->SetStageFogImage(Flags::Left, Flags::None, {}, 12, 14);
  EXPECT_TRUE(owner->FogList.empty());
  EXPECT_EQ((std::pair<float, float>{1, 0}), Tile(left)->fades.back());
  EXPECT_EQ(nullptr, Tile(left)->onFaded);  // the slide's end returns it
  Step(1.0);
  const float halfway = left->transform()->position().x;
  // One second in, x must lie between -21 and -12: moving outwards, but not yet 10 units away.
  EXPECT_LT(halfway, leftX - 1);
  EXPECT_GT(halfway, leftX - 10);
  EXPECT_TRUE(pools->IsSpawned(left->transform()));
  Step(1.1);
  EXPECT_FALSE(pools->IsSpawned(left->transform()));
  // A fading side goes back when its fade ends.
  EXPECT_TRUE(pools->IsSpawned(bottom->transform()));
  ASSERT_NE(nullptr, Tile(bottom)->onFaded);
  Tile(bottom)->onFaded();
  EXPECT_FALSE(pools->IsSpawned(bottom->transform()));
}

// Both sides start 10 units outside their places, at -21 and 21. Without Up the bottom does not
// slide in and shows at once.
TEST_F(StageFogTest, RightAndLeftTogetherSlideBothSidesIn) {
  Lay(Flags::Right | Flags::Left);
  EXPECT_FLOAT_EQ(-11 - 10, Tiles(Side::Left).front()->transform()->position().x);
  EXPECT_FLOAT_EQ(11 + 10, Tiles(Side::Right).front()->transform()->position().x);
  EXPECT_EQ((std::vector<std::pair<float, float>>{{0, 1}}), Tile(Tiles(Side::Bottom).front())->fades);
}

TEST_F(StageFogTest, APubLaysNoFogAndLiftsAtOnce) {
  Lay(Flags::Up);
  engine::Ref<engine::GameObject> tile = Tiles(Side::Left).front();
  // The type changes while fog is laid, so the second Lay has to return the old tiles. No time
  // passes in between, so their return cannot wait for a fade or slide.
  SetType(StageType::Pub);
  Lay(Flags::Up);
  EXPECT_EQ(0u, Count());
  EXPECT_FALSE(pools->IsSpawned(tile->transform()));
}

// Outside a transition, Up alone would give the top a two-second fade; here one zero-length fade
// per tile shows that the transition overrides the flags.
TEST_F(StageFogTest, InATransitionEveryTileShowsAtOnce) {
  root->TransitionType = InGameTransitionType::Fade;
  Lay(Flags::Up | Flags::Right | Flags::Left);
  for (const auto& side : owner->FogList)
    for (const auto& fog : side.second)
      EXPECT_EQ((std::vector<std::pair<float, float>>{{0, 1}}), Tile(fog)->fades);
}

TEST_F(StageFogTest, ATileNarrowerThanOneUnitLaysNoFogAndAStillLaidSideIsLiftedFirst) {
  owner->FogSizeOffset = {0.5f, 6, 7};
  Lay(Flags::Up);
  EXPECT_EQ(0u, Count());
  owner->FogSizeOffset = {6, 6, 7};
  Lay(Flags::None);
  engine::Ref<engine::GameObject> old = Tiles(Side::Left).front();
  // Laid again without lifting: one list per side, the old tiles back in the pool.
  owner->SetFogsList(Flags::None, {0, 0, 0}, 12, 14, {-10.5f, 0, -12.5f}, {-10.5f, 0, 12.5f},
                     {10.5f, 0, -12.5f}, {10.5f, 0, 12.5f});
  // Left, bottom and right again, 5 + 18 + 5 = 28; adding to the old lists would give 56.
  EXPECT_EQ(3u, owner->FogList.size());
  EXPECT_EQ(28u, Count());
  EXPECT_FALSE(pools->IsSpawned(old->transform()));
}

TEST_F(StageFogTest, TheStretchedFogLaysOneTilePerSide) {
  owner->SetFogList(Flags::Up, {0, 0, 0}, 12, 14, {-10.5f, 0, -12.5f}, {-10.5f, 0, 12.5f}, {10.5f, 0, -12.5f},
                    {10.5f, 0, 12.5f});
  ASSERT_EQ(4u, owner->FogList.size());
  // The corners lie 25 apart in z and 21 in x, so the left tile is 28.5 long and the bottom one
  // 27.
  EXPECT_EQ((std::pair<float, float>{6, 25 + 3.5f}), Tile(Tiles(Side::Left).front())->size);
  EXPECT_EQ((std::pair<float, float>{7, 21 + 6}), Tile(Tiles(Side::Bottom).front())->size);
  // Unlike the tiled fog, the bottom does not start 10 units further out under Up.
  EXPECT_FLOAT_EQ(-12.5f, Tiles(Side::Bottom).front()->transform()->position().z);
}

}  // namespace
}  // namespace halvane
