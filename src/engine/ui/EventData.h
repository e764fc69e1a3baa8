#pragma once

#include <cstdint>
#include <string_view>

#include "base/Vector2.h"
#include "engine/Object.h"

namespace engine {

class GameObject;
class EventSystem;

// One pointer (a finger, the mouse) as the event system tracks it, handed to every handler.
struct PointerEventData {
  int32_t pointerId = 0;
  base::Vector2 position;       // screen pixels, y up
  base::Vector2 delta;          // since the last event
  base::Vector2 pressPosition;  // where the press began
  base::Vector2 scrollDelta;
  Ref<GameObject> pointerCurrentRaycast;  // the object under the pointer
  Ref<GameObject> pointerEnter;           // the object the pointer entered last
  Ref<GameObject> pointerPress;           // the handler of the press (down, up, click)
  Ref<GameObject> rawPointerPress;        // the object pressed, handler or not
  Ref<GameObject> pointerDrag;            // the handler of the drag
  bool eligibleForClick = false;
  bool dragging = false;
  bool useDragThreshold = true;
  int32_t clickCount = 0;
  bool used = false;  // a handler took the event
  EventSystem* eventSystem = nullptr;

  void Use() { used = true; }
};

// The kinds of event, for components that take only some of them (an event trigger takes the
// kinds it has entries for and lets the others go on to its parents).
enum class EventKind {
  PointerEnter,
  PointerExit,
  PointerDown,
  PointerUp,
  PointerClick,
  InitializePotentialDrag,
  BeginDrag,
  Drag,
  EndDrag,
  Scroll,
  Select,
  Deselect
};
class IEventFilter {
 public:
  virtual ~IEventFilter() = default;
  virtual bool Handles(EventKind kind) const = 0;
};

// Narrows where the graphics of its object take a touch (an enabled component only): a point
// it finds invalid passes through to whatever lies below.
class ICanvasRaycastFilter {
 public:
  virtual ~ICanvasRaycastFilter() = default;
  virtual bool IsRaycastLocationValid(base::Vector2 screenPoint) const = 0;
};

// Keys the focused text field hears.
enum class UiKey { Enter, Backspace };

// The handlers an event reaches. A component takes an event by deriving from its handler; the
// event goes to the nearest object, from the one under the pointer up through its parents, with
// an enabled component that handles it.
class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& data) = 0;
};
// Selection moves to an object when it is pressed; the one losing it hears first.
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

// Typed text and editing keys go to the selected object.
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(std::string_view utf8) = 0;
  virtual void OnKey(UiKey key) = 0;
};

}  // namespace engine
