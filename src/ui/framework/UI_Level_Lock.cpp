/*
 * Applies a feature's unlock rule to the overlay on a button or panel. The rule is looked up when
 * first needed, then held, and its display type decides between switching a list of objects and
 * refusing a tap with a toast and a flash. A flash starts as a delayed message that sets the text,
 * activates the object and animates one strength value shared by background, padlock and text. The
 * pending message lasts until the overlay is destroyed, while the running flash ends as soon as it
 * is disabled.
 */
#include "ui/framework/UI_Level_Lock.h"

#include <string>
#include <utility>

#include "data/balance/MSPManager.h"
#include "engine/ui/Button.h"
#include "hub/Core.h"
#include "ui/framework/UITextLocalize.h"
#include "ui/framework/UI_Information.h"

namespace halvane {

namespace {
// Rows are keyed by the enum's name. A missing hub, missing balance data and a missing row all
// give null, and the callers treat them alike.
RecordPtr<MSP_SystemOpen> FindSystemOpenRule(SystemOpenKey key) {
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  if (!balance) return nullptr;
  const auto& rules = balance->Rows<MSP_SystemOpen>();
  const auto it = rules.find(EnumToString(key));
  return it != rules.end() ? it->second : nullptr;
}
}  // namespace

void UI_Level_Lock::Awake() {
  // A lock made with a button on its own object answers its taps.
  if (auto* button = gameObject()->GetComponent<engine::Button>())
    button->onClick.Subscribe([this] { OnClicked_Button(); });
}

void UI_Level_Lock::SetSystemOpen(SystemOpenKey key) {
  RecordPtr<MSP_SystemOpen> rule = FindSystemOpenRule(key);
  if (!rule) return;
  // Keeping the info object for an unchanged record keeps pointers from TryGetSystemOpen valid; a
  // different record destroys the old object.
  if (_systemOpen && _systemOpen->data == rule) return;
  _systemOpen = std::make_unique<SystemOpenInfo>(std::move(rule));
}

SystemOpenInfo* UI_Level_Lock::TryGetSystemOpen() {
  // The lookup is repeated on each call while nothing is held, so a lock enabled before its data
  // was there can still find its rule later.
  if (!_systemOpen) SetSystemOpen(_systemOpenKey);
  return _systemOpen.get();
}

void UI_Level_Lock::OnEnable() {
  ApplyStrength(0);
  CheckEnable();
}

void UI_Level_Lock::OnDisable() {
  // The flash is killed before the reset, so it cannot write a colour over the transparent state.
  seq.Kill();
  ApplyStrength(0);
}

void UI_Level_Lock::OnDestroy() {
  message_.Dispose();
  seq.Kill();
}

void UI_Level_Lock::CheckEnable() {
  // A rule not loaded yet is loaded first: only a feature without a rule is "coming soon".
  SystemOpenInfo* info = TryGetSystemOpen();
  if (!info) {
    ShowMsg(ComingSoonKey);
    return;
  }
  // Only UnVisible acts on enabling; a Tooltip lock stays quiet until it is tapped.
  if (info->data && info->data->DisplayType == static_cast<int32_t>(GameDefine::SystemDisplyType::UnVisible))
    SetObjects(info->CheckToOpen());
}

void UI_Level_Lock::TryCheckAndShowAction(bool showMsg) {
  SystemOpenInfo* info = TryGetSystemOpen();
  if (!info || !info->data) {
    if (showMsg) ShowMsg(ComingSoonKey);
    return;
  }
  const bool open = info->CheckToOpen();
  const auto display = static_cast<GameDefine::SystemDisplyType>(info->data->DisplayType);
  // The objects are updated whatever showMsg says; the flag only governs messages.
  if (display == GameDefine::SystemDisplyType::UnVisible) {
    SetObjects(open);
    return;
  }
  if (display == GameDefine::SystemDisplyType::Tooltip && !open && showMsg) {
    ShowCondition(*info->data);
    ShowMsg(NotAvailableKey);
  }
}

void UI_Level_Lock::ShowCondition(const MSP_SystemOpen& rule) {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  UI_Information* toast = popUps ? popUps->ShowAndGet<UI_Information>(UI_Information::Name, true) : nullptr;
  if (!toast) return;
  const std::vector<int32_t>& stage = base::Items(rule.StageLV);
  // The arguments fill the numbered places of the rule's description, so their order matters. A
  // StageLV of {3, 5} gives "3" and "5" for StageLevel. For the combined types, {3} with a HeroLV
  // of 20 gives "3", an empty string and "20", which keeps the hero level at index 2.
  std::vector<TextValue> args;
  switch (static_cast<GameDefine::SystemOpenCheckType>(rule.CheckType)) {
    case GameDefine::SystemOpenCheckType::HeroLevel:
      args.emplace_back(std::to_string(rule.HeroLV));
      break;
    case GameDefine::SystemOpenCheckType::StageLevel:
      // A short stage list is shown as far as it goes.
      for (size_t i = 0; i < stage.size() && i < 2; ++i) args.emplace_back(std::to_string(stage[i]));
      break;
    case GameDefine::SystemOpenCheckType::StageAndHeroLevel:
    case GameDefine::SystemOpenCheckType::StageOrHeroLevel:
      // Chapter, stage and level as {[0]}, {[1]}, {[2]}; a missing stage value shows empty.
      for (size_t i = 0; i < 2; ++i)
        args.emplace_back(i < stage.size() ? std::to_string(stage[i]) : std::string());
      args.emplace_back(std::to_string(rule.HeroLV));
      break;
    default:
      break;
  }
  // Every locked tap gets a timed toast: one without text and timer would stay on screen.
  toast->Show(rule.DescriptionText.str(), ConditionAlpha, args);
}

void UI_Level_Lock::ShowMsg(std::string_view localizeKey, std::vector<TextValue> args) {
  // A message still waiting is dropped, so of two calls within 0.1 s only the second one flashes.
  // The key is copied into the callback because the caller's view may be gone when the timer
  // fires.
  message_.Dispose();
  engine::Ref<UI_Level_Lock> self(this);
  message_ = engine::Timer(
      MessageDelay,
      [self, key = std::string(localizeKey), args = std::move(args)] {
        UI_Level_Lock* lock = self.Get();
        if (!lock) return;
        BindWithOnly(lock->levelText.Get(), key, TextArgs(args.data(), args.size()));
        // Activation has to come before the animation: OnEnable sets the strength to 0 and would
        // wipe out a flash already put at full strength.
        lock->gameObject()->SetActive(true);
        lock->StartAlphaAnimation();
      },
      engine::TimeKind::Unscaled);
  // The overlay's own message: it ends with the overlay.
  message_.AddTo(this, engine::EndOn::Destroy);
}

// Strength 0 gives the transparent colours and 1 the fadeout colours. At 0.5 the default
// background is black with alpha 0.35. Graphics the template leaves unset are skipped.
void UI_Level_Lock::ApplyStrength(float x) {
  if (engine::Image* bg = image_bg.Get())
    bg->color = base::Color::Lerp(color_bg_transparent, color_bg_fadeout, x);
  if (engine::Image* padlock = image_lock.Get())
    padlock->color = base::Color::Lerp(color_lock_transparent, color_lock_fadeout, x);
  if (engine::TextMeshText* text = levelText.Get())
    text->color = Color32::Lerp(color_text_transparent, color_text_fadeout, x).ToColor();
}

void UI_Level_Lock::StartAlphaAnimation() {
  // Has to be read before the kill, which ends the active state.
  const bool playing = seq.IsActive();
  seq.Kill();
  engine::Ref<UI_Level_Lock> self(this);
  const auto blend = [self](float x) {
    if (UI_Level_Lock* lock = self.Get()) lock->ApplyStrength(x);
  };
  engine::Sequence flash;
  if (playing) {
    // A second tap within a flash holds again from fully shown.
    ApplyStrength(1);
  } else {
    flash.Append(engine::Tween::Float(0, 1, duration_fadein, blend).SetEase(engine::Ease::Linear));
  }
  // With the default durations a fresh flash lasts 0.15 + 1 + 0.3 = 1.45 s, and one restarted
  // without the fade-in lasts 1.3 s.
  flash.AppendInterval(duration_show);
  flash.Append(engine::Tween::Float(1, 0, duration_fadeout, blend).SetEase(engine::Ease::Linear));
  // Runs on unscaled time like the message timer, so a paused time scale does not freeze the
  // flash.
  flash.SetUpdate(true);
  flash.SetTarget(this);
  seq = flash;
}

void UI_Level_Lock::SetObjects(bool open) {
  // Objects already in the wanted state are left alone, which makes repeated checks cheap.
  for (const engine::Ref<engine::GameObject>& object : _disbleObjects)
    if (engine::GameObject* target = object.Get(); target && target->activeSelf() != open)
      target->SetActive(open);
}

}  // namespace halvane
