/*
 * Edits object templates held as JSON trees, and can also load one through the engine and print
 * what it builds. Automate reads the template file, picks the node to edit and an optional second
 * node, and gives both to an AutomationUtils. Run finds the command in a table and calls its
 * method, which changes the tree in place through small shared helpers. The edited document must
 * pass the engine's own check before it replaces the file. Components live in arrays, so a pointer
 * or reference to one goes stale once its node gains or loses a component.
 */
#include "AutomationUtils.h"

#include <cmath>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <system_error>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/templates/DataTemplates.h"
#include "presentation/StageEffectsInstall.h"
#include "ui/ContentComponentTypes.h"

namespace halvane::TemplatesTool {

namespace {

using Json = AutomationUtils::Json;
namespace fs = std::filesystem;

// The component types MovingColliders turns into triggers; names are compared whole, so a type
// that is not listed keeps its setting.
constexpr const char* ColliderTypes[] = {"BoxCollider", "SphereCollider", "CapsuleCollider", "BoxCollider2D",
                                         "CircleCollider2D"};

Json Vec3(float x, float y, float z) { return Json::array({x, y, z}); }
// Reads one number of a vector and gives the fallback for a value that is no array, is too short
// or holds something else there: At([2], 1, 1) is 1.
float At(const Json& v, size_t i, float fallback) {
  return v.is_array() && v.size() > i && v[i].is_number() ? v[i].get<float>() : fallback;
}

// The layout every mesh text of a converted template gets: lines drawn a little closer, sizes
// from 1 to 20 fitted to its box, justified on the middle line.
void TextLayout(Json& text) {
  Json& f = AutomationUtils::Fields(text);
  f["lineSpacing"] = -5;
  f["enableAutoSizing"] = true;
  f["fontSizeMin"] = 1;
  f["fontSizeMax"] = 20;
  f["alignment"] = "Justified";
}

// The child-name path (below `from`) of the first node named `name` under it, depth first; none
// when there is none.
std::optional<std::string> FindDeep(Json& from, const std::string& name) {
  // The start node's own name is not tested. A node "Bomb" inside a child "Body" gives
  // "Body/Bomb", the form FindPath follows from the same start.
  if (!from.contains("children") || !from["children"].is_array()) return std::nullopt;
  for (Json& child : from["children"]) {
    if (!child.is_object()) continue;
    const std::string own = child.value("name", std::string());
    // A child is compared before its own children are searched, so of two nested nodes with the
    // same name the outer one wins.
    if (own == name) return own;
    if (auto below = FindDeep(child, name)) return own + "/" + *below;
  }
  return std::nullopt;
}

}  // namespace

// ---- the object tree ----------------------------------------------------------------------------

Json& AutomationUtils::Children(Json& node) {
  // A missing or malformed list is replaced by an empty one, so the result can be appended to at
  // once. Walk and FindPath test for the key themselves and leave a leaf node unchanged.
  if (!node.contains("children") || !node["children"].is_array()) node["children"] = Json::array();
  return node["children"];
}

// Gives the first component of the type, or null. The pointer leads into the component array and
// must be fetched again after a component of this node is added or removed.
Json* AutomationUtils::Component(Json& node, std::string_view type) {
  if (!node.contains("components") || !node["components"].is_array()) return nullptr;
  for (Json& component : node["components"])
    if (component.is_object() && component.value("type", std::string()) == type) return &component;
  return nullptr;
}

Json& AutomationUtils::GetOrAddComponent(Json& node, std::string_view type) {
  if (Json* found = Component(node, type)) return *found;
  if (!node.contains("components") || !node["components"].is_array()) node["components"] = Json::array();
  // Appending may move the whole array, so pointers to other components of this node taken before
  // the call must not be used afterwards.
  node["components"].push_back(Json{{"type", std::string(type)}});
  return node["components"].back();
}

void AutomationUtils::RemoveComponent(Json& node, std::string_view type) {
  if (!node.contains("components") || !node["components"].is_array()) return;
  Json& list = node["components"];
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].is_object() && list[i].value("type", std::string()) == type) {
      // Only the first match goes. The return matters as well, since the erase has shifted the
      // later entries and the index no longer fits.
      list.erase(i);
      return;
    }
}

// Returns a reference, so callers can set single fields or assign a whole object, which drops the
// fields that were there. Anything other than an object under "fields" is replaced by an empty
// one.
Json& AutomationUtils::Fields(Json& component) {
  if (!component.contains("fields") || !component["fields"].is_object()) component["fields"] = Json::object();
  return component["fields"];
}

// The node is visited before its children are read, so children the visitor adds to that node are
// walked too. A visitor must not change the child list of a node further up, which is being
// iterated at that moment.
void AutomationUtils::Walk(Json& node, const std::function<void(Json&)>& visit) {
  visit(node);
  if (node.contains("children") && node["children"].is_array())
    for (Json& child : node["children"])
      if (child.is_object()) Walk(child, visit);
}

// Each part of the path is matched against direct children, first match first. An empty path or
// "." gives the start node itself, so callers for whom an empty path means "not set" must test for
// it beforehand.
Json* AutomationUtils::FindPath(Json& from, std::string_view path) {
  Json* node = &from;
  while (!path.empty() && path != ".") {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    Json* next = nullptr;
    if (node->contains("children") && (*node)["children"].is_array())
      for (Json& child : (*node)["children"])
        if (child.is_object() && child.value("name", std::string()) == name) {
          next = &child;
          break;
        }
    if (!next) return nullptr;
    node = next;
    // With "A/B" the first round finds A and leaves "B"; without a slash the rest is empty and the
    // loop ends.
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return node;
}

// ---- the commands -------------------------------------------------------------------------------

const std::vector<std::string>& AutomationUtils::Commands() {
  // Automate tests a command against this list before it opens the file, and Run looks it up in
  // its own table. A new command needs its name in both: missing here it is turned away, missing
  // there Run reports it as unknown.
  static const std::vector<std::string> names = {"SettingTags",
                                                 "MovingColliders",
                                                 "SetSpriteOrderinLayer",
                                                 "SpriteRendererToRawImage",
                                                 "SpriteRendererToImage",
                                                 "ImageToSpriteRenderer",
                                                 "TextMeshProUGUIToTextMeshPro",
                                                 "SetTextMeshPro",
                                                 "ChangeTextToTextMeshProUGUI",
                                                 "Set2DFXColor",
                                                 "Set2DFX",
                                                 "Remove2DFX",
                                                 "AddTargettedImage",
                                                 "SetTargettedImageTo",
                                                 "SetScaleOfModelActor",
                                                 "AddRigidBodyToModelActor",
                                                 "AddCharacterControllerToModelActor",
                                                 "SettingModelActor",
                                                 "SettingModelActorHeight",
                                                 "SettingModelActorAnimator",
                                                 "SettingModelActorsEachAnimator"};
  return names;
}

bool AutomationUtils::Run(std::string_view command, std::string* error) {
  // The methods take no arguments; their input is the state given to the constructor: the node to
  // edit, the optional items node and the tag. The transparent comparison allows a lookup by
  // string_view without building a string.
  static const std::map<std::string, void (AutomationUtils::*)(), std::less<>> table = {
      {"SettingTags", &AutomationUtils::SettingTags},
      {"MovingColliders", &AutomationUtils::MovingColliders},
      {"SetSpriteOrderinLayer", &AutomationUtils::SetSpriteOrderinLayer},
      {"SpriteRendererToRawImage", &AutomationUtils::SpriteRendererToRawImage},
      {"SpriteRendererToImage", &AutomationUtils::SpriteRendererToImage},
      {"ImageToSpriteRenderer", &AutomationUtils::ImageToSpriteRenderer},
      {"TextMeshProUGUIToTextMeshPro", &AutomationUtils::TextMeshProUGUIToTextMeshPro},
      {"SetTextMeshPro", &AutomationUtils::SetTextMeshPro},
      {"ChangeTextToTextMeshProUGUI", &AutomationUtils::ChangeTextToTextMeshProUGUI},
      {"Set2DFXColor", &AutomationUtils::Set2DFXColor},
      {"Set2DFX", &AutomationUtils::Set2DFX},
      {"Remove2DFX", &AutomationUtils::Remove2DFX},
      {"AddTargettedImage", &AutomationUtils::AddTargettedImage},
      {"SetTargettedImageTo", &AutomationUtils::SetTargettedImageTo},
      {"SetScaleOfModelActor", &AutomationUtils::SetScaleOfModelActor},
      {"AddRigidBodyToModelActor", &AutomationUtils::AddRigidBodyToModelActor},
      {"AddCharacterControllerToModelActor", &AutomationUtils::AddCharacterControllerToModelActor},
      {"SettingModelActor", &AutomationUtils::SettingModelActor},
      {"SettingModelActorHeight", &AutomationUtils::SettingModelActorHeight},
      {"SettingModelActorAnimator", &AutomationUtils::SettingModelActorAnimator},
      {"SettingModelActorsEachAnimator", &AutomationUtils::SettingModelActorsEachAnimator}};
  const auto found = table.find(command);
  if (found == table.end()) {
    if (error) *error = "no command " + std::string(command);
    return false;
  }
  (this->*found->second)();
  // True means the command was known and has run. The methods return nothing, so one that found
  // nothing to edit also ends here.
  return true;
}

void AutomationUtils::SettingTags() {
  if (!items_) return;
  Walk(*items_, [this](Json& node) {
    // The tag goes on the items node and everything below it; the collider change that follows is
    // for nodes with "Tree" somewhere in their name, such as "PineTree_02".
    node["tag"] = tagName_;
    if (node.value("name", std::string()).find("Tree") == std::string::npos) return;
    Json& children = Children(node);
    // Only the first child is looked at as the trunk. Without a box there the tree is tagged and
    // otherwise left as it is.
    if (children.empty() || !children[0].is_object() || !Component(children[0], "BoxCollider")) return;
    // A trunk's box becomes an upright capsule the height of a tree.
    Json& trunk = children[0];
    Json& capsule = Fields(GetOrAddComponent(trunk, "CapsuleCollider"));
    capsule["radius"] = 1;
    capsule["height"] = 10;
    capsule["center"] = Vec3(0, 0, 0);
    // The box goes last: erasing it shifts the components behind it, and the capsule reference
    // would no longer point at the capsule.
    RemoveComponent(trunk, "BoxCollider");
  });
}

void AutomationUtils::MovingColliders() {
  if (!items_) return;
  for (Json& child : Children(*items_)) {
    if (!child.is_object()) continue;
    Json* box = Component(child, "BoxCollider");
    if (!box) continue;
    Json& from = Fields(*box);
    // Built as a separate value before the box is removed, because the reference to its fields
    // dies with it. Missing fields become a centre of 0 and a size of 1.
    Json moved = Json{{"type", "BoxCollider"},
                      {"fields",
                       {{"center", from.value("center", Vec3(0, 0, 0))},
                        {"size", from.value("size", Vec3(1, 1, 1))},
                        {"isTrigger", true}}}};
    RemoveComponent(child, "BoxCollider");
    // The new child sits at the origin of its parent with scale 1, so the copied centre and size
    // hold without conversion.
    Children(child).push_back(Json{{"name", "Collider"},
                                   {"position", Vec3(0, 0, 0)},
                                   {"scale", Vec3(1, 1, 1)},
                                   {"components", Json::array({moved})}});
  }
  // A second pass over the whole tree, the items node and deeper levels included, so colliders
  // that were not moved become triggers as well.
  Walk(*items_, [](Json& node) {
    for (const char* type : ColliderTypes)
      if (Json* collider = Component(node, type)) Fields(*collider)["isTrigger"] = true;
  });
}

void AutomationUtils::SetSpriteOrderinLayer() {
  if (!items_) return;
  int32_t index = 0;
  for (Json& child : Children(*items_)) {
    if (!child.is_object()) continue;
    // The index is captured by value for each direct child, so the sprites anywhere under one
    // child share a number. Sprites under the third child get 2, even if the second has none and
    // its 1 goes unused.
    Walk(child, [index](Json& node) {
      if (Json* sprite = Component(node, "SpriteRenderer")) Fields(*sprite)["sortingOrder"] = index;
    });
    ++index;
  }
}

void AutomationUtils::SpriteRendererToRawImage() {
  for (Json& child : Children(self_)) {
    if (!child.is_object()) continue;
    Walk(child, [](Json& node) {
      Json* sprite = Component(node, "SpriteRenderer");
      if (!sprite) return;
      // The picture is copied out first, since adding the two components below may move the array
      // and leave the sprite pointer stale. The walk starts at the children, so the edited node's
      // own sprite is not converted.
      const Json picture = Fields(*sprite).value("sprite", Json(""));
      // A UI image is laid out by its rectangle.
      GetOrAddComponent(node, "RectTransform");
      Fields(GetOrAddComponent(node, "RawImage"))["texture"] = picture;
      RemoveComponent(node, "SpriteRenderer");
    });
  }
}

void AutomationUtils::ImageToSpriteRenderer() {
  for (Json& child : Children(self_)) {
    if (!child.is_object()) continue;
    Walk(child, [](Json& node) {
      Json* image = Component(node, "Image");
      if (!image) return;
      const Json picture = Fields(*image).value("sprite", Json(""));
      // Only the picture is carried over. A RectTransform on the node stays, as nothing here
      // removes it.
      Fields(GetOrAddComponent(node, "SpriteRenderer"))["sprite"] = picture;
      RemoveComponent(node, "Image");
    });
  }
}

void AutomationUtils::TextMeshProUGUIToTextMeshPro() {
  // The engine's mesh text serves the UI and the world alike (a canvas text is one under a
  // canvas): the text (and an existing one's) stays, and only the layout changes.
  SetTextMeshPro();
}

void AutomationUtils::SetTextMeshPro() {
  for (Json& child : Children(self_)) {
    if (!child.is_object()) continue;
    Walk(child, [](Json& node) {
      // Just the layout fields are overwritten; the text and the other fields of the component
      // stay. Nodes without a mesh text are passed over.
      if (Json* text = Component(node, "TextMeshText")) TextLayout(*text);
    });
  }
}

void AutomationUtils::ChangeTextToTextMeshProUGUI() {
  // Collects the names of the converted nodes into one log line, for example "Prefab Name : Title
  // Body ". The line is logged even when no text was found.
  std::string names = "Prefab Name : ";
  for (Json& child : Children(self_)) {
    if (!child.is_object()) continue;
    Walk(child, [&names](Json& node) {
      Json* legacy = Component(node, "Text");
      if (!legacy) return;
      names += node.value("name", std::string()) + " ";
      // Copied before the removal, which destroys the old component. If the node already has a
      // mesh text, its text is replaced by this one.
      const Json text = Fields(*legacy).value("text", Json(""));
      RemoveComponent(node, "Text");
      Fields(GetOrAddComponent(node, "TextMeshText"))["text"] = text;
    });
  }
  log_.push_back(names);
}

void AutomationUtils::GatherSprites(bool shadowsOnly) {
  std::vector<Json*> gathered;
  Walk(self_, [&](Json& node) {
    if (!Component(node, "SpriteRenderer")) return;
    const std::string name = node.value("name", std::string());
    if (!shadowsOnly || name == "Shadow_Circle_01" || name == "Shadow_Circle_01_Feather_01")
      gathered.push_back(&node);
  });
}

// Calls back for direct children that carry a ModelActor; deeper models are not found. The model
// reference handed over is good only until the callback adds or removes a component on that child.
template <class F>
void AutomationUtils::EachModel(F each) {
  for (Json& child : Children(self_))
    if (child.is_object())
      if (Json* model = Component(child, "ModelActor")) each(child, *model);
}

void AutomationUtils::AddTargettedImage() {
  if (!items_) return;
  for (Json& child : Children(self_)) {
    if (!child.is_object()) continue;
    Json& first = Children(child);
    // The mark is placed two levels down, on the first child of the first child, so a child
    // without both levels is skipped.
    if (first.empty() || !first[0].is_object()) continue;
    Json& second = Children(first[0]);
    if (second.empty() || !second[0].is_object()) continue;
    // A full copy of the items node, renamed and reset to a neutral position, rotation and scale,
    // so it sits exactly on its new parent.
    Json copy = *items_;
    copy["name"] = "Target_Object";
    copy["position"] = Vec3(0, 0, 0);
    copy["rotation"] = Vec3(0, 0, 0);
    copy["scale"] = Vec3(1, 1, 1);
    Children(second[0]).push_back(std::move(copy));
    // The copy is attached whether or not the child is a model; only a model records the path to
    // it, such as "Body/Head/Target_Object".
    if (Json* model = Component(child, "ModelActor"))
      Fields(*model)["targetedPos"] = first[0].value("name", std::string()) + "/" +
                                      second[0].value("name", std::string()) + "/Target_Object";
  }
}

void AutomationUtils::SetTargettedImageTo() {
  EachModel([](Json& child, Json& model) {
    const std::string path = Fields(model).value("targetedPos", std::string());
    // An empty path has to be caught here, because FindPath would answer it with the model node
    // and the wrong child would be moved.
    Json* target = path.empty() ? nullptr : FindPath(child, path);
    if (!target) return;
    // What moves is the first child of the target object; the target itself stays where
    // AddTargettedImage put it.
    Json& marks = Children(*target);
    if (!marks.empty() && marks[0].is_object()) marks[0]["position"] = Vec3(0, 0.025f, 2);
  });
}

void AutomationUtils::SetScaleOfModelActor() {
  // Dividing by root leaves a growth of about 1.2247, the square root of 1.5, where the full
  // factor is not wanted.
  const float factor = 1.5f, root = std::sqrt(1.5f);
  EachModel([&](Json& child, Json& model) {
    // Like the model's own set-up, nothing changes without a scale object and a box: an unnamed
    // scale object is not the model's root.
    const std::string scalePath = Fields(model).value("scaleObj", std::string());
    Json* scale = scalePath.empty() ? nullptr : FindPath(child, scalePath);
    Json* box = Component(child, "BoxCollider");
    if (!scale || !box) return;
    {
      // The old scale is copied because the node is written while it is read. The factor
      // multiplies what is there, so 1 becomes 1.5 and a second run gives 2.25, while the rotation
      // is set outright.
      const Json s = scale->value("scale", Vec3(1, 1, 1));
      (*scale)["scale"] = Vec3(At(s, 0, 1) * factor, At(s, 1, 1) * factor, At(s, 2, 1) * factor);
      (*scale)["rotation"] = Vec3(45, 0, 0);
    }
    {
      Json& f = Fields(*box);
      const Json c = f.value("center", Vec3(0, 0, 0)), s = f.value("size", Vec3(1, 1, 1));
      // The centre grows by 1.2247 on each axis, the size by 1.5 in width and 1.2247 in height and
      // depth: a size of (2, 2, 2) becomes about (3, 2.449, 2.449).
      f["center"] =
          Vec3(At(c, 0, 0) * factor / root, At(c, 1, 0) * factor / root, At(c, 2, 0) * factor / root);
      f["size"] = Vec3(At(s, 0, 1) * factor, At(s, 1, 1) * factor / root, At(s, 2, 1) * factor / root);
    }
  });
}

void AutomationUtils::AddRigidBodyToModelActor() {
  EachModel([](Json& child, Json&) {
    // A body that is already there keeps its settings; SettingModelActor overwrites them itself
    // afterwards.
    if (Component(child, "Rigidbody")) return;
    Fields(GetOrAddComponent(child, "Rigidbody")) =
        Json{{"mass", 1}, {"drag", 0}, {"angularDrag", 0.05}, {"useGravity", false}, {"isKinematic", true}};
  });
}

void AutomationUtils::AddCharacterControllerToModelActor() {
  EachModel([](Json& child, Json&) {
    if (Component(child, "CharacterController")) return;
    Json center = Vec3(0, 0, 0);
    float radius = 2.0f / 3;
    if (Json* box = Component(child, "BoxCollider")) {
      center = Fields(*box).value("center", Vec3(0, 0, 0));
      // The radius is two thirds of the box width, so a width of 3 gives 2. A child without a box
      // gets the value for a width of 1 set above.
      radius = At(Fields(*box).value("size", Vec3(1, 1, 1)), 0, 1) * 2 / 3;
    }
    Fields(GetOrAddComponent(child, "CharacterController")) = Json{{"center", center}, {"radius", radius}};
  });
}

void AutomationUtils::SettingModelActorHeight() {
  EachModel([](Json& child, Json& model) {
    Json* box = Component(child, "BoxCollider");
    Json& parts = Children(child);
    if (!box || parts.empty() || !parts[0].is_object()) return;
    Json& first = parts[0];
    // A box already on the first child is kept as it is; one is made only where none exists.
    if (!Component(first, "BoxCollider")) {
      // Copied from the model's box, in the child's own scale.
      const float scaleX = At(first.value("scale", Vec3(1, 1, 1)), 0, 1);
      // Undoes the child's scale, taking its x value for the three axes: with scale 2, k is 0.5
      // and a size of 4 is stored as 2, which the scale brings back to 4. A zero scale would
      // divide by zero, so k is then 1.
      const float k = scaleX != 0 ? 1 / scaleX : 1;
      const Json c = Fields(*box).value("center", Vec3(0, 0, 0)),
                 s = Fields(*box).value("size", Vec3(1, 1, 1));
      Fields(GetOrAddComponent(first, "BoxCollider")) =
          Json{{"center", Vec3(At(c, 0, 0) * k, At(c, 1, 0) * k, At(c, 2, 0) * k)},
               {"size", Vec3(At(s, 0, 1) * k, At(s, 1, 1) * k, At(s, 2, 1) * k)}};
      box = Component(child, "BoxCollider");
    }
    // The bare name is enough as a reference, because the node is a direct child of the model.
    Fields(model)["heightCollider"] = first.value("name", std::string());
    Json& f = Fields(*box);
    const Json s = f.value("size", Vec3(1, 1, 1));
    // Stretched only after the copy above, so the child's new box keeps the original height: from
    // a height of 2 the model's box gets 8 and the child's stays at 2 before its scale. Each
    // further run multiplies by 4 again.
    f["size"] = Vec3(At(s, 0, 1), At(s, 1, 1) * 4, At(s, 2, 1));
  });
}

void AutomationUtils::SettingModelActor() {
  // Component edits move the node's component list, so each step finds the model again.
  EachModel([](Json& child, Json& model) {
    // The sling-shot monster's parts, by their names anywhere under the model.
    Json& fields = Fields(model);
    for (auto [field, name] : {std::pair<const char*, const char*>{"firePos", "Bomb"},
                               {"scaleObj", "Character_Scale_Object"},
                               {"animator", "Animation_Object"},
                               {"shadowPos", "Shadow_Object"}}) {
      // A part that is found is stored as its path below the model. A missing part has its field
      // erased, so no path from an earlier state remains; without scaleObj the scaling step at the
      // end skips the model.
      if (auto path = FindDeep(child, name))
        fields[field] = *path;
      else
        fields.erase(field);
    }
    // The flat box becomes a trigger box of the same offset and drawn extent.
    if (Json* flat = Component(child, "BoxCollider2D")) {
      const Json& f = Fields(*flat);
      // The values are read into locals before RemoveComponent below, since f refers into the
      // component that is erased there.
      const Json offset = f.value("offset", Json::array({0, 0})), size = f.value("size", Json::array({1, 1}));
      const Json scale = child.value("scale", Vec3(1, 1, 1));
      const float ox = At(offset, 0, 0), oy = At(offset, 1, 0);
      // The extent is the size times the node's scale, made positive for mirrored nodes: size 2
      // with scale -1.5 gives 3. The flat box has no depth, so the new box uses its y values for z
      // as well.
      const float ex = std::fabs(At(size, 0, 1) * At(scale, 0, 1)), ey = std::fabs(At(size, 1, 1) * At(scale, 1, 1));
      RemoveComponent(child, "BoxCollider2D");
      Fields(GetOrAddComponent(child, "BoxCollider")) =
          Json{{"isTrigger", true}, {"center", Vec3(ox, oy, oy)}, {"size", Vec3(ex, ey, ey)}};
    }
  });
  AddRigidBodyToModelActor();
  EachModel([](Json& child, Json&) {
    // The rigid body's settings, whether it was there before or not.
    Json& body = Fields(GetOrAddComponent(child, "Rigidbody"));
    // Set one by one, so further fields of an existing body survive, unlike the whole-object
    // assignment in AddRigidBodyToModelActor.
    body["mass"] = 1;
    body["drag"] = 0;
    body["angularDrag"] = 0.05;
    body["useGravity"] = false;
    body["isKinematic"] = true;
    // The model's collider is its character controller: the reference finds the first collider
    // of the node it names, so the controller goes first among the node's components.
    Json& components = child["components"];
    for (size_t i = 0; i < components.size(); ++i) {
      if (!components[i].is_object() || components[i].value("type", std::string()) != "CharacterController")
        continue;
      // Copied before the erase, then put in front. The loop must stop after this, as the entries
      // have changed places, and the model is looked up anew for the same reason.
      Json controller = components[i];
      components.erase(i);
      components.insert(components.begin(), std::move(controller));
      // An empty path names the model's own node. This is written only when a controller was
      // found; a model without one keeps its collider field, as this command does not add a
      // controller.
      if (Json* model = Component(child, "ModelActor")) Fields(*model)["collider"] = "";
      break;
    }
  });
  // Runs last because it needs the scaleObj path and the box set in the first pass. It multiplies,
  // so running the command twice enlarges the model twice.
  SetScaleOfModelActor();
}

void AutomationUtils::SettingModelActorAnimator() {
  if (!items_) return;
  Json* source = Component(*items_, "Animator");
  if (!source || !Fields(*source).contains("controller")) return;
  // Held by value, because the items node may lie inside the tree whose components the loop below
  // changes.
  const Json controller = Fields(*source)["controller"];
  EachModel([&controller](Json& child, Json& model) {
    // The animator goes on the node the model names. An empty path gives the model node itself,
    // and a path that leads nowhere falls back to it too.
    Json* node = FindPath(child, Fields(model).value("animator", std::string()));
    if (!node) node = &child;
    Fields(GetOrAddComponent(*node, "Animator"))["controller"] = controller;
  });
}

// ---- loading a model ----------------------------------------------------------------------------

namespace {

std::string KindOf(const engine::Component& component) {
  const std::type_info& type = typeid(component);
  int status = 0;
  // The demangler returns memory from malloc, so the pointer must release it with free and not
  // delete.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  // If demangling fails the raw type name is used. The namespaces are then cut at the last "::",
  // so "ui::Label" is shown as "Label".
  std::string name = status == 0 && readable ? readable.get() : type.name();
  const size_t colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

void Describe(const engine::GameObject& object, const std::string& indent, std::ostream& out) {
  // Prints one line per object, such as "Body [Animator, BoxCollider]", and its children two
  // spaces further in. An object without components gets no brackets.
  out << indent << object.name();
  for (size_t i = 0; i < object.componentCount(); ++i)
    if (const engine::Component* c = object.GetComponentAt(i)) out << (i == 0 ? " [" : ", ") << KindOf(*c);
  out << (object.componentCount() ? "]" : "") << "\n";
  for (size_t i = 0; i < object.childCount(); ++i)
    if (const engine::GameObject* child = object.GetChild(i)) Describe(*child, indent + "  ", out);
}

}  // namespace

bool LoadAsyncCharacterModelCoroutine(const std::string& path, const fs::path& contentDir, std::ostream& out,
                                      std::string* error) {
  out << "Automation LoadAsyncCharacter " << path << "\n";
  auto fail = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  std::error_code ec;
  const fs::path templates = contentDir / "templates";
  if (!fs::is_directory(templates, ec)) return fail(contentDir.string() + ": no templates folder");
  // The game's own loading: every template known by its path, its file read when it is built.
  RegisterContentComponentTypes();
  engine::DataTemplates::UnloadAll();
  // Capturing starts before the folder is indexed, so error lines from indexing can explain a
  // failed build as well as those from the build itself.
  engine::LogCapture log;
  engine::DataTemplates::IndexFolder(templates.string());
  if (!engine::TemplateRegistry::Global().Contains(path)) {
    // Templates are unloaded on this early way out just as at the end, so none stay indexed for
    // the caller.
    engine::DataTemplates::UnloadAll();
    return fail("no object template " + path + " under " + templates.string());
  }
  // The host is set up before the object is built and outlives it, as the object is destroyed
  // through the host's engine.
  engine::TestHost host;
  engine::GameObject* instance = engine::Instantiate(path);
  bool ok = instance != nullptr;
  if (instance) {
    out << "halvane-templates: loaded " << path << " as:\n";
    Describe(*instance, "  ", out);
    host.engine().DestroyImmediate(instance);
  }
  std::string faults;
  for (const auto& line : log.Lines())
    if (line.level == engine::LogLevel::Error) faults += (faults.empty() ? "" : "; ") + line.text;
  engine::DataTemplates::UnloadAll();
  // The logged errors only explain a failure: an object that was built counts as loaded even if
  // error lines were logged on the way.
  if (!ok) return fail(path + " does not build" + (faults.empty() ? "" : ": " + faults));
  return true;
}

// ---- the command line ---------------------------------------------------------------------------

int Automate(const std::vector<std::string>& args) {
  const std::string usage =
      "usage: halvane-templates automate COMMAND --template FILE [--object PATH] [--items PATH] [--tag "
      "NAME]\n"
      "       halvane-templates automate LoadAsyncCharacterModelCoroutine --path PATH [--content DIR]\n";
  // The arguments come without the program name, so the first one is "automate" itself. Exit
  // status 2 stands for a wrong command line, 1 for a file, node or template that fails.
  if (args.size() < 2 || args[0] != "automate") {
    std::cerr << usage;
    return 2;
  }
  const std::string command = args[1];
  if (command == "LoadAsyncCharacterModelCoroutine") {
    std::string path;
    fs::path content = "content";
    // Options are read in pairs from the third argument on. One given twice is no error: the last
    // value counts.
    for (size_t i = 2; i < args.size(); i += 2) {
      if (i + 1 >= args.size()) {
        std::cerr << "halvane-templates: " << args[i] << " needs a value\n" << usage;
        return 2;
      }
      if (args[i] == "--path") {
        path = args[i + 1];
      } else if (args[i] == "--content") {
        content = args[i + 1];
      } else {
        std::cerr << "halvane-templates: unknown option " << args[i] << "\n" << usage;
        return 2;
      }
    }
    if (path.empty()) {
      std::cerr << "halvane-templates: --path is required\n" << usage;
      return 2;
    }
    std::string error;
    if (!LoadAsyncCharacterModelCoroutine(path, content, std::cout, &error)) {
      std::cerr << "halvane-templates: " << error << "\n";
      return 1;
    }
    return 0;
  }
  fs::path file;
  std::string object, itemsPath, tag;
  // Tells an omitted --items from an empty one; an empty path leads FindPath to the edited
  // template itself.
  bool itemsGiven = false;
  for (size_t i = 2; i < args.size(); i += 2) {
    if (i + 1 >= args.size()) {
      std::cerr << "halvane-templates: " << args[i] << " needs a value\n" << usage;
      return 2;
    }
    if (args[i] == "--template") {
      file = args[i + 1];
    } else if (args[i] == "--object") {
      object = args[i + 1];
    } else if (args[i] == "--items") {
      itemsPath = args[i + 1], itemsGiven = true;
    } else if (args[i] == "--tag") {
      tag = args[i + 1];
    } else {
      std::cerr << "halvane-templates: unknown option " << args[i] << "\n" << usage;
      return 2;
    }
  }
  const auto& names = AutomationUtils::Commands();
  // Tested before the file is read, so a misspelt command is a usage error whatever state the file
  // is in.
  if (std::find(names.begin(), names.end(), command) == names.end()) {
    std::cerr << "halvane-templates: no command " << command << "\n" << usage;
    return 2;
  }
  if (file.empty()) {
    std::cerr << "halvane-templates: --template is required\n" << usage;
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // Parsing without exceptions gives a discarded value for bad JSON, which the test below treats
  // like an unreadable file or one with no templates.
  Json document = in ? Json::parse(text.str(), nullptr, false) : Json();
  if (!in || document.is_discarded() || !document.is_object() || !document.contains("templates") ||
      !document["templates"].is_object() || document["templates"].empty()) {
    std::cerr << "halvane-templates: " << file.string() << " is no template file\n";
    return 1;
  }
  Json& templates = document["templates"];
  if (object.empty() && templates.size() != 1) {
    std::cerr << "halvane-templates: " << file.string()
              << " holds several templates: name one with --object\n";
    return 2;
  }
  // Reached only when the file holds a single template, so the first key is the one meant.
  if (object.empty()) object = templates.begin().key();
  if (!templates.contains(object) || !templates[object].is_object()) {
    std::cerr << "halvane-templates: " << file.string() << " has no template " << object << "\n";
    return 1;
  }
  // A reference into the document, not a copy: the edits land in the document, which is later
  // written out whole with its other templates.
  Json& self = templates[object];
  Json* items = nullptr;
  if (itemsGiven) {
    // The value is tried first as the name of a template in the same file, then as a path below
    // the edited one, so a template name wins over a child of the same name.
    items = templates.contains(itemsPath) && templates[itemsPath].is_object()
                ? &templates[itemsPath]
                : AutomationUtils::FindPath(self, itemsPath);
    if (!items) {
      std::cerr << "halvane-templates: no node " << itemsPath << " in " << object << "\n";
      return 1;
    }
  }
  AutomationUtils tool(self, items, tag);
  std::string error;
  if (!tool.Run(command, &error)) {
    std::cerr << "halvane-templates: " << error << "\n";
    return 2;
  }
  // Printed before the check, so the log lines appear even when the edited template is then
  // refused.
  for (const std::string& line : tool.log()) std::cout << line << "\n";
  // The edited file must still load: a refused result leaves the file as it was.
  const std::string written = document.dump(2) + "\n";
  // The content's component types are registered before the check, as the model loading above does
  // before it indexes the folder.
  RegisterContentComponentTypes();
  if (std::string why; !engine::DataTemplates::Check(written, file.string(), &why)) {
    std::cerr << "halvane-templates: the edited template would be refused (" << why << "); " << file.string()
              << " is unchanged\n";
    return 1;
  }
  // Written beside the target, so the rename stays on one file system and replaces the old file in
  // a single step. The inner block closes the stream before that.
  const fs::path temporary = file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << written;
    // Flushed before the test so that a full disk shows up here, while the original file is still
    // untouched.
    out.flush();
    if (!out) {
      std::cerr << "halvane-templates: " << temporary.string() << " cannot be written\n";
      return 1;
    }
  }
  std::error_code ec;
  fs::rename(temporary, file, ec);
  if (ec) {
    std::cerr << "halvane-templates: " << file.string() << " cannot be replaced: " << ec.message() << "\n";
    // Reuses ec, so the message with the rename error has to be printed first.
    fs::remove(temporary, ec);
    return 1;
  }
  std::cout << "halvane-templates: " << command << " on " << object << " written to " << file.string()
            << "\n";
  return 0;
}

}  // namespace halvane::TemplatesTool
