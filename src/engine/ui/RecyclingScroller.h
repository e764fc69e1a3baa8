#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/ui/Layout.h"

namespace engine {

class RecyclingScroller;
class ScrollRect;

// One row (or column) view of a recycling list. Screens derive their row types from it; the
// scroller sets the indexes when it shows the view.
class RecyclingCellView : public Component {
 public:
  // The template the view was made from; views are recycled per template.
  const std::string& cellIdentifier() const { return cellIdentifier_; }
  // The row shown, and the view's place among the shown views (-1 while recycled).
  int32_t dataIndex = -1;
  int32_t cellIndex = -1;
  bool shown() const { return shown_; }
  // Draws the row again from the screen's data (RefreshActiveCellViews).
  virtual void RefreshCellView() {}

 private:
  friend class RecyclingScroller;
  std::string cellIdentifier_;
  bool shown_ = false;
};

// What a recycling list asks its screen: how many rows, how long each is along the scrolling
// axis, and the filled view of a row (taken from RecyclingScroller::GetCellView).
class IRecyclingScrollerDelegate {
 public:
  virtual ~IRecyclingScrollerDelegate() = default;
  virtual int32_t GetNumberOfCells(RecyclingScroller& scroller) = 0;
  virtual float GetCellViewSize(RecyclingScroller& scroller, int32_t dataIndex) = 0;
  virtual RecyclingCellView* GetCellView(RecyclingScroller& scroller, int32_t dataIndex,
                                         int32_t cellIndex) = 0;
};

// A list of any length over a ScrollRect on the same object: only the rows in view (and none
// beyond) exist as views, which go back to a pool per template as they leave and come out
// again for the rows coming in. Rows are laid out from the top (or the left) of the content,
// with spacing between them and padding around; the content is sized to hold them all, so the
// scroll view's drag, flick and ends work over the whole list. A shown view is named after its
// template and row ("Row_150"), so a test or the automated play can reach it by path.
//
// A negative count or size, a template that does not make a cell view, or a delegate that gives
// no view is logged and shows nothing for it.
class RecyclingScroller : public Component {
 public:
  enum class ScrollDirection { Vertical, Horizontal };
  ScrollDirection scrollDirection = ScrollDirection::Vertical;
  float spacing = 0;
  RectOffset padding;
  // Hears a view each time it is shown (true) or recycled (false).
  Event<RecyclingCellView*, bool> cellViewVisibilityChanged;

  // The screen asked for rows; null for none. A delegate that is an engine object is dropped
  // when it is destroyed.
  void SetDelegate(IRecyclingScrollerDelegate* source);
  IRecyclingScrollerDelegate* Delegate() const;
  // The count-and-provider form: `count` rows, each view made by `provider` (from GetCellView);
  // a row is as long as its view's rectangle.
  using Provider = std::function<RecyclingCellView*(RecyclingScroller&, int32_t dataIndex)>;
  void InitListView(int32_t count, Provider provider);
  // A new count for the provider form; the position is kept (clamped) unless reset to the top.
  void SetListItemCount(int32_t count, bool resetPosition = false);

  // A view of the template at path: a recycled one when there is one, else a new instance under
  // the content; null (logged) when the path makes no cell view.
  RecyclingCellView* GetCellView(std::string_view templatePath);

  // Asks the delegate again for every row and redraws; positionFactor 0 shows the start, 1 the
  // end of the list.
  void ReloadData(float positionFactor = 0);
  // Every shown view's RefreshCellView, once.
  void RefreshActiveCellViews();
  // Scrolls so that row dataIndex starts at the top of the view; scrollerOffset moves the row's
  // start down by that fraction of the view, cellOffset up by that fraction of the row. At
  // once, or over `seconds` of real time when animated.
  void JumpToDataIndex(int32_t dataIndex, float scrollerOffset = 0, float cellOffset = 0,
                       bool animated = false, float seconds = 0.3f);

  // How far the list is scrolled from its start, 0 to ScrollSize.
  float ScrollPosition() const;
  void SetScrollPosition(float position);
  // The content's length beyond the view (0 when it all fits).
  float ScrollSize() const;
  int32_t NumberOfCells() const { return static_cast<int32_t>(sizes_.size()); }
  // Where row dataIndex starts along the content, from its start.
  float GetCellPosition(int32_t dataIndex) const;
  // The shown view of a row; null when the row is not in view.
  RecyclingCellView* GetCellViewAtDataIndex(int32_t dataIndex) const;
  // The first and last rows shown (-1 when none).
  int32_t StartDataIndex() const;
  int32_t EndDataIndex() const;
  // Views this scroller has instantiated, for memory checks.
  int32_t CreatedCellViewCount() const { return created_; }

  ScrollRect* scrollRect() const;

  void LateUpdate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Shown {
    int32_t dataIndex;
    Ref<RecyclingCellView> view;
  };
  bool vertical() const { return scrollDirection == ScrollDirection::Vertical; }
  float ViewSize() const;
  void ReadSizes();
  void SizeContent();
  void RefreshShown(bool force);
  void Recycle(RecyclingCellView* view);
  void Place(RecyclingCellView& view, int32_t dataIndex);
  void RecycleAll();
  float Length(int32_t dataIndex, float measured);
  void ListenToScroll();

  IRecyclingScrollerDelegate* delegate_ = nullptr;
  std::shared_ptr<detail::Life> delegateLife_;
  bool delegateIsObject_ = false;
  std::unique_ptr<IRecyclingScrollerDelegate> providerSource_;

  std::vector<float> sizes_;
  std::vector<float> starts_;
  std::deque<Shown> shown_;
  std::map<std::string, std::vector<Ref<RecyclingCellView>>, std::less<>> pool_;
  int32_t created_ = 0;
  float lastPosition_ = -1, lastViewSize_ = -1;
  Ref<ScrollRect> heard_;
  uint64_t heardToken_ = 0;
  // An animated jump in progress.
  bool jumping_ = false;
  float jumpFrom_ = 0, jumpTo_ = 0, jumpSeconds_ = 0, jumpElapsed_ = 0;
  bool refreshing_ = false;
  // Rows whose view could not be had, asked again only after the next reload.
  std::set<int32_t> failed_;
};

}  // namespace engine
