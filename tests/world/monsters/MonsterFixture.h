#pragma once

// Monsters on stepped frames over the sample sheets: fixture model templates for every sample
// prefab, a recording HUD and bar, the stage stand-in and a log build.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/heroes/Player.h"
#include "battle/stats/CoreStats.h"
#include "common/AppSwitch.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StoreFixtures.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/fsm/StateMachine.h"
#include "engine/navigation/AvoidanceAgent.h"
#include "engine/physics/Collider.h"
#include "halvane-sheets/SheetJson.h"
#include "platform/AtomicFile.h"
#include "save/MemoryStorage.h"
#include "save/UserSecureDataManager.h"
#include "support/MonsterStageStandIn.h"
#include "support/TestSupport.h"
#include "world/monsters/Monster.h"
#include "world/monsters/MonsterControllers.h"
#include "world/monsters/MonsterTemplate.h"
#include "world/stage/data/StageDataFixture.h"

namespace monstertest {

using base::Vector3;
using halvane::Monster;
using halvane::MonsterTileParameters;
using halvane::MSP_Monster;
using halvane::ZF_TilerProperty_Parameter;
using halvane::GameDefine::MonsterAttackType;
using halvane::GameDefine::MonsterGrade;
using halvane::GameDefine::StageType;

// A model as the models' component will be: bound to its actor, told its parts.
class RecordingModel final : public halvane::ModelActorLink, public halvane::MonsterModelPartsLink {
 public:
  void Init(halvane::AIActor* actor) override {
    // The base must run as well, for it does the binding to the actor; the count comes on top.
    ModelActorLink::Init(actor);
    ++inits;
  }
  void Init_ModelParts(const std::vector<halvane::Json_ModelParts>&) override { ++partsCalls; }
  int inits = 0;
  int partsCalls = 0;
};

// A monster bar: of the HUD (main) or hanging under its monster.
class RecordingBar final : public halvane::HPSliderLink {
 public:
  void UpdateGauge(float hp, float max) override { gauges.emplace_back(hp, max); }
  void SetHPBar(bool on, bool) override { shown = on; }
  bool IsMain() const override { return main; }
  void SetFollowTargetEnabled(bool on) override { following = on; }
  void SetNameKey(const std::string& key) override { nameKey = key; }
  void UpdateGauge_Timer(float per) override { timers.push_back(per); }
  bool main = false;
  bool shown = false;
  // Starts as true, so that false shows that the monster has switched the following off.
  bool following = true;
  std::string nameKey;
  std::vector<std::pair<float, float>> gauges;
  std::vector<float> timers;
};

// Puts itself in the global HUD link for as long as it lives. There is one slot: a second HUD
// would replace the first, and the end of either would leave the slot empty.
class RecordingHud final : public halvane::MonsterHudLink {
 public:
  RecordingHud() { halvane::MonsterStageLinks::hud = this; }
  ~RecordingHud() override { halvane::MonsterStageLinks::hud = nullptr; }
  void OnOffAdventInfo(MonsterGrade grade, const halvane::MonsterDataSet& data) override {
    // Copies the key instead of keeping the reference, so the record can be read after the call
    // has ended.
    advents.emplace_back(grade, data.key);
  }
  halvane::HPSliderLink* GetHPSlider(MonsterGrade) override { return bar; }
  void SetMainSliderOnOff(halvane::HPSliderLink*, bool on) override { mainShown = on; }
  std::vector<std::pair<MonsterGrade, std::string>> advents;
  // Null until a test sets it, so a monster finds no slider in the HUD by default. The grade is
  // ignored: one bar serves each of them.
  halvane::HPSliderLink* bar = nullptr;
  bool mainShown = false;
};

// Members are built before the constructor body runs, so the body can load sheets into the balance
// and use the host at once.
class MonsterTest : public ::testing::Test {
 protected:
  MonsterTest() {
    // The list is static and would carry names over from another test, so it is reset before the
    // sheets are loaded and again in the destructor.
    halvane::MSP_Status::ResetStringKeyList();
    // The global instance points at a member of this fixture, so the destructor has to clear it
    // before that member goes.
    halvane::StageDataLinks::SetInstance(&links);
    for (const char* sheet :
         {"Status_Type", "Status_Calculation", "Monster", "Monster_Skill", "Monster_Drop"})
      LoadSheet(sheet);
    halvane::MonsterTemplate::Register();
    // This reads the monster rows and so has to follow the loading of the sheets; before it there
    // would be no prefab to register.
    for (const auto& [key, row] : balance.Rows<MSP_Monster>()) RegisterModel(row->Prefab.str());
    stage.stageData = Stage(StageType::Normal);
  }
  ~MonsterTest() override {
    // The registry is global. The paths kept by RegisterModel are what tells the destructor which
    // models to take out.
    for (const std::string& path : models_) engine::TemplateRegistry::Global().Unregister(path);
    engine::TemplateRegistry::Global().Unregister(halvane::MonsterTemplate::Path);
    halvane::StageDataLinks::SetInstance(nullptr);
    halvane::MSP_Status::ResetStringKeyList();
  }

  // Reads one sheet's JSON, converts it and hands the payload to the balance. The schema serves as
  // file name and as the name of the rows. An assertion that fails here ends this call but not the
  // caller's, so the constructor goes on to the next sheet with the failure noted. The assertions
  // are also why it returns nothing: they need a void function.
  void LoadSheet(const std::string& schema) {
    const auto path = testsupport::SourceDir() / "content" / "balance" / (schema + ".json");
    auto text = platform::AtomicFile::Read(path);
    ASSERT_TRUE(text) << path;
    std::string error;
    std::optional<halvane::Sheet> sheet = halvane::sheets::ReadSheetJson(text.value(), &error);
    ASSERT_TRUE(sheet) << error;
    const halvane::SheetConversion conversion = halvane::MSPDictionarySet::ConvertData(*sheet, schema);
    ASSERT_TRUE(conversion.HasPayload()) << schema;
    ASSERT_TRUE(balance.SetData(schema, conversion.Payload())) << schema;
  }
  // A stand-in model; an animated one carries the character models' animator: Idle by default,
  // the normal attack's clip "Skill_0" and the skills' "Skill_100", each with the event frames
  // the casts use (the hit at 0.3 s, the end at 0.55 s).
  void RegisterModel(const std::string& prefab, bool animated = false) {
    const std::string path = std::string(Monster::ModelFolder) + prefab;
    // AnimateModels registers the same prefabs a second time, and rows may share one; each path is
    // kept once, so it is unregistered once.
    if (std::find(models_.begin(), models_.end(), path) == models_.end()) models_.push_back(path);
    // The flag is captured by value because the function runs later, when a model is made, and by
    // then the argument is gone.
    engine::TemplateRegistry::Global().Register(path, [animated](engine::GameObject& root) {
      auto* model = root.AddComponent<RecordingModel>();
      // The body's collider is on the root and the height collider on a child of its own, as two
      // different shapes.
      model->collider = root.AddComponent<engine::SphereCollider>();
      model->heightCollider =
          engine::GameObject::Create("Height", &root)->AddComponent<engine::BoxCollider>();
      model->targetedPos = engine::GameObject::Create("TargetedPos", &root)->transform();
      if (!animated) return;
      // Built when the first animated model is made and then shared by the later ones, in other
      // tests too. It is const, so no model can change it for the rest.
      static const std::shared_ptr<const engine::AnimatorController> controller = [] {
        // Both attack clips get this same text. The end event at 0.55 s lies within their length
        // of 0.6 s, so it comes before the clip runs out. "Hit" is declared below but named in no
        // transition, so setting it does not interrupt an attack.
        const std::string events = R"([{"time": 0.0, "function": "FX_Warning"},
            {"time": 0.05, "function": "FX_Start"}, {"time": 0.2, "function": "FX_Action"},
            {"time": 0.3, "function": "AnimEvent_AttackTo", "int": 1},
            {"time": 0.3, "function": "AnimEvent_FireTo"}, {"time": 0.55, "function": "EndEvent"}])";
        auto made = engine::AnimatorController::FromJson(
            R"({"parameters": [{"name": "Move", "type": "Bool"}, {"name": "Die", "type": "Bool"},
                {"name": "Hit", "type": "Trigger"}, {"name": "Skill_0", "type": "Trigger"},
                {"name": "Skill_100", "type": "Trigger"}],
              "states": [{"name": "Idle", "clip": {"name": "Idle", "length": 1, "loop": true}},
                {"name": "Walk", "clip": {"name": "Walk", "length": 0.8, "loop": true}},
                {"name": "Die", "clip": {"name": "Die", "length": 0.8}},
                {"name": "Skill_0", "clip": {"name": "Skill_0", "length": 0.6, "events": )" +
            events + R"(}}, {"name": "Skill_100", "clip": {"name": "Skill_100", "length": 0.6, "events": )" +
            events + R"(}}],
              "default": "Idle",
              "transitions": [{"from": "", "to": "Die", "conditions": [{"parameter": "Die", "mode": "If"}]},
                {"from": "", "to": "Skill_0", "conditions": [{"parameter": "Skill_0", "mode": "If"}]},
                {"from": "", "to": "Skill_100", "conditions": [{"parameter": "Skill_100", "mode": "If"}]},
                {"from": "Skill_0", "to": "Idle", "exitTime": 1}, {"from": "Skill_100", "to": "Idle", "exitTime": 1},
                {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "Move", "mode": "If"}]},
                {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "Move", "mode": "IfNot"}]}]})");
        // The function returns a value, so a fatal assertion cannot be used here. A controller
        // that fails to parse is reported and replaced by an empty one, which keeps the pointer
        // valid for SetController.
        EXPECT_TRUE(made);
        return std::make_shared<const engine::AnimatorController>(made ? std::move(*made)
                                                                       : engine::AnimatorController{});
      }();
      // The animator hangs on a child with this name, not on the root that carries the model.
      engine::GameObject::Create("Animation_Object", &root)
          ->AddComponent<engine::Animator>()
          ->SetController(controller);
    });
  }
  // Every sample prefab with the animated stand-in model.
  void AnimateModels() {
    // To be called before the monsters are spawned: a template works when a model is made, so
    // models already up stay without an animator.
    for (const auto& [key, row] : balance.Rows<MSP_Monster>()) RegisterModel(row->Prefab.str(), true);
  }
  // Gives a new object at each call, so a test can change its stage data without touching
  // another's.
  static std::shared_ptr<halvane::StageDataSet> Stage(StageType type) {
    auto data = std::make_shared<halvane::StageDataSet>();
    data->stageType = type;
    data->stageLevel = "Chapter1_Stage1";
    data->floorLevel = 2;
    data->autoBalanceMobLvRate_New = {1.0f};
    data->autoBalanceMobEXPRate = {1.0f};
    return data;
  }
  void SetStage(StageType type) {
    stage.stageType = type;
    stage.stageData = Stage(type);
  }
  // A copy of a sample row under a new key, with another grade.
  std::string Variant(const std::string& from, const std::string& key, MonsterGrade grade) {
    // The row is copied before it is changed, so monsters of the sample key keep their grade. The
    // source key has to be in a loaded sheet.
    auto row = std::make_shared<MSP_Monster>(*balance.Rows<MSP_Monster>().at(from));
    row->Key = key;
    row->Grade = static_cast<int32_t>(grade);
    balance.SetRow(key, row);
    return key;
  }
  // Makes the monster but does not start its set-up. A missing template is reported and gives
  // null, so the caller should check the pointer. Failed set-ups are collected in a list, where a
  // test can look for them.
  Monster* Spawn() {
    engine::GameObject* object = engine::Instantiate(halvane::MonsterTemplate::Path);
    EXPECT_NE(nullptr, object);
    Monster* monster = object ? object->GetComponent<Monster>() : nullptr;
    if (monster) {
      monster->InitializeFailed = [this](Monster& failed) { failures.push_back(&failed); };
    }
    return monster;
  }
  // Steps frames until the set-up has finished (or a bound passes).
  bool Finish(engine::Task<bool>& task) {
    // The task is looked at before each step, so one that is already complete costs no frame. The
    // bound of ten frames turns a set-up that hangs into a failed test.
    for (int frame = 0; frame < 10 && !task.IsCompleted(); ++frame) host.Step();
    EXPECT_TRUE(task.IsCompleted());
    // The result is read only once the task is complete; an unfinished one counts as false.
    return task.IsCompleted() && task.Result();
  }
  static bool AIOn(const Monster* monster) { return monster->aiAgent && monster->aiAgent->enabled(); }

  // A log build: the set-up's error lines are written.
  halvane::AppSwitch::Scoped logBuild{true};
  // The order of the members matters: the store refers to the storage, and the links refer to the
  // balance and the store. Members are destroyed in reverse, so whatever refers to another goes
  // first.
  engine::TestHost host;
  savetest::MemoryStorage storage;
  halvane::UserSecureDataManager store{storage};
  halvane::MSPManager balance{std::make_shared<halvane::testing::CountingLoader>(),
                              halvane::testing::TestCipher()};
  stagedata::FakeStageDataLinks links{balance, store};
  halvane::ScopedBalanceRows currentRows{balance};
  halvane::testing::MonsterStageStandIn stage;
  RecordingHud hud;
  engine::LogCapture log;
  std::vector<Monster*> failures;

 private:
  std::vector<std::string> models_;
};

}  // namespace monstertest
