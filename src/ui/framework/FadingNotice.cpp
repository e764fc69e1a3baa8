/*
 * Plays a notice's fade as a tween sequence and closes its popup with a separate timer; neither
 * one waits for the other. Each tween step passes a strength to ApplyStrength, which blends the
 * panel and text colours from it. Hiding or disabling the popup ends both and returns the colours
 * to rest, while a new show replaces whichever of the two is started again.
 */
#include "ui/framework/FadingNotice.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "hub/Core.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

Color32 Color32::Lerp(const Color32& from, const Color32& to, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const auto channel = [t](uint8_t a, uint8_t b) {
    // The bytes are widened to int before subtracting, so a falling channel works: 255 to 0 at 0.5
    // gives 127.5, stored as 127.
    return static_cast<uint8_t>(static_cast<float>(a) + static_cast<float>(b - a) * t);
  };
  return {channel(from.r, to.r), channel(from.g, to.g), channel(from.b, to.b), channel(from.a, to.a)};
}

void FadingNotice::HideCallback() {
  _disposable.Dispose();
  // The fade ends before the colours are reset, so no later step paints over the resting state.
  seq.Kill();
  ApplyTransparent();
}

void FadingNotice::OnDisable() {
  _disposable.Dispose();
  seq.Kill();
  ApplyTransparent();
}

void FadingNotice::OnDestroy() {
  _disposable.Dispose();
  seq.Kill();
}

void FadingNotice::ApplyStrength(float x) {
  const NoticeColours colours = Colours();
  if (engine::Image* bg = image_bg.Get()) bg->color = colours.Background(x);
  if (engine::TextMeshText* text = viewText.Get()) text->color = colours.Text(x);
}

void FadingNotice::StartFade(float fadeIn, float show, float fadeOut, float maxAlpha, Restart restart) {
  // Read before Kill, which ends the very sequence being asked about.
  const bool playing = seq.IsActive();
  seq.Kill();
  engine::Ref<FadingNotice> self(this);
  const auto blend = [self](float x) {
    // The tween holds a reference that is checked at each step, not a bare pointer, so a step
    // after the notice is gone does nothing.
    if (FadingNotice* notice = self.Get()) notice->ApplyStrength(x);
  };
  engine::Sequence fade;
  if (playing) {
    // Back at the peak at once: the new text holds its full time, then fades out.
    base::Color bg = color_bg_fadeout;
    base::Color text = color_text_fadeout.ToColor();
    if (restart == Restart::PeakAtAlpha) bg.a = text.a = maxAlpha;
    if (engine::Image* image = image_bg.Get()) image->color = bg;
    if (engine::TextMeshText* label = viewText.Get()) label->color = text;
  } else {
    // The peak is a strength, not a final alpha: with maxAlpha 0.8 the default panel, whose full
    // alpha is 0.75, reaches 0.6.
    fade.Append(engine::Tween::Float(0, maxAlpha, fadeIn, blend).SetEase(engine::Ease::Linear));
  }
  fade.AppendInterval(show);
  fade.Append(engine::Tween::Float(maxAlpha, 0, fadeOut, blend).SetEase(engine::Ease::Linear));
  fade.SetUpdate(true);
  fade.SetTarget(this);
  seq = fade;
}

void FadingNotice::StartHideTimer(double seconds, std::string hideName, std::function<void()> onComplete) {
  // A replaced timer is dropped whole, so its onComplete does not run.
  _disposable.Dispose();
  _disposable = engine::Timer(
      seconds,
      [hideName = std::move(hideName), onComplete = std::move(onComplete)] {
        if (Core* core = Core::Instance())
          if (UIPopUpManagerLink* popUps = core->uiPopUpManager.Get()) popUps->Hide(hideName);
        // Runs even when there was no popup manager to do the hiding.
        if (onComplete) onComplete();
      },
      engine::TimeKind::Unscaled);
  _disposable.AddTo(gameObject(), engine::EndOn::Disable);
}

void BindWithOnly(engine::TextMeshText* text, std::string_view key, TextArgs args) {
  // The text object keeps its arguments by number: a reused toast would otherwise fill a
  // placeholder this show leaves open with the value of an earlier one.
  if (UITextLocalize* localize = UITextLocalize::Of(text))
    if (platform::LocalizationParams* params = localize->textObject.GetParams()) params->Clear();
  UiText::I2Format(text, key, args);
}

void FadingNotice::BindText(std::string_view key, TextArgs args) { BindWithOnly(viewText.Get(), key, args); }

void FadingNotice::SetParamsText(std::string_view key, const std::optional<std::vector<std::string>>& args) {
  if (!args) {
    BindText(key, {});
    return;
  }
  std::string text = GameUtils::I2Format(key);
  for (size_t i = 0; i < args->size(); ++i) {
    // Placeholders count from zero: "{[0]} x{[1]}" with "Gem" and "5" becomes "Gem x5". The search
    // resumes after the inserted text, so an argument containing its own placeholder cannot loop
    // forever.
    const std::string placeholder = "{[" + std::to_string(i) + "]}";
    for (size_t at = text.find(placeholder); at != std::string::npos;
         at = text.find(placeholder, at + (*args)[i].size()))
      text.replace(at, placeholder.size(), (*args)[i]);
  }
  // A plain text in the language's font: a later language change does not bring the key back.
  UiText::SetLocalizeText(viewText.Get(), text);
}

}  // namespace halvane
