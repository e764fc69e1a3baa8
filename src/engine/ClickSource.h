#pragma once

#include "engine/Event.h"

namespace engine {

// What a clickable widget offers the components beside it on its object: the event raised on
// each click. A button component derives from it alongside Component, so
// `GetComponent<ClickSource>()` finds whatever widget the object carries.
class ClickSource {
 public:
  virtual ~ClickSource() = default;
  virtual Event<>& OnClick() = 0;
};

}  // namespace engine
