// Target indicators on a 1080 x 1920 screen under an orthographic player camera looking along +z
// (96 pixels a unit): edge placement, clamps, mirroring, icons and the distance text.
#include "presentation/IndicatorManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorAILinks.h"
#include "battle/heroes/HeroLinks.h"
#include "battle/heroes/PlayerTemplate.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "engine/templates/DataTemplates.h"
#include "engine/ui/Widgets.h"
#include "presentation/EffectHelpers.h"
#include "presentation/GameEffectManager.h"
#include "presentation/GuideLineManager.h"
#include "presentation/PlayerEffect.h"
#include "presentation/PresentationFixture.h"
#include "presentation/StageEffectsInstall.h"
#include "support/InGameStandIns.h"
#include "support/TestSupport.h"
#include "world/maps/MapLinks.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterManager.h"
#include "world/stage/flow/StageManager.h"

namespace halvane::testing {
namespace {

using base::Vector3;

// Builds an in-game root with a camera, a canvas and the indicator manager. Pointer positions are
// pixels from the screen centre, so the edges lie at 540 and 960 either way. The camera shows 20
// units of height and 11.25 of width, which puts a target at x = 20 far outside the view.
class IndicatorManagerTest : public PresentationFixture {
 protected:
  IndicatorManagerTest() {
    // The screen size is global, so it is set before anything is placed and reset by the
    // destructor.
    engine::Screen::SetSize(1080, 1920);
    engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + "TargetIndicator",
                                                [](engine::GameObject& o) { TargetIndicator::Build(o); });
    engine::GameObject* object = engine::GameObject::Create(InGame::ObjectName);
    root = object->AddComponent<RecordingInGame>();
    root->playerManager = object->AddComponent<RecordingPlayerManager>();
    auto* eye = engine::GameObject::Create("PlayerCamera");
    // Targets at z = 0 are in front of the camera; one at z = -20 is behind it.
    eye->transform()->SetPosition(Vector3(0, 0, -10));
    camera = eye->AddComponent<engine::Camera>();
    camera->orthographicSize = 10;
    camera->aspect = 1080.0f / 1920;
    root->playerCamera = camera;

    manager = object->AddComponent<IndicatorManager>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    area = canvas->AddComponent<OffScreenIndicatorManagerCanvasArea>();
    area->indicatorsParentObj = canvas;
    // The manager keeps the list of targets and the canvas area draws the pointers, so each needs
    // a link to the other.
    area->indicatorManager = manager;
    engine::IndicatorStyle style;
    style.offScreenSprite = "Arrow";
    // The only style, so 0 is the one valid style index.
    area->indicatorStyles.push_back(style);
    manager->offScreenIndicator = area;
    root->indicatorManager = manager;
    host.Step();  // the indicator component starts
  }
  ~IndicatorManagerTest() override {
    engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) +
                                                  "TargetIndicator");
    engine::Screen::ResetSize();
  }

  template <class T = AIActor>
  T* Actor(const Vector3& at, const char* name = "Target") {
    auto* actor = engine::GameObject::Create(name)->AddComponent<T>();
    actor->transform()->SetPosition(at);
    return actor;
  }
  // Null when the target has no record, or when its record no longer holds a pointer object.
  engine::GameObject* Pointer(const AIActor* target) const {
    engine::IndicatorRecord* record = area->FindIndicator(target->transform());
    return record ? record->indicator.Get() : nullptr;
  }
  TargetIndicator* View(const AIActor* target) const {
    engine::GameObject* pointer = Pointer(target);
    return pointer ? pointer->GetComponent<TargetIndicator>() : nullptr;
  }
  // Brings an engine angle to a signed one, so a turn to the right reads as a small negative
  // number: 270 + 540 = 810, which leaves 90 after dividing by 360, and 90 - 180 = -90.
  static float Turn(const engine::GameObject* pointer) {
    const float z = pointer->transform()->localEulerAngles().z;
    return std::fmod(z + 540.0f, 360.0f) - 180.0f;  // in (-180, 180]
  }

  RecordingInGame* root = nullptr;
  engine::Camera* camera = nullptr;
  IndicatorManager* manager = nullptr;
  OffScreenIndicatorManagerCanvasArea* area = nullptr;
};

TEST_F(IndicatorManagerTest, ATargetStraightRightSitsOnTheRightEdgeTurnedDown) {
  AIActor* target = Actor({20, 0, 0});
  manager->AddTarget(target->transform());
  engine::GameObject* pointer = Pointer(target);
  ASSERT_NE(pointer, nullptr);
  // Sized by the screen height against the canvas's 1024 (no HUD: match 0), and the margins
  // grown by half the root of that.
  const float a = 1920.0f / 1024;
  EXPECT_NEAR(pointer->transform()->localScale().x, a, 1e-4f);
  // With a = 1.875 the root is about 1.369 and the factor about 1.185, so the side margin of 32.4
  // pixels grows to about 38.4. The pointer then sits at 540 - 60 - 38.4, about 441.6 pixels right
  // of the centre.
  EXPECT_NEAR(area->OffsetX, 1080 * 0.03f * ((std::sqrt(a) - 1) * 0.5f + 1), 1e-3f);
  EXPECT_NEAR(area->realBorder, 60, 1e-6f);
  EXPECT_NEAR(pointer->transform()->localPosition().x, 540 - 60 - area->OffsetX, 1e-3f);
  EXPECT_NEAR(pointer->transform()->localPosition().y, 0, 1e-3f);
  // The sprite points up when upright, so -90 degrees aims it at the right edge.
  EXPECT_NEAR(Turn(pointer), -90, 1e-3f);
  EXPECT_FALSE(area->FindIndicator(target->transform())->onScreen());
  EXPECT_EQ(pointer->transform()->parent(), area->transform());

  // Brought into view: over the target, upright.
  target->transform()->SetPosition(Vector3(1, 2, 0));
  // AddTarget placed the pointer at once, but a target that moves later is followed only when a
  // frame runs.
  host.Step();
  EXPECT_TRUE(area->FindIndicator(target->transform())->onScreen());
  EXPECT_NEAR(pointer->transform()->localPosition().x, 96, 1e-2f);
  EXPECT_NEAR(pointer->transform()->localPosition().y, 192, 1e-2f);
  EXPECT_NEAR(Turn(pointer), 0, 1e-3f);
}

TEST_F(IndicatorManagerTest, AFarTargetAboveIsClampedUnderTheTopMarginAndMovesAlongTheLineWithCheckViewX) {
  AIActor* target = Actor({0.5f, 100, 0});
  manager->AddTarget(target->transform());
  engine::GameObject* pointer = Pointer(target);
  ASSERT_NE(pointer, nullptr);
  // The upper limit in pixels: half the screen height less the border and the top margin.
  const float top = 960 - 60 - area->OffsetUpY;
  EXPECT_NEAR(pointer->transform()->localPosition().y, top, 1e-2f);
  // Without CheckView_X a target that is too high is put at the side margin as well, although it
  // lies only 48 pixels right of the centre.
  EXPECT_NEAR(pointer->transform()->localPosition().x, 540 - 60 - area->OffsetX, 1e-2f);
  area->CheckView_X = true;
  host.Step();
  // Along the line to the target: 48 pixels right for 9600 up.
  EXPECT_NEAR(pointer->transform()->localPosition().x, top * 48 / 9600, 1e-2f);
  EXPECT_NEAR(pointer->transform()->localPosition().y, top, 1e-2f);
}

TEST_F(IndicatorManagerTest, ATargetBehindTheCameraShowsOnTheMirroredEdgePoint) {
  // Set before the target is added, because adding it already places the pointer.
  area->CheckBehindCamera = true;
  AIActor* target = Actor({20, 0, -20});
  manager->AddTarget(target->transform());
  engine::GameObject* pointer = Pointer(target);
  ASSERT_NE(pointer, nullptr);
  // The target lies to the right at x = 20, but behind the camera the projected direction is
  // reversed, so its pointer belongs at the left margin and turns to +90.
  EXPECT_NEAR(pointer->transform()->localPosition().x, -(540 - 60 - area->OffsetX), 1e-3f);
  EXPECT_NEAR(pointer->transform()->localPosition().y, 0, 1e-3f);
  EXPECT_NEAR(Turn(pointer), 90, 1e-3f);
}

TEST_F(IndicatorManagerTest, ATargetIsListedOnceAndItsPointerGoesBackWhenRemoved) {
  AIActor* target = Actor({20, 0, 0});
  // Set before adding, since the gauge takes its first value from the actor: 100 / 200 is 0.5.
  target->maxHp = 200;
  target->hp = 100;
  manager->AddTarget(target->transform());
  manager->AddTarget(target->transform());
  area->AddIndicator(target->transform(), 0);  // the component refuses a second pointer too
  EXPECT_EQ(manager->indicateList.size(), 1u);
  EXPECT_EQ(area->indicators.size(), 1u);
  EXPECT_EQ(pool->SpawnedCount("TargetIndicator"), 1u);
  TargetIndicator* view = View(target);
  ASSERT_NE(view, nullptr);
  EXPECT_FLOAT_EQ(view->HPGauge->value(), 0.5f);
  EXPECT_EQ(view->Image->sprite(), "Arrow");
  // The actor reports the HP left and the maximum through this callback, and 50 / 200 moves the
  // gauge to 0.25. Adding the target is what connected it.
  target->ReduceHPEvent_Indicator(50, 200);
  EXPECT_FLOAT_EQ(view->HPGauge->value(), 0.25f);
  // A style index out of range shows nothing.
  AIActor* other = Actor({-20, 0, 0});
  area->AddIndicator(other->transform(), 1);
  EXPECT_EQ(area->indicators.size(), 1u);

  manager->RemoveTarget(target->transform());
  EXPECT_TRUE(manager->indicateList.empty());
  EXPECT_TRUE(area->indicators.empty());
  EXPECT_EQ(pool->SpawnedCount("TargetIndicator"), 0u);
  // The callback has to be cut on removal: the pointer is back in the pool and may serve another
  // target, whose gauge a late hit would otherwise change.
  EXPECT_FALSE(target->ReduceHPEvent_Indicator);
  manager->RemoveTarget(target->transform());  // not listed: nothing

  // The actors' aim calls reach the running root's indicators.
  manager->AddTarget(target->transform());
  ASSERT_NE(ActorAILinks::stage, nullptr);
  // The second target comes in through the actors' link rather than the manager, and must end up
  // in the same list.
  ActorAILinks::stage->AddIndicatorTarget(other->transform());
  EXPECT_EQ(manager->indicateList.size(), 2u);
  ActorAILinks::stage->RemoveIndicatorTarget(other->transform());
  EXPECT_EQ(manager->indicateList.size(), 1u);
  manager->RemoveAllTarget();
  EXPECT_TRUE(area->indicators.empty());
}

TEST_F(IndicatorManagerTest, MonstersShowTheirGradesIconAndBossesTheBossFrame) {
  struct Case {
    GameDefine::MonsterGrade grade;
    const char* icon;
    bool boss;
  } cases[] = {
      {GameDefine::MonsterGrade::Rare, "Icons/Radar/Img_Radar_Icon_Rare", false},
      {GameDefine::MonsterGrade::Boss, "Icons/Radar/Img_Radar_Icon_Boss", true},
      {GameDefine::MonsterGrade::RaidBoss, "Icons/Radar/Img_Radar_Icon_RaidBoss", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.icon);
    auto* monster = Actor<Monster>({20, 0, 0}, "Monster");
    // The kind is set along with the grade, since the actor's kind is a field separate from the
    // component's type.
    monster->actorType = GameDefine::AiActorType::Monster;
    monster->monsterGrade = c.grade;
    manager->AddTarget(monster->transform());
    TargetIndicator* view = View(monster);
    ASSERT_NE(view, nullptr);
    // Both images are checked in both directions, because the pointer comes from the pool and may
    // still show the frame of the previous case.
    EXPECT_EQ(view->targetImage->gameObject()->activeSelf(), !c.boss);
    EXPECT_EQ(view->targetImage_Boss->gameObject()->activeSelf(), c.boss);
    EXPECT_EQ((c.boss ? view->targetImage_Boss : view->targetImage)->sprite(), c.icon);
    // Returns the pointer before the next grade is tried, so one case's target is not left listed
    // during the next.
    manager->RemoveTarget(monster->transform());
  }
}

TEST_F(IndicatorManagerTest, TheDistanceToTheControlledHeroIsShownInWholeMetres) {
  AIActor* hero = Actor({0, 0, 0}, "Hero");
  // The distance is measured from the hero the player manager reports, so the hero is set before
  // the target is added.
  static_cast<RecordingPlayerManager*>(root->playerManager.Get())->hero = hero;
  AIActor* target = Actor({12.6f, 0, 0});
  manager->AddTarget(target->transform());
  TargetIndicator* view = View(target);
  ASSERT_NE(view, nullptr);
  // 12.6 units are rounded to the nearest whole number, not cut to 12.
  EXPECT_EQ(view->Text_Distance->text(), "13m");
}

// ---- what the running game wires ----

class StageEffectsInstallTest : public PresentationFixture {
 protected:
  // InstallStageEffects leaves its hooks in static members and its templates in the global
  // registry, and both outlive a test. They are cleared here so that a later test with its own
  // root does not pick up parts or callbacks it never asked for.
  ~StageEffectsInstallTest() override {
    InGame::ClearRootParts();
    PlayerTemplate::ClearParts();
    MapLinks::footPrints = nullptr;
    HeroEffectHooks::appearLanded = nullptr;
    HeroEffectHooks::effectPlaced = nullptr;
    GameEffectManager::addSelfDespawn = nullptr;
    InGame::clearDrawOrders = nullptr;
    for (const char* name : {"TargetIndicator", "WarnFX_Circle", "FX_Hero_Appear_01", "FX_Hero_FootPrint_01",
                             "FX_Hero_FootPrint_Swamp_01"})
      engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + name);
  }
};

TEST_F(StageEffectsInstallTest, EveryInGameRootGetsTheGuideLinesAndIndicatorsAndTheTemplatesAreThere) {
  InstallStageEffects();
  // Compares addresses: the map code must hold the shared link object itself.
  EXPECT_EQ(MapLinks::footPrints, &FootPrintSwitch::Link());
  for (const char* name : {"TargetIndicator", "WarnFX_Circle", "FX_Hero_Appear_01", "FX_Hero_FootPrint_01",
                           "FX_Hero_FootPrint_Swamp_01"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(core->inGamePools->Spawn(name), nullptr);
  }
  engine::Transform* pointer = core->inGamePools->Spawn("TargetIndicator");
  auto* view = pointer->GetComponent<TargetIndicator>();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Image && view->HPSet && view->HPGauge && view->targetImage && view->targetImage_Boss &&
              view->Text_Distance);

  // The root is created only after the install, because the registered parts are added to a root
  // as it comes up.
  auto* root = engine::GameObject::Create(InGame::ObjectName)->AddComponent<RecordingInGame>();
  auto* lines = dynamic_cast<GuideLineManager*>(root->vectrosityManager.Get());
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(ShotLinks::guideLines, lines);
  auto* indicators = dynamic_cast<IndicatorManager*>(root->indicatorManager.Get());
  ASSERT_NE(indicators, nullptr);
  ASSERT_NE(indicators->offScreenIndicator, nullptr);
  EXPECT_EQ(indicators->offScreenIndicator->indicatorStyles.size(), 1u);
  engine::Destroy(root->gameObject());
  // The destroyed root goes away with the next frame, and its guide line drawer must withdraw from
  // the shared link then, or shots would draw through a dangling pointer.
  host.Step();
  EXPECT_EQ(ShotLinks::guideLines, nullptr);
}

TEST_F(StageEffectsInstallTest, AHerosLandingPushesTheMonstersUnderItsAppearEffect) {
  InstallStageEffects();
  ASSERT_NE(HeroEffectHooks::appearLanded, nullptr);
  // The heroes that join the party and the enemy heroes land with the same effect.
  for (const char* other : {"FX_Hero_Appear_02", "FX_EnemyHero_Appear_01"}) {
    engine::Transform* landing = core->inGamePools->Spawn(other);
    ASSERT_NE(landing, nullptr) << other;
    // The component that does the pushing must sit on these effects too, not just on the one tried
    // out below.
    EXPECT_NE(landing->GetComponent<PhysicsEffect>(), nullptr) << other;
  }
  engine::Transform* appear = core->inGamePools->Spawn("FX_Hero_Appear_01");
  ASSERT_NE(appear, nullptr);
  auto* monster = engine::GameObject::Create("Monster")->AddComponent<AIActor>();
  monster->transform()->SetPosition(base::Vector3(1, 0, 0));
  // Entered by hand in place of a physics contact, so the push does not depend on colliders or
  // their timing.
  appear->GetComponent<PhysicsEffect>()->OnHitItems.emplace_back(monster);
  HeroEffectHooks::appearLanded(*appear);
  // Twelve steps of 0.1 s give the push 1.2 s to carry the monster from x = 1 to beyond 4.
  for (int i = 0; i < 12; ++i) host.Step(0.1);
  EXPECT_GT(monster->transform()->position().x, 4.0f);  // pushed away from the landing point
}

// The shipped landing smoke a hero leaves where it lands plays once and goes back to the pool.
TEST_F(StageEffectsInstallTest, TheShippedLandingSmokeGoesBackToThePoolOnceItHasPlayed) {
  InstallStageEffects();
  // The component types are registered before the template file is loaded, an order that the other
  // tests using the shipped content keep as well.
  RegisterStageEffectComponentTypes();
  ASSERT_NE(HeroEffectHooks::effectPlaced, nullptr);
  ASSERT_TRUE(engine::DataTemplates::LoadFile(
      (testsupport::SourceDir() / "content/templates/effects.json").string()));
  engine::Transform* smoke = core->inGamePools->Spawn("FX_Appear_Smoke_01");
  ASSERT_NE(smoke, nullptr);
  // Called twice on purpose: a pooled effect passes through the hook each time it is placed, and
  // must still end up with a single DespawnEffect.
  HeroEffectHooks::effectPlaced(*smoke);
  HeroEffectHooks::effectPlaced(*smoke);
  EXPECT_EQ(smoke->gameObject()->GetComponents<DespawnEffect>().size(), 1u);
  EXPECT_TRUE(core->inGamePools->IsSpawned(smoke));
  // Allows up to 3 s and stops as soon as the smoke is back, so the check below fails only for an
  // effect that outlasts that limit.
  for (int i = 0; i < 30 && core->inGamePools->IsSpawned(smoke); ++i) host.Step(0.1);
  EXPECT_FALSE(core->inGamePools->IsSpawned(smoke));
  // Loaded templates are shared by the whole process, so they are taken out before the next test.
  engine::DataTemplates::UnloadAll();
}

// Every pooled effect the sheets name for a hit, a vanishing or wall-struck bullet or a warning,
// and every drop an item, the gold or the experience is shown with, is shipped; the effects go
// back to the pool by themselves once they have played.
TEST_F(StageEffectsInstallTest, EveryPooledEffectAndDropTheSheetsNameIsShipped) {
  InstallStageEffects();
  RegisterStageEffectComponentTypes();
  const std::filesystem::path content = testsupport::SourceDir() / "content";
  for (const char* file : {"effects.json", "drops.json"})
    ASSERT_TRUE(engine::DataTemplates::LoadFile((content / "templates" / file).string())) << file;
  std::set<std::string> effects;
  // Gold and experience take their template names from the code and not from a sheet, so they are
  // entered by hand.
  std::set<std::string> drops{StageManager::GoldDropTemplate, StageManager::EXPDropTemplate};
  // Collects the names in one column of a sheet. The assertion inside ends only this lambda, so
  // after a bad sheet the test is marked as failed but goes on with the names from the others.
  const auto named = [&](const std::string& sheet, const char* column, std::set<std::string>& into) {
    std::ifstream in(content / "balance" / (sheet + ".json"));
    // Parsing without exceptions turns a missing or broken file into a discarded value, which the
    // check for an object then reports with the sheet's name.
    const nlohmann::json rows = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(rows.is_object()) << sheet;
    for (const auto& [key, row] : rows.items()) {
      // A row without the column yields null, which is skipped further down because it is not a
      // string.
      const nlohmann::json cell = row.value(column, nlohmann::json());
      // A cell may hold one name or a list; a single value is wrapped so that both take the same
      // path. Empty text and \"0\" count as no name.
      for (const nlohmann::json& name : cell.is_array() ? cell : nlohmann::json::array({cell}))
        if (name.is_string() && !name.get<std::string>().empty() && name.get<std::string>() != "0")
          into.insert(name.get<std::string>());
    }
  };
  named("Costume", "FX_HitEffect", effects);
  named("Hero_Skill", "HitFX", effects);
  named("Monster_Skill", "HitFX", effects);
  named("Monster_Skill", "WarnFX", effects);
  for (const char* column : {"HitFX", "DurationReaction_FX", "ReactionTypeFX_Obj"})
    named("Shot_Bullet", column, effects);
  // Item sheets are found by their file name, so a new one starting with Item_ is covered without
  // a change here.
  for (const auto& entry : std::filesystem::directory_iterator(content / "balance"))
    if (entry.path().stem().string().rfind("Item_", 0) == 0)
      named(entry.path().stem().string(), "DropItemPrefab", drops);
  // Keeps the loops below from passing on nothing. For the drops it also means that at least two
  // names came from the item sheets, as only two were entered by hand.
  ASSERT_GE(effects.size(), 4u);
  ASSERT_GE(drops.size(), 4u);
  for (const std::string& name : effects) {
    SCOPED_TRACE(name);
    engine::Transform* effect = core->inGamePools->Spawn(name);
    ASSERT_NE(effect, nullptr);
    // Each effect gets the same 3 s to play and return by itself.
    for (int i = 0; i < 30 && core->inGamePools->IsSpawned(effect); ++i) host.Step(0.1);
    EXPECT_FALSE(core->inGamePools->IsSpawned(effect));
  }
  for (const std::string& name : drops) {
    SCOPED_TRACE(name);
    engine::Transform* drop = core->inGamePools->Spawn(name);
    ASSERT_NE(drop, nullptr);
    // Drops are not expected to leave by themselves; what counts is that they carry their view and
    // its shadow object.
    const auto* view = drop->GetComponent<DropItem>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->Obj_Shadow);
  }
  engine::DataTemplates::UnloadAll();
}

// The flashes the code itself spawns from the pools (a monster's summon by grade, its death
// mark) end as their effect ends: none stays lit on the floor after the fight has moved on.
TEST_F(StageEffectsInstallTest, TheSummonAndDeathFlashesGoBackToThePoolOnceTheyHavePlayed) {
  InstallStageEffects();
  RegisterStageEffectComponentTypes();
  const std::filesystem::path content = testsupport::SourceDir() / "content";
  ASSERT_TRUE(engine::DataTemplates::LoadFile((content / "templates/effects.json").string()));
  // The two death marks are named in the code; the summon flashes come from the balance data
  // below.
  std::set<std::string> flashes{Monster::DeathEffect, Monster::DeathEffect3D};
  std::ifstream in(content / "balance/Game_Base.json");
  const nlohmann::json rows = nlohmann::json::parse(in, nullptr, false);
  ASSERT_TRUE(rows.is_object());
  // Var_3 has to be a list of strings, since reading any other type as a string throws.
  for (const nlohmann::json& name : rows[MonsterManager::SummonEffectKey]["Var_3"])
    flashes.insert(name.get<std::string>());
  // With at most two names from the code, four means that the summon list gave at least two.
  ASSERT_GE(flashes.size(), 4u);
  for (const std::string& name : flashes) {
    SCOPED_TRACE(name);
    engine::Transform* flash = core->inGamePools->Spawn(name);
    ASSERT_NE(flash, nullptr);
    for (int i = 0; i < 30 && core->inGamePools->IsSpawned(flash); ++i) host.Step(0.1);
    EXPECT_FALSE(core->inGamePools->IsSpawned(flash));
  }
  engine::DataTemplates::UnloadAll();
}

TEST_F(StageEffectsInstallTest, CueEffectsGoBackToThePoolOnceTheirParticlesHavePlayed) {
  InstallStageEffects();
  // The effect manager knows this step only as a hook, so the install has to fill it before cues
  // can end by themselves.
  ASSERT_NE(GameEffectManager::addSelfDespawn, nullptr);
  engine::Transform* cue = core->inGamePools->Spawn("WarnFX_Circle");
  ASSERT_NE(cue, nullptr);
  GameEffectManager::addSelfDespawn(*cue->gameObject());
  // A cue can be spawned again from the pool and pass here once more; a second call must find the
  // first DespawnEffect and add no other.
  GameEffectManager::addSelfDespawn(*cue->gameObject());
  EXPECT_EQ(cue->gameObject()->GetComponents<DespawnEffect>().size(), 1u);
}

}  // namespace
}  // namespace halvane::testing
