/*
 * Shows timed notices through two classes built on one fading base. Each show fills in the text,
 * starts a hide timer and then starts the fade. The timer runs for the sum of the fade's own three
 * phases, so the durations given to both have to stay equal. The name handed to the timer selects
 * the popup that closes, and the completion callback travels with it.
 */
#include "ui/framework/UI_Information.h"

#include <utility>

#include "engine/GameObject.h"

namespace halvane {

namespace {
TextArgs ToastArgs(const std::vector<TextValue>& args) { return TextArgs(args.data(), args.size()); }
}  // namespace

std::string_view UI_Information::PopUpName() const {
  // An object called "UI_TopInformation(Clone)" loses the suffix and matches TopName. A missing
  // object, or a name that is neither of the two, gives Name.
  std::string_view name = gameObject() ? std::string_view(gameObject()->name()) : Name;
  if (constexpr std::string_view clone = "(Clone)"; name.ends_with(clone)) name.remove_suffix(clone.size());
  return name == TopName ? TopName : Name;
}

void UI_Information::Timed(std::string_view hideName, std::function<void()> onComplete) {
  // Uses the same three fields as the default fade, so a change to one of them moves the closing
  // time with it. The first is widened so that the whole sum is made in double.
  StartHideTimer(static_cast<double>(duration_fadein) + duration_show + duration_fadeout,
                 std::string(hideName), std::move(onComplete));
}

void UI_Information::Show(std::string_view localizationKey, float maxAlpha) {
  BindText(localizationKey, {});
  Timed(Name);
  StartAlphaAnimation(maxAlpha);
}

void UI_Information::Show(std::string_view localizationKey, float maxAlpha,
                          std::function<void()> onComplete) {
  BindText(localizationKey, {});
  // The callback goes to the hide timer; the fade is not given one.
  Timed(Name, std::move(onComplete));
  StartAlphaAnimation(maxAlpha);
}

void UI_Information::Show(std::string_view localizationKey, float maxAlpha,
                          const std::vector<TextValue>& args) {
  BindText(localizationKey, ToastArgs(args));
  Timed(Name);
  StartAlphaAnimation(maxAlpha);
}

void UI_Information::Show_Top(std::string_view localizationKey, float maxAlpha) {
  BindText(localizationKey, {});
  // TopName is passed whichever template this instance came from, so the caller has to show the
  // top popup for this to close it.
  Timed(TopName);
  StartAlphaAnimation(maxAlpha);
}

void UI_Information::Show_Top(std::string_view localizationKey, float maxAlpha,
                              const std::vector<TextValue>& args) {
  BindText(localizationKey, ToastArgs(args));
  Timed(TopName);
  StartAlphaAnimation(maxAlpha);
}

void UI_Information::ShowParams(std::string_view localizationKey, float maxAlpha,
                                const std::optional<std::vector<std::string>>& args) {
  // The optional list is handed on as it is, so SetParamsText can still tell an absent list from
  // an empty one.
  SetParamsText(localizationKey, args);
  Timed(Name);
  StartAlphaAnimation(maxAlpha);
}

void UI_Information::Show_Duration(std::string_view localizationKey, float maxAlpha, float duration_Fade,
                                   float duration_Show, std::function<void()> onComplete) {
  BindText(localizationKey, {});
  // The fade time counts twice, once in and once out: a fade of 0.25 with a hold of 1 gives a
  // timer of 1.5. The template's own durations play no part here.
  StartHideTimer(static_cast<double>(duration_Fade) + duration_Show + duration_Fade, std::string(Name),
                 std::move(onComplete));
  StartAlphaAnimation(duration_Fade, duration_Show, maxAlpha);
}

void UI_Information::StartAlphaAnimation(float maxAlpha) {
  // Only this fade restarts with PeakAtAlpha; the overload with given durations restarts with
  // FullyShown.
  StartFade(duration_fadein, duration_show, duration_fadeout, maxAlpha, Restart::PeakAtAlpha);
}

void UI_Information::StartAlphaAnimation(float duration_Fade, float duration_Show, float maxAlpha) {
  StartFade(duration_Fade, duration_Show, duration_Fade, maxAlpha, Restart::FullyShown);
}

void UI_Level_Open_Info::Timed(std::function<void()> onComplete) {
  // This notice has a single name, so none is passed in. The sum has to match the default fade
  // below, which uses the same three fields.
  StartHideTimer(static_cast<double>(duration_fadein) + duration_show + duration_fadeout, std::string(Name),
                 std::move(onComplete));
}

void UI_Level_Open_Info::Show(std::string_view localizationKey, float maxAlpha) {
  BindText(localizationKey, {});
  Timed();
  StartAlphaAnimation(maxAlpha);
}

void UI_Level_Open_Info::Show(std::string_view localizationKey, float maxAlpha,
                              std::function<void()> onComplete) {
  BindText(localizationKey, {});
  Timed(std::move(onComplete));
  StartAlphaAnimation(maxAlpha);
}

void UI_Level_Open_Info::Show(std::string_view localizationKey, float maxAlpha,
                              const std::vector<TextValue>& args) {
  BindText(localizationKey, ToastArgs(args));
  Timed();
  StartAlphaAnimation(maxAlpha);
}

void UI_Level_Open_Info::ShowParams(std::string_view localizationKey, float maxAlpha,
                                    const std::optional<std::vector<std::string>>& args) {
  SetParamsText(localizationKey, args);
  Timed();
  StartAlphaAnimation(maxAlpha);
}

void UI_Level_Open_Info::Show_Duration(std::string_view localizationKey, float maxAlpha, float duration_Fade,
                                       float duration_Show, std::function<void()> onComplete) {
  BindText(localizationKey, {});
  // As in the toast, the given fade time serves both ends, and the timer and the fade below
  // receive the same values.
  StartHideTimer(static_cast<double>(duration_Fade) + duration_Show + duration_Fade, std::string(Name),
                 std::move(onComplete));
  StartAlphaAnimation(duration_Fade, duration_Show, maxAlpha);
}

void UI_Level_Open_Info::StartAlphaAnimation(float maxAlpha) {
  // Unlike the toast's default fade, this one restarts with FullyShown, just as its overload with
  // given durations does.
  StartFade(duration_fadein, duration_show, duration_fadeout, maxAlpha, Restart::FullyShown);
}

void UI_Level_Open_Info::StartAlphaAnimation(float duration_Fade, float duration_Show, float maxAlpha) {
  StartFade(duration_Fade, duration_Show, duration_Fade, maxAlpha, Restart::FullyShown);
}

}  // namespace halvane
