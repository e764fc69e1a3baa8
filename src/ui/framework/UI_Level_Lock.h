#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "core/GameUtilsText.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "hub/SystemOpenInfo.h"
#include "ui/framework/FadingNotice.h"

namespace halvane {

// The lock overlay of a button or panel, bound to one feature in its screen's template. A
// Tooltip lock refuses a tap on a locked feature: it flashes "Description_SystemOpen_Notavailable"
// on the overlay and shows the unlock condition in the toast. An UnVisible lock shows its objects
// only while the feature is open. A key without a rule flashes "UI_Common_Comingsoon".
class UI_Level_Lock final : public engine::Component {
 public:
  static constexpr std::string_view NotAvailableKey = "Description_SystemOpen_Notavailable";
  static constexpr std::string_view ComingSoonKey = "UI_Common_Comingsoon";
  // The toast's peak for the unlock condition.
  static constexpr float ConditionAlpha = 0.7f;
  // A flash starts this long after the tap, on real time.
  static constexpr double MessageDelay = 0.1;

  // Holds the rule of the key; a key without a row changes nothing, and the same record keeps
  // the rule held.
  void SetSystemOpen(SystemOpenKey key);
  // The held rule, loaded first when none is; none when the key has no row.
  SystemOpenInfo* TryGetSystemOpen();
  // Brings the overlay in line with the rule (loaded first): a key without a row flashes
  // "UI_Common_Comingsoon"; an UnVisible lock sets its objects.
  void CheckEnable();
  // The screens' test of a guarded action: an UnVisible lock sets its objects; with showMsg, a
  // closed Tooltip lock shows its condition in the toast and flashes on the overlay.
  void TryCheckAndShowAction(bool showMsg);
  // Flashes the text on the overlay 0.1 s later (nothing once the overlay is gone).
  void ShowMsg(std::string_view localizeKey, std::vector<TextValue> args = {});
  void StartAlphaAnimation();
  // For the overlay's button.
  void OnClicked_Button() { TryCheckAndShowAction(true); }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  const std::vector<engine::Ref<engine::GameObject>>& disbleObjects() const { return _disbleObjects; }
  void ApplyStrength(float x);

  SystemOpenKey _systemOpenKey = SystemOpenKey::None;
  engine::Ref<engine::TextMeshText> levelText;
  engine::Ref<engine::Image> image_bg;
  engine::Ref<engine::Image> image_lock;
  base::Color color_bg_transparent = base::Color::clear();
  base::Color color_bg_fadeout = {0, 0, 0, 0.7f};
  base::Color color_lock_transparent = base::Color::clear();
  base::Color color_lock_fadeout = base::Color::white();
  Color32 color_text_transparent = {255, 255, 255, 0};
  Color32 color_text_fadeout = {255, 255, 255, 255};
  float duration_fadein = 0.15f;
  float duration_show = 1.0f;
  float duration_fadeout = 0.3f;
  std::vector<engine::Ref<engine::GameObject>> _disbleObjects;

  std::unique_ptr<SystemOpenInfo> _systemOpen;
  engine::Tween seq;

 private:
  void SetObjects(bool open);
  void ShowCondition(const MSP_SystemOpen& rule);
  engine::Subscription message_;
};

}  // namespace halvane
