#pragma once

#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "hub/OutGameProtocol.h"
#include "platform/DeviceInfo.h"

namespace halvane {

// The options popup: sound switches, camera shake and distance, the graphics levels the effect
// manager follows, the version text and the doors to the language, coupon, account, support
// mail and server popups. Every show reads the user data store again.
class UI_GameOption final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_GameOption";
  static constexpr float CameraDistance_Min = 8.5f, CameraDistance_Max = 17.5f;
  static constexpr float InStageHeight = 700, LobbyHeight = 864;

  void Awake() override;
  void OnDisable() override;

  void GetData();
  void MusicOn();
  void MusicOff();
  void SoundEffectOn();
  void SoundEffectOff();
  void Click_UIOption_CameraShaking();
  // Bound to the graphics slider: between 1.25 and 1.75 it rests at 1.5 and stores nothing;
  // otherwise it snaps to 1 or 2 and sets every category.
  void Click_GraphicOption_Level();
  void SetGraphicOptionLevelChanged(int32_t level);
  void Click_GraphicOption_HitEffect_Level();
  void Click_GraphicOption_HitText_Level();
  void Click_GraphicOption_ItemEffect_Level();
  void Click_GraphicOption_SkillEffect_Level();
  void Click_GraphicOption_Shadow_Level();
  void Click_GraphicOption_ETCEffect_Level();
  // The common level when all six categories agree, else 1.5.
  float GetCurrentGraphicOptionLevel();
  void CouponButtonClicked();
  void LanguageButtonClicked();
  void AccountConnectButtonClicked();
  void LoginButtonClicked();
  void LogoutButtonClicked() {}
  void Click_ContactUs();
  void SelectServerButtonClicked();
  void HidePopup();

  engine::Ref<engine::GameObject> btnMusicOn, btnMusicOff, btnSoundEffectOn, btnSoundEffectOff, btnCoupon;
  engine::Ref<engine::TextMeshText> text_appVersion;
  engine::Ref<engine::GameObject> obj_cameraShaking_on, obj_cameraShaking_off;
  engine::Ref<engine::Slider> slider_CameraDistance, slider_GraphicOption;
  engine::Ref<engine::GameObject> obj_graphicoption_HitEffect_low, obj_graphicoption_HitEffect_high,
      obj_graphicoption_HitText_low, obj_graphicoption_HitText_high, obj_graphicoption_ItemEffect_low,
      obj_graphicoption_ItemEffect_high, obj_graphicoption_SkillEffect_low,
      obj_graphicoption_SkillEffect_high, obj_graphicoption_Shadow_low, obj_graphicoption_Shadow_high,
      obj_graphicoption_ETCEffect_low, obj_graphicoption_ETCEffect_high;
  engine::Ref<engine::RectTransform> Rect_Contents, Rect_PopUp;
  engine::Ref<engine::GameObject> panel_Line0, panel_Line1, panel_Line2;

  // The support mail's subject: display name, account, server, nickname, version and platform.
  static std::string SupportSubject(std::string_view appName);

 private:
  struct Category;
  static const Category& CategoryOf(int index);
  void ToggleCategory(int index);
  void ShowCategory(int index, int32_t level);
  engine::Task<void> selecting_;
};

// The language popup: each button switches the language and its font; the choice is stored when
// the popup closes.
class UI_GameOption_Language final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_GameOption_Language";
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void Click_English() { ChangeLanguage(platform::SystemLanguage::English); }
  void Click_Korean() { ChangeLanguage(platform::SystemLanguage::Korean); }
  void Click_Japanese() { ChangeLanguage(platform::SystemLanguage::Japanese); }
  void Click_ChineseSimplified() { ChangeLanguage(platform::SystemLanguage::ChineseSimplified); }
  void Click_ChineseTraditional() { ChangeLanguage(platform::SystemLanguage::ChineseTraditional); }
  void Click_German() { ChangeLanguage(platform::SystemLanguage::German); }
  void Click_Russian() { ChangeLanguage(platform::SystemLanguage::Russian); }
  void Click_French() { ChangeLanguage(platform::SystemLanguage::French); }
  void ChangeLanguage(platform::SystemLanguage target);
  void Click_TranslationSuggestions();
  void HidePopup();

  engine::Ref<engine::GameObject> Btn_TranslationSuggestion;
};

// The reply to an operator notice: the notice's title, date and text, and a typed body for the
// support mail.
class UI_PopUp_GMMessage_Send final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_GMMessage_Send";
  void Awake() override;
  void SetData(const Admin_Notice& notice);
  void OnClickContactButton();
  void Hide();

  engine::Ref<engine::TextMeshText> textTitle, textDate, textMessage, textSendButton;
  engine::Ref<engine::GameObject> contentItem, sendButton, link;
  engine::Ref<engine::InputField> inputContent;
  Admin_Notice data;
};

void RegisterGameOptionTypes();
// The back key's own operation of the operator reply.
void RegisterGameOptionBackKeyOperations();

}  // namespace halvane
