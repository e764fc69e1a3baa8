/*
 * Lays out a list of any length and keeps live views only for the rows inside the visible window.
 * Row lengths come from a delegate, or from the views themselves in the count-and-provider form,
 * and are stored in two parallel arrays of starts and sizes. RefreshShown compares these with the
 * content's offset, returns leaving views to a pool per template and asks the delegate for the
 * rows coming in. When the data changes, ReadSizes and SizeContent must run before the position is
 * set, because the position is clamped to the content's new length.
 */
#include "engine/ui/RecyclingScroller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// More rows than this is a count gone wrong, not a list: it would only exhaust memory.
constexpr int32_t kMaxCells = 1 << 20;
// A row length unknown until its view is made, in the provider form, before any was measured.
constexpr float kUnmeasuredLength = 100;

std::string_view LastSegment(std::string_view path) {
  const size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

// The count-and-provider form as a delegate: lengths are measured from the views made.
class RecyclingProviderSource final : public IRecyclingScrollerDelegate {
 public:
  RecyclingProviderSource(int32_t count, RecyclingScroller::Provider provider)
      : count(count), provider(std::move(provider)) {}
  int32_t GetNumberOfCells(RecyclingScroller&) override { return count; }
  // A row not measured yet is taken to be as long as the row measured last, so the content's
  // length is a guess that settles as rows come into view. With rows of 60, unseen ones count as
  // 100 before the first view is made and as 60 after it.
  float GetCellViewSize(RecyclingScroller&, int32_t dataIndex) override {
    auto it = measured.find(dataIndex);
    return it != measured.end() ? it->second : estimate;
  }
  RecyclingCellView* GetCellView(RecyclingScroller& scroller, int32_t dataIndex, int32_t) override {
    return provider ? provider(scroller, dataIndex) : nullptr;
  }
  int32_t count;
  RecyclingScroller::Provider provider;
  std::map<int32_t, float> measured;
  float estimate = kUnmeasuredLength;
};

ScrollRect* RecyclingScroller::scrollRect() const { return GetComponent<ScrollRect>(); }

// Row sizes are not read here; ReloadData does that. The cast finds out whether the source is also
// an engine Object, whose life record tells later whether it still exists. Any other source is
// held as a bare pointer, so it must outlive its use here or be replaced first.
void RecyclingScroller::SetDelegate(IRecyclingScrollerDelegate* source) {
  delegate_ = source;
  const auto* object = dynamic_cast<const Object*>(source);
  delegateIsObject_ = object != nullptr;
  delegateLife_ = object ? object->Life() : nullptr;
  if (source != providerSource_.get()) providerSource_.reset();
}

IRecyclingScrollerDelegate* RecyclingScroller::Delegate() const {
  if (delegateIsObject_ && !(delegateLife_ && delegateLife_->alive)) return nullptr;
  return delegate_;
}

void RecyclingScroller::InitListView(int32_t count, Provider provider) {
  auto source = std::make_unique<RecyclingProviderSource>(count, std::move(provider));
  IRecyclingScrollerDelegate* raw = source.get();
  providerSource_ = std::move(source);
  delegate_ = raw;
  delegateIsObject_ = false;
  delegateLife_.reset();
  ReloadData(0);
}

void RecyclingScroller::SetListItemCount(int32_t count, bool resetPosition) {
  auto* source = dynamic_cast<RecyclingProviderSource*>(providerSource_.get());
  if (!source) {
    WriteLog(LogLevel::Warning, "RecyclingScroller: SetListItemCount before InitListView");
    return;
  }
  source->count = count;
  failed_.clear();
  const float position = ScrollPosition();
  RecycleAll();
  ReadSizes();
  SizeContent();
  SetScrollPosition(resetPosition ? 0 : position);
  // Forced, because position and view size may be the same as before while the rows are not, and
  // the unforced refresh inside SetScrollPosition would then do nothing.
  RefreshShown(true);
}

RecyclingCellView* RecyclingScroller::GetCellView(std::string_view templatePath) {
  if (auto it = pool_.find(templatePath); it != pool_.end()) {
    while (!it->second.empty()) {
      // An entry whose view has died or is being destroyed is dropped and the next one tried. The
      // view returned is still inactive; Place activates it.
      Ref<RecyclingCellView> view = it->second.back();
      it->second.pop_back();
      if (view && !view->gameObject()->IsDestroying()) return view.Get();
    }
  }
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!content) {
    WriteLog(LogLevel::Warning, "RecyclingScroller: no content to hold '" + std::string(templatePath) + "'");
    return nullptr;
  }
  GameObject* made = Instantiate(templatePath, content->transform());
  if (!made) {
    WriteLog(LogLevel::Warning, "RecyclingScroller: no cell template '" + std::string(templatePath) + "'");
    return nullptr;
  }
  auto* view = made->GetComponent<RecyclingCellView>();
  if (!view) {
    WriteLog(LogLevel::Warning,
             "RecyclingScroller: template '" + std::string(templatePath) + "' has no cell view");
    Destroy(made);
    return nullptr;
  }
  view->cellIdentifier_ = std::string(templatePath);
  ++created_;
  return view;
}

float RecyclingScroller::ViewSize() const {
  const ScrollRect* scroll = scrollRect();
  if (!scroll) return 0;
  const Rect v = scroll->viewBounds();
  return vertical() ? v.height : v.width;
}

// Keeps bad lengths out of the running sum in ReadSizes: one NaN there would spoil the start of
// every later row, and the binary search in RefreshShown needs ascending starts.
float RecyclingScroller::Length(int32_t dataIndex, float measured) {
  if (std::isfinite(measured) && measured >= 0) return measured;
  WriteLog(LogLevel::Warning, "RecyclingScroller: row " + std::to_string(dataIndex) + " has size " +
                                  std::to_string(measured) + "; it shows nothing");
  return 0;
}

void RecyclingScroller::ReadSizes() {
  sizes_.clear();
  starts_.clear();
  IRecyclingScrollerDelegate* source = Delegate();
  int32_t count = source ? source->GetNumberOfCells(*this) : 0;
  if (count < 0 || count > kMaxCells) {
    WriteLog(LogLevel::Warning,
             "RecyclingScroller: " + std::to_string(count) + " rows; the list shows nothing");
    count = 0;
  }
  sizes_.reserve(static_cast<size_t>(count));
  starts_.reserve(static_cast<size_t>(count));
  // Starts include the leading padding. With padding 10, spacing 5 and rows of 50 they are 10, 65
  // and 120. A row of length 0 still takes its spacing.
  float at = vertical() ? padding.top : padding.left;
  for (int32_t i = 0; i < count; ++i) {
    // The delegate may be dropped by its own answers (a screen closing); the rest are empty.
    source = Delegate();
    const float size = source ? Length(i, source->GetCellViewSize(*this, i)) : 0.0f;
    starts_.push_back(at);
    sizes_.push_back(size);
    at += size + spacing;
  }
}

void RecyclingScroller::SizeContent() {
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!content) return;
  float total = vertical() ? padding.top + padding.bottom : padding.left + padding.right;
  if (!sizes_.empty()) total = starts_.back() + sizes_.back() + (vertical() ? padding.bottom : padding.right);
  scroll->vertical = vertical();
  scroll->horizontal = !vertical();
  if (vertical()) {
    // Pinned to the top edge and stretched across the width, with the pivot at the top, so a
    // growing list keeps its start in place and anchoredPosition.y is directly the distance
    // scrolled.
    content->SetAnchorMin({0, 1});
    content->SetAnchorMax({1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, total});
    content->SetAnchoredPosition({0, content->anchoredPosition().y});
  } else {
    content->SetAnchorMin({0, 0});
    content->SetAnchorMax({0, 1});
    content->SetPivot({0, 0.5f});
    content->SetSizeDelta({total, 0});
    content->SetAnchoredPosition({content->anchoredPosition().x, 0});
  }
}

float RecyclingScroller::ScrollSize() const {
  const ScrollRect* scroll = scrollRect();
  const RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!content) return 0;
  const Rect c = content->canvasRect();
  return std::max(0.0f, (vertical() ? c.height : c.width) - ViewSize());
}

// Scrolling on moves the content up, which raises y, or left, which lowers x, hence the sign: x =
// -300 is position 300. While the content is pulled past an end the result can lie outside 0 to
// ScrollSize.
float RecyclingScroller::ScrollPosition() const {
  const ScrollRect* scroll = scrollRect();
  const RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!content) return 0;
  return vertical() ? content->anchoredPosition().y : -content->anchoredPosition().x;
}

// LateUpdate calls this on each frame of an animated jump, so it must leave jumping_ alone.
void RecyclingScroller::SetScrollPosition(float position) {
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  if (!content) return;
  if (!std::isfinite(position)) position = 0;
  position = std::clamp(position, 0.0f, ScrollSize());
  scroll->StopMovement();
  if (vertical())
    content->SetAnchoredPosition({content->anchoredPosition().x, position});
  else
    content->SetAnchoredPosition({-position, content->anchoredPosition().y});
  RefreshShown(false);
}

float RecyclingScroller::GetCellPosition(int32_t dataIndex) const {
  if (dataIndex < 0 || dataIndex >= NumberOfCells()) return 0;
  return starts_[static_cast<size_t>(dataIndex)];
}

RecyclingCellView* RecyclingScroller::GetCellViewAtDataIndex(int32_t dataIndex) const {
  for (const Shown& s : shown_) {
    if (s.dataIndex == dataIndex) return s.view.Get();
  }
  return nullptr;
}

int32_t RecyclingScroller::StartDataIndex() const { return shown_.empty() ? -1 : shown_.front().dataIndex; }
int32_t RecyclingScroller::EndDataIndex() const { return shown_.empty() ? -1 : shown_.back().dataIndex; }

void RecyclingScroller::Recycle(RecyclingCellView* view) {
  if (!view) return;
  view->shown_ = false;
  view->dataIndex = -1;
  view->cellIndex = -1;
  GameObject* o = view->gameObject();
  o->SetName(std::string(LastSegment(view->cellIdentifier_)));
  o->SetActive(false);
  pool_[view->cellIdentifier_].push_back(view);
  cellViewVisibilityChanged.Invoke(view, false);
}

// The list is emptied before any listener runs, so code called from Recycle finds no shown rows
// and cannot alter the deque being walked.
void RecyclingScroller::RecycleAll() {
  std::deque<Shown> old;
  old.swap(shown_);
  for (Shown& s : old) Recycle(s.view.Get());
}

void RecyclingScroller::Place(RecyclingCellView& view, int32_t dataIndex) {
  ScrollRect* scroll = scrollRect();
  RectTransform* content = scroll ? scroll->content.Get() : nullptr;
  GameObject* o = view.gameObject();
  if (content && o->transform()->parent() != content->transform())
    o->transform()->SetParent(content->transform(), false);
  RectTransform* rt = o->GetOrAddComponent<RectTransform>();
  const float start = starts_[static_cast<size_t>(dataIndex)], size = sizes_[static_cast<size_t>(dataIndex)];
  if (vertical()) {
    rt->SetAnchorMin({0, 1});
    rt->SetAnchorMax({1, 1});
    rt->SetPivot({0.5f, 1});
    // Under stretched anchors the width is relative to the content's and the position is that of
    // the row's centre. Left padding 20 and right padding 10 make the row 30 narrower and shift it
    // 5 to the right.
    rt->SetAnchoredPosition({(padding.left - padding.right) / 2, -start});
    rt->SetSizeDelta({-(padding.left + padding.right), size});
  } else {
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({0, 1});
    rt->SetPivot({0, 0.5f});
    rt->SetAnchoredPosition({start, (padding.bottom - padding.top) / 2});
    rt->SetSizeDelta({size, -(padding.top + padding.bottom)});
  }
  view.dataIndex = dataIndex;
  o->SetName(std::string(LastSegment(view.cellIdentifier_)) + "_" + std::to_string(dataIndex));
  if (!o->activeSelf()) o->SetActive(true);
  // Place also moves rows already shown after a new layout; those raise no event.
  if (!view.shown_) {
    view.shown_ = true;
    cellViewVisibilityChanged.Invoke(&view, true);
  }
}

// The delegate and the visibility listeners run in the middle of this and may scroll the list,
// which leads back here; refreshing_ makes that inner call return at once instead of starting a
// second pass.
void RecyclingScroller::RefreshShown(bool force) {
  if (refreshing_) return;
  const float position = ScrollPosition(), viewSize = ViewSize();
  if (!force && position == lastPosition_ && viewSize == lastViewSize_) return;
  refreshing_ = true;
  auto* measuring = dynamic_cast<RecyclingProviderSource*>(providerSource_.get());
  // A measured length that differs moves the rows after it: lay out again, a few times at most.
  for (int pass = 0; pass < 4; ++pass) {
    const float from = ScrollPosition(), to = from + viewSize;
    int32_t first = 0, last = -1;
    if (!sizes_.empty() && viewSize > 0) {
      // The row before the first start beyond `from` is the candidate: with starts 0, 60, 120 and
      // from = 70 the search gives index 2, so row 1. The loop below then steps over rows that end
      // at or before the edge: if row 1 is 50 long and from = 115, the first row is 2.
      auto it = std::upper_bound(starts_.begin(), starts_.end(), from);
      first = static_cast<int32_t>(std::max<ptrdiff_t>(0, (it - starts_.begin()) - 1));
      while (first < NumberOfCells() &&
             starts_[static_cast<size_t>(first)] + sizes_[static_cast<size_t>(first)] <= from)
        ++first;
      last = first - 1;
      while (last + 1 < NumberOfCells() && starts_[static_cast<size_t>(last + 1)] < to) ++last;
    }
    // Rows leaving go back to their pools before rows coming in take views from them.
    std::deque<Shown> kept;
    for (Shown& s : shown_) {
      const bool inRange =
          s.dataIndex >= first && s.dataIndex <= last && sizes_[static_cast<size_t>(s.dataIndex)] > 0;
      if (s.view && inRange)
        kept.push_back(s);
      else
        Recycle(s.view.Get());
    }
    shown_.swap(kept);
    bool resized = false;
    for (int32_t i = first; i <= last; ++i) {
      if (sizes_[static_cast<size_t>(i)] <= 0) continue;
      // shown_ stays sorted by row, so the first entry not below i settles whether the row is
      // already shown. StartDataIndex and EndDataIndex rely on the same order.
      auto at = std::find_if(shown_.begin(), shown_.end(), [i](const Shown& s) { return s.dataIndex >= i; });
      if (at != shown_.end() && at->dataIndex == i) {
        at->view->cellIndex = i - first;
        continue;
      }
      // Without this a row that gives no view would be asked for, and logged, on each refresh.
      // ReloadData and SetListItemCount clear the set.
      if (failed_.count(i)) continue;
      IRecyclingScrollerDelegate* source = Delegate();
      RecyclingCellView* view = source ? source->GetCellView(*this, i, i - first) : nullptr;
      // A view still shown for another row is refused too, since one object cannot stand in two
      // places. A recycled view has dataIndex -1, which matches no shown row, so it passes.
      if (!view || GetCellViewAtDataIndex(view->dataIndex) == view) {
        if (source) WriteLog(LogLevel::Warning, "RecyclingScroller: no view for row " + std::to_string(i));
        failed_.insert(i);
        continue;
      }
      if (measuring) {
        RectTransform* rt = view->gameObject()->GetOrAddComponent<RectTransform>();
        // The provider has just filled the view, so its layout is run now; otherwise sizeDelta
        // could still hold the length of an earlier row.
        LayoutRebuilder::ForceRebuild(rt);
        const float length = vertical() ? rt->sizeDelta().y : rt->sizeDelta().x;
        if (std::isfinite(length) && length >= 0) {
          measuring->measured[i] = length;
          measuring->estimate = length;
          resized = resized || std::fabs(length - sizes_[static_cast<size_t>(i)]) > 0.01f;
        }
      }
      view->cellIndex = i - first;
      Place(*view, i);
      shown_.insert(
          std::find_if(shown_.begin(), shown_.end(), [i](const Shown& s) { return s.dataIndex > i; }),
          Shown{i, view});
    }
    // Delegates that state their own lengths finish after one pass. In the provider form, ten rows
    // guessed at 100 in a view of 300 show three; if they measure 40, the new layout has room for
    // eight, which the next pass fills.
    if (!resized) break;
    ReadSizes();
    SizeContent();
    for (Shown& s : shown_) {
      if (s.view) Place(*s.view, s.dataIndex);
    }
  }
  lastPosition_ = ScrollPosition();
  lastViewSize_ = viewSize;
  refreshing_ = false;
}

// A jump in progress is dropped because its target came from the old layout, and failed rows are
// given another chance. The factor is multiplied by ScrollSize, which is right only once
// SizeContent has run.
void RecyclingScroller::ReloadData(float positionFactor) {
  jumping_ = false;
  failed_.clear();
  RecycleAll();
  ReadSizes();
  SizeContent();
  if (!std::isfinite(positionFactor)) positionFactor = 0;
  SetScrollPosition(std::clamp(positionFactor, 0.0f, 1.0f) * ScrollSize());
  RefreshShown(true);
}

void RecyclingScroller::RefreshActiveCellViews() {
  // A copy: a view's refresh may reload the list.
  std::vector<Ref<RecyclingCellView>> views;
  for (const Shown& s : shown_) views.push_back(s.view);
  for (const Ref<RecyclingCellView>& v : views) {
    if (v && v->shown()) v->RefreshCellView();
  }
}

void RecyclingScroller::JumpToDataIndex(int32_t dataIndex, float scrollerOffset, float cellOffset,
                                        bool animated, float seconds) {
  const int32_t count = NumberOfCells();
  if (count == 0) return;
  if (dataIndex < 0 || dataIndex >= count) {
    WriteLog(LogLevel::Warning, "RecyclingScroller: no row " + std::to_string(dataIndex) + " to jump to");
    dataIndex = std::clamp(dataIndex, 0, count - 1);
  }
  const size_t i = static_cast<size_t>(dataIndex);
  auto targetNow = [&] {
    // A row of 100 starting at 1000 in a view of 400, with both offsets 0.5, gives 1000 - 200 + 50
    // = 850, which centres the row. The clamp stops rows near either end short of that.
    float target = starts_[i] - scrollerOffset * ViewSize() + cellOffset * sizes_[i];
    if (!std::isfinite(target)) target = starts_[i];
    return std::clamp(target, 0.0f, ScrollSize());
  };
  float target = targetNow();
  // Written as a negation so that a NaN duration also jumps at once; it also keeps LateUpdate from
  // dividing by zero.
  if (!animated || !(seconds > 0)) {
    jumping_ = false;
    // Lengths measured from the views shown there (the provider form) move the row: aim again.
    for (int pass = 0; pass < 4; ++pass) {
      SetScrollPosition(target);
      // Showing the rows runs the delegate's code, which may have shortened the list, and
      // targetNow indexes the arrays without a check.
      if (i >= starts_.size()) break;
      const float again = targetNow();
      if (std::fabs(again - target) < 0.01f) break;
      target = again;
    }
    return;
  }
  jumping_ = true;
  jumpFrom_ = ScrollPosition();
  jumpTo_ = target;
  jumpSeconds_ = seconds;
  jumpElapsed_ = 0;
}

// Called from each LateUpdate as well as OnEnable, so a ScrollRect added or replaced later is
// picked up. The handler captures this, which is why OnDisable removes it.
void RecyclingScroller::ListenToScroll() {
  ScrollRect* scroll = scrollRect();
  if (heard_.Get() == scroll && (heardToken_ || !scroll)) return;
  if (ScrollRect* old = heard_.Get()) old->onValueChanged.Unsubscribe(heardToken_);
  heard_ = scroll;
  heardToken_ = scroll ? scroll->onValueChanged.Subscribe([this](base::Vector2) { RefreshShown(false); }) : 0;
}

void RecyclingScroller::OnEnable() { ListenToScroll(); }

void RecyclingScroller::OnDisable() {
  if (ScrollRect* old = heard_.Get()) old->onValueChanged.Unsubscribe(heardToken_);
  heard_ = nullptr;
  heardToken_ = 0;
  jumping_ = false;
}

void RecyclingScroller::LateUpdate() {
  ListenToScroll();
  if (jumping_) {
    ScrollRect* scroll = scrollRect();
    if (scroll && scroll->isDragging()) {
      jumping_ = false;  // the finger takes over
    } else {
      jumpElapsed_ += Time::unscaledDeltaTime();
      const float t = std::min(1.0f, jumpElapsed_ / jumpSeconds_);
      // Fast at first and slow at the end: half the time covers 1 - 0.25 = 0.75 of the way. At t =
      // 1 this is 1, so the jump ends at jumpTo_.
      const float eased = 1 - (1 - t) * (1 - t);
      SetScrollPosition(jumpFrom_ + (jumpTo_ - jumpFrom_) * eased);
      if (t >= 1) jumping_ = false;
    }
  }
  // Catches changes that raised no scroll event, such as a resized view; it returns early when
  // nothing moved.
  RefreshShown(false);
}

}  // namespace engine
