#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Color.h"
#include "core/GameUtilsText.h"
#include "engine/Subscription.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextMeshText.h"
#include "ui/framework/UI_PopUp_Request.h"

namespace halvane {

// A colour with byte channels, as texts keep theirs.
struct Color32 {
  uint8_t r = 0, g = 0, b = 0, a = 0;

  // Channel by channel, the factor clamped to 0..1, each channel cut to a whole byte.
  static Color32 Lerp(const Color32& from, const Color32& to, float t);
  base::Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }
  bool operator==(const Color32&) const = default;
};

// The panel colour and the text colour between their resting and fully shown values at a
// strength x (0 rests, 1 is fully shown).
struct NoticeColours {
  base::Color bgTransparent, bgFadeout;
  Color32 textTransparent, textFadeout;

  base::Color Background(float x) const { return base::Color::Lerp(bgTransparent, bgFadeout, x); }
  base::Color Text(float x) const { return Color32::Lerp(textTransparent, textFadeout, x).ToColor(); }
};

// A self-closing notice popup: a text over a panel that fades in, holds and fades out on real
// time (a paused game does not stop it), and a hide timer that closes the popup when it is over.
// A new show while one is still playing restarts at the peak, without a second fade-in.
class FadingNotice : public PopUpScript {
 public:
  // How a restart (a show while the fade still plays) sets the colours before its hold.
  enum class Restart {
    PeakAtAlpha,  // the fully shown red, green and blue with the peak as alpha
    FullyShown,   // the fully shown colours as they are
  };

  void ShowCallback() override { ApplyTransparent(); }
  // Ends the timer and the fade where they are: a hide from elsewhere never runs onComplete.
  void HideCallback() override;
  // Any other way of closing (the popup manager hiding everything) also ends both.
  void OnDisable() override;
  void OnDestroy() override;

  void ApplyStrength(float x);
  void ApplyTransparent() { ApplyStrength(0); }
  // The fade: in over fadeIn to maxAlpha, hold, out over fadeOut; a restart skips the fade-in.
  void StartFade(float fadeIn, float show, float fadeOut, float maxAlpha, Restart restart);
  // Closes the popup hideName after seconds of real time, then runs onComplete; a new call
  // replaces the pending one, and disabling the popup ends it.
  void StartHideTimer(double seconds, std::string hideName, std::function<void()> onComplete);
  // The text bound to the key with the arguments.
  void BindText(std::string_view key, TextArgs args);
  // Without a list, the key bound as it is; with one, the key's translation in the language's
  // font, each "{[i]}" replaced by the i-th text (higher placeholders stay, extra texts are
  // ignored).
  void SetParamsText(std::string_view key, const std::optional<std::vector<std::string>>& args);
  // The fade is on screen.
  bool IsFading() const { return seq.IsActive(); }

  engine::Ref<engine::TextMeshText> viewText;
  engine::Ref<engine::Image> image_bg;
  base::Color color_bg_transparent = base::Color::clear();
  base::Color color_bg_fadeout = {0, 0, 0, 0.75f};
  Color32 color_text_transparent = {255, 255, 255, 0};
  Color32 color_text_fadeout = {255, 255, 255, 255};
  float duration_fadein = 0.2f;
  float duration_show = 1.5f;
  float duration_fadeout = 0.3f;

  engine::Tween seq;
  engine::Subscription _disposable;

 private:
  NoticeColours Colours() const {
    return {color_bg_transparent, color_bg_fadeout, color_text_transparent, color_text_fadeout};
  }
};

// Binds the text to the key with these arguments only, none kept from an earlier binding.
void BindWithOnly(engine::TextMeshText* text, std::string_view key, TextArgs args);

}  // namespace halvane
