#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "boot/StartLoader.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "platform/WebView.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// The popups between the app and its servers or the platform. Those that hold a waiting boot step
// let it go on through the boot loader (StartLoaderLink::RunFirstSequence); those that end the app
// quit through the platform (DeviceInfo::Quit).

// The server is under maintenance: the operator's text; OK quits.
class UI_PopUp_ServerState final : public engine::Component, public ServerStateNoticeLink {
 public:
  static constexpr std::string_view Name = "UI_PopUp_ServerState";
  void Awake() override;
  void SetComments(const std::string& t) override;
  void Click_OK();
  engine::Ref<engine::TextMeshText> textComments;
};

class UI_PopUp_BanUser final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_BanUser";
  void Awake() override;
  void SetComments(const std::string& s);
  void Click_OK();
  engine::Ref<engine::TextMeshText> textComments;
};

class UI_PopUp_DuplicateLogin final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_DuplicateLogin";
  void Awake() override;
  void Click_OK();
};

// The object that holds the in-app web view while it is open.
class WebViewObject final : public engine::Component {
 public:
  void OnDestroy() override;
  std::shared_ptr<platform::WebView> view;
};

// A web page over the whole screen; the page closes it ("close") or asks not to be shown again
// for a day ("noview").
class UI_PopUp_MainNotice final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_MainNotice";
  static constexpr const char* NoViewKey = "NoView_UI_PopUp_MainNotice";
  static constexpr double TransitionSeconds = 0.4;
  void SetWebView(const std::string& url);
  engine::Ref<WebViewObject> webView;

 private:
  void OnMessage(const std::string& path);
  void DestroyWebView();
};

// The update prompts: "UI_VersionCheck_Force" (store or exit) and "UI_VersionCheck_Recommend"
// (store or close, which lets the boot go on).
class UI_VersionCheck final : public engine::Component {
 public:
  static constexpr std::string_view ForceName = "UI_VersionCheck_Force";
  static constexpr std::string_view RecommendName = "UI_VersionCheck_Recommend";
  void Awake() override;
  void Show();
  void Click_Close();
  void Click_MoveStore();
  void Click_Exit();
};

// The terms consent: both boxes ticked open the start button; accept-all takes both at once.
class UI_Agreement final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_Agreement";
  static constexpr const char* ConsentKey = "IsAgreement";
  void Awake() override;
  void CheckStartButton();
  void Click_UserAgreement();
  void Click_PrivacyStatement();
  void Click_ViewAll_TOS();
  void Click_ViewAll_PP();
  void Click_Start();
  void Click_All_Start();

  engine::Ref<engine::GameObject> UserAgreement_CheckBox_Yes, PrivacyStatement_CheckBox_Yes, btn_Start,
      btn_Start_Dis;
  bool IsAgreeUserAgreement = false;
  bool IsAgreePrivacyStatement = false;
};

// Asks for the storage permission again after a refusal.
class UI_PopUp_AndroidPermission final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_AndroidPermission";
  void Awake() override;
  void Click_OK();
};

class UI_PopUp_DownloadSize final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_DownloadSize";
  static constexpr const char* TextKey = "UI_PopUp_DownloadSize_Desc";
  void Awake() override;
  // The size in megabytes with at most two decimals ("1.5" for 1,572,864 bytes).
  void SetSizeText(uint64_t size);
  static std::string MegabytesText(uint64_t size);
  void Click_OK();
  void Click_Cancle();
  engine::Ref<engine::TextMeshText> textMB;
};

class UI_PopUp_AddressableAssetDownloading final : public engine::Component {
 public:
  static constexpr std::string_view Name = "UI_PopUp_AddressableAssetDownloading";
  static constexpr const char* TextKey = "UI_PopUp_AddressableAssetDownloading_Desc";
  // n files (below 1 counts as one, so the share of a file stays finite).
  void SetResourceCount(int32_t n);
  void SetProgress(int32_t fileIndex, float progress);
  engine::Ref<engine::TextMeshText> progressText;
  engine::Ref<engine::Slider> slider;
  int32_t resourceCount = 1;
  float valPerIndex = 1;
};

class UI_PopUp_AddressableAssetDownloading_Error final : public engine::Component {};

// The back key's prompt in the lobby: confirm quits.
class UI_PopUp_GameQuit final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_GameQuit";
  std::string_view PopUpName() const override { return Name; }
  void Awake() override;
  void OnConfirmButtonClicked() override;
};

// Registers the notices' component types for the templates.
void RegisterSystemNoticeTypes();

}  // namespace halvane
