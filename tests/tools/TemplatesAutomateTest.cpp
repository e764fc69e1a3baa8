// The template tool's batch edits: each command over a small template tree, and the command line
// that reads a template file, edits it and writes it back only when the result still loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>

#include "halvane-templates/AutomationUtils.h"
#include "halvane-templates/TemplatesTool.h"
#include "support/TestSupport.h"

namespace halvane::TemplatesTool {
namespace {

using Json = AutomationUtils::Json;

// Builds a node with all three members present. Leaving out an argument gives an empty array and
// not an absent key, so the tests can index "components" and "children" directly. Callers write
// Json::array explicitly, because a plain braced list of pairs that start with a string would turn
// into an object.
Json Node(const std::string& name, Json components = Json::array(), Json children = Json::array()) {
  return Json{{"name", name}, {"components", std::move(components)}, {"children", std::move(children)}};
}
// The fields default to an empty object, which stands for a component with nothing set.
Json Part(const std::string& type, Json fields = Json::object()) {
  return Json{{"type", type}, {"fields", std::move(fields)}};
}

TEST(TemplatesAutomateTest, AnExistingMeshTextKeepsItsTextAndTakesTheLayout) {
  Json root = Node("Root", Json::array(),
                   Json::array({Node("Label", Json::array({Part("TextMeshText", {{"text", "Hello"}})}))}));
  // The tool edits the tree it is given in place, which is why the results are read from root
  // afterwards. The second argument is an optional items tree and the third the tag to set.
  AutomationUtils tool(root, nullptr, "");
  tool.TextMeshProUGUIToTextMeshPro();
  const Json& fields = root["children"][0]["components"][0]["fields"];
  // Still one component: the existing text was reused and given the layout, not joined by a second
  // one.
  EXPECT_EQ(1u, root["children"][0]["components"].size());
  EXPECT_EQ("Hello", fields["text"]);
  EXPECT_EQ(true, fields["enableAutoSizing"]);
  EXPECT_EQ(1, fields["fontSizeMin"]);
  EXPECT_EQ(20, fields["fontSizeMax"]);
  EXPECT_EQ(-5, fields["lineSpacing"]);
  EXPECT_EQ("Justified", fields["alignment"]);
}

TEST(TemplatesAutomateTest, TagsReachEveryNodeAndATreeTrunksBoxBecomesACapsule) {
  // Four cases side by side: a trunk without a collider, one with a box, one with both a capsule
  // and a box, and a rock whose box is not part of a tree.
  Json items = Node(
      "Scenery", Json::array(),
      Json::array({Node("Tree_01", Json::array(), Json::array({Node("Trunk")})),
                   Node("Tree_02", Json::array(),
                        Json::array({Node("Trunk", Json::array({Part("BoxCollider", {{"size", {3, 3, 3}}})}))})),
                   Node("Tree_03", Json::array(),
                        Json::array({Node("Trunk", Json::array({Part("CapsuleCollider", {{"radius", 4}}),
                                                                Part("BoxCollider")}))})),
                   Node("Rock", Json::array(), Json::array({Node("Base", Json::array({Part("BoxCollider")}))}))}));
  Json root = Node("Root");
  AutomationUtils tool(root, &items, "Obstacle");
  tool.SettingTags();
  // Samples the items tree at its top, at a child and at two grandchildren, so tagging has to go
  // all the way down.
  for (const Json* node : {&items, &items["children"][0], &items["children"][0]["children"][0],
                           &items["children"][1]["children"][0]})
    EXPECT_EQ("Obstacle", (*node)["tag"]);
  // The capsule replaces a box; a trunk that had no box gets nothing.
  EXPECT_TRUE(items["children"][0]["children"][0]["components"].empty());
  // A trunk's box gives way to a capsule, added or (with its other fields) reused.
  const Json capsule = Json{{"radius", 1}, {"height", 10}, {"center", {0, 0, 0}}};
  // Indices 1 and 2 are Tree_02 and Tree_03. Both must end with exactly one component and the same
  // capsule: the first gains it, ignoring the box's size of 3, and the second has its radius of 4
  // overwritten by 1.
  for (size_t tree : {1u, 2u}) {
    Json& trunk = items["children"][tree]["children"][0];
    EXPECT_EQ(nullptr, AutomationUtils::Component(trunk, "BoxCollider")) << tree;
    ASSERT_EQ(1u, trunk["components"].size()) << tree;
    EXPECT_EQ(capsule, AutomationUtils::Component(trunk, "CapsuleCollider")->at("fields")) << tree;
  }
  // Only trees lose their boxes.
  EXPECT_NE(nullptr, AutomationUtils::Component(items["children"][3]["children"][0], "BoxCollider"));
  EXPECT_TRUE(tool.log().empty());
  // Without items nothing is tagged.
  Json untouched = Node("Root");
  AutomationUtils none(untouched, nullptr, "Obstacle");
  none.SettingTags();
  EXPECT_FALSE(untouched.contains("tag"));
}

// The log is one line, a fixed prefix followed by the name of each converted object and a space.
// With nothing to convert the line is still written and ends after the prefix.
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
  // The words move over to the new component, and the old one must be gone, so a second run would
  // find nothing to convert.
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
  // The two props take different paths. The crate's box moves to a child made for it, keeping
  // centre and size and gaining isTrigger, while the lamp's sphere stays on the lamp and only
  // becomes a trigger.
  tool.MovingColliders();
  Json& crate = items["children"][0];
  EXPECT_EQ(nullptr, AutomationUtils::Component(crate, "BoxCollider"));
  // The crate had no children, so its first child can only be the one the command added.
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
  // The same picture path changes its field name on the way, from the renderer's "sprite" to the
  // raw image's "texture".
  EXPECT_EQ("Icons/A", AutomationUtils::Component(icon, "RawImage")->at("fields")["texture"]);
  EXPECT_EQ(2u, icon["components"].size());  // the raw image reused, a rectangle added
  // Runs on the tree the first command has already edited. The badge held only an Image, which
  // that command leaves alone, so it is still there to convert.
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
  // The second call must find the body already present and add nothing, so the command can be
  // repeated on an edited file.
  tool.AddRigidBodyToModelActor();
  tool.AddCharacterControllerToModelActor();
  Json& slime = root["children"][0];
  // The two original parts plus one body and one controller; a body added twice would make five.
  EXPECT_EQ(4u, slime["components"].size());
  const Json& body = AutomationUtils::Component(slime, "Rigidbody")->at("fields");
  EXPECT_EQ(false, body["useGravity"]);
  EXPECT_EQ(true, body["isKinematic"]);
  const Json& controller = AutomationUtils::Component(slime, "CharacterController")->at("fields");
  EXPECT_FLOAT_EQ(1.0f, controller["radius"].get<float>());
  // The controller takes its centre from the model's box.
  EXPECT_EQ((Json{0, 0.5, 0}), controller["center"]);
  // The rock has no ModelActor, and that component alone selects the nodes these commands touch.
  EXPECT_TRUE(root["children"][1]["components"].empty());
}

// Starts from a model with leftovers of an earlier set-up: an old shadow reference, a flat box and
// a body with other values. The full set-up has to replace these and not merely add what is
// absent.
TEST(TemplatesAutomateTest, TheFullModelSetUpRunsEveryStepInOrder) {
  Json root = Node(
      "Root", Json::array(),
      Json::array(
          {Node("Slinger",
                Json::array({Part("ModelActor", {{"shadowPos", "Old"}}), Part("CharacterController"),
                             Part("BoxCollider2D", {{"offset", {0.5, 2}}, {"size", {2, 4}}}),
                             Part("Rigidbody", {{"mass", 7}, {"useGravity", true}})}),
                Json::array({Node("Body", Json::array(),
                                  Json::array({Node("Character_Scale_Object", Json::array(),
                                                    Json::array({Node("Animation_Object",
                                                                      Json::array({Part("Animator")})),
                                                                 Node("Bomb")}))}))})),
           Node("Rock")}));
  // The node's own scale of 2 matters below: it turns the flat box's size of 2 by 4 into the 4 by
  // 8 that the trigger box starts from.
  root["children"][0]["scale"] = {2, 2, 2};
  AutomationUtils tool(root, nullptr, "");
  tool.SettingModelActor();
  Json& slinger = root["children"][0];
  const Json& model = AutomationUtils::Component(slinger, "ModelActor")->at("fields");
  // References are stored as slash-separated paths below the model's own node, so "Slinger" itself
  // does not appear in them.
  EXPECT_EQ("Body/Character_Scale_Object/Bomb", model["firePos"]);
  EXPECT_EQ("Body/Character_Scale_Object", model["scaleObj"]);
  EXPECT_EQ("Body/Character_Scale_Object/Animation_Object", model["animator"]);
  EXPECT_FALSE(model.contains("shadowPos"));  // no "Shadow_Object": the old part is dropped
  EXPECT_EQ("", model["collider"]);
  // The controller is the collider the model's reference finds first.
  EXPECT_EQ("CharacterController", slinger["components"][0]["type"]);
  // The flat box is gone; its measurements live on in the BoxCollider checked below.
  EXPECT_EQ(nullptr, AutomationUtils::Component(slinger, "BoxCollider2D"));
  const Json& body = AutomationUtils::Component(slinger, "Rigidbody")->at("fields");
  // An existing body is reset: the mass goes from 7 to 1 and gravity is turned off.
  EXPECT_EQ(1, body["mass"]);
  EXPECT_EQ(false, body["useGravity"]);
  // The flat box's trigger box (offset 0.5, 2; drawn 4 by 8), then scaled as in the collider set-up.
  const Json& box = AutomationUtils::Component(slinger, "BoxCollider")->at("fields");
  EXPECT_EQ(true, box["isTrigger"]);
  // k is about 1.2247. The centre (0.5, 2, 2) becomes about (0.612, 2.449, 2.449). The size (4, 8,
  // 8) becomes about (6, 9.798, 9.798), as its x grows by the full 1.5 and the other two by k.
  const float k = 1.5f / std::sqrt(1.5f);
  const float center[] = {0.5f * k, 2 * k, 2 * k}, size[] = {4 * 1.5f, 8 * k, 8 * k};
  for (size_t i = 0; i < 3; ++i) {
    // The command's rounding may differ from this float arithmetic in the last digits, so the
    // values are compared within a tolerance.
    EXPECT_NEAR(center[i], box["center"][i].get<float>(), 1e-4f) << i;
    EXPECT_NEAR(size[i], box["size"][i].get<float>(), 1e-4f) << i;
  }
  const Json& scaleObj = slinger["children"][0]["children"][0];
  // The tilt and the scale of 1.5 go to the scale object inside the model, not to the model's own
  // node.
  EXPECT_EQ((Json{45, 0, 0}), scaleObj["rotation"]);
  EXPECT_NEAR(1.5f, scaleObj["scale"][0].get<float>(), 1e-6f);
  EXPECT_TRUE(root["children"][1]["components"].empty());
}

TEST(TemplatesAutomateTest, TheColliderScaleNeedsANamedScaleObject) {
  // Without one the model's root is not scaled and its box stays as it is.
  Json root = Node("Root", Json::array(),
                   Json::array({Node("Slime", Json::array({Part("ModelActor"),
                                                           Part("BoxCollider", {{"size", {1, 1, 1}}})}))}));
  // A full copy taken before the command, so the comparison covers the whole tree and not only the
  // box.
  const Json before = root;
  AutomationUtils tool(root, nullptr, "");
  tool.SetScaleOfModelActor();
  EXPECT_EQ(before, root);
}

TEST(TemplatesAutomateTest, LoadingAModelShowsItsInstanceAndAMissingPathIsAnError) {
  testsupport::TempDir temp;
  std::filesystem::create_directories(temp.path() / "templates");
  // A template file maps template paths to nodes under "templates". The top node has no name of
  // its own here.
  const Json document = {
      {"templates",
       {{"Character/Tree_01",
         Json{{"components", Json::array({Part("BoxCollider")})},
              {"children", Json::array({Node("Trunk", Json::array({Part("CapsuleCollider",
                                                                        {{"radius", 1}, {"height", 10}})}))})}}}}}};
  std::ofstream(temp.path() / "templates" / "models.json") << document.dump(2);
  std::ostringstream out;
  std::string error;
  // The content folder is passed in, and the model is found in its "templates" subfolder by path,
  // not by file name.
  ASSERT_TRUE(LoadAsyncCharacterModelCoroutine("Character/Tree_01", temp.path(), out, &error)) << error;
  const std::string shown = out.str();
  // Position 0 means the heading is the first thing written, ahead of the instance's tree.
  EXPECT_EQ(0u, shown.find("Automation LoadAsyncCharacter Character/Tree_01\n")) << shown;
  // The instance is named after the last part of its path. Each object also lists a Transform that
  // the document does not mention, which shows that a built instance is printed and not the JSON.
  EXPECT_NE(std::string::npos, shown.find("Tree_01 [Transform, BoxCollider]")) << shown;
  EXPECT_NE(std::string::npos, shown.find("Trunk [Transform, CapsuleCollider]")) << shown;

  std::ostringstream missing;
  // The heading is written before the lookup, so a failed load still leaves that one line in the
  // output; the reason goes to the error text only.
  EXPECT_FALSE(LoadAsyncCharacterModelCoroutine("Character/None", temp.path(), missing, &error));
  EXPECT_NE(std::string::npos, error.find("no object template Character/None")) << error;
  EXPECT_EQ("Automation LoadAsyncCharacter Character/None\n", missing.str());
  // On the command line: the same error as exit code 1; no path is a usage error.
  const std::string content = temp.path().string();
  EXPECT_EQ(0, TemplatesTool::Run({"automate", "LoadAsyncCharacterModelCoroutine", "--path", "Character/Tree_01",
                                   "--content", content}));
  EXPECT_EQ(1, TemplatesTool::Run({"automate", "LoadAsyncCharacterModelCoroutine", "--path", "Character/None",
                                   "--content", content}));
  EXPECT_EQ(2, TemplatesTool::Run({"automate", "LoadAsyncCharacterModelCoroutine", "--content", content}));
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
  // The temporary stream is closed when the statement ends, so the tool reads a complete file.
  std::ofstream(file) << document.dump(2);
  // The command runs on the file itself: there is no output option, and the edited text replaces
  // the original.
  EXPECT_EQ(0, TemplatesTool::Run({"automate", "SetTextMeshPro", "--template", file.string()}));
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  const Json written = Json::parse(text.str());
  // The text is still the second component, so the edit has kept the order and left the
  // RectTransform in front of it.
  const Json& fields = written["templates"]["UI/Panel"]["children"][0]["components"][1]["fields"];
  EXPECT_EQ("Hi", fields["text"]);
  EXPECT_EQ(20, fields["fontSizeMax"]);
  // The name with .tmp added must not remain beside the file after a successful write.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp"));
  // An unknown command or a missing node changes nothing.
  EXPECT_EQ(2, TemplatesTool::Run({"automate", "Nothing", "--template", file.string()}));
  // The command and file are valid but the items node does not exist, which is a failure of the
  // edit, status 1. Leaving out --template altogether is a usage error, status 2.
  EXPECT_EQ(1, TemplatesTool::Run({"automate", "SettingTags", "--template", file.string(), "--items", "Missing"}));
  EXPECT_EQ(2, TemplatesTool::Run({"automate", "SettingTags"}));
}

}  // namespace
}  // namespace halvane::TemplatesTool
