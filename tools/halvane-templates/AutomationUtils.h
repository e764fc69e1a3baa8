#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

// Batch edits of a data template's object tree for content builders: tags and colliders of
// imported scenery, draw orders, image and text components, target markers and the model set-ups
// of character models. A node is {"name", "tag", "position", "rotation", "scale", "components":
// [{"type", "fields"}], "children"}; the commands add, replace or remove components at once and
// reuse a component of the kind when the node already has one.
namespace halvane::TemplatesTool {

class AutomationUtils {
 public:
  using Json = nlohmann::json;

  // `self` is "this object" (the template's root node); `items` the node the commands that
  // name it work on (none: those commands do nothing).
  AutomationUtils(Json& self, Json* items, std::string tagName)
      : self_(self), items_(items), tagName_(std::move(tagName)) {}

  // The commands by name; false (with the reason) for a name that is none of them.
  static const std::vector<std::string>& Commands();
  bool Run(std::string_view command, std::string* error);

  void SettingTags();
  void MovingColliders();
  void SetSpriteOrderinLayer();
  void SpriteRendererToRawImage();
  void SpriteRendererToImage() { SpriteRendererToRawImage(); }
  void ImageToSpriteRenderer();
  void TextMeshProUGUIToTextMeshPro();
  void SetTextMeshPro();
  void ChangeTextToTextMeshProUGUI();
  // Gather their sprites only: the lists are not used and nothing changes.
  void Set2DFXColor() { GatherSprites(false); }
  void Set2DFX() { GatherSprites(false); }
  void Remove2DFX() { GatherSprites(true); }
  void AddTargettedImage();
  void SetTargettedImageTo();
  void SetScaleOfModelActor();
  void AddRigidBodyToModelActor();
  void AddCharacterControllerToModelActor();
  // The whole model set-up in one: the flat box as a trigger box, the sling-shot parts, the rigid
  // body and its settings, the character controller as the collider, the collider scale.
  void SettingModelActor();
  void SettingModelActorHeight();
  void SettingModelActorAnimator();
  void SettingModelActorsEachAnimator() { SettingModelActorAnimator(); }

  // What the commands said, in order ("Prefab Name : " ...).
  const std::vector<std::string>& log() const { return log_; }

  // ---- the object tree ----
  static Json& Children(Json& node);
  static Json* Component(Json& node, std::string_view type);
  // The node's component of that kind, added (with no fields) when it has none.
  static Json& GetOrAddComponent(Json& node, std::string_view type);
  static void RemoveComponent(Json& node, std::string_view type);
  static Json& Fields(Json& component);
  // The node and everything under it, depth first, the node first.
  static void Walk(Json& node, const std::function<void(Json&)>& visit);
  // A node by its child-name path below `from` ("" or "." is `from`); none when absent.
  static Json* FindPath(Json& from, std::string_view path);

 private:
  void GatherSprites(bool shadowsOnly);
  // The direct children of this object that carry a model, with its component.
  template <class F>
  void EachModel(F each);

  Json& self_;
  Json* items_;
  std::string tagName_;
  std::vector<std::string> log_;
};

// Loads the object template at a resource path the way the game does (the data templates under
// contentDir/templates), builds an instance and writes it to out: its objects, each with its
// components. False, with the reason, when no template has the path or it does not build.
bool LoadAsyncCharacterModelCoroutine(const std::string& path, const std::filesystem::path& contentDir,
                                      std::ostream& out, std::string* error);

// "automate COMMAND --template FILE [--object PATH] [--items PATH] [--tag NAME]": runs one command
// on a template of the file (the file's only template, or the one at PATH) and writes the file
// back. --items names a node below the template by its child-name path, or another template of
// the file by its path. "automate LoadAsyncCharacterModelCoroutine --path PATH [--content DIR]"
// loads and shows one template instead (content: default "content"). Returns the exit code.
int Automate(const std::vector<std::string>& args);

}  // namespace halvane::TemplatesTool
