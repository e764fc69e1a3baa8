#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/ui/EventData.h"

namespace engine {

// Calls listeners for chosen kinds of pointer event on its object. It takes only the kinds it
// has entries for, so a trigger for pointer-down on a cell inside a scrolling list still lets
// the drags through to the list.
class EventTrigger final : public Component,
                           public IEventFilter,
                           public IPointerEnterHandler,
                           public IPointerExitHandler,
                           public IPointerDownHandler,
                           public IPointerUpHandler,
                           public IPointerClickHandler,
                           public IInitializePotentialDragHandler,
                           public IBeginDragHandler,
                           public IDragHandler,
                           public IEndDragHandler,
                           public IScrollHandler {
 public:
  using Callback = std::function<void(PointerEventData&)>;
  struct Entry {
    EventKind eventID;
    Callback callback;
  };
  std::vector<Entry> triggers;

  void AddListener(EventKind kind, Callback callback) { triggers.push_back({kind, std::move(callback)}); }

  bool Handles(EventKind kind) const override;
  void OnPointerEnter(PointerEventData& d) override { Fire(EventKind::PointerEnter, d); }
  void OnPointerExit(PointerEventData& d) override { Fire(EventKind::PointerExit, d); }
  void OnPointerDown(PointerEventData& d) override { Fire(EventKind::PointerDown, d); }
  void OnPointerUp(PointerEventData& d) override { Fire(EventKind::PointerUp, d); }
  void OnPointerClick(PointerEventData& d) override { Fire(EventKind::PointerClick, d); }
  void OnInitializePotentialDrag(PointerEventData& d) override {
    Fire(EventKind::InitializePotentialDrag, d);
  }
  void OnBeginDrag(PointerEventData& d) override { Fire(EventKind::BeginDrag, d); }
  void OnDrag(PointerEventData& d) override { Fire(EventKind::Drag, d); }
  void OnEndDrag(PointerEventData& d) override { Fire(EventKind::EndDrag, d); }
  void OnScroll(PointerEventData& d) override { Fire(EventKind::Scroll, d); }

 private:
  void Fire(EventKind kind, PointerEventData& data);
};

}  // namespace engine
