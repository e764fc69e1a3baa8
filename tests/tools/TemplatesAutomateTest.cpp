// The template tool's batch edits: each command over a small template tree, and the command line
// that reads a template file, edits it and writes it back only when the result still loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "halvane-templates/AutomationUtils.h"
#include "halvane-templates/TemplatesTool.h"
#include "support/TestSupport.h"

namespace halvane::TemplatesTool {
namespace {

using Json = AutomationUtils::Json;

Json Node(const std::string& name, Json components = Json::array(), Json children = Json::array()) {
  return Json{{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}
Json Part(const std::string& type, Json fields = Json::object()) {
  return Json{{"type", type}, {"fields", std::move(fields)}};
}

TEST(TemplatesAutomateTest, AnExistingMeshTextKeepsItsTextAndTakesTheLayout) {
  Json root = Node("Root", Json::array(),
                   Json::array({Node("Label", Json::array({Part("TextMeshText", {{"text", "Hello"}})}))}));
  AutomationUtils tool(root, nullptr, "");
  tool.TextMeshProUGUIToTextMeshPro();
  const Json& fields = root["children"][0]["components"][0]["fields"];
  EXPECT_EQ(1u, root["children"][0]["components"].size());
  EXPECT_EQ("Hello", fields["text"]);
  EXPECT_EQ(true, fields["enableAutoSizing"]);
  EXPECT_EQ(1, fields["fontSizeMin"]);
  EXPECT_EQ(20, fields["fontSizeMax"]);
  EXPECT_EQ("Left", fields["alignment"]);
}

TEST(TemplatesAutomateTest, TagsReachEveryNodeAndATreeWithoutABoxIsOnlyTagged) {
  Json items = Node("Scenery", Json::array(),
                    Json::array({Node("Tree_01", Json::array(), Json::array({Node("Trunk")})),
                                 Node("Tree_02", Json::array(),
                                      Json::array({Node("Trunk", Json::array({Part("BoxCollider")}))}))}));
  Json root = Node("Root");
  AutomationUtils tool(root, &items, "Obstacle");
  tool.SettingTags();
  for (const Json* node : {&items, &items["children"][0], &items["children"][0]["children"][0],
                           &items["children"][1]["children"][0]})
    EXPECT_EQ("Obstacle", (*node)["tag"]);
  EXPECT_TRUE(items["children"][0]["children"][0]["components"].empty());
  // The box of a tree's trunk stays (the engine has no capsule), and the builder is told.
  EXPECT_NE(nullptr, AutomationUtils::Component(items["children"][1]["children"][0], "BoxCollider"));
  ASSERT_EQ(1u, tool.log().size());
  EXPECT_NE(std::string::npos, tool.log()[0].find("Tree_02"));
  // Without items nothing is tagged.
  Json untouched = Node("Root");
  AutomationUtils none(untouched, nullptr, "Obstacle");
  none.SettingTags();
  EXPECT_FALSE(untouched.contains("tag"));
}

TEST(TemplatesAutomateTest, WithoutLegacyTextsTheLogNamesNoObject) {
  Json root = Node("Root", Json::array(), Json::array({Node("Label", Json::array({Part("TextMeshText")}))}));
  AutomationUtils tool(root, nullptr, "");
  tool.ChangeTextToTextMeshProUGUI();
  EXPECT_EQ((std::vector<std::string>{"Prefab Name : "}), tool.log());
  Json legacy = Node("Root", Json::array(),
                     Json::array({Node("Title", Json::array({Part("Text", {{"text", "Go"}})}))}));
  AutomationUtils convert(legacy, nullptr, "");
  convert.ChangeTextToTextMeshProUGUI();
  EXPECT_EQ((std::vector<std::string>{"Prefab Name : Title "}), convert.log());
  EXPECT_EQ("Go", AutomationUtils::Component(legacy["children"][0], "TextMeshText")->at("fields")["text"]);
  EXPECT_EQ(nullptr, AutomationUtils::Component(legacy["children"][0], "Text"));
}

TEST(TemplatesAutomateTest, CollidersMoveToTriggerChildrenAndSpritesTakeTheirChildsOrder) {
  Json items = Node(
      "Props", Json::array(),
      Json::array(
          {Node("Crate", Json::array({Part("BoxCollider", {{"center", {0, 1, 0}}, {"size", {2, 2, 2}}})})),
           Node("Lamp", Json::array({Part("SphereCollider")}),
                Json::array({Node("Glow", Json::array({Part("SpriteRenderer")}))}))}));
  Json root = Node("Root");
  AutomationUtils tool(root, &items, "");
  tool.MovingColliders();
  Json& crate = items["children"][0];
  EXPECT_EQ(nullptr, AutomationUtils::Component(crate, "BoxCollider"));
  const Json* moved = AutomationUtils::Component(crate["children"][0], "BoxCollider");
  ASSERT_NE(nullptr, moved);
  EXPECT_EQ((Json{{"center", {0, 1, 0}}, {"size", {2, 2, 2}}, {"isTrigger", true}}), (*moved)["fields"]);
  EXPECT_EQ(true,
            AutomationUtils::Component(items["children"][1], "SphereCollider")->at("fields")["isTrigger"]);
  tool.SetSpriteOrderinLayer();
  EXPECT_EQ(1, AutomationUtils::Component(items["children"][1]["children"][0], "SpriteRenderer")
                   ->at("fields")["sortingOrder"]);
}

TEST(TemplatesAutomateTest, SpritesBecomeRawImagesAndImagesSpritesReusingWhatIsThere) {
  Json root = Node(
      "Root", Json::array(),
      Json::array(
          {Node("Icon", Json::array({Part("SpriteRenderer", {{"sprite", "Icons/A"}}), Part("RawImage")})),
           Node("Badge", Json::array({Part("Image", {{"sprite", "Icons/B"}})}))}));
  AutomationUtils tool(root, nullptr, "");
  tool.SpriteRendererToRawImage();
  Json& icon = root["children"][0];
  EXPECT_EQ(nullptr, AutomationUtils::Component(icon, "SpriteRenderer"));
  EXPECT_EQ("Icons/A", AutomationUtils::Component(icon, "RawImage")->at("fields")["texture"]);
  EXPECT_EQ(2u, icon["components"].size());  // the raw image reused, a rectangle added
  tool.ImageToSpriteRenderer();
  EXPECT_EQ("Icons/B",
            AutomationUtils::Component(root["children"][1], "SpriteRenderer")->at("fields")["sprite"]);
  EXPECT_EQ(nullptr, AutomationUtils::Component(root["children"][1], "Image"));
}

TEST(TemplatesAutomateTest, ModelsGetTheirBodyAndControllerOnceEach) {
  Json root = Node(
      "Root", Json::array(),
      Json::array({Node("Slime",
                        Json::array({Part("ModelActor"),
                                     Part("BoxCollider", {{"center", {0, 0.5, 0}}, {"size", {1.5, 1, 1}}})})),
                   Node("Rock")}));
  AutomationUtils tool(root, nullptr, "");
  tool.AddRigidBodyToModelActor();
  tool.AddRigidBodyToModelActor();
  tool.AddCharacterControllerToModelActor();
  Json& slime = root["children"][0];
  EXPECT_EQ(4u, slime["components"].size());
  const Json& body = AutomationUtils::Component(slime, "Rigidbody")->at("fields");
  EXPECT_EQ(false, body["useGravity"]);
  EXPECT_EQ(true, body["isKinematic"]);
  const Json& controller = AutomationUtils::Component(slime, "CharacterController")->at("fields");
  EXPECT_FLOAT_EQ(1.0f, controller["radius"].get<float>());
  EXPECT_EQ((Json{0, 0.5, 0}), controller["center"]);
  EXPECT_TRUE(root["children"][1]["components"].empty());
}

TEST(TemplatesAutomateTest, TheCommandLineWritesTheEditedFileBack) {
  testsupport::TempDir temp;
  const std::filesystem::path file = temp.path() / "ui.json";
  const Json document = {
      {"templates",
       {{"UI/Panel",
         Json{{"components", Json::array({Part("RectTransform")})},
              {"children",
               Json::array({Node("Title", Json::array({Part("RectTransform"),
                                                       Part("TextMeshText", {{"text", "Hi"}})}))})}}}}}};
  std::ofstream(file) << document.dump(2);
  EXPECT_EQ(0, TemplatesTool::Run({"automate", "SetTextMeshPro", "--template", file.string()}));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const Json written = Json::parse(text.str());
  const Json& fields = written["templates"]["UI/Panel"]["children"][0]["components"][1]["fields"];
  EXPECT_EQ("Hi", fields["text"]);
  EXPECT_EQ(20, fields["fontSizeMax"]);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  // An unknown command or a missing node changes nothing.
  EXPECT_EQ(2, TemplatesTool::Run({"automate", "Nothing", "--template", file.string()}));
  EXPECT_EQ(1, TemplatesTool::Run({"automate", "SettingTags", "--template", file.string(), "--items", "Missing"}));
  EXPECT_EQ(2, TemplatesTool::Run({"automate", "SettingTags"}));
}

}  // namespace
}  // namespace halvane::TemplatesTool
