/*
 * Wires notice buttons in Awake and turns clicks into a few outcomes: quitting the app, opening a
 * link from the static settings, or hiding the popup and letting the boot go on. The helpers at
 * the top carry these outcomes and, apart from Quit, do nothing while the core or the boot loader
 * is absent. The web page notice has no wired buttons; messages from its page drive it instead.
 * Two choices are written to the preferences: the web notice's one-day silence and the terms
 * consent.
 */
#include "ui/framework/SystemNotices.h"

#include <algorithm>

#include "base/NumberFormat.h"
#include "boot/LegacyEntryObjects.h"
#include "core/StartLoaderLink.h"
#include "core/StaticSet.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "platform/UrlOpener.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// One tick is 100 nanoseconds: 86,400 seconds times 10,000,000 ticks gives 864,000,000,000.
constexpr int64_t TicksPerDay = 864'000'000'000;

void HidePopUp(std::string_view name) {
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Hide(name);
}

void Quit() { platform::DeviceInfo::Instance().Quit(); }

// A waiting boot step goes on, when the boot loader is still there.
void ReleaseBoot() {
  if (StartLoaderLink* loader = StartLoaderLink::Instance()) loader->RunFirstSequence();
}

// The static settings' link, opened with the platform's opener; nothing for an unset one.
void OpenLink(std::string StaticSet::*link) {
  // The caller passes a pointer to a StaticSet member, so one helper serves the store, terms and
  // privacy links and the string is read at the moment of the click.
  Core* core = Core::Instance();
  if (!core || !core->staticSet) return;
  const std::string& url = core->staticSet.Get()->*link;
  if (!url.empty()) platform::UrlOpener::Instance().Open(url);
}

}  // namespace

// ---- maintenance, ban, duplicate login ----
void UI_PopUp_ServerState::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_OK(); });
}
void UI_PopUp_ServerState::SetComments(const std::string& t) {
  if (textComments) UiText::SetLocalizeText(textComments.Get(), t);
}
void UI_PopUp_ServerState::Click_OK() { Quit(); }

void UI_PopUp_BanUser::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_OK(); });
}
void UI_PopUp_BanUser::SetComments(const std::string& s) {
  if (textComments) UiText::SetLocalizeText(textComments.Get(), s);
}
void UI_PopUp_BanUser::Click_OK() { Quit(); }

void UI_PopUp_DuplicateLogin::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_OK(); });
}
void UI_PopUp_DuplicateLogin::Click_OK() { Quit(); }

// ---- the web-page notice ----
void WebViewObject::OnDestroy() {
  // Covers the case where the holder goes away without DestroyWebView, for example along with its
  // popup. On the DestroyWebView path the view has already been told to close, so Destroy can
  // reach the same view twice.
  if (view) view->Destroy();
}

// Closes an earlier page first, so the popup holds at most one view, then builds a holder object
// under the popup that owns the new one. The holder is stored in webView before loading starts,
// because the callbacks and DestroyWebView reach the view through it.
void UI_PopUp_MainNotice::SetWebView(const std::string& url) {
  DestroyWebView();
  engine::GameObject* holder = engine::GameObject::Create("WebViewObject", gameObject());
  auto* object = holder->AddComponent<WebViewObject>();
  object->view = platform::WebView::Create();
  webView = object;
  platform::WebView& view = *object->view;
  platform::DeviceInfo& device = platform::DeviceInfo::Instance();
  view.SetFrame(0, 0, device.ScreenWidth(), device.ScreenHeight());
  // The callbacks belong to the view and may run after the popup is gone. They capture this
  // reference instead of a bare pointer and do nothing once it yields null.
  engine::Ref<UI_PopUp_MainNotice> self(this);
  // The view closing itself: the popup no longer holds it.
  view.onShouldClose = [self] {
    if (UI_PopUp_MainNotice* popup = self.Get()) popup->webView.Reset();
    return true;
  };
  view.onMessage = [self](const std::string& path) {
    if (UI_PopUp_MainNotice* popup = self.Get()) popup->OnMessage(path);
  };
  // Loading starts after both handlers are set, so a message sent early by the page still finds
  // its receiver.
  view.Load(url);
  view.Show(false, platform::WebView::Edge::None, TransitionSeconds);
}

// Can be called with no page open: it then only resets an empty reference. The view is closed
// explicitly before its holder is handed to the engine for destruction.
void UI_PopUp_MainNotice::DestroyWebView() {
  if (WebViewObject* object = webView.Get()) {
    if (object->view) object->view->Destroy();
    engine::Destroy(object->gameObject());
  }
  webView.Reset();
}

// Paths other than the two handled here are ignored and leave the page open.
void UI_PopUp_MainNotice::OnMessage(const std::string& path) {
  if (path == "close") {
    DestroyWebView();
    HidePopUp(Name);
  } else if (path == "noview") {
    DestroyWebView();
    // The stored value is the end of the silence, not its start, so a reader only has to compare
    // it with the current UTC ticks. It is kept as decimal text, which preserves the full 64-bit
    // number.
    const int64_t until = engine::Clock().UtcNow().Ticks() + TicksPerDay;
    platform::Preferences::Instance().SetString(NoViewKey, std::to_string(until));
    HidePopUp(Name);
  }
}

// ---- the update prompts ----
void UI_VersionCheck::Awake() {
  // The prompt starts switched off and stays so until Show is called.
  gameObject()->SetActive(false);
  WireButton(gameObject(), "Panel/Button_Store", [this] { Click_MoveStore(); });
  WireButton(gameObject(), "Panel/Button_Exit", [this] { Click_Exit(); });
  WireButton(gameObject(), "Panel/Button_Close", [this] { Click_Close(); });
}
void UI_VersionCheck::Show() { gameObject()->SetActive(true); }
// Hides the recommended prompt only; the forced one has no way past it here. Hiding comes before
// the release, so a popup opened by the next boot step is not affected by this hide.
void UI_VersionCheck::Click_Close() {
  HidePopUp(RecommendName);
  ReleaseBoot();
}
// Neither hides the prompt nor releases the boot, so the user comes back from the store to the
// same choice.
void UI_VersionCheck::Click_MoveStore() { OpenLink(&StaticSet::OpenURLStore); }
void UI_VersionCheck::Click_Exit() { Quit(); }

// ---- the terms consent ----
void UI_Agreement::Awake() {
  gameObject()->SetActive(false);
  // Flags, tick marks and start buttons are reset together, so what is seen matches what is stored
  // before the first click.
  IsAgreeUserAgreement = false;
  IsAgreePrivacyStatement = false;
  if (UserAgreement_CheckBox_Yes) UserAgreement_CheckBox_Yes->SetActive(false);
  if (PrivacyStatement_CheckBox_Yes) PrivacyStatement_CheckBox_Yes->SetActive(false);
  CheckStartButton();
  engine::GameObject* root = gameObject();
  WireButton(root, "Panel/UserAgreement/CheckBox", [this] { Click_UserAgreement(); });
  WireButton(root, "Panel/PrivacyStatement/CheckBox", [this] { Click_PrivacyStatement(); });
  WireButton(root, "Panel/UserAgreement/Button_ViewAll", [this] { Click_ViewAll_TOS(); });
  WireButton(root, "Panel/PrivacyStatement/Button_ViewAll", [this] { Click_ViewAll_PP(); });
  WireButton(btn_Start.Get(), "", [this] { Click_Start(); });
  WireButton(root, "Panel/Button_AllStart", [this] { Click_All_Start(); });
}

// Shows exactly one of the two start buttons when both are bound: the active one if both flags are
// true, otherwise the disabled one. It must run after every change of a flag.
void UI_Agreement::CheckStartButton() {
  const bool both = IsAgreeUserAgreement && IsAgreePrivacyStatement;
  if (btn_Start) btn_Start->SetActive(both);
  if (btn_Start_Dis) btn_Start_Dis->SetActive(!both);
}

void UI_Agreement::Click_UserAgreement() {
  IsAgreeUserAgreement = !IsAgreeUserAgreement;
  if (UserAgreement_CheckBox_Yes) UserAgreement_CheckBox_Yes->SetActive(IsAgreeUserAgreement);
  CheckStartButton();
}

void UI_Agreement::Click_PrivacyStatement() {
  IsAgreePrivacyStatement = !IsAgreePrivacyStatement;
  if (PrivacyStatement_CheckBox_Yes) PrivacyStatement_CheckBox_Yes->SetActive(IsAgreePrivacyStatement);
  CheckStartButton();
}

void UI_Agreement::Click_ViewAll_TOS() { OpenLink(&StaticSet::link_tos_kr); }
void UI_Agreement::Click_ViewAll_PP() { OpenLink(&StaticSet::link_pp_kr); }

void UI_Agreement::Click_Start() {
  // Checks the flags again instead of relying on the button being hidden, since this method is
  // public.
  if (!IsAgreeUserAgreement || !IsAgreePrivacyStatement) return;
  Click_All_Start();
}

// Records consent without looking at the two flags or changing them, which is why Click_Start has
// to check them before calling it.
void UI_Agreement::Click_All_Start() {
  platform::Preferences& preferences = platform::Preferences::Instance();
  // Written before the boot is released, so later steps already see the consent. A failed save is
  // ignored and does not hold the boot back.
  preferences.SetInt(ConsentKey, 1);
  // Consent is kept across a crash right after it is given.
  (void)preferences.Save();
  ReleaseBoot();
  HidePopUp(Name);
}

// ---- the storage permission ----
void UI_PopUp_AndroidPermission::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_OK(); });
}
void UI_PopUp_AndroidPermission::Click_OK() {
  // Hidden before asking again: if the new request is refused at once and shows this popup again,
  // that one stays open.
  HidePopUp(Name);
  if (DataLoader* loader = DataLoader::Instance()) loader->GrantPermission_WRITE_EXTERNAL_STORAGE();
}

// ---- the download size ----
void UI_PopUp_DownloadSize::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_OK(); });
  WireButton(gameObject(), "Panel/Button_Cancel", [this] { Click_Cancle(); });
}

// Divides by 1024 twice, in floating point so the fraction survives: 1,300,000 bytes give about
// 1.2398, shown as "1.24", while 1,048,576 give "1".
std::string UI_PopUp_DownloadSize::MegabytesText(uint64_t size) {
  return base::ToString(static_cast<double>(size) / 1024.0 / 1024.0, "0.##");
}

void UI_PopUp_DownloadSize::SetSizeText(uint64_t size) {
  UiText::I2Format(textMB.Get(), TextKey, {MegabytesText(size)});
}

void UI_PopUp_DownloadSize::Click_OK() {
  HidePopUp(Name);
  ReleaseBoot();
}
void UI_PopUp_DownloadSize::Click_Cancle() { Quit(); }

// ---- the download progress ----
void UI_PopUp_AddressableAssetDownloading::SetResourceCount(int32_t n) {
  resourceCount = std::max(n, 1);
  // Each file gets an equal share of the bar whatever its size. Call this before SetProgress,
  // which otherwise works with the default of one file.
  valPerIndex = 1.0f / static_cast<float>(resourceCount);
}

// fileIndex counts from zero and progress is the fraction of that file alone. With 4 files, index
// 1 and progress 0.5 the slider goes to 0.25 * 1.5 = 0.375, while the text gets file 2 of 4 and 50
// percent.
void UI_PopUp_AddressableAssetDownloading::SetProgress(int32_t fileIndex, float progress) {
  if (slider) slider->SetValue(valPerIndex * (static_cast<float>(fileIndex) + progress));
  UiText::I2Format(progressText.Get(), TextKey,
                   {fileIndex + 1, resourceCount, base::ToString(progress, "P1")});
}

// ---- the quit prompt ----
void UI_PopUp_GameQuit::Awake() {
  UI_PopUp_Request::Awake();
  WireButton(gameObject(), "Panel/Button_OK", [this] { OnConfirmButtonClicked(); });
  // The close handler is the inherited one; only the confirm action is replaced here.
  WireButton(gameObject(), "Panel/Button_Close", [this] { OnCloseButtonClicked(); });
}
void UI_PopUp_GameQuit::OnConfirmButtonClicked() { Quit(); }

// The quoted names are keys separate from the C++ identifiers, so renaming a member does not
// rename its key. WebViewObject is not among them because SetWebView adds it in code.
void RegisterSystemNoticeTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<UI_PopUp_ServerState>("UI_PopUp_ServerState")
      .ComponentRef("textComments", &UI_PopUp_ServerState::textComments);
  types.Register<UI_PopUp_BanUser>("UI_PopUp_BanUser")
      .ComponentRef("textComments", &UI_PopUp_BanUser::textComments);
  types.Register<UI_PopUp_DuplicateLogin>("UI_PopUp_DuplicateLogin");
  types.Register<UI_PopUp_MainNotice>("UI_PopUp_MainNotice");
  types.Register<UI_VersionCheck>("UI_VersionCheck");
  types.Register<UI_Agreement>("UI_Agreement")
      .Reference("UserAgreement_CheckBox_Yes", &UI_Agreement::UserAgreement_CheckBox_Yes)
      .Reference("PrivacyStatement_CheckBox_Yes", &UI_Agreement::PrivacyStatement_CheckBox_Yes)
      .Reference("btn_Start", &UI_Agreement::btn_Start)
      .Reference("btn_Start_Dis", &UI_Agreement::btn_Start_Dis);
  types.Register<UI_PopUp_AndroidPermission>("UI_PopUp_AndroidPermission");
  types.Register<UI_PopUp_DownloadSize>("UI_PopUp_DownloadSize")
      .ComponentRef("textMB", &UI_PopUp_DownloadSize::textMB);
  types.Register<UI_PopUp_AddressableAssetDownloading>("UI_PopUp_AddressableAssetDownloading")
      .ComponentRef("progressText", &UI_PopUp_AddressableAssetDownloading::progressText)
      .ComponentRef("slider", &UI_PopUp_AddressableAssetDownloading::slider);
  types.Register<UI_PopUp_AddressableAssetDownloading_Error>("UI_PopUp_AddressableAssetDownloading_Error");
  types.Register<UI_PopUp_GameQuit>("UI_PopUp_GameQuit");
}

}  // namespace halvane
