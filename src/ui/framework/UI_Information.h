#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/framework/FadingNotice.h"

namespace halvane {

// The toast: a short localised message over the screen that fades in, holds, fades out and
// closes itself without blocking anything. One script serves "UI_Information" and
// "UI_TopInformation" (at the top of the screen); neither pauses the game. There is no queue:
// each show replaces the text and restarts the timer. The popup a show closes depends on the
// operation only (Show closes "UI_Information" even when shown under the top name).
class UI_Information final : public FadingNotice {
 public:
  static constexpr std::string_view Name = "UI_Information";
  static constexpr std::string_view TopName = "UI_TopInformation";
  // Its own template's name, either of the two.
  std::string_view PopUpName() const override;

  void Show(std::string_view localizationKey, float maxAlpha);
  void Show(std::string_view localizationKey, float maxAlpha, std::function<void()> onComplete);
  void Show(std::string_view localizationKey, float maxAlpha, const std::vector<TextValue>& args);
  void Show_Top(std::string_view localizationKey, float maxAlpha);
  void Show_Top(std::string_view localizationKey, float maxAlpha, const std::vector<TextValue>& args);
  void ShowParams(std::string_view localizationKey, float maxAlpha,
                  const std::optional<std::vector<std::string>>& args);
  void Show_Duration(std::string_view localizationKey, float maxAlpha, float duration_Fade,
                     float duration_Show, std::function<void()> onComplete);

  void StartAlphaAnimation(float maxAlpha);
  void StartAlphaAnimation(float duration_Fade, float duration_Show, float maxAlpha);

 private:
  void Timed(std::string_view hideName, std::function<void()> onComplete = {});
};

// The feature-opened notice ("UI_Level_Open_Info"): the toast's look and timing, closing itself.
class UI_Level_Open_Info final : public FadingNotice {
 public:
  static constexpr std::string_view Name = "UI_Level_Open_Info";
  std::string_view PopUpName() const override { return Name; }

  void Show(std::string_view localizationKey, float maxAlpha);
  void Show(std::string_view localizationKey, float maxAlpha, std::function<void()> onComplete);
  void Show(std::string_view localizationKey, float maxAlpha, const std::vector<TextValue>& args);
  void ShowParams(std::string_view localizationKey, float maxAlpha,
                  const std::optional<std::vector<std::string>>& args);
  void Show_Duration(std::string_view localizationKey, float maxAlpha, float duration_Fade,
                     float duration_Show, std::function<void()> onComplete);

  void StartAlphaAnimation(float maxAlpha);
  void StartAlphaAnimation(float duration_Fade, float duration_Show, float maxAlpha);

 private:
  void Timed(std::function<void()> onComplete = {});
};

}  // namespace halvane
