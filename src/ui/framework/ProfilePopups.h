#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/MemberEnum.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_Level_Lock.h"

namespace platform {
class HttpClient;
}

namespace halvane {

// The profile: level, experience, account number, nickname and icon, and the nickname change
// while the default nickname ("User_" and the account number) is shown.
class UI_GameProfile final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_GameProfile";
  void Awake() override;
  engine::Task<void> NickNameInit_Async();
  // Starts NickNameInit_Async without waiting for it.
  void StartNickNameInit() { loading_ = NickNameInit_Async(); }
  void AccountConnectButtonClicked();
  void Click_ReplaceNickName();
  void HidePopup();

  engine::Ref<engine::Image> img_profile;
  engine::Ref<engine::Slider> slider_exp;
  engine::Ref<engine::TextMeshText> text_exp, text_level, text_id, text_Nickname;
  engine::Ref<engine::GameObject> btnChangeNickname;
  engine::Ref<UI_Level_Lock> _btn_levellock_uesrNickName;
  std::string NickName;

 private:
  engine::Task<void> loading_;
};

// The nickname change: 2 to 15 Hangul, letters, digits or '_', sent to the game server.
class UI_PopUp_SetNickName final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_SetNickName";
  static constexpr int32_t MaxLength = 15;
  void Awake() override;
  void Start() override;
  void OnEnable() override;

  void SetOnTutorial();
  void Click_OK();
  void Click_Close();
  static bool CheckString(std::string_view text);
  static bool CheckChar(char32_t ch);
  static bool IsKorean(char32_t ch);
  static bool IsEnglish(char32_t ch);
  static bool IsNumeric(char32_t ch);
  static bool IsAllowedCharacter(char32_t ch, std::u32string_view allowedCharacters);
  engine::Task<void> Protocol_SetNickName(std::string text);
  // Log builds: why a name fails the character check.
  static void Test_StringCheck(std::string_view nickName);

  engine::Ref<engine::InputField> nickNameText;
  engine::Ref<engine::GameObject> btn_Close;
  bool isTutorial = false;

 private:
  void ShowIdentityNickName();
  engine::Task<void> sending_;
};

class UI_PopUp_SetNickName_Notice final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_SetNickName_Notice";
  HALVANE_MEMBER_ENUM(PopUpType, RequestInput = 0, AlreadyName = 1, NotAllowText = 2, Success = 3,
                      TooShort = 4, TooLong = 5)
  void Awake() override;
  void SetType(PopUpType type);
  void OnCloseButtonClicked();
  void CheckTutorial();
  void CheckOption();

  std::vector<engine::Ref<engine::GameObject>> infoTexts;
  PopUpType currentPopUpType = PopUpType::RequestInput;
};

// A nickname kept on this device only.
class UI_Popup_UserName final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_Popup_UserName";
  void Awake() override;
  void Click_Summit();
  void Click_Btn_Cancel();
  engine::Ref<engine::InputField> inputText;
};

// The coupon entry: eight upper-case letters or digits.
class UI_Popup_Coupon final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_Popup_Coupon";
  static constexpr int32_t CodeLength = 8;
  void Awake() override;
  void Click_OK();
  void Click_Hide();
  static bool CheckString(std::string_view text);
  static bool IsEnglish(char32_t ch) { return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z'); }
  static bool IsNumeric(char32_t ch) { return ch >= '0' && ch <= '9'; }
  engine::Ref<engine::InputField> couponIDText;
};

class UI_Popup_Coupon_Notice final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_Popup_Coupon_Notice";
  void Awake() override;
  void SetText(const std::string& text);
  void Click_OK();
  std::function<void()> clickCallback;
  engine::Ref<engine::TextMeshText> commentText;
};

class Button_Coupon final : public engine::Component {
 public:
  void Awake() override;
  void ShowPopUp();
};

// The community page, shown only in Korean.
class Button_Naver final : public engine::Component {
 public:
  void Awake() override;
  void Start() override;
  void ClickButton();
};

// The open-chat link of an outside text: the first reachable web address in it, shown with its
// service's icon and opened on a touch.
class UI_URLConnection final : public engine::Component {
 public:
  void Awake() override;
  engine::Task<bool> SetView(std::string url);
  void OnClickURLButton();
  engine::Task<std::string> TryGetURL(std::string source);
  engine::Task<bool> CheckGetURL(std::string source);
  // A HEAD request answered; only http and https addresses are asked.
  engine::Task<bool> TryConnectURL(std::string url);
  static bool CheckURL(std::string_view url);

  std::string currentText, url;
  engine::Ref<engine::TextMeshText> Txt_currentText;
  engine::Ref<engine::Image> Img_Opentalk;
  std::string urlMatch;
  // How an address is asked (a HEAD request through the HTTP client); tests put their own.
  std::function<engine::Task<bool>(std::string url)> connect;

 private:
  engine::Task<std::optional<std::string>> FindReachable(std::string source);
  std::shared_ptr<platform::HttpClient> http_;
  engine::Task<void> opening_;
};

void RegisterProfilePopupTypes();
// The back key's own operations of these popups.
void RegisterProfileBackKeyOperations();

}  // namespace halvane
