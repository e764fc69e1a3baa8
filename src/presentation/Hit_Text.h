#pragma once

// The pooled floating number over a hit, missed, critically hit or healed actor. The template
// by hit type and side, the placement over the target's head, the registration under the
// effect manager's hit-text cap; each template's own clip returns it to the pool when it ends.

#include <string>
#include <string_view>

#include "base/Color.h"
#include "base/Vector3.h"
#include "battle/actors/ActorLinks.h"
#include "common/GameDefine.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Subscription.h"

namespace engine {
class Camera;
class TextMeshText;
class Transform;
}  // namespace engine

namespace halvane {

class AIActor;

class Hit_Text : public engine::Component, public ActorTextLink {
 public:
  static constexpr std::string_view Template_Miss = "Hit_Text_Miss";
  static constexpr std::string_view Template_Critical = "Hit_Text_Critical";
  static constexpr std::string_view Template_Red = "Hit_Text_Red";
  static constexpr std::string_view Template_White = "Hit_Text_White";
  static constexpr std::string_view Template_Heal = "Hit_Text_Heal";
  // How long a template's clip shows the text before the clip returns it.
  static constexpr float ClipSeconds = 1;

  static inline const base::Vector3 normalScale{0.0256f, 0.0256f, 0.0256f};
  static inline const base::Vector3 hitScale{0.0288f, 0.0288f, 0.0288f};
  static inline const base::Vector3 criticalScale{0.032f, 0.032f, 0.032f};

  engine::Ref<engine::TextMeshText> hitText;

  // None without a target or when the pool has no such template.
  static Hit_Text* Spawn_HitText2D(AIActor* target, GameDefine::HitType hitType);
  static Hit_Text* Spawn_HitText2D_Miss(AIActor* target);
  static Hit_Text* Spawn_HitText2D_Critical(AIActor* target);
  static Hit_Text* Spawn_HitText2D_Player(AIActor* target);
  static Hit_Text* Spawn_HitText2D_Monster(AIActor* target);
  static Hit_Text* Spawn_HealText2D(AIActor* target);
  // The lobby diorama's form: placed on the screen through the camera, not capped.
  static Hit_Text* UI_AutoPlay_Spawn_HitText2D_Monster(const engine::Camera& camera, AIActor* target);

  // The three placements over the head; they differ in scale and root.
  static void SetHitText(AIActor* target, Hit_Text* text);
  static void SetHitText_Red(AIActor* target, Hit_Text* text);
  static void SetHitText_Critical(AIActor* target, Hit_Text* text);
  static void UI_AutoPlay_SetHitText(const engine::Camera& camera, AIActor* target, Hit_Text* text);

  void SetText(const std::string& text) override;
  // Coloured, and back to the pool after 0.5 s of game time.
  void SetText(const std::string& text, const base::Color& color);
  void DespawnSelf();

  // Each hand-out plays the clip from its start; the text leaves the effect manager's list
  // however it leaves the screen.
  void OnEnable() override;
  void OnDisable() override;

  // The pooled templates, made in code: the text on the child "Text", the clip that returns it.
  static void RegisterTemplates();

 private:
  enum class Root { HitTexts, CriticalHitTexts };
  static Hit_Text* Spawn(std::string_view name);
  static void Place(AIActor* target, Hit_Text* text, const base::Vector3& scale, Root root);
  engine::Subscription despawnTimer_;
};

}  // namespace halvane
