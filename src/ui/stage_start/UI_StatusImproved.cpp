#include "ui/stage_start/UI_StatusImproved.h"

#include <exception>
#include <utility>

#include "core/GameUtilsLog.h"
#include "core/hub/Core.h"
#include "engine/GameObject.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

base::Color Blend(const base::Color& a, const base::Color& b, float v) {
  return {a.r + (b.r - a.r) * v, a.g + (b.g - a.g) * v, a.b + (b.b - a.b) * v, a.a + (b.a - a.a) * v};
}

}  // namespace

// ---- one line ----

void UI_StatusImproved_Item::SetColors(base::Color defaultBg, base::Color fadeOutBg, base::Color defaultText,
                                       base::Color fadeOutText) {
  _defaultBgColor = defaultBg;
  _fadeOutBgColor = fadeOutBg;
  _defaultTextColor = defaultText;
  _fadeOutTextColor = fadeOutText;
}

void UI_StatusImproved_Item::Dispose() {
  if (fadeoutTweener) fadeoutTweener.Kill();
  fadeoutTweener = {};
  fadeoutTimer.Dispose();
  fadeoutTimer = {};
}

void UI_StatusImproved_Item::SetContent(const std::string& content, float timeUntilFadeOut,
                                        float fadeOutDuration) {
  // The view taken over goes to the bottom of the ring, shown afresh.
  gameObject()->SetActive(false);
  gameObject()->SetActive(true);
  transform()->SetAsLastSibling();
  if (engine::TextMeshText* label = text.Get()) UiText::SetLocalizeText(label, content);
  Dispose();
  if (engine::Image* bg = image_bg.Get()) bg->color = _defaultBgColor;
  if (engine::TextMeshText* label = text.Get()) label->color = _defaultTextColor;
  engine::Ref<UI_StatusImproved_Item> self(this);
  fadeoutTimer = engine::Timer(
      timeUntilFadeOut,
      [self, fadeOutDuration] {
        UI_StatusImproved_Item* line = self.Get();
        if (!line) return;
        line->fadeoutTweener =
            engine::Tween::Float(0, 1, fadeOutDuration,
                                 [self](float v) {
                                   UI_StatusImproved_Item* l = self.Get();
                                   if (!l) return;
                                   if (engine::Image* bg = l->image_bg.Get())
                                     bg->color = Blend(l->_defaultBgColor, l->_fadeOutBgColor, v);
                                   if (engine::TextMeshText* label = l->text.Get())
                                     label->color = Blend(l->_defaultTextColor, l->_fadeOutTextColor, v);
                                 })
                .SetUpdate(true)
                .SetTarget(line)
                .OnComplete([self] {
                  if (UI_StatusImproved_Item* l = self.Get()) l->gameObject()->SetActive(false);
                });
      },
      engine::TimeKind::Unscaled);
}

// ---- the popup ----

std::vector<UI_StatusImproved_Item*> UI_StatusImproved::Lines() const {
  std::vector<UI_StatusImproved_Item*> lines;
  engine::Transform* parent = container.Get();
  if (!parent) return lines;
  for (int32_t i = 0; i < parent->childCount(); ++i)
    if (auto* line = parent->GetChild(i)->GetComponent<UI_StatusImproved_Item>()) lines.push_back(line);
  return lines;
}

void UI_StatusImproved::Awake() {
  PopUpScript::Awake();
  PrepareLines();
}

void UI_StatusImproved::PrepareLines() {
  for (UI_StatusImproved_Item* line : Lines()) {
    line->gameObject()->SetActive(false);
    line->SetColors(defaultBgColor, fadeOutBgColor, defaultTextColor, fadeOutTextColor);
  }
}

void UI_StatusImproved::OnDisable() {
  // Hidden: the routine stops with the popup; the queue keeps its lines.
  if (routine_) routine_->Cancel();
  routine_.reset();
  for (UI_StatusImproved_Item* line : Lines()) {
    line->Dispose();
    line->gameObject()->SetActive(false);
  }
}

void UI_StatusImproved::Test_SetColors() {
  for (UI_StatusImproved_Item* line : Lines())
    line->SetColors(defaultBgColor, fadeOutBgColor, defaultTextColor, fadeOutTextColor);
}

void UI_StatusImproved::AddItem(const std::vector<std::string>& contents) {
  for (const std::string& line : contents) itemQueue.push_back(line);
  ShowItems();
}

void UI_StatusImproved::ShowItems() {
  if (routine_) routine_->Cancel();
  routine_.emplace();
  ShowRoutine(routine_->Token()).Forget();
}

void UI_StatusImproved::ShowItem(const std::string& line) {
  const std::vector<UI_StatusImproved_Item*> lines = Lines();
  if (lines.empty()) return;
  lines.front()->SetContent(line, timeUntilFadeOut, fadeOutDuration);
}

engine::Task<void> UI_StatusImproved::ShowRoutine(engine::CancellationToken token) {
  engine::Ref<UI_StatusImproved> self(this);
  try {
    while (self) {
      if (!self->itemQueue.empty()) {
        const std::string line = std::move(self->itemQueue.front());
        self->itemQueue.pop_front();
        self->ShowItem(line);
        co_await engine::Delay(self->deltaTimeForAddItem, engine::TimeKind::Unscaled, token);
        continue;
      }
      co_await engine::Delay(self->timeUntilFadeOut + self->fadeOutDuration, engine::TimeKind::Unscaled, token);
      if (self && !token.IsCancellationRequested()) self->HideSelf();
      co_return;
    }
  } catch (const engine::OperationCanceledException&) {
    // A newer routine took over, or the popup was hidden.
  }
}

void UI_StatusImproved::ShowStatusChanges(const StatusValueLists& before, const StatusValueLists& after) {
  Core* core = Core::Instance();
  UIPopUpManagerLink* popUps = core ? core->uiPopUpManager.Get() : nullptr;
  auto* popup = popUps ? popUps->ShowAndGet<UI_StatusImproved>(Name, true) : nullptr;
  if (!popup) {
    GameUtils::Error("UI_StatusImproved / the popup is not there");
    return;
  }
  std::vector<std::string> lines;
  try {
    lines = GetAllLocalizedStatus_Compare(before, after);
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("UI_StatusImproved / ") + e.what());
  }
  popup->AddItem(lines);
}

}  // namespace halvane
