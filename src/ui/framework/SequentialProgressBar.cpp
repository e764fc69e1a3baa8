/*
 * Turns a step number into a slider position, a percentage and a line of text. SetProgressText
 * drives the rest: it clamps the step, moves the slider, draws a tip and passes the line to
 * SetWhatLoadingText. Each widget is checked before use, so a bar may lack some.
 */
#include "ui/framework/SequentialProgressBar.h"

#include <algorithm>

#include "base/Format.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "common/GameUtilsRandom.h"
#include "core/GameUtilsText.h"
#include "core/LocalizationDataManager.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextMeshText.h"
#include "hub/Core.h"
#include "platform/FontAsset.h"

namespace halvane {

void SequentialProgressBar::DrawTip() {
  // The bound keeps a run of repeats from looping forever; if every draw repeats, the old tip
  // stays.
  for (int32_t draw = 0; draw < TipDraws; ++draw) {
    const int32_t tip = GameUtils::ViewRandom().Range(0, TipCount);
    if (tip != whatLoadingNum) {
      whatLoadingNum = tip;
      return;
    }
  }
}

void SequentialProgressBar::SetProgressText(int32_t currentNum, const std::string& whatLoading) {
  // std::clamp needs its upper bound not below the lower, hence the inner max for a negative
  // maxNum_.
  currentNum = std::clamp(currentNum, 0, std::max(maxNum_, 0));
  // With maxNum_ 8, step 2 gives 0.25, shown as 25.00%.
  const float ratio =
      std::clamp(static_cast<float>(currentNum) / static_cast<float>(std::max(maxNum_, 1)), 0.0f, 1.0f);
  if (engine::Slider* bar = slider.Get()) bar->SetValue(ratio);
  DrawTip();

  std::string line = whatLoading;
  std::string percent;
  if (AppSwitch::IsLog()) {
    percent = base::Format("{0}/{1} ({2:0.00}%)", currentNum, maxNum_, ratio * 100);
  } else {
    // The boot's first steps come before the texts are loaded: the line stays empty until the
    // tip has its translation, rather than show the missing key to the player.
    const std::string tip = std::string(TipKeyPrefix) + std::to_string(whatLoadingNum);
    line = GameUtils::CheckI2Key(tip) ? GameUtils::I2Format(tip) : std::string();
    percent = base::Format("{0:0.00}%", ratio * 100);
  }
  if (engine::TextMeshText* text = perText.Get()) text->SetText(percent);
  GameUtils::Log(base::Format("{0} / {1}", currentNum, line));
  SetWhatLoadingText(line);
}

void SequentialProgressBar::SetWhatLoadingText(const std::string& text) {
  engine::TextMeshText* below = whatText.Get();
  if (!below) return;
  // Set before the font lookup, so the text still appears when there is no core or localization
  // manager yet.
  below->SetText(text);
  const Core* core = Core::Instance();
  if (!core || !core->localizationDataManager) return;
  if (const platform::FontAsset* font = core->localizationDataManager->GetCurrentFont())
    below->SetFont(font->Name());
}

}  // namespace halvane
