/*
 * Binds the text on the same object to a localisation key at wake-up; a missing text is logged,
 * and an empty key leaves the text alone.
 */
#include "ui/framework/UITextKey.h"

#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

void UITextKey::Awake() {
  auto* text = gameObject()->GetComponent<engine::TextMeshText>();
  if (!text) {
    GameUtils::Error("UITextKey " + key + " on " + gameObject()->name() + " has no text to bind");
    return;
  }
  if (!key.empty()) UiText::I2Format(text, key);
}

}  // namespace halvane
