/*
 * Keeps a UI text in step with a text object held by a localiser component on the same game
 * object. The two binding functions find or add that component, change its text object and sync at
 * once. LateUpdate repeats the sync, so later changes to the text object reach the screen as well.
 */
#include "ui/framework/UITextLocalize.h"

#include "engine/GameObject.h"
#include "platform/FontAsset.h"

namespace halvane {

UITextLocalize* UITextLocalize::Of(engine::TextMeshText* text) {
  if (!text || !text->gameObject()) return nullptr;
  // One object may carry several localisers, so the match is on the target. A new one starts from
  // the wording already shown, so syncing it before any change rewrites no text.
  for (UITextLocalize* localize : text->gameObject()->GetComponents<UITextLocalize>())
    if (localize->target.Get() == text) return localize;
  UITextLocalize* localize = text->gameObject()->AddComponent<UITextLocalize>();
  localize->target = text;
  localize->textObject.text = text->text();
  return localize;
}

void UITextLocalize::Sync() {
  engine::TextMeshText* text = target.Get();
  if (!text) return;
  if (text->text() != textObject.text) text->SetText(textObject.text);
  // The font last applied is remembered by pointer, so SetFont runs only on a change.
  if (textObject.font && textObject.font != shownFont_) {
    text->SetFont(textObject.font->Name());
    shownFont_ = textObject.font;
  }
}

namespace UiText {

void I2Format(engine::TextMeshText* text, std::string_view key, TextArgs args) {
  UITextLocalize* localize = UITextLocalize::Of(text);
  if (!localize) {
    GameUtils::I2Format(static_cast<platform::TextObject*>(nullptr), key, args);
    return;
  }
  GameUtils::I2Format(&localize->textObject, key, args);
  localize->Sync();
}

void SetLocalizeText(engine::TextMeshText* text, std::string_view str) {
  UITextLocalize* localize = UITextLocalize::Of(text);
  if (!localize) return;
  if (platform::Localize* bound = localize->textObject.GetLocalize()) {
    bound->SetTerm("");
    bound->SetDecoration("", "");
  }
  GameUtils::SetLocalizeText(&localize->textObject, str);
  localize->Sync();
}

}  // namespace UiText

}  // namespace halvane
