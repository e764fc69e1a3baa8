#pragma once

#include <cstdint>
#include <vector>

#include "engine/Event.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

class GameObject;

// A horizontal scroll view of pages that always comes to rest on one page. The pages are the
// active children of the content (the object a screen calls the carousel's viewport), laid out
// side by side, each as wide and high as the view. A drag follows the finger and, once let go,
// the carousel settles on the page nearest to where the content is; a drag that stays within
// half a page still moves one page when it ends as a flick (at least flickVelocity units a
// second). A wheel step moves one page. Motion runs on unscaled time.
//
// onScrolling is heard on every frame the pages move (a drag or a settling); onSettled once each
// time the carousel comes to rest, with the page it rests on (also after an instant jump).
class SnapCarousel final : public ScrollRect {
 public:
  float flickVelocity = 400;
  // How quickly a settling closes in: the distance left shrinks by e each 1/snapRate seconds.
  float snapRate = 14;
  // The page shown at start.
  int32_t startingIndex = 0;
  Event<> onScrolling;
  Event<int32_t> onSettled;

  SnapCarousel() {
    horizontal = true;
    vertical = false;
  }

  // Takes the content's active children again as the pages, keeping the selection in range.
  void CollectElements();
  int32_t ElementCount() const { return static_cast<int32_t>(pages_.size()); }
  int32_t SelectedIndex() const { return selected_; }
  GameObject* SelectedObject() const;
  GameObject* Element(int32_t index) const;
  // Brings page index into view: at once (selected in the same frame), or settling to it.
  void ScrollToIndex(int32_t index, bool animated);
  bool isSettling() const { return settling_; }

  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;
  void OnScroll(PointerEventData& data) override;
  void Start() override;
  void LateUpdate() override;

 private:
  float PageWidth() const;
  void LayoutPages();
  int32_t NearestPage() const;
  void SettleOn(int32_t index);
  int32_t Clamp(int32_t index) const;

  std::vector<Ref<GameObject>> pages_;
  int32_t selected_ = 0;
  int32_t dragFrom_ = 0;
  bool settling_ = false;
  int32_t target_ = 0;
};

}  // namespace engine
