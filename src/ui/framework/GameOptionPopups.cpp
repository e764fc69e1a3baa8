/*
 * Runs the options popup, the language popup and the operator reply. The options popup reads its
 * state from the user data store and Core when it is shown, and most clicks write straight back;
 * the camera distance waits until the popup is disabled. Six graphics categories share one table,
 * and a single slider stands for all of them, resting at 1.5 when their levels differ. The
 * language popup applies a choice at once but stores it on closing. Both support mails share one
 * subject builder.
 */
#include "ui/framework/GameOptionPopups.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/LocalizationDataManager.h"
#include "core/StaticSet.h"
#include "core/TextMeshFontAssetManager.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
#include "platform/MailComposer.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/GraphicOptionCaches.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/SelectServer.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// Null before Core exists or while it has no popup manager; the callers here then skip their
// action.
UIPopUpManagerLink* OptionPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

// Looked up afresh for each use and never kept, so every caller has to handle null.
UserSecureDataManager* OptionStore() {
  Core* core = Core::Instance();
  return core ? core->userSecureDataManager.Get() : nullptr;
}

// Accepts an empty reference, and calls SetActive only on a real change. The test uses the
// object's own flag, so an object under an inactive parent is still switched correctly.
void SetShown(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get(); o && o->activeSelf() != active) o->SetActive(active);
}

// Asks for the state in the hierarchy, so a stage whose parent is switched off does not count as
// up.
bool StageIsUp() {
  InGameLink* inGame = InGameLink::Instance();
  return inGame && inGame->gameObject()->activeInHierarchy();
}

// The support address is a setting; an address with a line break could add mail headers.
std::string SupportAddress() {
  std::string address = platform::Settings::Instance().GetOr("support.email", "");
  // Such an address is dropped whole, not trimmed; the mail is then composed with an empty
  // recipient.
  if (address.find_first_of("\r\n") != std::string::npos) return {};
  return address;
}

}  // namespace

// ---- the options popup ----
struct UI_GameOption::Category {
  // One row joins the places where a category's level lives: the cache slot, the stored value
  // behind a getter and a setter, and the two marks on screen. Code that works on a row needs no
  // branch per category.
  GraphicOptionCaches::Category cache;
  int32_t (UserSecureDataManager::*get)();
  void (UserSecureDataManager::*set)(int32_t);
  // These point to members, not to objects, so one static table serves any instance; they are
  // resolved with this->* at the point of use.
  engine::Ref<engine::GameObject> UI_GameOption::*low;
  engine::Ref<engine::GameObject> UI_GameOption::*high;
};

// The index must be 0 to 5. The row order is a contract with the click handlers, which pass fixed
// positions, so moving a row means changing its handler too.
const UI_GameOption::Category& UI_GameOption::CategoryOf(int index) {
  using C = GraphicOptionCaches::Category;
  using S = UserSecureDataManager;
  // Built on the first call and shared afterwards, which is why returning a reference to a row is
  // fine.
  static const std::array<Category, 6> categories = {{
      {C::HitEffect, &S::GetGraphicOption_HitEffect_Level, &S::SetGraphicOption_HitEffect_Level,
       &UI_GameOption::obj_graphicoption_HitEffect_low, &UI_GameOption::obj_graphicoption_HitEffect_high},
      {C::HitText, &S::GetGraphicOption_HitText_Level, &S::SetGraphicOption_HitText_Level,
       &UI_GameOption::obj_graphicoption_HitText_low, &UI_GameOption::obj_graphicoption_HitText_high},
      {C::ItemEffect, &S::GetGraphicOption_ItemEffect_Level, &S::SetGraphicOption_ItemEffect_Level,
       &UI_GameOption::obj_graphicoption_ItemEffect_low, &UI_GameOption::obj_graphicoption_ItemEffect_high},
      {C::SkillEffect, &S::GetGraphicOption_SkillEffect_Level, &S::SetGraphicOption_SkillEffect_Level,
       &UI_GameOption::obj_graphicoption_SkillEffect_low, &UI_GameOption::obj_graphicoption_SkillEffect_high},
      {C::Shadow, &S::GetGraphicOption_Shadow_Level, &S::SetGraphicOption_Shadow_Level,
       &UI_GameOption::obj_graphicoption_Shadow_low, &UI_GameOption::obj_graphicoption_Shadow_high},
      {C::ETCEffect, &S::GetGraphicOption_ETCEffect_Level, &S::SetGraphicOption_ETCEffect_Level,
       &UI_GameOption::obj_graphicoption_ETCEffect_low, &UI_GameOption::obj_graphicoption_ETCEffect_high},
  }};
  return categories[static_cast<size_t>(index)];
}

void UI_GameOption::Awake() {
  engine::GameObject* root = gameObject();
  if (auto* view = root->GetComponent<UIPopUpVisible>()) {
    // The event may not exist yet, so it is created on demand; an existing one is kept with its
    // subscribers. GetData then refreshes the controls at each show, where Awake alone would leave
    // them as they were at creation.
    if (!view->ShowCallback) view->ShowCallback = std::make_unique<engine::Event<>>();
    view->ShowCallback->Subscribe([this] { GetData(); });
  }
  // The button shown for a switch's state turns it the other way.
  WireButton(btnMusicOn.Get(), "", [this] { MusicOff(); });
  WireButton(btnMusicOff.Get(), "", [this] { MusicOn(); });
  WireButton(btnSoundEffectOn.Get(), "", [this] { SoundEffectOff(); });
  WireButton(btnSoundEffectOff.Get(), "", [this] { SoundEffectOn(); });
  WireButton(btnCoupon.Get(), "", [this] { CouponButtonClicked(); });
  // From here on buttons are found by their path below the popup's root; the ones above are wired
  // through their own references with an empty path.
  WireButton(root, "Rect_PopUp/Button_Close", [this] { HidePopup(); });
  const std::string contents = "Rect_PopUp/Rect_Contents/";
  WireButton(root, contents + "panel_Line1/Button_CameraShaking", [this] { Click_UIOption_CameraShaking(); });
  const std::pair<const char*, void (UI_GameOption::*)()> categories[] = {
      {"Button_HitEffect", &UI_GameOption::Click_GraphicOption_HitEffect_Level},
      {"Button_HitText", &UI_GameOption::Click_GraphicOption_HitText_Level},
      {"Button_ItemEffect", &UI_GameOption::Click_GraphicOption_ItemEffect_Level},
      {"Button_SkillEffect", &UI_GameOption::Click_GraphicOption_SkillEffect_Level},
      {"Button_Shadow", &UI_GameOption::Click_GraphicOption_Shadow_Level},
      {"Button_ETCEffect", &UI_GameOption::Click_GraphicOption_ETCEffect_Level}};
  // The pairs are captured by their member rather than by a structured binding, which clang 14
  // refuses in a lambda's capture.
  for (const auto& category : categories)
    WireButton(root, contents + "panel_Line2/" + category.first,
               [this, action = category.second] { (this->*action)(); });
  const std::pair<const char*, void (UI_GameOption::*)()> doors[] = {
      {"Button_Language", &UI_GameOption::LanguageButtonClicked},
      {"Button_Account", &UI_GameOption::AccountConnectButtonClicked},
      {"Button_Login", &UI_GameOption::LoginButtonClicked},
      {"Button_ContactUs", &UI_GameOption::Click_ContactUs},
      {"Button_SelectServer", &UI_GameOption::SelectServerButtonClicked}};
  // The member pointer is copied into each lambda because the array is local to Awake and gone by
  // the time a button is clicked.
  for (const auto& door : doors)
    WireButton(root, contents + "panel_Buttons/" + door.first,
               [this, action = door.second] { (this->*action)(); });

  // The saved state is passed through the same methods as a click, so the right button of each
  // pair shows; Core merely gets back the value it just gave. Without Core both switches show as
  // off and nothing is written.
  Core* core = Core::Instance();
  if (core && core->GetBackgroundSoundOnOff())
    MusicOn();
  else
    MusicOff();
  if (core && core->GetEffectSoundOnOff())
    SoundEffectOn();
  else
    SoundEffectOff();
  // OnDisable clamps to these same two constants, so the slider's range and the stored range stay
  // equal.
  if (engine::Slider* distance = slider_CameraDistance.Get()) {
    distance->minValue = CameraDistance_Min;
    distance->maxValue = CameraDistance_Max;
  }
  // The handler moves the slider itself while snapping, and does so without notifying; otherwise
  // it would call itself again.
  if (engine::Slider* graphics = slider_GraphicOption.Get())
    graphics->onValueChanged.Subscribe([this](float) { Click_GraphicOption_Level(); });
}

// The only place the camera distance is stored: moving that slider has no handler here, so the
// value it holds when the popup is disabled is the one that counts.
void UI_GameOption::OnDisable() {
  Core* core = Core::Instance();
  UserSecureDataManager* store = OptionStore();
  if (!core || !store) return;
  try {
    const float value = slider_CameraDistance ? slider_CameraDistance->value()
                                              : UserSecureDataManager::PlayerCameraDistanceDefault;
    // Finiteness is tested before clamping because NaN fails every comparison and would pass
    // through std::clamp unchanged. NaN and infinity become the default, while a finite value out
    // of range moves to the nearer limit.
    const float distance = std::isfinite(value) ? std::clamp(value, CameraDistance_Min, CameraDistance_Max)
                                                : UserSecureDataManager::PlayerCameraDistanceDefault;
    store->SetPlayerCameraDistance(distance);
    // The value is stored either way, but applied at once only while a stage is up.
    if (StageIsUp()) core->SetUIOption_SetPlayerCameraDistance();
  } catch (const std::exception& e) {
    // A failed save is logged here, so the exception does not escape into the code that is
    // disabling the popup.
    GameUtils::LogException(e);
  }
}

// The button named for the current state is the visible one, and clicking it leads to the opposite
// method. Both buttons change together, so exactly one of a wired pair is shown.
void UI_GameOption::MusicOn() {
  SetShown(btnMusicOn, true);
  SetShown(btnMusicOff, false);
  if (Core* core = Core::Instance()) core->SetBackgroundSoundOnOff(true);
}
void UI_GameOption::MusicOff() {
  SetShown(btnMusicOn, false);
  SetShown(btnMusicOff, true);
  if (Core* core = Core::Instance()) core->SetBackgroundSoundOnOff(false);
}
void UI_GameOption::SoundEffectOn() {
  SetShown(btnSoundEffectOn, true);
  SetShown(btnSoundEffectOff, false);
  if (Core* core = Core::Instance()) core->SetEffectSoundOnOff(true);
}
void UI_GameOption::SoundEffectOff() {
  SetShown(btnSoundEffectOn, false);
  SetShown(btnSoundEffectOff, true);
  if (Core* core = Core::Instance()) core->SetEffectSoundOnOff(false);
}

// Brings the popup in line with the current state. The version, the layout and the coupon button
// need no store and are set first; without a store the remaining controls keep what they last
// showed.
void UI_GameOption::GetData() {
  SetShown(btnCoupon, false);
  UiText::I2Format(text_appVersion.Get(), "UI_GameOption_GameVersionInfo",
                   {std::string(StaticSet::AppVersion)});
  // During a stage two lines are hidden and the panel takes its other height to match, so the two
  // must change together.
  const bool inStage = StageIsUp();
  SetShown(panel_Line0, !inStage);
  SetShown(panel_Line1, !inStage);
  if (engine::RectTransform* popup = Rect_PopUp.Get())
    popup->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical,
                                     inStage ? InStageHeight : LobbyHeight);
  UserSecureDataManager* store = OptionStore();
  if (!store) return;
  const bool shaking = store->GetUIOption_CameraShaking();
  SetShown(obj_cameraShaking_on, shaking);
  SetShown(obj_cameraShaking_off, !shaking);
  // Both sliders are loaded without notifying. A notification from the graphics slider would count
  // as a player's choice and could write one level to all six categories.
  if (slider_CameraDistance) slider_CameraDistance->SetValueWithoutNotify(store->GetPlayerCameraDistance());
  if (slider_GraphicOption) slider_GraphicOption->SetValueWithoutNotify(GetCurrentGraphicOptionLevel());
  // Each category shows its own stored level, not the overall one, because they can be toggled
  // separately.
  for (int i = 0; i < 6; ++i) ShowCategory(i, (store->*CategoryOf(i).get)());
}

// Level 1 lights the low mark and level 2 the high one; any other level, such as 0, leaves both
// dark.
void UI_GameOption::ShowCategory(int index, int32_t level) {
  const Category& category = CategoryOf(index);
  SetShown(this->*category.low, level == 1);
  SetShown(this->*category.high, level == 2);
}

void UI_GameOption::Click_UIOption_CameraShaking() {
  UserSecureDataManager* store = OptionStore();
  if (!store) return;
  // The new state comes from the stored value, not from the marks, so a missing mark object cannot
  // upset the toggle.
  const bool shaking = !store->GetUIOption_CameraShaking();
  store->SetUIOption_CameraShaking(shaking);
  SetShown(obj_cameraShaking_on, shaking);
  SetShown(obj_cameraShaking_off, !shaking);
}

void UI_GameOption::Click_GraphicOption_Level() {
  engine::Slider* slider = slider_GraphicOption.Get();
  UserSecureDataManager* store = OptionStore();
  if (!slider || !store) return;
  const float v = slider->value();
  if (v > 1.25f && v < 1.75f) {
    slider->SetValueWithoutNotify(1.5f);
    return;
  }
  // The fraction is cut, not rounded: 0.9 gives 0 and 1.25 gives 1, while 1.75 and above give 2.
  const int32_t level = v >= 1.75f ? 2 : static_cast<int32_t>(v);
  slider->SetValueWithoutNotify(static_cast<float>(level));
  // The overall level is stored separately from the category levels, which the next call
  // overwrites.
  store->SetGraphicOption_Level(level);
  SetGraphicOptionLevelChanged(level);
}

// Overwrites any individual choices with one level. Without a store the marks and caches still
// change, but nothing is saved.
void UI_GameOption::SetGraphicOptionLevelChanged(int32_t level) {
  UserSecureDataManager* store = OptionStore();
  // The count has to match the table in CategoryOf, as in the other loops over the categories.
  for (int i = 0; i < 6; ++i) {
    const Category& category = CategoryOf(i);
    if (store) (store->*category.set)(level);
    ShowCategory(i, level);
    GraphicOptionCaches::Set(category.cache, level);
  }
}

// Changes one category and leaves the stored overall level alone. Without a store there is no old
// level to step from, so nothing happens.
void UI_GameOption::ToggleCategory(int index) {
  UserSecureDataManager* store = OptionStore();
  if (!store) return;
  const Category& category = CategoryOf(index);
  const int32_t old = (store->*category.get)();
  // Steps 0 to 1, 1 to 2, and 2 back to 1, so these buttons never lead back to 0; the slider can
  // still set it.
  const int32_t now = old >= 2 ? 1 : old + 1;
  (store->*category.set)(now);
  SetShown(this->*category.low, now == 1);
  // The old level is 1 in exactly the case where the new one is 2, so this lights the high mark
  // for level 2.
  SetShown(this->*category.high, old == 1);
  // Has to follow the store's update, since the position is worked out from the stored levels.
  // With all six at 2, toggling one to 1 moves the slider to 1.5.
  if (slider_GraphicOption) slider_GraphicOption->SetValueWithoutNotify(GetCurrentGraphicOptionLevel());
  GraphicOptionCaches::Set(category.cache, now);
}

// The numbers in these six handlers are row positions in CategoryOf.
void UI_GameOption::Click_GraphicOption_HitEffect_Level() { ToggleCategory(0); }
void UI_GameOption::Click_GraphicOption_HitText_Level() { ToggleCategory(1); }
void UI_GameOption::Click_GraphicOption_ItemEffect_Level() { ToggleCategory(2); }
void UI_GameOption::Click_GraphicOption_SkillEffect_Level() { ToggleCategory(3); }
void UI_GameOption::Click_GraphicOption_Shadow_Level() { ToggleCategory(4); }
void UI_GameOption::Click_GraphicOption_ETCEffect_Level() { ToggleCategory(5); }

// Gives the common level when all six agree, and 1.5 as soon as one differs from the first: five
// at 2 and one at 1 give 1.5. Without a store it answers 2.
float UI_GameOption::GetCurrentGraphicOptionLevel() {
  UserSecureDataManager* store = OptionStore();
  if (!store) return 2;
  const int32_t first = (store->*CategoryOf(0).get)();
  for (int i = 1; i < 6; ++i)
    if ((store->*CategoryOf(i).get)() != first) return 1.5f;
  return static_cast<float>(first);
}

void UI_GameOption::CouponButtonClicked() {
  if (UIPopUpManagerLink* popUps = OptionPopUps()) popUps->Show("UI_Popup_Coupon");
}
void UI_GameOption::LanguageButtonClicked() {
  if (UIPopUpManagerLink* popUps = OptionPopUps()) popUps->Show(UI_GameOption_Language::Name);
}
void UI_GameOption::AccountConnectButtonClicked() {
  if (UIPopUpManagerLink* popUps = OptionPopUps()) popUps->Show(UI_PopUp_InfoDisconnectAccount::Name);
}
void UI_GameOption::LoginButtonClicked() {
  if (UIPopUpManagerLink* popUps = OptionPopUps()) popUps->Show(UI_PopUp_GameOption_Login::ChooserName);
}
void UI_GameOption::HidePopup() {
  if (UIPopUpManagerLink* popUps = OptionPopUps()) popUps->Hide(Name);
}

// The result of the asynchronous call is kept in a member, so it outlasts the click that started
// it.
void UI_GameOption::SelectServerButtonClicked() { selecting_ = UI_PopUp_SelectServer::OpenAsync(); }

// Missing data never prevents a subject: without an identity the user number is 0 and the nickname
// empty, and without a store the server is 0.
std::string UI_GameOption::SupportSubject(std::string_view appName) {
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  UserSecureDataManager* store = OptionStore();
  // Only the braced numbers are replaced and the # signs stay, so user 12 on server 3 reads "user
  // #12, server #3".
  return base::Format(
      "{0} : Support request from user #{1}, server #{2}, nickname #{3}, version #{4}, platform #{5}",
      std::string(appName), identity ? identity->GetUniqueID() : 0, store ? store->GetGameServer() : 0,
      identity ? identity->GetNickName() : std::string(), StaticSet::AppVersionCode,
      std::string(platform::RuntimePlatformName(platform::DeviceInfo::Instance().Platform())));
}

void UI_GameOption::Click_ContactUs() {
  Core* core = Core::Instance();
  // Falls back to an empty name when Core or its static settings are absent, and the mail is still
  // composed.
  const std::string appName = core && core->staticSet ? core->staticSet->AppName : std::string();
  platform::MailComposer::Instance().Compose({"Help", SupportAddress(), SupportSubject(appName), ""});
}

// ---- the language popup ----
void UI_GameOption_Language::Awake() {
  engine::GameObject* root = gameObject();
  const std::pair<const char*, void (UI_GameOption_Language::*)()> buttons[] = {
      {"Panel/Button_English", &UI_GameOption_Language::Click_English},
      {"Panel/Button_Korean", &UI_GameOption_Language::Click_Korean},
      {"Panel/Button_Japanese", &UI_GameOption_Language::Click_Japanese},
      {"Panel/Button_ChineseSimplified", &UI_GameOption_Language::Click_ChineseSimplified},
      {"Panel/Button_ChineseTraditional", &UI_GameOption_Language::Click_ChineseTraditional},
      {"Panel/Button_German", &UI_GameOption_Language::Click_German},
      {"Panel/Button_Russian", &UI_GameOption_Language::Click_Russian},
      {"Panel/Button_French", &UI_GameOption_Language::Click_French},
      {"Panel/Button_Close", &UI_GameOption_Language::HidePopup}};
  // As in the options popup, the action is copied out of the local array so the click can use it
  // later.
  for (const auto& button : buttons)
    WireButton(root, button.first, [this, action = button.second] { (this->*action)(); });
  WireButton(Btn_TranslationSuggestion.Get(), "", [this] { Click_TranslationSuggestions(); });
}

void UI_GameOption_Language::OnEnable() {
  UserSecureDataManager* store = OptionStore();
  // Server 0 hides the suggestion button; on any other server, or without a store, it stays as it
  // was.
  if (store && store->GetGameServer() == 0) SetShown(Btn_TranslationSuggestion, false);
}

// Storing on closing means that trying several languages in one visit leads to one save;
// ChangeLanguage itself does not touch the store.
void UI_GameOption_Language::OnDisable() {
  if (UserSecureDataManager* store = OptionStore()) store->SetUserLanguage();
}

// The order matters: the requested language is set, then filtered, and only then are the texts and
// the font brought up to date. Without Core or the localization manager nothing changes.
void UI_GameOption_Language::ChangeLanguage(platform::SystemLanguage target) {
  Core* core = Core::Instance();
  if (!core || !core->localizationDataManager) return;
  LocalizationDataManager& texts = *core->localizationDataManager;
  texts.language = target;
  texts.FilterLanguage();  // a language without a font becomes English
  texts.UpdateLanguage();
  // Uses the filtered language, not target, so the font fits the texts even after a fallback to
  // English.
  if (core->textMeshFontAssetManager) core->textMeshFontAssetManager->LoadFontAsset(texts.language);
  if (MainMenuUITopLink* bar = MainMenuUITopLink::Instance()) bar->ApplyNickNameFont();
}

void UI_GameOption_Language::Click_TranslationSuggestions() {
  Core* core = Core::Instance();
  // An empty link leaves the click without effect.
  if (core && core->staticSet && !core->staticSet->link_translationSuggestions.empty())
    platform::UrlOpener::Instance().Open(core->staticSet->link_translationSuggestions);
}

void UI_GameOption_Language::HidePopup() {
  if (UIPopUpManagerLink* popUps = OptionPopUps()) popUps->Hide(Name);
}

// ---- the operator reply ----
void UI_PopUp_GMMessage_Send::Awake() {
  WireButton(sendButton.Get(), "", [this] { OnClickContactButton(); });
  WireButton(gameObject(), "Panel/Button_Close", [this] { Hide(); });
}

void UI_PopUp_GMMessage_Send::SetData(const Admin_Notice& notice) {
  // Keeps its own copy of the notice beside the texts filled from it.
  data = notice;
  if (textTitle) UiText::SetLocalizeText(textTitle.Get(), notice.Title.str());
  if (textMessage) UiText::SetLocalizeText(textMessage.Get(), notice.Message.str());
  // Clears the reply typed for an earlier notice, so it cannot end up in the answer to this one.
  if (inputContent) inputContent->SetTextWithoutNotify("");
  if (textDate) UiText::SetLocalizeText(textDate.Get(), notice.CreateDate.ToString("yy-MM-dd"));
  Core* core = Core::Instance();
  // The contact part is shown only in Korean or English; without Core it is hidden.
  SetShown(contentItem, core && (core->IsKoreanLanugage() || core->IsEnglishLanguage()));
}

void UI_PopUp_GMMessage_Send::OnClickContactButton() {
  // A missing input field gives an empty body, and the mail is composed all the same. The empty
  // application name makes the subject start directly with its " : " separator.
  std::string body = inputContent ? inputContent->text() : std::string();
  platform::MailComposer::Instance().Compose(
      {"Help", SupportAddress(), UI_GameOption::SupportSubject(""), body});
}

void UI_PopUp_GMMessage_Send::Hide() {
  if (UIPopUpManagerLink* popUps = OptionPopUps()) popUps->Hide(Name);
}

void RegisterGameOptionBackKeyOperations() {
  // The handler receives the popup's object when it is called and looks the component up then, so
  // registration needs no live popup. An object without the component is left alone.
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_GMMessage_Send::Name), "Hide",
                                    [](engine::GameObject& popup) {
                                      if (auto* reply = popup.GetComponent<UI_PopUp_GMMessage_Send>())
                                        reply->Hide();
                                    });
}

// Ties field names, given as text, to members so that references can be filled by name. Reference
// takes fields that hold an object, such as btnMusicOn, and ComponentRef those that hold a
// component, such as the sliders. A name has to stay the same as in the data that uses it.
void RegisterGameOptionTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  auto options = types.Register<UI_GameOption>("UI_GameOption");
  using O = UI_GameOption;
  options.Reference("btnMusicOn", &O::btnMusicOn)
      .Reference("btnMusicOff", &O::btnMusicOff)
      .Reference("btnSoundEffectOn", &O::btnSoundEffectOn)
      .Reference("btnSoundEffectOff", &O::btnSoundEffectOff)
      .Reference("btnCoupon", &O::btnCoupon)
      .ComponentRef("text_appVersion", &O::text_appVersion)
      .Reference("obj_cameraShaking_on", &O::obj_cameraShaking_on)
      .Reference("obj_cameraShaking_off", &O::obj_cameraShaking_off)
      .ComponentRef("slider_CameraDistance", &O::slider_CameraDistance)
      .ComponentRef("slider_GraphicOption", &O::slider_GraphicOption)
      .ComponentRef("Rect_Contents", &O::Rect_Contents)
      .ComponentRef("Rect_PopUp", &O::Rect_PopUp)
      .Reference("panel_Line0", &O::panel_Line0)
      .Reference("panel_Line1", &O::panel_Line1)
      .Reference("panel_Line2", &O::panel_Line2);
  // The twelve marks have the same member type, so they can sit in one array and be registered in
  // a loop. CategoryOf reads these same fields.
  const std::pair<const char*, engine::Ref<engine::GameObject> O::*> levels[] = {
      {"obj_graphicoption_HitEffect_low", &O::obj_graphicoption_HitEffect_low},
      {"obj_graphicoption_HitEffect_high", &O::obj_graphicoption_HitEffect_high},
      {"obj_graphicoption_HitText_low", &O::obj_graphicoption_HitText_low},
      {"obj_graphicoption_HitText_high", &O::obj_graphicoption_HitText_high},
      {"obj_graphicoption_ItemEffect_low", &O::obj_graphicoption_ItemEffect_low},
      {"obj_graphicoption_ItemEffect_high", &O::obj_graphicoption_ItemEffect_high},
      {"obj_graphicoption_SkillEffect_low", &O::obj_graphicoption_SkillEffect_low},
      {"obj_graphicoption_SkillEffect_high", &O::obj_graphicoption_SkillEffect_high},
      {"obj_graphicoption_Shadow_low", &O::obj_graphicoption_Shadow_low},
      {"obj_graphicoption_Shadow_high", &O::obj_graphicoption_Shadow_high},
      {"obj_graphicoption_ETCEffect_low", &O::obj_graphicoption_ETCEffect_low},
      {"obj_graphicoption_ETCEffect_high", &O::obj_graphicoption_ETCEffect_high}};
  // A structured binding works here because no lambda captures it.
  for (const auto& [name, member] : levels) options.Reference(name, member);
  types.Register<UI_GameOption_Language>("UI_GameOption_Language")
      .Reference("Btn_TranslationSuggestion", &UI_GameOption_Language::Btn_TranslationSuggestion);
  using G = UI_PopUp_GMMessage_Send;
  types.Register<G>("UI_PopUp_GMMessage_Send")
      .ComponentRef("textTitle", &G::textTitle)
      .ComponentRef("textDate", &G::textDate)
      .ComponentRef("textMessage", &G::textMessage)
      .ComponentRef("textSendButton", &G::textSendButton)
      .Reference("contentItem", &G::contentItem)
      .ComponentRef("inputContent", &G::inputContent)
      .Reference("sendButton", &G::sendButton)
      .Reference("link", &G::link);
}

}  // namespace halvane
