/*
 * Tags the object with clickTag on start; an empty one changes nothing.
 */
#include "ui/framework/ClickTutorialTouchAddOn.h"

#include "engine/GameObject.h"

namespace halvane {

void ClickTutorialTouchAddOn::Start() {
  if (!clickTag.empty()) gameObject()->SetTag(clickTag);
}

}  // namespace halvane
