#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/GameUtilsText.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/ui/TextMeshText.h"

namespace halvane {

class Core;

// What the two popup bases share: each popup class states the popup name it closes (its
// template's name, the class's own); when the popup object is made, the view's show and hide
// events are taken over by the class's handlers.
class PopUpScript : public engine::Component {
 public:
  // The popup this class closes: the name of its template.
  virtual std::string_view PopUpName() const = 0;

  void Awake() override;
  virtual void ShowCallback() {}
  virtual void HideCallback() { HideSelf(); }
  virtual void OnCloseButtonClicked() { HideSelf(); }
  // Asks the popup manager to hide the popup of the class's name.
  void HideSelf();

  engine::Ref<Core> core;
};

// A popup that asks for a decision or shows a result.
class UI_PopUp_Request : public PopUpScript {
 public:
  virtual void OnConfirmButtonClicked() {}
  virtual void Hide() { HideSelf(); }
  // Opens another popup by name.
  engine::GameObject* ShowPopup(std::string_view name);
};

// A popup that tells something and is dismissed.
class UI_PopUp_Notice : public PopUpScript {
 public:
  // Binds the description to the key with the arguments.
  void SetView_LocalizeKey(std::string_view key, TextArgs args = {});
  void SetView_LocalizeKey(std::string_view key, std::initializer_list<TextValue> args) {
    SetView_LocalizeKey(key, TextArgs(args.begin(), args.size()));
  }
  // Every "{0}" replaced by the first value (removed when it is none), then, only when a second
  // value is given, every "{1}" by it.
  static std::string SetText_Replace(std::string_view text, std::optional<std::string_view> first,
                                     std::optional<std::string_view> second);

  engine::Ref<engine::TextMeshText> Text_Description;
};

// The ready-made request popup with a title and a description, closed by its button.
class UI_PopUp_Simple_Close final : public UI_PopUp_Request {
 public:
  static constexpr std::string_view Name = "UI_PopUp_Simple_Close";
  std::string_view PopUpName() const override { return Name; }

  void Awake() override;
  // Drops the close action, then binds both texts to their keys.
  void SetView(std::string_view titleKey, std::string_view descriptionKey);
  void SetCloseAction(std::function<void()> action) { _closeAction = std::move(action); }
  // The close button: hides the popup, then runs the close action (the back key does not).
  void OnClickedButton_CloseAction();

  // The back key's operations of this popup.
  static void RegisterBackKeyOperations();

  engine::Ref<engine::TextMeshText> _text_title;
  engine::Ref<engine::TextMeshText> _text_description;
  std::function<void()> _closeAction;
};

}  // namespace halvane
