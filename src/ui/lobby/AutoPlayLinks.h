#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "data/balance/MSP_ItemData.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "hub/HubStandIns.h"

namespace engine {
class Camera;
class GameObject;
class Transform;
}  // namespace engine

// What idle hunting in the lobby asks of the screens built after it: the claim popup, the quick
// loot and the renderer that draws the diorama's 3D scene into the lobby. Each screen implements
// its link on its popup's component (the popup manager opens it by name, the panel finds the
// link on the opened object) or registers itself; until then a recording stand-in answers.
namespace halvane {

// ---- the claim popup "UI_Popup_Hunting_Autometic_Reward" ----
class AutoHuntingRewardPopupLink {
 public:
  static constexpr std::string_view PopupName = "UI_Popup_Hunting_Autometic_Reward";
  virtual ~AutoHuntingRewardPopupLink() = default;
  // Shows the accrued amounts; onComplete runs once the server has granted the claim.
  virtual void SetView(int64_t overSecond, double gold, double exp0, double exp1,
                       const std::vector<MSP_ItemData>& items, std::function<void()> onComplete) = 0;
};

class AutoHuntingRewardPopupStandIn final : public AutoHuntingRewardPopupLink, public RecordingStandIn {
 public:
  AutoHuntingRewardPopupStandIn() : RecordingStandIn("autoHuntingReward") {}
  static AutoHuntingRewardPopupStandIn& Instance();
  void SetView(int64_t overSecond, double gold, double exp0, double exp1,
               const std::vector<MSP_ItemData>& items, std::function<void()> onComplete) override;
  // Runs the kept completion once, as the popup does after a granted claim; false without one.
  bool Complete();
  std::function<void()> completion;
  size_t lastItemCount = 0;
};

// ---- the quick loot "UI_Popup_Hunting_Autometic_Skip" ----
class AutoHuntingSkipPopupLink {
 public:
  static constexpr std::string_view PopupName = "UI_Popup_Hunting_Autometic_Skip";
  virtual ~AutoHuntingSkipPopupLink() = default;
  // onComplete runs when the popup's first check of today's counters has ended.
  virtual void SetView(std::function<void()> onComplete) = 0;
};

class AutoHuntingSkipPopupStandIn final : public AutoHuntingSkipPopupLink, public RecordingStandIn {
 public:
  AutoHuntingSkipPopupStandIn() : RecordingStandIn("autoHuntingSkip") {}
  static AutoHuntingSkipPopupStandIn& Instance();
  void SetView(std::function<void()> onComplete) override;
  bool Complete();
  std::function<void()> completion;
};

// ---- the model-in-UI renderer ----
// Draws a 3D scene into a UI node through its own camera. Its node (the object it lives on) is
// scaled to fit the lobby; its container holds the scene.
class UIObject3DSetterLink : public engine::Component {
 public:
  // Takes the scene: its camera becomes the renderer's, its animators run on unscaled time and
  // it moves under the container. withAnimation is kept for the renderer's own use.
  virtual void SetObject(engine::GameObject* sceneRoot, bool withAnimation) = 0;
  virtual engine::Camera* Camera() const = 0;
  virtual engine::Transform* Container() const = 0;
  virtual engine::Transform* Node() const = 0;
  virtual bool HasScene() const = 0;

  // The renderer the lobby puts on its diorama's node (the node's object): the one the
  // model-in-UI screens register, else the stand-in below.
  using Factory = std::function<UIObject3DSetterLink*(engine::GameObject& node)>;
  static inline Factory factory;
};

// Until the renderer exists the scene is built and placed but not drawn: this keeps what a
// renderer would be handed, so the diorama runs the same.
class UIObject3DSetterStandIn final : public UIObject3DSetterLink, public RecordingStandIn {
 public:
  UIObject3DSetterStandIn() : RecordingStandIn("uiObject3DSetter") {}
  void SetObject(engine::GameObject* sceneRoot, bool withAnimation) override;
  engine::Camera* Camera() const override;
  engine::Transform* Container() const override;
  engine::Transform* Node() const override;
  bool HasScene() const override;

  engine::Ref<engine::Transform> node, container;
  engine::Ref<engine::GameObject> scene;
  engine::Ref<engine::Camera> camera;
};

}  // namespace halvane
