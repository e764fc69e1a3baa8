/*
 * Shows short stat-change lines in a popup that recycles a fixed set of line views, and fills a
 * scrolling list of stat rows. ShowStatusChanges compares two stat snapshots and passes the text
 * to AddItem, which queues it and restarts ShowRoutine. That coroutine feeds the queue one line at
 * a time to ShowItem, where the view at the front of the container is refilled and runs its own
 * timed fade. The scrolling list is separate: SetStatus builds the rows, then ReloadScroller loads
 * them twice, so that heights measured in the first load are used by the second.
 */
#include "ui/stage_start/UI_StatusImproved.h"

#include <cstdio>
#include <exception>
#include <utility>

#include "common/GameUtilsLog.h"
#include "core/GameUtils.h"
#include "data/balance/MSPManager.h"
#include "data/balance/StatusSchemas.h"
#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

// Linear per channel, with v running from 0 (a) to 1 (b). With the popup's default background,
// alpha goes from 0.85 to 0, so v = 0.5 gives 0.425.
base::Color Blend(const base::Color& a, const base::Color& b, float v) {
  return {a.r + (b.r - a.r) * v, a.g + (b.g - a.g) * v, a.b + (b.b - a.b) * v, a.a + (b.a - a.a) * v};
}

}  // namespace

// ---- one line ----

void UI_StatusImproved_Item::SetColors(base::Color defaultBg, base::Color fadeOutBg, base::Color defaultText,
                                       base::Color fadeOutText) {
  // Nothing is repainted here. The default colours show at the next SetContent, while a fade
  // already running reads the stored colours at each step and so picks up a change midway.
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
  // The earlier fade must be stopped before the colours are reset, or its next step would tint the
  // new line and its completion would hide it.
  Dispose();
  if (engine::Image* bg = image_bg.Get()) bg->color = _defaultBgColor;
  if (engine::TextMeshText* label = text.Get()) label->color = _defaultTextColor;
  // The timer and tween callbacks can outlive this component, so they hold a Ref and look it up
  // again on each call instead of using a raw this.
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
  // Built anew on each call because SetContent reorders the children: the order here is the
  // current ring order, least recently used view first. Children without the line component are
  // skipped, and a missing container gives an empty list.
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
  // Fades run on their own timers, not on the routine, so each line has to be stopped separately.
  // Hiding them also keeps old text from reappearing when the popup is next shown.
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
  // New lines go behind any that are still waiting, including those kept from before the popup was
  // hidden.
  for (const std::string& line : contents) itemQueue.push_back(line);
  ShowItems();
}

void UI_StatusImproved::ShowItems() {
  // The old routine is cancelled before its token source is replaced, so two loops never drain the
  // queue together. This also drops a pending hide: lines added during the final wait keep the
  // popup open.
  if (routine_) routine_->Cancel();
  routine_.emplace();
  ShowRoutine(routine_->Token()).Forget();
}

void UI_StatusImproved::ShowItem(const std::string& line) {
  const std::vector<UI_StatusImproved_Item*> lines = Lines();
  if (lines.empty()) return;
  // The front view is reused even if it is still fading. By default a line lasts 1.2 + 0.6 = 1.8 s
  // and a new one comes every 0.25 s, so in a long run eight views let each line finish (8 x 0.25
  // = 2 s), while seven cut it off at 1.75 s.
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
      // Reached with an empty queue, after the last line's own 0.25 s gap, so by default the popup
      // hides about 2.05 s after that line appeared, once its 1.8 s are over.
      co_await engine::Delay(self->timeUntilFadeOut + self->fadeOutDuration, engine::TimeKind::Unscaled, token);
      // The popup may have been destroyed during the wait, and a routine that has been replaced
      // must not hide the popup its successor is using.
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
    // A failed comparison leaves the list empty, but AddItem still runs below: its routine is what
    // closes the popup that was just opened.
    GameUtils::Error(std::string("UI_StatusImproved / ") + e.what());
  }
  popup->AddItem(lines);
}

// ---- the stat list ----

void UI_Scroll_StatusView::SetStatus(const std::vector<std::string>& statusTypes,
                                     const std::vector<float>& statusVar0, const std::vector<float>& statusVar1) {
  CellDataSet.Clear();
  const auto row = [](ScrollCellData::Type type, std::string text) {
    ScrollCellData data;
    data.type = type;
    data.text = std::move(text);
    return data;
  };
  CellDataSet.Add(row(ScrollCellData::Type::Type, GameUtils::I2Format("UI_Character_Hero_Status_Text_Info")));
  if (statusTypes.empty()) CellDataSet.Add(row(ScrollCellData::Type::Text, GameUtils::I2Format("UI_Tooltip_None")));
  Core* core = Core::Instance();
  MSPManager* balance = core ? core->mspManager.Get() : nullptr;
  const auto value = [](const std::vector<float>& values, size_t i, float ratio) {
    char buffer[32];
    // Scaled first, then rounded to a whole number: 0.254 with a ratio of 100 is shown as 25.
    std::snprintf(buffer, sizeof buffer, "%.0f",
                  static_cast<double>((i < values.size() ? values[i] : 0.0f) * ratio));
    return "<color=#54FF00> + " + std::string(buffer) + "</color>";
  };
  for (size_t i = 0; i < statusTypes.size(); ++i) {
    float ratio = 1;
    if (balance) {
      const auto type = balance->Status_Type().find(statusTypes[i]);
      if (type != balance->Status_Type().end() && type->second)
        ratio = static_cast<float>(type->second->UIMultiplicationRatio);
    }
    CellDataSet.Add(row(ScrollCellData::Type::Text,
                        GameUtils::I2Format("Simple_Text_" + statusTypes[i],
                                            {value(statusVar0, i, ratio), value(statusVar1, i, ratio)})));
  }
  for (int32_t i = 0; i < CellDataSet.Count(); ++i)
    GameUtils::Log(std::to_string(i) + ": " + std::to_string(static_cast<int32_t>(CellDataSet[i].type)) + " / " +
                   CellDataSet[i].text);
  ReloadScroller(scroller.Get());
}

// Call this after CellDataSet changes. The first load runs with the list stretched to
// MeasureHeight, so that the rows fit in view and GetCellView can measure them; the second runs at
// the restored height with the sizes stored in the rows. The width stays the same throughout, so
// text is measured at the width it is shown at.
void UI_Scroll_StatusView::ReloadScroller(engine::RecyclingScroller* list) {
  drawn_.assign(static_cast<size_t>(CellDataSet.Count()), {});
  if (!list) return;
  list->SetDelegate(this);
  auto* rect = list->GetComponent<engine::RectTransform>();
  const auto size = rect ? rect->sizeDelta() : base::Vector2{};
  if (rect) rect->SetSizeDelta({size.x, MeasureHeight});
  _calculateLayout = true;
  list->ReloadData(0);
  if (rect) rect->SetSizeDelta(size);
  _calculateLayout = false;
  list->ReloadData(0);
}

float UI_Scroll_StatusView::GetCellViewSize(engine::RecyclingScroller&, int32_t dataIndex) {
  if (dataIndex < 0 || dataIndex >= CellDataSet.Count()) return 0;
  switch (CellDataSet[dataIndex].type) {
    case ScrollCellData::Type::Type:
      return HeadingHeight;
    case ScrollCellData::Type::Line:
      return LineHeight;
    default:
      // Stays 0 until the measuring load has passed through GetCellView and stored a height.
      return CellDataSet[dataIndex].cellSize;
  }
}

engine::RecyclingCellView* UI_Scroll_StatusView::GetCellView(engine::RecyclingScroller& list, int32_t dataIndex,
                                                             int32_t) {
  if (dataIndex < 0 || dataIndex >= CellDataSet.Count()) return nullptr;
  auto* view = dynamic_cast<UI_Inventory_ItemStatRow_CellView*>(list.GetCellView(text_LineObj));
  if (!view) return nullptr;
  if (drawn_.size() != static_cast<size_t>(CellDataSet.Count())) drawn_.resize(static_cast<size_t>(CellDataSet.Count()));
  ScrollCellData& row = CellDataSet[dataIndex];
  ItemStatRowData& shown = drawn_[static_cast<size_t>(dataIndex)];
  // The type crosses over by number, so both enums have to keep matching values.
  shown.type = static_cast<ItemStatRowData::Type>(row.type);
  shown.text = row.text;
  shown.cellSize = row.cellSize;
  view->SetData(shown, _calculateLayout);
  // Carries the height back from the view's data to the row, where GetCellViewSize reads it on the
  // next load.
  row.cellSize = shown.cellSize;
  view->gameObject()->SetActive(true);
  return view;
}

}  // namespace halvane
