/*
 * A popup script takes over the show and hide events of the view on its own object when it wakes,
 * and from then on closes by name: the default handlers end in HideSelf, which asks the popup
 * manager held by Core to hide PopUpName(). The simple close popup adds a button and an optional
 * action on top of this.
 */
#include "ui/framework/UI_PopUp_Request.h"

#include <stdexcept>

#include "common/GameUtilsLog.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// Null before a Core exists or while it has no popup manager; both callers test for it, so showing
// and hiding then do nothing.
UIPopUpManagerLink* ScriptPopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

std::string ReplaceEvery(std::string text, std::string_view what, std::string_view with) {
  // The search goes on behind the inserted text, so a value that itself contains the placeholder
  // cannot loop forever. The placeholder must not be empty, as an empty one matches everywhere.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

}  // namespace

void PopUpScript::Awake() {
  if (UIPopUpVisible* view = gameObject()->GetComponent<UIPopUpVisible>()) {
    if (!view->ShowCallback) view->ShowCallback = std::make_unique<engine::Event<>>();
    if (!view->HideCallback) view->HideCallback = std::make_unique<engine::Event<>>();
    // Clearing first leaves this script's handler as the only subscriber.
    view->ShowCallback->Clear();
    view->ShowCallback->Subscribe([this] { ShowCallback(); });
    view->HideCallback->Clear();
    view->HideCallback->Subscribe([this] { HideCallback(); });
  }
  core = Core::Instance();
  // The default closes hide the class's name: a template of another name would never close.
  std::string_view objectName = gameObject()->name();
  // An instance named "UI_PopUp_Simple_Close(Clone)" is compared as "UI_PopUp_Simple_Close".
  if (constexpr std::string_view clone = "(Clone)"; objectName.ends_with(clone))
    objectName.remove_suffix(clone.size());
  if (objectName != PopUpName())
    GameUtils::Error("the popup " + std::string(objectName) + " runs the script of " +
                     std::string(PopUpName()) + ": its default closes hide " + std::string(PopUpName()));
}

void PopUpScript::HideSelf() {
  if (UIPopUpManagerLink* popUps = ScriptPopUps()) popUps->Hide(PopUpName());
}

engine::GameObject* UI_PopUp_Request::ShowPopup(std::string_view name) {
  UIPopUpManagerLink* popUps = ScriptPopUps();
  return popUps ? popUps->ShowObject(name, true) : nullptr;
}

void UI_PopUp_Notice::SetView_LocalizeKey(std::string_view key, TextArgs args) {
  UiText::I2Format(Text_Description.Get(), key, args);
}

std::string UI_PopUp_Notice::SetText_Replace(std::string_view text, std::optional<std::string_view> first,
                                             std::optional<std::string_view> second) {
  std::string result = ReplaceEvery(std::string(text), "{0}", first.value_or(""));
  // This pass also sees the inserted first value: "{0}" with the values "{1}" and "x" ends as "x".
  if (second) result = ReplaceEvery(std::move(result), "{1}", *second);
  return result;
}

void UI_PopUp_Simple_Close::Awake() {
  UI_PopUp_Request::Awake();
  if (engine::GameObject* close = gameObject()->FindChild("Button_Close"))
    if (auto* button = close->GetComponent<engine::Button>())
      button->onClick.Subscribe([this] { OnClickedButton_CloseAction(); });
}

void UI_PopUp_Simple_Close::SetView(std::string_view titleKey, std::string_view descriptionKey) {
  // An action left from an earlier showing must not run, so SetCloseAction has to come after
  // SetView.
  _closeAction = nullptr;
  UiText::I2Format(_text_title.Get(), titleKey);
  UiText::I2Format(_text_description.Get(), descriptionKey);
}

void UI_PopUp_Simple_Close::OnClickedButton_CloseAction() {
  // Hiding comes first, or a popup reopened by the action would be hidden at once.
  Hide();
  if (_closeAction) {
    // A copy: the action may open this popup again and store another.
    const std::function<void()> action = _closeAction;
    action();
  }
}

void UI_PopUp_Simple_Close::RegisterBackKeyOperations() {
  BackKeyManager::RegisterOperation(std::string(Name), "OnCloseButtonClicked", [](engine::GameObject& popup) {
    auto* script = popup.GetComponent<UI_PopUp_Simple_Close>();
    if (!script) throw std::runtime_error("UI_PopUp_Simple_Close has no script");
    script->OnCloseButtonClicked();
  });
}

}  // namespace halvane
