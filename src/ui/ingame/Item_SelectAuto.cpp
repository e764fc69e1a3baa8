/*
 * Runs a choice badge's count-down: StartAuto shows and refreshes the seconds on unscaled time,
 * and at the end OnClicked sets the text to 0 and presses the button, taken from the parent when
 * none was set.
 */
#include "ui/ingame/Item_SelectAuto.h"

#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

void Item_SelectAuto::Awake() {
  // The badge sits on the card or node whose button it presses.
  if (!onClickButton && transform()->parent())
    onClickButton = transform()->parent()->gameObject()->GetComponent<engine::Button>();
  if (!Text_Timer)
    if (engine::GameObject* text = gameObject()->FindChild("Text_Timer"))
      Text_Timer = text->GetComponent<engine::TextMeshText>();
}

void Item_SelectAuto::ShowNumber(int32_t seconds) {
  UiText::I2Format(Text_Timer.Get(), "Item_SelectAuto_Description", {TextValue(seconds)});
}

void Item_SelectAuto::StartAuto(int32_t time) {
  // -1 keeps the last selectTime; another value is stored and becomes the default of later calls.
  if (time != -1) selectTime = time;
  if (Text_Timer) Text_Timer->gameObject()->SetActive(true);
  // Ends a count-down still running, so a restart can't leave two of them that each press the
  // button.
  ResetTimers();
  ShowNumber(selectTime);
  Timer_Auto = engine::CountDown(
      selectTime, [this](int32_t left) { ShowNumber(left); }, [this] { OnClicked(); },
      engine::TimeKind::Unscaled);
  Timer_Auto.AddTo(this, engine::EndOn::Disable);
}

void Item_SelectAuto::ResetTimers() {
  Timer_Auto.Dispose();
  Timer_Auto = engine::Subscription();
}

void Item_SelectAuto::OnClicked() {
  if (!onClickButton) {
    GameUtils::Error("Item_SelectAuto 버튼이 비어있음!");
    return;
  }
  ShowNumber(0);
  onClickButton->Press();
}

}  // namespace halvane
