#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SpriteRenderer.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/animation/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/pool/ObjectPool.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/templates/DataTemplates.h"
#include "support/TestSupport.h"

namespace {

using base::Vector3;
using engine::DataTemplates;
using engine::GameObject;

// A game-side component type, registered the way a game library does at start.
class Door final : public engine::Component {
 public:
  int32_t kind = 0;
  std::string label;
  std::vector<std::string> tags;
  std::vector<std::pair<std::string, std::string>> parameters;
  engine::Ref<GameObject> glow;
  bool awokeWithGlow = false;
  void Awake() override { awokeWithGlow = static_cast<bool>(glow); }
};

constexpr const char* kFixture = R"({"templates": {
  "DataTest/Exit": {
    "layer": 8, "tag": "Exit",
    "components": [
      {"type": "BoxCollider", "fields": {"center": [0, 0.5, 0], "size": [1, 2, 1], "isTrigger": true}},
      {"type": "DataTestDoor", "fields": {"kind": 7, "label": "exit", "tags": ["a", "b"],
                                          "parameters": {"z": "1", "a": "2"}, "glow": "Sprite/Glow"}}],
    "children": [
      {"name": "Sprite", "position": [0, 0.5, 0], "scale": [2, 2, 2],
       "components": [{"type": "SpriteRenderer", "fields": {"sprite": "Map/Exit", "sortingOrder": 3}}],
       "children": [{"name": "Glow", "active": false}]},
      {"name": "Anchor", "rotation": [0, 90, 0]}]},
  "DataTest/BigExit": {"base": "DataTest/Exit",
    "components": [{"type": "BoxCollider", "fields": {"size": [4, 4, 4]}}]}
}})";

class DataTemplatesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ComponentTypes::Global()
        .Register<Door>("DataTestDoor")
        .Int("kind", &Door::kind)
        .Text("label", &Door::label)
        .TextList("tags", &Door::tags)
        .Dictionary("parameters", &Door::parameters)
        .Reference("glow", &Door::glow);
  }
  void TearDown() override {
    DataTemplates::UnloadAll();
    engine::TemplateRegistry::Global().Unregister("DataTest/Code");
    engine::ComponentTypes::Global().Unregister("DataTestDoor");
  }
  engine::TestHost host;
};

TEST_F(DataTemplatesTest, AFixtureBuildsAsWrittenAndABaseOverrideChangesOnlyItsField) {
  ASSERT_TRUE(DataTemplates::Load(kFixture, "fixture.json"));
  GameObject* exit = engine::Instantiate("DataTest/Exit");
  ASSERT_NE(nullptr, exit);
  EXPECT_EQ("Exit", exit->name());
  EXPECT_EQ(8, exit->layer());
  EXPECT_EQ("Exit", exit->tag());
  ASSERT_EQ(2u, exit->childCount());
  EXPECT_EQ("Sprite", exit->GetChild(0)->name());
  EXPECT_EQ("Anchor", exit->GetChild(1)->name());
  EXPECT_EQ(Vector3(0, 0.5f, 0), exit->GetChild(0)->transform()->localPosition());
  EXPECT_EQ(Vector3(2, 2, 2), exit->GetChild(0)->transform()->localScale());
  EXPECT_NEAR(90, exit->GetChild(1)->transform()->localEulerAngles().y, 1e-3);

  auto* box = exit->GetComponent<engine::BoxCollider>();
  ASSERT_NE(nullptr, box);
  EXPECT_EQ(Vector3(0, 0.5f, 0), box->center);
  EXPECT_EQ(Vector3(1, 2, 1), box->size);
  EXPECT_TRUE(box->isTrigger);
  auto* sprite = exit->GetChild(0)->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(nullptr, sprite);
  EXPECT_EQ("Map/Exit", sprite->sprite);
  EXPECT_EQ(3, sprite->sortingOrder);

  auto* door = exit->GetComponent<Door>();
  ASSERT_NE(nullptr, door);
  EXPECT_EQ(7, door->kind);
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), door->tags);
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ((Pairs{{"z", "1"}, {"a", "2"}}), door->parameters);  // written order kept
  GameObject* glow = exit->GetChild(0)->GetChild(0);
  EXPECT_EQ(glow, door->glow.Get());
  EXPECT_TRUE(door->awokeWithGlow);  // references are wired before anything wakes
  EXPECT_FALSE(glow->activeSelf());

  GameObject* big = engine::Instantiate("DataTest/BigExit");
  ASSERT_NE(nullptr, big);
  auto* bigBox = big->GetComponent<engine::BoxCollider>();
  EXPECT_EQ(Vector3(4, 4, 4), bigBox->size);
  EXPECT_EQ(Vector3(0, 0.5f, 0), bigBox->center);
  EXPECT_TRUE(bigBox->isTrigger);
  EXPECT_EQ(1u, big->GetComponents<engine::BoxCollider>().size());
  EXPECT_EQ(2u, big->childCount());
  EXPECT_EQ(7, big->GetComponent<Door>()->kind);
  EXPECT_EQ(big->GetChild(0)->GetChild(0), big->GetComponent<Door>()->glow.Get());
}

// Libraries register their types at start, and one type may be registered again by a second
// library's registration after templates naming it were read: those templates still build.
TEST_F(DataTemplatesTest, ATypeRegisteredAgainLeavesTheTemplatesReadBeforeWhole) {
  ASSERT_TRUE(DataTemplates::Load(kFixture, "fixture.json"));
  engine::ComponentTypes::Global().Register<Door>("DataTestDoor").Int("kind", &Door::kind);
  GameObject* exit = engine::Instantiate("DataTest/Exit");
  ASSERT_NE(nullptr, exit);
  auto* door = exit->GetComponent<Door>();
  ASSERT_NE(nullptr, door);
  EXPECT_EQ(7, door->kind);
  EXPECT_EQ("exit", door->label);
  EXPECT_EQ(exit->GetChild(0)->GetChild(0), door->glow.Get());
}

TEST_F(DataTemplatesTest, APooledDataTemplateIsReusedLikeACodeOne) {
  ASSERT_TRUE(DataTemplates::Load(kFixture, "fixture.json"));
  auto* pool = GameObject::Create("Pools")->AddComponent<engine::ObjectPool>("DataTest/", "DataTest");
  engine::Transform* first = pool->Spawn("Exit");
  ASSERT_NE(nullptr, first);
  EXPECT_NE(nullptr, first->gameObject()->GetComponent<Door>());
  pool->Despawn(first);
  EXPECT_EQ(first, pool->Spawn("Exit"));
}

TEST_F(DataTemplatesTest, NestedTemplatesAndAnimatorControllersBuild) {
  engine::TemplateRegistry::Global().Register(
      "DataTest/Code", [](GameObject& root) { GameObject::Create("FromCode", &root); });
  ASSERT_TRUE(DataTemplates::Load(R"({"templates": {
    "DataTest/Model": {"components": [{"type": "Animator", "fields": {"speed": 2, "controller":
        {"parameters": [], "states": [{"name": "Idle", "clip": {"length": 1, "loop": true}}], "default": "Idle"}}}],
      "children": [{"name": "Body", "template": "DataTest/Code", "position": [1, 0, 0]}]}}})",
                                  "model.json"));
  GameObject* model = engine::Instantiate("DataTest/Model");
  ASSERT_NE(nullptr, model);
  auto* animator = model->GetComponent<engine::Animator>();
  ASSERT_NE(nullptr, animator);
  EXPECT_EQ(2.0f, animator->speed);
  ASSERT_NE(nullptr, animator->controller());
  EXPECT_EQ("Idle", animator->controller()->defaultState);
  EXPECT_EQ(1u, animator->controller()->states.size());
  GameObject* body = model->FindChild("Body");
  ASSERT_NE(nullptr, body);
  EXPECT_EQ(Vector3(1, 0, 0), body->transform()->localPosition());
  EXPECT_NE(nullptr, body->FindChild("FromCode"));
}

TEST(AnimatorControllerValuesTest, ControllersAreSharedExactlyWhenTheyWriteOutAlike) {
  // Each case's two controllers, with states named for the case so no other case's are met.
  struct Case {
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {R"({"states": [{"name": "S0", "clip": {"length": 1}}], "transitions": [{"to": "S0", "exitTime": 0.5}]})",
       "{ \"states\" : [ {\"name\":\"S0\",\"clip\":{\"length\":1}} "
       "],\n\"transitions\":[{\"to\":\"S0\",\"exitTime\":0.5}] }"},
      {R"({"states": [{"name": "S1", "clip": {"length": 1}}]})",
       R"({"states": [{"name": "S1", "clip": {"length": 1.0}}]})"},
      {R"({"states": [{"name": "S2", "clip": {"length": 1}}], "transitions": [{"to": "S2", "exitTime": 0.0}]})",
       R"({"states": [{"name": "S2", "clip": {"length": 1}}], "transitions": [{"to": "S2", "exitTime": -0.0}]})"},
      {R"({"states": [{"name": "S3", "clip": {"length": 1, "loop": true}}]})",
       R"({"states": [{"name": "S3", "clip": {"loop": true, "length": 1}}]})"},
      {R"({"states": [{"name": "S4", "clip": {"length": 1}}], "x": "a"})",
       R"({"states": [{"name": "S4", "clip": {"length": 1}}], "x": "b"})"},
      {R"({"states": [{"name": "S5", "clip": {"length": 2}}], "x": [1, 2]})",
       R"({"states": [{"name": "S5", "clip": {"length": 2}}], "x": [1, 2, null]})"},
  };
  for (const Case& c : cases) {
    const auto a = nlohmann::ordered_json::parse(c.first), b = nlohmann::ordered_json::parse(c.second);
    const auto first = engine::ComponentTypes::ParseController(a);
    const auto second = engine::ComponentTypes::ParseController(b);
    ASSERT_NE(nullptr, first) << c.first;
    ASSERT_NE(nullptr, second) << c.second;
    EXPECT_EQ(a.dump() == b.dump(), first == second) << c.first << " / " << c.second;
    EXPECT_EQ(first, engine::ComponentTypes::ParseController(nlohmann::ordered_json::parse(c.first)))
        << c.first;
    ASSERT_EQ(1u, second->states.size());
    EXPECT_EQ(b["states"][0]["clip"]["length"].get<float>(), second->states[0].clip.length) << c.second;
  }
  // A value made in code may hold a number that writes out as null: it matches a null, and the
  // null is not read as a number.
  auto notANumber = nlohmann::ordered_json::parse(R"({"states": [{"name": "S7", "clip": {"length": 1}}]})");
  auto null = notANumber;
  notANumber["x"] = nlohmann::ordered_json::array({std::numeric_limits<double>::quiet_NaN()});
  null["x"] = nlohmann::ordered_json::array({nullptr});
  const auto fromNaN = engine::ComponentTypes::ParseController(notANumber);
  ASSERT_NE(nullptr, fromNaN);
  EXPECT_EQ(fromNaN, engine::ComponentTypes::ParseController(null));
  // A refused controller is refused each time it is met.
  const auto refused =
      nlohmann::ordered_json::parse(R"({"states": [{"name": "S6", "clip": {"length": 0}}]})");
  EXPECT_EQ(nullptr, engine::ComponentTypes::ParseController(refused));
  EXPECT_EQ(nullptr, engine::ComponentTypes::ParseController(refused));
}

// Every field of a controller as text, to compare two readings of it.
std::string Written(const std::optional<engine::AnimatorController>& c) {
  if (!c) return "refused";
  std::string out = "default " + c->defaultState + ";";
  for (const auto& p : c->parameters)
    out += "p " + p.name + " " + std::to_string(static_cast<int>(p.type)) + " " +
           std::to_string(p.defaultValue) + ";";
  for (const auto& st : c->states) {
    out += "s " + st.name + " " + std::to_string(st.speed) + " " + st.clip.name + " " +
           std::to_string(st.clip.length) + " " + std::to_string(st.clip.loop) + ";";
    for (const auto& e : st.clip.events)
      out += "e " + std::to_string(e.time) + " " + e.functionName + " " + e.stringParameter + " " +
             std::to_string(e.floatParameter) + " " + std::to_string(e.intParameter) + ";";
  }
  for (const auto& t : c->transitions) {
    out += "t " + t.from + ">" + t.to + " " + (t.exitTime ? std::to_string(*t.exitTime) : "-") + ";";
    for (const auto& k : t.conditions)
      out += "c " + k.parameter + " " + std::to_string(static_cast<int>(k.mode)) + " " +
             std::to_string(k.threshold) + ";";
  }
  return out;
}

TEST(AnimatorControllerValuesTest, AParsedValueReadsAsItsText) {
  int accepted = 0;
  for (
      const char* text : {
          R"({"parameters": [{"name": "Go", "type": "Float", "default": 2}, {"name": "Hit", "type": "Trigger"}],
               "states": [{"name": "A", "speed": 1.5, "clip": {"name": "a", "length": 2, "loop": true,
                 "events": [{"time": 1, "function": "F", "string": "x", "float": 0.5, "int": 3}, {"time": 0.5, "function": "G"}]}},
                 {"name": "B", "clip": {}}], "default": "B",
               "transitions": [{"from": "A", "to": "B", "exitTime": 0.9}, {"to": "A", "conditions":
                 [{"parameter": "Go", "mode": "Greater", "threshold": 1}, {"parameter": "Hit"}]}]})",
          R"({"states": [{"name": "A", "clip": {"length": 1}}], "extra": [null, {"a": 1}]})",
          R"({"parameters": [{"name": "Go", "type": "Vector"}], "states": [{"name": "A", "clip": {}}]})",
          R"({"states": [{"name": "A", "clip": {"length": 0}}]})",
          R"({"states": [{"name": "A", "clip": {"length": "1"}}]})",
          R"({"states": [{"name": "A", "clip": {}}], "default": "Z"})",
          R"({"states": [{"name": "A", "clip": {}}], "transitions": [{"to": "Z"}]})",
          R"({"states": {"name": "A"}})", R"([1, 2])"}) {
    const auto value = nlohmann::ordered_json::parse(text);
    const std::string read = Written(engine::AnimatorController::FromValue(value));
    EXPECT_EQ(Written(engine::AnimatorController::FromJson(value.dump())), read) << text;
    if (read != "refused") ++accepted;
  }
  EXPECT_EQ(2, accepted);
}

TEST_F(DataTemplatesTest, EachRefusalLeavesTheRegistryAsItWasAndNamesItsFault) {
  engine::TemplateRegistry::Global().Register("DataTest/Code", [](GameObject&) {});
  ASSERT_TRUE(DataTemplates::Load(R"({"templates": {"DataTest/Loaded": {}}})", "first.json"));

  std::string deep = R"({"name": "c"})";
  for (int i = 0; i < 40; ++i) deep = R"({"name": "c", "children": [)" + deep + "]}";

  struct Case {
    std::string text;
    std::string fault;  // a fragment of the log line
  };
  const std::vector<Case> cases = {
      {R"({"templates": {"DataTest/A": {"components": [{"type": "Nope"}]}}})",
       "field 'Nope': unknown component type"},
      {R"({"templates": {"DataTest/A": {"components": [{"type": "BoxCollider", "fields": {"sise": [1,1,1]}}]}}})",
       "field 'BoxCollider.sise': unknown field"},
      {R"({"templates": {"DataTest/A": {"components": [{"type": "BoxCollider", "fields": {"isTrigger": 1}}]}}})",
       "field 'BoxCollider.isTrigger': expected bool"},
      {R"({"templates": {"DataTest/A": {"components": [{"type": "DataTestDoor", "fields": {"kind": 1.5}}]}}})",
       "expected int"},
      {R"({"templates": {"DataTest/A": {"components": [{"type": "DataTestDoor", "fields": {"parameters": {"a": 1}}}]}}})",
       "expected dictionary"},
      {R"({"templates": {"DataTest/A": {"components": [{"type": "DataTestDoor", "fields": {"glow": "Missing"}}]}}})",
       "no child 'Missing'"},
      {R"({"templates": {"DataTest/A": {}, "DataTest/A": {}}})", "template 'DataTest/A': path defined twice"},
      {R"({"templates": {"DataTest/Code": {}}})", "template 'DataTest/Code': path defined twice"},
      {R"({"templates": {"DataTest/Loaded": {}}})", "template 'DataTest/Loaded': path defined twice"},
      {R"({"templates": {"DataTest/A": {"base": "DataTest/B"}, "DataTest/B": {"base": "DataTest/A"}}})",
       "base cycle"},
      {R"({"templates": {"DataTest/A": {"base": "DataTest/A"}}})", "base cycle"},
      {R"({"templates": {"DataTest/A": {"base": "DataTest/None"}}})", "no data template 'DataTest/None'"},
      {R"({"templates": {"DataTest/A": {"children": [{"name": "Me", "template": "DataTest/A"}]}}})",
       "contains itself"},
      {R"({"templates": {"DataTest/A": {"children": [{"name": "B", "template": "DataTest/B"}]},
                         "DataTest/B": {"children": [{"name": "A", "template": "DataTest/A"}]}}})",
       "contains itself"},
      {R"({"templates": {"DataTest/A": {"children": [{"name": "X", "template": "DataTest/Nowhere"}]}}})",
       "no template 'DataTest/Nowhere'"},
      {R"({"templates": {"DataTest/A": )" + deep + "}}", "nested too deep"},
      {R"({"templates": {"DataTest/A": {"colour": 1}}})", "unknown key"},
      {R"({"templates": {"DataTest/A": {"children": [{"name": "X"}, {"name": "X"}]}}})",
       "two children named X"},
      {R"({"templates": {"DataTest/A": {}}, )", "not a JSON object"},
      {std::string(DataTemplates::kMaxTextBytes + 1, ' '), "file too large"},
  };
  const std::vector<std::string> before = engine::TemplateRegistry::Global().Paths();
  for (const Case& c : cases) {
    // A good template in the same file must not slip in with the bad one.
    std::string text = c.text;
    if (const size_t at = text.find("{\"templates\": {"); at == 0) {
      text.insert(15, R"("DataTest/Good": {}, )");
    }
    engine::LogCapture log;
    EXPECT_FALSE(DataTemplates::Load(text, "broken.json")) << c.fault;
    ASSERT_EQ(1u, log.Lines().size()) << c.fault;
    EXPECT_NE(std::string::npos, log.Lines()[0].text.find("broken.json")) << log.Lines()[0].text;
    EXPECT_NE(std::string::npos, log.Lines()[0].text.find(c.fault)) << log.Lines()[0].text;
    EXPECT_EQ(before, engine::TemplateRegistry::Global().Paths()) << c.fault;
    EXPECT_EQ(1u, DataTemplates::Paths().size()) << c.fault;
  }
  std::string error;
  EXPECT_FALSE(DataTemplates::Check(cases[0].text, "broken.json", &error));
  EXPECT_NE(std::string::npos, error.find("unknown component type"));
}

TEST_F(DataTemplatesTest, AFileMayExtendATemplateOfAnEarlierOne) {
  ASSERT_TRUE(DataTemplates::Load(kFixture, "fixture.json"));
  ASSERT_TRUE(DataTemplates::Load(R"({"templates": {"DataTest/RedExit": {"base": "DataTest/Exit",
      "children": [{"name": "Sprite", "components": [{"type": "SpriteRenderer", "fields": {"color": [1, 0, 0]}}]}]}}})",
                                  "red.json"));
  GameObject* red = engine::Instantiate("DataTest/RedExit");
  ASSERT_NE(nullptr, red);
  auto* sprite = red->GetChild(0)->GetComponent<engine::SpriteRenderer>();
  EXPECT_EQ(base::Color(1, 0, 0, 1), sprite->color);
  EXPECT_EQ("Map/Exit", sprite->sprite);
  EXPECT_EQ(1u, red->GetChild(0)->childCount());
}

// A file reads the same whatever its layout (the parser is handed the text without it): spaces,
// tabs and line ends inside a string are kept, and two numbers or words a space apart stay apart.
TEST_F(DataTemplatesTest, AFilesLayoutNeverChangesWhatItReadsAs) {
  ASSERT_TRUE(DataTemplates::Load(R"({
    "templates" : {
      "DataTest/Spaced" :
        { "layer" :  3 ,
          "components": [ { "type": "DataTestDoor",
                            "fields": { "label": "two  spaces,\ta tab \"quoted\" \\ {not: [structure]}" } } ]
        }
    }
  }
)",
                                  "spaced.json"));
  GameObject* spaced = engine::Instantiate("DataTest/Spaced");
  ASSERT_NE(nullptr, spaced);
  EXPECT_EQ(3, spaced->layer());
  EXPECT_EQ("two  spaces,\ta tab \"quoted\" \\ {not: [structure]}", spaced->GetComponent<Door>()->label);
  const char* apart[] = {R"({"templates": {"DataTest/Apart": {"position": [1 2, 3]}}})",
                         "{\"templates\": {\"DataTest/Apart\": {\"active\": tr\nue}}}",
                         R"({"templates": {"DataTest/Apart": {"layer": 1 .5}}})"};
  for (const char* text : apart) {
    std::string error;
    EXPECT_FALSE(DataTemplates::Check(text, "apart.json", &error)) << text;
    EXPECT_NE(std::string::npos, error.find("not a JSON object")) << error;
  }
}

// How a file's text reads into its document: a key written twice in one object keeps its first
// place and its last value, a path written twice across a file's "templates" objects is refused,
// and a document nested past the parser's limit reads with what lies deeper left out.
TEST_F(DataTemplatesTest, ADocumentReadsKeysWrittenTwiceAndDeepNestingAsTheParserAlwaysHas) {
  std::string deepComment = "1";
  for (int i = 0; i < 140; ++i) deepComment = "[" + deepComment + "]";
  struct Case {
    std::string text;
    std::string fault;  // empty: the file loads
  };
  const std::vector<Case> cases = {
      // The later layer in the first one's place: checked before the tag, which then refuses.
      {R"({"templates": {"DataTest/Twice": {"layer": 1, "tag": 2, "layer": 99}}})", "expected a layer 0-31"},
      {R"({"templates": {"DataTest/Twice": {"layer": 99, "tag": "T", "layer": 4}}})", ""},
      {R"({"templates": {"DataTest/Twice": {}}, "templates": {"DataTest/Twice": {}}})", "path defined twice"},
      {R"({"templates": {"DataTest/Twice": {"$comment": )" + deepComment + "}}}", ""},
      {R"({"templates": {"DataTest/Twice": {"$comment": )" + deepComment + ", }}}", "not a JSON object"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(c.fault.empty(), DataTemplates::Check(c.text, "twice.json", &error)) << c.text.substr(0, 80);
    EXPECT_NE(std::string::npos, error.find(c.fault)) << error;
  }
  ASSERT_TRUE(DataTemplates::Load(cases[1].text, "twice.json"));
  GameObject* twice = engine::Instantiate("DataTest/Twice");
  ASSERT_NE(nullptr, twice);
  EXPECT_EQ(4, twice->layer());
  EXPECT_EQ("T", twice->tag());
}

// An indexed folder knows every path at once and reads a file only when one of its templates is
// first built: a base in a file that sorts later is read on the way, a broken file is refused
// when first asked for with the line naming it, and a file that cannot be indexed, or defines a
// path again, is refused at once as a loaded folder would.
TEST_F(DataTemplatesTest, AnIndexedFolderReadsEachFileWhenFirstAskedAndRefusesItThenByName) {
  testsupport::TempDir dir;
  const auto write = [&](const std::string& name, const std::string& text) {
    std::ofstream(dir.path() / name) << text;
  };
  write("a.json", R"({"$comment": "a base in z.json", "templates": {"DataTest/Late": {"base": "DataTest/Exit",
      "components": [{"type": "DataTestDoor", "fields": {"label": "late \"one\""}}]}}})");
  write("b.json", R"({"templates": {"DataTest/Broken": {"components": [{"type": "Nope"}]},
                                    "DataTest/BrokenSibling": {}}})");
  write("c.json", R"({"templates": {"DataTest/Cut": {})");
  write("z.json", kFixture);
  write("zz.json", R"({"templates": {"DataTest/Late": {}}})");

  {
    engine::LogCapture log;
    EXPECT_FALSE(DataTemplates::IndexFolder(dir.path().string()));
    ASSERT_EQ(2u, log.Lines().size());
    EXPECT_NE(std::string::npos, log.Lines()[0].text.find("c.json")) << log.Lines()[0].text;
    EXPECT_NE(std::string::npos, log.Lines()[0].text.find("not a JSON object")) << log.Lines()[0].text;
    EXPECT_NE(std::string::npos, log.Lines()[1].text.find("zz.json")) << log.Lines()[1].text;
    EXPECT_NE(std::string::npos, log.Lines()[1].text.find("'DataTest/Late': path defined twice"));
  }
  const std::set<std::string> indexed{"DataTest/BigExit", "DataTest/Broken", "DataTest/BrokenSibling",
                                      "DataTest/Exit", "DataTest/Late"};
  EXPECT_EQ(indexed, DataTemplates::Paths());
  for (const std::string& path : indexed)
    EXPECT_TRUE(engine::TemplateRegistry::Global().Contains(path)) << path;
  EXPECT_FALSE(engine::TemplateRegistry::Global().Contains("DataTest/Cut"));

  {
    engine::LogCapture log;
    GameObject* late = engine::Instantiate("DataTest/Late");
    ASSERT_NE(nullptr, late);
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_EQ(8, late->layer());
    EXPECT_EQ("late \"one\"", late->GetComponent<Door>()->label);
    EXPECT_EQ(7, late->GetComponent<Door>()->kind);
    ASSERT_NE(nullptr, engine::Instantiate("DataTest/BigExit"));
  }
  {
    engine::LogCapture log;
    EXPECT_EQ(nullptr, engine::Instantiate("DataTest/Broken"));
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(std::string::npos, log.Lines()[0].text.find("b.json")) << log.Lines()[0].text;
    EXPECT_NE(std::string::npos, log.Lines()[0].text.find("unknown component type")) << log.Lines()[0].text;
    EXPECT_TRUE(log.Contains("no template at 'DataTest/Broken'"));
  }
  // Refused whole: the sibling goes with it, and asking again is only a missing template, which
  // the first asking already said (once per name, so a pool asking on every hit adds no line).
  EXPECT_FALSE(engine::TemplateRegistry::Global().Contains("DataTest/BrokenSibling"));
  EXPECT_EQ(0u, DataTemplates::Paths().count("DataTest/Broken"));
  {
    engine::LogCapture log;
    EXPECT_EQ(nullptr, engine::Instantiate("DataTest/Broken"));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;
  }
  // A file loaded later may extend an indexed template not yet read, and may not define one again.
  DataTemplates::UnloadAll();
  EXPECT_FALSE(DataTemplates::IndexFolder(dir.path().string()));
  {
    engine::LogCapture log;
    EXPECT_FALSE(DataTemplates::Load(R"({"templates": {"DataTest/Exit": {}}})", "again.json"));
    EXPECT_NE(std::string::npos, log.Lines().at(0).text.find("path defined twice"));
  }
  ASSERT_TRUE(
      DataTemplates::Load(R"({"templates": {"DataTest/Wide": {"base": "DataTest/BigExit"}}})", "wide.json"));
  GameObject* wide = engine::Instantiate("DataTest/Wide");
  ASSERT_NE(nullptr, wide);
  EXPECT_EQ(Vector3(4, 4, 4), wide->GetComponent<engine::BoxCollider>()->size);
  DataTemplates::UnloadAll();
  EXPECT_TRUE(DataTemplates::Paths().empty());
  for (const std::string& path : indexed)
    EXPECT_FALSE(engine::TemplateRegistry::Global().Contains(path)) << path;
}

// The content build's index spares a start the skim, never changes what it finds: a file whose
// text is the one indexed takes its paths from the index, and a file changed since (even to the
// same length), a file the index does not name, a missing index or one that does not read are
// skimmed exactly as without an index.
TEST_F(DataTemplatesTest, AnIndexedFolderTakesTheIndexOnlyForTheTextItWasMadeFrom) {
  testsupport::TempDir dir;
  const auto write = [&](const std::string& name, const std::string& text) {
    std::filesystem::create_directories((dir.path() / "t" / name).parent_path());
    std::ofstream(dir.path() / "t" / name, std::ios::binary | std::ios::trunc) << text;
  };
  const std::string folder = (dir.path() / "t").string();
  const std::string indexFile = (dir.path() / "templates.index").string();
  write("a.json", R"({"templates": {"DataTest/A1": {}, "DataTest/A2": {}}})");
  write("sub/b.json", R"({"templates": {"DataTest/B": {"base": "DataTest/A1"}}})");
  write("cut.json", R"({"templates": {"DataTest/Cut": {})");
  std::string index;
  ASSERT_TRUE(DataTemplates::WriteIndex(folder, index));
  const auto indexFolder = [&](const std::string& file) {
    DataTemplates::UnloadAll();
    engine::LogCapture log;
    const bool ok =
        file.empty() ? DataTemplates::IndexFolder(folder) : DataTemplates::IndexFolder(folder, file);
    std::vector<std::string> lines;
    for (const auto& line : log.Lines()) lines.push_back(line.text);
    return std::make_tuple(ok, DataTemplates::Paths(), lines);
  };
  const auto skimmed = indexFolder("");
  EXPECT_FALSE(std::get<0>(skimmed));  // cut.json is refused either way
  EXPECT_EQ((std::set<std::string>{"DataTest/A1", "DataTest/A2", "DataTest/B"}), std::get<1>(skimmed));

  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::set<std::string> paths;
    bool warns;
  };
  const std::string sameLength = R"({"templates": {"DataTest/A1": {}, "DataTest/A3": {}}})";
  const Case cases[] = {
      {"as written", [&] { std::ofstream(indexFile, std::ios::binary | std::ios::trunc) << index; },
       std::get<1>(skimmed), false},
      // The paths an index names are the ones taken while the text is unchanged.
      {"paths edited in the index",
       [&] {
         std::string edited = index;
         edited.replace(edited.find("DataTest/A2"), 11, "DataTest/Z2");
         std::ofstream(indexFile, std::ios::binary | std::ios::trunc) << edited;
       },
       {"DataTest/A1", "DataTest/Z2", "DataTest/B"},
       false},
      {"a file changed to the same length",
       [&] { write("a.json", sameLength); },
       {"DataTest/A1", "DataTest/A3", "DataTest/B"},
       false},
      {"a file the index does not name",
       [&] { write("sub/c.json", R"({"templates": {"DataTest/C": {}}})"); },
       {"DataTest/A1", "DataTest/A3", "DataTest/B", "DataTest/C"},
       false},
      {"no index",
       [&] { std::filesystem::remove(indexFile); },
       {"DataTest/A1", "DataTest/A3", "DataTest/B", "DataTest/C"},
       false},
      {"a cut index",
       [&] {
         std::ofstream(indexFile, std::ios::binary | std::ios::trunc) << index.substr(0, index.size() / 2);
       },
       {"DataTest/A1", "DataTest/A3", "DataTest/B", "DataTest/C"},
       true},
  };
  ASSERT_EQ(sameLength.size(),
            std::string(R"({"templates": {"DataTest/A1": {}, "DataTest/A2": {}}})").size());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    const auto [ok, paths, lines] = indexFolder(indexFile);
    EXPECT_FALSE(ok);
    EXPECT_EQ(c.paths, paths);
    // The refused file's line comes either way, and an index that does not read says so.
    ASSERT_EQ(c.warns ? 2u : 1u, lines.size());
    EXPECT_NE(std::string::npos, lines.back().find("cut.json")) << lines.back();
    if (c.warns) {
      EXPECT_NE(std::string::npos, lines[0].find("does not read")) << lines[0];
    }
  }
  // What an indexed file builds is its text's: the deferred read sees the file as it was listed.
  ASSERT_NE(nullptr, engine::Instantiate("DataTest/B"));
}

// A settled file whose file-system stamp is the one the index holds takes its paths from the
// index without its text being read (so a hash the index gets wrong goes unseen), and any write
// to the file since, even one of the same length that puts its write time back or a new file
// renamed over it, has it skimmed again.
TEST_F(DataTemplatesTest, AnIndexedFileIsTakenOnItsStampOnlyUntilItIsWritten) {
  testsupport::TempDir dir;
  const std::filesystem::path folder = dir.path() / "t";
  const std::string indexFile = (dir.path() / "templates.index").string();
  std::filesystem::create_directories(folder);
  const std::string first = R"({"templates": {"DataTest/A1": {}, "DataTest/A2": {}}})";
  const std::string second = R"({"templates": {"DataTest/A1": {}, "DataTest/A3": {}}})";
  ASSERT_EQ(first.size(), second.size());
  std::ofstream(folder / "a.json", std::ios::binary) << first;
  std::ofstream(folder / "b.json", std::ios::binary) << R"({"templates": {"DataTest/B": {}}})";
  // The index stamps only files that settled before it read them.
  std::this_thread::sleep_for(std::chrono::milliseconds(2600));
  std::string index;
  ASSERT_TRUE(DataTemplates::WriteIndex(folder.string(), index));
  // The index as a start would find it, its hash of a.json spoiled: only the stamp vouches.
  const size_t line = index.find("F\ta.json\t");
  ASSERT_NE(std::string::npos, line);
  const size_t hashAt = index.find('\t', index.find('\t', line + 2) + 1) + 1;
  index[hashAt] = index[hashAt] == '0' ? '1' : '0';
  index.replace(index.find("DataTest/A2"), 11, "DataTest/Z2");
  std::ofstream(indexFile, std::ios::binary | std::ios::trunc) << index;

  const auto rewriteKeepingWriteTime = [&](const std::filesystem::path& file, const std::string& text) {
    const auto written = std::filesystem::last_write_time(folder / "a.json");
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    std::filesystem::last_write_time(file, written);
  };
  struct Case {
    const char* name;
    std::function<void()> prepare;
    std::set<std::string> paths;
  };
  const Case cases[] = {
      {"unchanged", [] {}, {"DataTest/A1", "DataTest/Z2", "DataTest/B"}},
      {"rewritten in place, write time put back",
       [&] { rewriteKeepingWriteTime(folder / "a.json", second); },
       {"DataTest/A1", "DataTest/A3", "DataTest/B"}},
      {"its first text again under a new file renamed over it",
       [&] {
         rewriteKeepingWriteTime(folder / "a.new", first);
         std::filesystem::rename(folder / "a.new", folder / "a.json");
       },
       {"DataTest/A1", "DataTest/A2", "DataTest/B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.prepare();
    DataTemplates::UnloadAll();
    engine::LogCapture log;
    EXPECT_TRUE(DataTemplates::IndexFolder(folder.string(), indexFile));
    EXPECT_EQ(c.paths, DataTemplates::Paths());
    EXPECT_TRUE(log.Lines().empty());
  }
}

// The content build's pack reads to what the JSON reads to, and is taken only for the texts it was
// made from: a file changed since, or one whose templates extend or nest a changed file's, is
// read from its JSON; a pack cut short or damaged anywhere is named in a line and read past,
// never trusted nor read beyond its end. So whether the folder is indexed (each file read when
// first built) or loaded whole at once.
TEST_F(DataTemplatesTest, APackIsTakenWholeAndOnlyForTheTextsItWasMadeFrom) {
  testsupport::TempDir dir;
  const std::filesystem::path folder = dir.path() / "t";
  std::filesystem::create_directories(folder);
  const auto write = [](const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  };
  const std::string b = R"({"templates": {
    "DataTest/Wide": {"base": "DataTest/Exit", "components": [{"type": "BoxCollider", "fields": {"size": [9, 9, 9]}}]},
    "DataTest/Nest": {"children": [{"name": "Inner", "template": "DataTest/BigExit", "position": [1, 2, 3]}]}}})";
  const std::string indexFile = (dir.path() / "templates.index").string();
  const std::string packFile = (dir.path() / "templates.pack").string();
  write(folder / "a.json", kFixture);
  write(folder / "b.json", b);
  std::string index, pack;
  ASSERT_TRUE(DataTemplates::WriteIndex(folder.string(), index));
  ASSERT_TRUE(DataTemplates::WritePack(folder.string(), pack));
  write(indexFile, index);

  const std::vector<std::string> paths = {"DataTest/Exit", "DataTest/BigExit", "DataTest/Wide",
                                          "DataTest/Nest"};
  struct Read {
    std::map<std::string, std::string> described;
    std::set<std::string> packed;
    std::vector<std::string> lines;
  };
  const auto read = [&](const std::string& withPack, bool loadedAtOnce) {
    DataTemplates::UnloadAll();
    engine::LogCapture log;
    EXPECT_TRUE(loadedAtOnce ? DataTemplates::LoadFolder(folder.string(), withPack)
                             : DataTemplates::IndexFolder(folder.string(), indexFile, withPack));
    Read out;
    for (const std::string& path : paths) {
      EXPECT_NE(nullptr, engine::Instantiate(path)) << path;
      bool packed = false;
      out.described[path] = DataTemplates::Describe(path, &packed);
      if (packed) out.packed.insert(path);
    }
    for (const auto& line : log.Lines()) out.lines.push_back(line.text);
    return out;
  };

  const std::string changedA =
      std::string(kFixture).replace(std::string(kFixture).find("[4, 4, 4]"), 9, "[5, 5, 5]");
  const std::set<std::string> all(paths.begin(), paths.end());
  const std::set<std::string> fromA = {"DataTest/Exit", "DataTest/BigExit"};
  struct Case {
    const char* name;
    std::function<void()> change;
    std::set<std::string> packed;
    const char* line;  // what the one line says, if any
  };
  const Case cases[] = {
      {"as written", [] {}, all, nullptr},
      {"no pack", [&] { std::filesystem::remove(packFile); }, {}, nullptr},
      {"a file changed since",
       [&] { write(folder / "b.json", std::string(b).replace(b.find("9, 9, 9"), 7, "8, 8, 8")); }, fromA,
       nullptr},
      {"a file the other's templates extend and nest changed since",
       [&] { write(folder / "a.json", changedA); },
       {},
       nullptr},
      {"cut in its header", [&] { write(packFile, pack.substr(0, 10)); }, {}, "cut short in its header"},
      {"cut in its directory",
       [&] { write(packFile, pack.substr(0, 40)); },
       {},
       "cut short in its directory"},
      {"cut in its last section",
       [&] { write(packFile, pack.substr(0, pack.size() - 4)); },
       {},
       "past the pack's end"},
      {"a byte changed in its directory",
       [&] {
         std::string damaged = pack;
         damaged[40] ^= 1;
         write(packFile, damaged);
       },
       {},
       "damaged in its directory"},
      {"a byte changed in its last section (b.json's)",
       [&] {
         std::string damaged = pack;
         damaged[pack.size() - 2] ^= 1;
         write(packFile, damaged);
       },
       fromA, "b.json: its section is damaged"},
      {"not a pack", [&] { write(packFile, kFixture); }, {}, "is not a template pack"},
  };
  for (const bool loadedAtOnce : {false, true}) {
    SCOPED_TRACE(loadedAtOnce ? "loaded at once" : "indexed");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      write(folder / "a.json", kFixture);
      write(folder / "b.json", b);
      write(packFile, pack);
      c.change();
      const Read json = read("", loadedAtOnce);
      const Read packed = read(packFile, loadedAtOnce);
      EXPECT_TRUE(json.packed.empty());
      EXPECT_EQ(c.packed, packed.packed);
      for (const std::string& path : paths)
        EXPECT_TRUE(json.described.at(path) == packed.described.at(path)) << path;
      if (!c.line) {
        EXPECT_TRUE(packed.lines.empty()) << packed.lines.front();
        continue;
      }
      ASSERT_EQ(1u, packed.lines.size());
      EXPECT_NE(std::string::npos, packed.lines[0].find(packFile)) << packed.lines[0];
      EXPECT_NE(std::string::npos, packed.lines[0].find(c.line)) << packed.lines[0];
    }
    // What a changed base reads to is its new text's, from the pack or not.
    write(folder / "a.json", changedA);
    write(packFile, pack);
    read(packFile, loadedAtOnce);
    EXPECT_EQ(Vector3(5, 5, 5),
              engine::Instantiate("DataTest/BigExit")->GetComponent<engine::BoxCollider>()->size);
  }
}

// Loaded at once, a file the pack holds is refused as its JSON is: a path it defines that is
// known already is named as defined twice, and the folder's other files still load (from the
// pack, when it holds them).
TEST_F(DataTemplatesTest, AFolderLoadedAtOnceFromItsPackRefusesAPathDefinedTwice) {
  testsupport::TempDir dir;
  const std::filesystem::path folder = dir.path() / "t";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "a.json", std::ios::binary) << kFixture;
  std::ofstream(folder / "b.json", std::ios::binary)
      << R"({"templates": {"DataTest/Other": {"components": [{"type": "BoxCollider"}]}}})";
  std::string pack;
  ASSERT_TRUE(DataTemplates::WritePack(folder.string(), pack));
  const std::string packFile = (dir.path() / "t.pack").string();
  std::ofstream(packFile, std::ios::binary) << pack;
  const auto lines = [&](const std::string& withPack) {
    DataTemplates::UnloadAll();
    EXPECT_TRUE(DataTemplates::Load(R"({"templates": {"DataTest/Exit": {}}})", "first.json"));
    engine::LogCapture log;
    EXPECT_FALSE(withPack.empty() ? DataTemplates::LoadFolder(folder.string())
                                  : DataTemplates::LoadFolder(folder.string(), withPack));
    bool fromPack = false;
    engine::TemplateRegistry::Global().MakeDeferred("DataTest/Other");
    EXPECT_FALSE(DataTemplates::Describe("DataTest/Other", &fromPack).empty());
    EXPECT_EQ(!withPack.empty(), fromPack);
    std::vector<std::string> out;
    for (const auto& line : log.Lines()) out.push_back(line.text);
    return out;
  };
  const std::vector<std::string> json = lines("");
  ASSERT_FALSE(json.empty());
  EXPECT_NE(std::string::npos, json[0].find("DataTest/Exit")) << json[0];
  EXPECT_EQ(json, lines(packFile));
}

// A packed template's tree is typed when it is first built, not when its file is read: a file
// whose other templates name a component type the program no longer takes still gives the
// templates that build, and the one that cannot is refused at its first build with a line naming
// the pack, the template and why, and is unknown from then on.
TEST_F(DataTemplatesTest, APackedTreeIsTypedWhenFirstBuilt) {
  testsupport::TempDir dir;
  const std::filesystem::path folder = dir.path() / "t";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "a.json", std::ios::binary) << kFixture;
  std::string pack;
  ASSERT_TRUE(DataTemplates::WritePack(folder.string(), pack));
  const std::string packFile = (dir.path() / "t.pack").string();
  std::ofstream(packFile, std::ios::binary) << pack;
  // DataTest/Exit carries the door; DataTest/BigExit extends it, so its merged tree does too.
  engine::ComponentTypes::Global().Unregister("DataTestDoor");
  DataTemplates::UnloadAll();
  engine::LogCapture log;
  ASSERT_TRUE(DataTemplates::LoadFolder(folder.string(), packFile));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(engine::TemplateRegistry::Global().Contains("DataTest/Exit"));
  EXPECT_EQ(nullptr, engine::Instantiate("DataTest/Exit"));
  // The refusal's line, then the build's own "no template".
  ASSERT_EQ(2u, log.Lines().size());
  const std::string& line = log.Lines()[0].text;
  for (const char* part : {packFile.c_str(), "a.json", "DataTest/Exit", "no component type DataTestDoor"})
    EXPECT_NE(std::string::npos, line.find(part)) << line;
  EXPECT_FALSE(engine::TemplateRegistry::Global().Contains("DataTest/Exit"));
  EXPECT_EQ(0u, DataTemplates::Paths().count("DataTest/Exit"));
  EXPECT_EQ(nullptr, engine::Instantiate("DataTest/Exit"));
  EXPECT_EQ(1u, DataTemplates::Paths().count("DataTest/BigExit"));
}

// Parsing ahead changes nothing a build gives: each case builds (or refuses) the same with the
// file parsed ahead as without, whichever of the parse thread and the build reads the file
// first, and a file changed after it was asked for ahead builds from its new text.
TEST_F(DataTemplatesTest, AFileParsedAheadBuildsAsItsTextReadWhenBuilt) {
  struct Outcome {
    bool built = false;
    std::string label;
    std::vector<std::string> lines;
  };
  const std::string door = R"({"templates": {"DataTest/Ahead": {"base": "DataTest/Exit",
      "components": [{"type": "DataTestDoor", "fields": {"label": "first"}}]}, "DataTest/Other": {}}})";
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> asked;                           // the paths asked for ahead
    std::function<void(const std::filesystem::path&)> after;  // between the hint and the build
    Outcome expected;
  };
  const auto rewrite = [](std::string text) {
    return [text](const std::filesystem::path& file) {
      std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    };
  };
  const Case cases[] = {
      {"unchanged", door, {"DataTest/Ahead"}, nullptr, {true, "first", {}}},
      {"asked by its other path and twice",
       door,
       {"DataTest/Other", "DataTest/Ahead", "DataTest/Nope"},
       nullptr,
       {true, "first", {}}},
      {"changed after the hint",
       door,
       {"DataTest/Ahead"},
       rewrite(R"({"templates": {"DataTest/Ahead": {"base": "DataTest/Exit",
           "components": [{"type": "DataTestDoor", "fields": {"label": "second"}}]}}})"),
       {true, "second", {}}},
      {"refused",
       R"({"templates": {"DataTest/Ahead": {"components": [{"type": "Nope"}]}}})",
       {"DataTest/Ahead"},
       nullptr,
       {false, "", {"unknown component type", "no template at 'DataTest/Ahead'"}}},
      {"cut after the hint",
       door,
       {"DataTest/Ahead"},
       rewrite(R"({"templates": {"DataTest/Ahead": {})"),
       {false, "", {"not a JSON object", "no template at 'DataTest/Ahead'"}}},
      {"gone after the hint",
       door,
       {"DataTest/Ahead"},
       [](const std::filesystem::path& file) { std::filesystem::remove(file); },
       {false, "", {"cannot read", "no template at 'DataTest/Ahead'"}}},
  };
  // Every run of a case in the same folder, so the lines name the same files.
  enum class Ahead { No, Asked, Parsed };
  const auto run = [&](const Case& c, const testsupport::TempDir& dir, Ahead ahead) {
    std::ofstream(dir.path() / "base.json", std::ios::binary | std::ios::trunc) << kFixture;
    std::ofstream(dir.path() / "door.json", std::ios::binary | std::ios::trunc) << c.text;
    DataTemplates::UnloadAll();
    EXPECT_TRUE(DataTemplates::IndexFolder(dir.path().string()));
    if (ahead != Ahead::No) DataTemplates::Prefetch(c.asked);
    // A second hint first waits for the parses of the last, so the build finds them done.
    if (ahead == Ahead::Parsed) DataTemplates::Prefetch({"DataTest/Exit"});
    if (c.after) c.after(dir.path() / "door.json");
    Outcome outcome;
    engine::LogCapture log;
    GameObject* built = engine::Instantiate("DataTest/Ahead");
    outcome.built = built != nullptr;
    if (built && built->GetComponent<Door>()) outcome.label = built->GetComponent<Door>()->label;
    for (const auto& line : log.Lines()) outcome.lines.push_back(line.text);
    return outcome;
  };
  const auto matches = [](const Outcome& outcome, const Outcome& expected) {
    if (outcome.built != expected.built || outcome.label != expected.label ||
        outcome.lines.size() != expected.lines.size())
      return false;
    for (size_t i = 0; i < expected.lines.size(); ++i)
      if (outcome.lines[i].find(expected.lines[i]) == std::string::npos) return false;
    return true;
  };
  const auto described = [](const Outcome& o) {
    std::string text = (o.built ? "built '" : "not built '") + o.label + "'";
    for (const std::string& line : o.lines) text += " | " + line;
    return text;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::TempDir dir;
    const Outcome without = run(c, dir, Ahead::No);
    EXPECT_TRUE(matches(without, c.expected)) << described(without);
    for (const Ahead ahead : {Ahead::Asked, Ahead::Parsed, Ahead::Asked, Ahead::Parsed})
      EXPECT_EQ(described(without), described(run(c, dir, ahead)));
  }
  // A hint for files then forgotten leaves nothing behind.
  {
    testsupport::TempDir dir;
    std::ofstream(dir.path() / "base.json") << kFixture;
    DataTemplates::UnloadAll();
    ASSERT_TRUE(DataTemplates::IndexFolder(dir.path().string()));
    DataTemplates::Prefetch({"DataTest/Exit", "DataTest/BigExit"});
    DataTemplates::UnloadAll();
    EXPECT_FALSE(engine::TemplateRegistry::Global().Contains("DataTest/Exit"));
    EXPECT_TRUE(DataTemplates::Paths().empty());
  }
}

}  // namespace
