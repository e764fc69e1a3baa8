/*
 * Connects the UI framework's classes to the engine in three separate steps.
 * RegisterUiFrameworkComponentTypes ties type and field names to C++ classes and members, so that
 * templates can build and fill the components; it has to run before a template using them is
 * built. LoadBackKeyTable swaps in the back key table read from the content directory.
 * InstallUiFramework stores the functions that add the managers to the core's root object and
 * registers what the back key does on several popups.
 */
#include "ui/framework/UiFrameworkInstall.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/GamePlayLoader.h"
#include "hub/HubContent.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/Button_EffectPlay3.h"
#include "ui/framework/Button_Pressed.h"
#include "ui/framework/CanvasScalerHelper_Portrait.h"
#include "ui/framework/CellSizeControl.h"
#include "ui/framework/CommonItemDialogs.h"
#include "ui/framework/CurrencyPopups.h"
#include "ui/framework/DragThresholdController.h"
#include "ui/framework/GameDataManager.h"
#include "ui/framework/GameOptionPopups.h"
#include "ui/framework/IgnoreTouchControlsForUI.h"
#include "ui/framework/NestedScrollView.h"
#include "ui/framework/OutGameScreens.h"
#include "ui/framework/ProfilePopups.h"
#include "ui/framework/SelectServer.h"
#include "ui/framework/SequentialProgressBar.h"
#include "ui/framework/SessionManager.h"
#include "ui/framework/SystemNotices.h"
#include "ui/framework/UIEffectManager.h"
#include "ui/framework/UIPopUpManager.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UITextKey.h"
#include "ui/framework/UI_Information.h"
#include "ui/framework/UI_Level_Lock.h"
#include "ui/framework/UI_PopUp_GetItemEffect.h"
#include "ui/framework/UI_PopUp_Request.h"
#include "ui/framework/UvScroll.h"

namespace halvane {

namespace {

// The scroll view's own fields, under the names the engine's scroll view takes.
void NestedScrollViewFields(engine::ComponentTypes::Builder<NestedScrollView> b) {
  using View = engine::ScrollRect;
  // One list serves both scrollbars, so they accept the same names.
  const std::vector<std::pair<std::string, View::ScrollbarVisibility>> visibility = {
      {"Permanent", View::ScrollbarVisibility::Permanent}, {"AutoHide", View::ScrollbarVisibility::AutoHide}};
  b.ComponentRef("content", &View::content)
      .ComponentRef("viewport", &View::viewport)
      .Bool("horizontal", &View::horizontal)
      .Bool("vertical", &View::vertical)
      .Enum("movementType", &View::movementType,
            {{"Unrestricted", View::MovementType::Unrestricted},
             {"Elastic", View::MovementType::Elastic},
             {"Clamped", View::MovementType::Clamped}})
      .Float("elasticity", &View::elasticity)
      .Bool("inertia", &View::inertia)
      .Float("decelerationRate", &View::decelerationRate)
      .Float("scrollSensitivity", &View::scrollSensitivity)
      .ComponentRef("horizontalScrollbar", &View::horizontalScrollbar)
      .ComponentRef("verticalScrollbar", &View::verticalScrollbar)
      .Enum("horizontalScrollbarVisibility", &View::horizontalScrollbarVisibility, visibility)
      .Enum("verticalScrollbarVisibility", &View::verticalScrollbarVisibility, visibility);
}

// A colour with byte channels: three or four numbers 0 to 255 (alpha 255 when left out).
template <class T, class Owner>
void Colour32Field(engine::ComponentTypes::Builder<T>& type, std::string name, Color32 Owner::*member) {
  // Only the pointer to the member is captured, and the component comes in with each call, so one
  // setter serves every instance. Owner is a separate parameter because the colour may be declared
  // in a base class of T, in which case the pointer has the base's type.
  type.Custom(std::move(name), engine::FieldKind::Colour,
              [member](T& component, const nlohmann::ordered_json& v, const engine::FieldContext&) {
                // These are the values a short list falls back on: a missing colour channel is 0
                // and a missing alpha is opaque.
                uint8_t channels[4] = {0, 0, 0, 255};
                // Entries after the fourth are ignored. Each number is clamped before the cast,
                // since converting an out-of-range double to a byte is undefined, and the fraction
                // is dropped: [300, -5, 12.7] gives 255, 0, 12 and alpha 255. An entry that is not
                // a number makes get throw.
                for (size_t i = 0; i < v.size() && i < 4; ++i)
                  channels[i] = static_cast<uint8_t>(std::clamp(v[i].get<double>(), 0.0, 255.0));
                component.*member = {channels[0], channels[1], channels[2], channels[3]};
              });
}

// The fading notices' panel, text, colours and timings.
template <class T>
void FadingNoticeFields(engine::ComponentTypes::Builder<T> type) {
  // Works for any T with members of exactly these names; no common base class is needed, and a
  // missing member fails at compile time.
  type.ComponentRef("viewText", &T::viewText)
      .ComponentRef("image_bg", &T::image_bg)
      .Colour("color_bg_transparent", &T::color_bg_transparent)
      .Colour("color_bg_fadeout", &T::color_bg_fadeout)
      .Float("duration_fadein", &T::duration_fadein)
      .Float("duration_show", &T::duration_show)
      .Float("duration_fadeout", &T::duration_fadeout);
  // The text colours are Color32 members and so go through the byte helper, while the panel's
  // colours above use the builder's own colour field. The two take differently written values.
  Colour32Field(type, "color_text_transparent", &T::color_text_transparent);
  Colour32Field(type, "color_text_fadeout", &T::color_text_fadeout);
}

// Much like the fading notices, but with a lock image, a feature key and a list of objects, so it
// has its own function instead of using the shared template.
void LevelLockFields(engine::ComponentTypes::Builder<UI_Level_Lock> type) {
  using L = UI_Level_Lock;
  // The accepted names come from the enum's own member information, so a feature added to
  // SystemOpenKey can be named in a template without a change here. Renaming a member, however,
  // also changes the name a template has to use.
  std::vector<std::pair<std::string, SystemOpenKey>> keys;
  for (const EnumInfo::Member& member : EnumInfoOf(SystemOpenKey{}).Members())
    keys.emplace_back(std::string(member.name), static_cast<SystemOpenKey>(member.value));
  type.Enum("_systemOpenKey", &L::_systemOpenKey, std::move(keys))
      .ComponentRef("levelText", &L::levelText)
      .ComponentRef("image_bg", &L::image_bg)
      .ComponentRef("image_lock", &L::image_lock)
      .Colour("color_bg_transparent", &L::color_bg_transparent)
      .Colour("color_bg_fadeout", &L::color_bg_fadeout)
      .Colour("color_lock_transparent", &L::color_lock_transparent)
      .Colour("color_lock_fadeout", &L::color_lock_fadeout)
      .Float("duration_fadein", &L::duration_fadein)
      .Float("duration_show", &L::duration_show)
      .Float("duration_fadeout", &L::duration_fadeout)
      // The objects shown only while the feature is open, by their paths in the template.
      .Custom("_disbleObjects", engine::FieldKind::TextList,
              [](L& lock, const nlohmann::ordered_json& v, const engine::FieldContext& context) {
                // Emptied first, so setting the field again replaces the list instead of adding to
                // it.
                lock._disbleObjects.clear();
                for (const auto& path : v) {
                  // The path is resolved through the context of the template being filled. A path
                  // that leads nowhere is logged and skipped, so the list holds no null entries
                  // from here and can be shorter than the one in the template.
                  engine::GameObject* object = context.Resolve(path.get<std::string>());
                  if (object) {
                    lock._disbleObjects.emplace_back(object);
                  } else {
                    GameUtils::Error("UI_Level_Lock: no object " + path.get<std::string>() + " to switch");
                  }
                }
              });
  Colour32Field(type, "color_text_transparent", &L::color_text_transparent);
  Colour32Field(type, "color_text_fadeout", &L::color_text_fadeout);
}

template <class T>
void HoldButtonFields(engine::ComponentTypes::Builder<T>& type) {
  // Both hold-button classes declare these two delays themselves as far as this template is
  // concerned: it needs only the member names, not a shared base.
  type.Float("OnPressFirstDelay", &T::OnPressFirstDelay).Float("OnPressDelay", &T::OnPressDelay);
}

}  // namespace

// The strings are the names that templates refer to. Renaming a C++ class or member leaves them
// valid, but changing a string here means changing the templates that use it. A member without an
// entry, such as the simple popup's close action, cannot be set from a template through this
// table.
void RegisterUiFrameworkComponentTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<CanvasScalerHelper_Portrait>("CanvasScalerHelper_Portrait")
      .Float("width", &CanvasScalerHelper_Portrait::width)
      .Float("height", &CanvasScalerHelper_Portrait::height)
      .Float("minRatio", &CanvasScalerHelper_Portrait::minRatio)
      .Float("maxRatio", &CanvasScalerHelper_Portrait::maxRatio);
  types.Register<CellSizeControl>("CellSizeControl")
      .ComponentRef("rectTransform", &CellSizeControl::rectTransform)
      .ComponentRef("gridLayoutGroup", &CellSizeControl::gridLayoutGroup);
  types.Register<DragThresholdController>("DragThresholdController")
      .Float("dragThresholdCM_ForUI", &DragThresholdController::dragThresholdCM_ForUI)
      .Float("dragThresholdCM_ForInGame", &DragThresholdController::dragThresholdCM_ForInGame);
  // Registered without fields: a template can attach the component but has nothing to set on it
  // here. The same holds for GameDataManager and PopUpPools below.
  types.Register<IgnoreTouchControlsForUI>("IgnoreTouchControlsForUI");
  NestedScrollViewFields(types.Register<NestedScrollView>("NestedScrollView"));
  types.Register<UvScroll>("UvScroll")
      .Float("scrollSpeed_u", &UvScroll::scrollSpeed_u)
      .Float("scrollSpeed_v", &UvScroll::scrollSpeed_v);
  // The builder is kept in a variable because HoldButtonFields takes it by non-const reference,
  // which a temporary cannot bind to.
  auto pressed = types.Register<Button_Pressed>("Button_Pressed");
  HoldButtonFields(pressed);
  auto trigger = types.Register<Button_PressEventTrigger>("Button_PressEventTrigger");
  HoldButtonFields(trigger);
  // The same builder goes on after the shared delays, adding the two flags that only the trigger
  // has.
  trigger.Bool("FirstClicked", &Button_PressEventTrigger::FirstClicked)
      .Bool("OnPressed", &Button_PressEventTrigger::OnPressed);
  // The template's name "maxNum" differs from the member's, maxNum_.
  types.Register<SequentialProgressBar>("SequentialProgressBar")
      .Int("maxNum", &SequentialProgressBar::maxNum_)
      .ComponentRef("perText", &SequentialProgressBar::perText)
      .ComponentRef("whatText", &SequentialProgressBar::whatText)
      .ComponentRef("slider", &SequentialProgressBar::slider);
  types.Register<GameDataManager>("GameDataManager");
  types.Register<Button_EffectPlay3>("Button_EffectPlay3")
      .Reference("Player", &Button_EffectPlay3::Player)
      .Reference("Enemy", &Button_EffectPlay3::Enemy)
      .Reference("Effect", &Button_EffectPlay3::Effect);
  types.Register<PopUpPools>("PopUpPools");
  // The layer and location are plain strings, while the other four entries are references to
  // components.
  types.Register<UIPopUpManager>("UIPopUpManager")
      .Text("location", &UIPopUpManager::location)
      .Text("layerName", &UIPopUpManager::layerName)
      .ComponentRef("safeArea", &UIPopUpManager::safeArea)
      .ComponentRef("CanvasScaler", &UIPopUpManager::CanvasScaler)
      .ComponentRef("canvasScalerHelper", &UIPopUpManager::canvasScalerHelper)
      .ComponentRef("poolManager", &UIPopUpManager::poolManager);
  types.Register<UIEffectManager>("UIEffectManager")
      .Bool("IsNetworkRun", &UIEffectManager::IsNetworkRun)
      .ComponentRef("poolManager", &UIEffectManager::poolManager);
  // The view flags by name ("FullScreen", "NeverHide", "IgnoreBackKey"); the two events exist
  // when set true (a popup script takes them over when it is made).
  types.Register<UIPopUpVisible>("UIPopUpVisible")
      .Custom("ViewOptions", engine::FieldKind::TextList,
              [](UIPopUpVisible& view, const nlohmann::ordered_json& v, const engine::FieldContext&) {
                // Built once, at the first use, and shared by every view after that. A new option
                // needs a row here before a template can name it.
                static const std::pair<std::string_view, UIPopUpVisible::ViewOption> flags[] = {
                    {"FullScreen", UIPopUpVisible::FullScreen},
                    {"NeverHide", UIPopUpVisible::NeverHide},
                    {"IgnoreBackKey", UIPopUpVisible::IgnoreBackKey}};
                // The list states the whole set: options the view had before are dropped, and an
                // empty list leaves none.
                view.ViewOptions = UIPopUpVisible::None;
                for (const auto& flag : v) {
                  const std::string name = flag.get<std::string>();
                  bool known = false;
                  // The comparison is exact, including case, so "fullscreen" counts as unknown.
                  // ["FullScreen", "IgnoreBackKey"] sets both flags, and naming one twice changes
                  // nothing because the flags are joined with a bitwise or.
                  for (const auto& [text, value] : flags)
                    if (text == name) {
                      view.ViewOptions |= value;
                      known = true;
                    }
                  // An unknown name costs only itself; the names after it are still applied.
                  if (!known)
                    GameUtils::Error("UIPopUpVisible: the unknown view option " + name + " is left out");
                }
              })
      .Custom("ShowCallback", engine::FieldKind::Bool,
              [](UIPopUpVisible& view, const nlohmann::ordered_json& v, const engine::FieldContext&) {
                // False leaves the member as it is and does not remove an event. True puts a fresh
                // event in place, dropping any earlier one with its subscribers, so it belongs
                // before PopUpScript::Awake, which subscribes the script's handler. That method
                // also creates a missing event, so a popup with a script works without this field.
                if (v.get<bool>()) view.ShowCallback = std::make_unique<engine::Event<>>();
              })
      .Custom("HideCallback", engine::FieldKind::Bool,
              [](UIPopUpVisible& view, const nlohmann::ordered_json& v, const engine::FieldContext&) {
                if (v.get<bool>()) view.HideCallback = std::make_unique<engine::Event<>>();
              });
  // Only the two texts are wired by reference. The close button is found by its object name,
  // "Button_Close", when the popup wakes, so it needs no field but must keep that name.
  types.Register<UI_PopUp_Simple_Close>("UI_PopUp_Simple_Close")
      .ComponentRef("_text_title", &UI_PopUp_Simple_Close::_text_title)
      .ComponentRef("_text_description", &UI_PopUp_Simple_Close::_text_description);
  // The two notices are filled by the same function and therefore take the same field names.
  FadingNoticeFields(types.Register<UI_Information>("UI_Information"));
  FadingNoticeFields(types.Register<UI_Level_Open_Info>("UI_Level_Open_Info"));
  LevelLockFields(types.Register<UI_Level_Lock>("UI_Level_Lock"));
  types.Register<UI_PopUp_CurrencyRequest>("UI_PopUp_CurrencyRequest")
      .ComponentRef("text", &UI_PopUp_CurrencyRequest::text);
  types.Register<UI_PopUp_CurrencyLack>("UI_PopUp_CurrencyLack")
      .ComponentRef("text", &UI_PopUp_CurrencyLack::text);
  types.Register<UI_Popup_CurrencyInfo>("UI_Popup_CurrencyInfo")
      .ComponentRef("Currency", &UI_Popup_CurrencyInfo::Currency);
  // Unlike the simple close popup, whose keys are passed to SetView, this one takes its title and
  // description keys from the template as text.
  types.Register<UI_PopUp_TemplateNotice>("UI_PopUp_TemplateNotice")
      .ComponentRef("_text_title", &UI_PopUp_TemplateNotice::_text_title)
      .ComponentRef("_text_description", &UI_PopUp_TemplateNotice::_text_description)
      .Text("titleKey", &UI_PopUp_TemplateNotice::titleKey)
      .Text("descriptionKey", &UI_PopUp_TemplateNotice::descriptionKey);
  types.Register<UITextKey>("UITextKey").Text("key", &UITextKey::key);
  // Only the tuning values are exposed. The timers, tweens and item list are state of a running
  // effect and have no place in a template. The members' initial values, such as a radius of 20,
  // are set in the class.
  types.Register<UI_PopUp_GetItemEffect>("UI_PopUp_GetItemEffect")
      .Float("dropSpreadRadius", &UI_PopUp_GetItemEffect::dropSpreadRadius)
      .Float("dropSpreadSecond", &UI_PopUp_GetItemEffect::dropSpreadSecond)
      .Float("dropSpawnSecond", &UI_PopUp_GetItemEffect::dropSpawnSecond)
      .Float("dropGetSpeed", &UI_PopUp_GetItemEffect::dropGetSpeed)
      .Float("dropGetSecond", &UI_PopUp_GetItemEffect::dropGetSecond);
  RegisterCommonItemDialogTypes();
  types.Register<GamePlayLoader>("GamePlayLoader")
      .Reference("canvas", &GamePlayLoader::canvas)
      .ComponentRef("sequentialProgressBar", &GamePlayLoader::sequentialProgressBar);
  // These groups register their own types, so a new popup of one of them belongs in its function
  // and not in this list.
  RegisterAccountPopupTypes();
  RegisterSystemNoticeTypes();
  RegisterGameOptionTypes();
  RegisterSelectServerTypes();
  RegisterProfilePopupTypes();
}

// Returns false when the table cannot be loaded; the error pointer is handed on to the loader as
// it is.
bool LoadBackKeyTable(const std::filesystem::path& contentDir, std::string* error) {
  std::optional<BackKeyManager::Table> table =
      BackKeyManager::LoadTable(contentDir / BackKeyManager::TableFile, error);
  // Leaving before the assignment keeps the default table as it was, so a failed load never leaves
  // it half replaced.
  if (!table) return false;
  // The whole table is replaced, not merged with the earlier one.
  BackKeyManager::DefaultTable() = std::move(*table);
  return true;
}

// The functions assigned here are only stored; they run when the core's template calls them with
// its root object. Component types and the back key table are not handled here and need their own
// calls.
void InstallUiFramework() {
  // Adds the manager to the root object and stores it on Core in one step, so other code reaches
  // it through Core.
  CoreTemplateManagers().gameDataManager = [](engine::GameObject& root, Core& core) {
    core.gameDataManager = root.AddComponent<GameDataManager>();
  };
  UIPopUpManager::Install();
  // The return type is written out because the hook deals in the OutGameScreensLink interface,
  // while AddComponent gives the concrete class.
  CoreTemplateManagers().outGameScreens = [](engine::GameObject& root) -> OutGameScreensLink* {
    return root.AddComponent<OutGameScreens>();
  };
  CoreTemplateManagers().uiFramework = [](engine::GameObject& root, Core& core) {
    // The effect manager comes from a template placed under the root, unlike the two managers
    // below, which are added to the root itself. If no object is made, Core's effect manager is
    // left untouched and the other two are still added.
    if (engine::GameObject* effects = engine::Instantiate(UIEffectManager::RootTemplate, root.transform()))
      core.uiEffectManager = effects->GetComponent<UIEffectManager>();
    core.backKeyManager = root.AddComponent<BackKeyManager>();
    // The session file's keeper: every request header and the boot login use it from now on.
    core.sessionManager = root.AddComponent<SessionManager>();
  };
  // Each of these calls registers the operations of its own popups. The simple close popup files
  // its operation under its popup name, so a popup with a new name needs a registration of its
  // own.
  UI_PopUp_Simple_Close::RegisterBackKeyOperations();
  RegisterGameOptionBackKeyOperations();
  RegisterProfileBackKeyOperations();
  UI_PopUp_Common_GetItems::RegisterBackKeyOperations();
}

}  // namespace halvane
