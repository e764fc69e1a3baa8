/*
 * Edits a text stored as UTF-8 but counted and cut in code points. Typing, Backspace and the
 * setters all end in Assign, which applies the limit, stores the text, refreshes the label and
 * then notifies. Enter, deselection and disabling all close an edit through DeactivateInputField,
 * the one place that raises onEndEdit.
 */
#include "engine/ui/InputField.h"

#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/TextMeshText.h"

namespace engine {

int32_t InputField::length() const { return static_cast<int32_t>(Utf8ToUtf32(text_).size()); }

void InputField::Assign(std::string_view text, bool notify) {
  std::u32string chars = Utf8ToUtf32(text);
  if (characterLimit > 0 && chars.size() > static_cast<size_t>(characterLimit)) chars.resize(characterLimit);
  std::string next = Utf32ToUtf8(chars);
  // Unchanged text stops here, so a listener that sets the same text again does not start another
  // round of notifications.
  if (next == text_) return;
  text_ = std::move(next);
  UpdateLabel();
  if (notify) onValueChanged.Invoke(text_);
}

void InputField::SetText(std::string_view text) { Assign(text, true); }
void InputField::SetTextWithoutNotify(std::string_view text) { Assign(text, false); }

void InputField::UpdateLabel() {
  if (TextMeshText* label = textComponent.Get()) label->SetText(text_);
  if (Graphic* hint = placeholder.Get()) hint->SetEnabled(text_.empty());
}

void InputField::ActivateInputField() {
  if (!isActiveAndEnabled() || !IsInteractable() || focused_) return;
  // Set before the selection changes, so a call back into this method from there returns at the
  // guard.
  focused_ = true;
  if (EventSystem* system = EventSystem::current();
      system && system->currentSelectedGameObject() != gameObject()) {
    system->SetSelectedGameObject(gameObject());
  }
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run: one that deactivates the field again causes no second
  // onEndEdit.
  focused_ = false;
  onEndEdit.Invoke(text_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnDeselect() {
  Selectable::OnDeselect();
  DeactivateInputField();
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!focused_ || !IsInteractable()) return;
  std::u32string chars = Utf8ToUtf32(text_);
  bool changed = false;
  for (char32_t c : Utf8ToUtf32(utf8)) {
    if (c == U'\n' || c == U'\r') {
      if (!multiLine) {
        DeactivateInputField();
        break;
      }
      c = U'\n';
    } else if (c < 0x20 || c == 0x7F) {
      continue;
    }
    // Skips the character instead of leaving the loop, so a line break later in the same input
    // still ends a one-line edit at the limit.
    if (characterLimit > 0 && chars.size() >= static_cast<size_t>(characterLimit)) continue;
    if (onValidateInput) {
      // The validator sees the characters accepted so far from this input too. With "ab" stored
      // and "cd" typed, d is offered with "abc" and index 3 if c was accepted unchanged.
      c = onValidateInput(Utf32ToUtf8(chars), static_cast<int32_t>(chars.size()), c);
      if (c == 0) continue;
    }
    chars.push_back(c);
    changed = true;
  }
  if (changed) Assign(Utf32ToUtf8(chars), true);
}

void InputField::OnKey(UiKey key) {
  if (!focused_) return;
  switch (key) {
    case UiKey::Enter:
      if (multiLine) {
        OnTextInput("\n");
      } else {
        // The edit ends first, so a listener that clears the field starts the next one clean.
        const std::string submitted = text_;
        DeactivateInputField();
        // Sends the copy taken before the edit ended, even if an onEndEdit listener has changed
        // the text since.
        onSubmit.Invoke(submitted);
      }
      break;
    case UiKey::Backspace: {
      if (!IsInteractable()) return;
      std::u32string chars = Utf8ToUtf32(text_);
      if (chars.empty()) return;
      // Removes one code point, so a letter followed by a combining mark loses only the mark.
      chars.pop_back();
      Assign(Utf32ToUtf8(chars), true);
      break;
    }
  }
}

void InputField::OnEnable() {
  Selectable::OnEnable();
  UpdateLabel();
}

void InputField::OnDisable() {
  DeactivateInputField();
  Selectable::OnDisable();
}

}  // namespace engine
