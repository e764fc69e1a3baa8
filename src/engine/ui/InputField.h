#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Graphic;
class TextMeshText;

// A one-line (or, with multiLine, many-line) text box. A tap focuses it; typed characters are
// added at the end while focused, each first offered to onValidateInput, which may change it or
// drop it (returning 0); characters past characterLimit (0: none) and control characters are
// dropped. Backspace removes the last character. Enter, or focus moving elsewhere, ends the edit:
// onEndEdit hears the text once per edit. onSubmit hears it only when Enter ends the edit of a
// one-line field (a chat line is sent on Enter, not when the player taps elsewhere).
// onValueChanged hears every change of the text.
// textComponent shows the text, placeholder shows while it is empty.
class InputField final : public Selectable, public IPointerClickHandler, public ITextInputHandler {
 public:
  using Validator = std::function<char32_t(const std::string& text, int32_t charIndex, char32_t added)>;
  int32_t characterLimit = 0;
  bool multiLine = false;
  Validator onValidateInput;
  Ref<TextMeshText> textComponent;
  Ref<Graphic> placeholder;
  Event<const std::string&> onValueChanged;
  Event<const std::string&> onEndEdit;
  Event<const std::string&> onSubmit;

  const std::string& text() const { return text_; }
  // Sets the text (cut to the limit) and tells onValueChanged of a change.
  void SetText(std::string_view text);
  void SetTextWithoutNotify(std::string_view text);
  bool isFocused() const { return focused_; }
  void ActivateInputField();
  void DeactivateInputField();
  // Characters, not bytes.
  int32_t length() const;

  void OnPointerClick(PointerEventData& data) override;
  void OnDeselect() override;
  void OnTextInput(std::string_view utf8) override;
  void OnKey(UiKey key) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Assign(std::string_view text, bool notify);
  void UpdateLabel();
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
