#pragma once

#include <string>
#include <string_view>

#include "core/GameUtilsText.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/TextMeshText.h"
#include "platform/Localization.h"

namespace halvane {

// The localiser of one UI text: the text follows its key (and the game font) through every
// change of language, as the text objects of the localisation service do.
class UITextLocalize final : public engine::Component {
 public:
  // The text's localiser, added on first use; none for a null text.
  static UITextLocalize* Of(engine::TextMeshText* text);

  void LateUpdate() override { Sync(); }
  // Puts the localised text (and font) on the UI text when it changed.
  void Sync();

  platform::TextObject textObject;
  engine::Ref<engine::TextMeshText> target;

 private:
  const platform::FontAsset* shownFont_ = nullptr;
};

namespace UiText {
// Binds the UI text to the key with the arguments (GameUtils::I2Format on its localiser).
void I2Format(engine::TextMeshText* text, std::string_view key, TextArgs args = {});
inline void I2Format(engine::TextMeshText* text, std::string_view key,
                     std::initializer_list<TextValue> args) {
  I2Format(text, key, TextArgs(args.begin(), args.size()));
}
// A plain text in the language's font; an earlier key binding no longer comes back.
void SetLocalizeText(engine::TextMeshText* text, std::string_view str);
}  // namespace UiText

}  // namespace halvane
