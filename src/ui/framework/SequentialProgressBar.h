#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Object.h"
#include "hub/HubLinks.h"

namespace engine {
class Slider;
class TextMeshText;
}  // namespace engine

namespace halvane {

// The stepped loading bar of the boot, the lobby's first start and the in-game loader: a slider,
// the percentage above it and a line below. A log build shows "step/max (percent%)" and the
// step's own name; a release build the percentage and a loading tip, never the same tip twice
// in a row (an empty line while the texts are not loaded yet).
class SequentialProgressBar final : public SequentialProgressBarLink {
 public:
  static constexpr int32_t TipCount = 10;
  static constexpr int32_t TipDraws = 100;
  static constexpr std::string_view TipKeyPrefix = "LoadingBar_Text_";

  engine::Ref<engine::TextMeshText> perText;
  engine::Ref<engine::TextMeshText> whatText;
  engine::Ref<engine::Slider> slider;
  int32_t whatLoadingNum = -1;  // the last tip shown

  void SetTotalCount(int32_t total) override { maxNum_ = total; }
  int32_t maxNum() const override { return maxNum_; }
  // Step currentNum (clamped to 0 .. maxNum) of maxNum; a maxNum below 1 divides as 1, so a bar
  // no one sized shows 0.00% instead of dividing by zero.
  void SetProgressText(int32_t currentNum, const std::string& whatLoading) override;
  // The line below, in the current language's font.
  void SetWhatLoadingText(const std::string& text);

  // For templates: the step count the bar starts with.
  int32_t maxNum_ = 100;

 private:
  void DrawTip();
};

}  // namespace halvane
