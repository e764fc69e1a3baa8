#pragma once

#include <string>
#include <vector>

#include "engine/ui/Rect.h"

namespace engine {
class Transform;
}

namespace halvane::layoutcheck {

// What a person sees wrong in a laid-out screen, read from its tree after a layout pass (no
// picture needed): controls over each other, buttons whose taps another takes and texts that run
// out of their boxes or are cut.
//
// The controls that count are the ones a person taps (a selectable), the texts they read and the
// pictures a control carries outside its own rectangle (a stage node's stars), shown (active, with
// alpha) and with some of their rectangle on screen inside every mask above them. A text counts
// where its drawn lines are, not its whole box. Two of them overlap when they share more than a
// sliver (Sliver pixels each way), unless one holds the other (a button's own label, a cell's
// count), both have the same rectangle (two states of one control, swapped in place, or a label
// laid exactly over the control it names, as a bar's value on the bar), or one is a
// background: a control other than a text that fills its parent or the whole screen (a popup's
// dimmed backdrop that closes it). A button is under another when a tap at the middle of what shows
// of it lands on another control, drawn over it in any screen, that neither holds it nor is held by
// it, is no background and does not lie exactly over it (a guide's hole passing the tap on); this
// needs an event system up. A text overflows when, at the size it is drawn at, its lines are wider
// than its box, taller than it by more than a quarter line, or a word had to be broken to fit; it
// is cut when a mask above it (other than a scrolled list's window) or the screen's edge hides
// part of its drawn lines.
constexpr float Sliver = 2;

// Every fault of the screen under root, one line each naming the nodes by their paths from the
// scene's root and their rectangles in screen pixels; empty when the screen is clean or root is
// null. Lays out every canvas first.
std::vector<std::string> LayoutFaults(const engine::Transform* root);

// Every control a person taps in the screen under root drawn over more than a sliver of the
// screen rectangle `area` (a room seen through the camera, where the heroes walk), one line each
// naming the control and `what` the area is; empty when none covers it or root is null. Lays out
// every canvas first.
std::vector<std::string> ControlsOver(const engine::Transform* root, const engine::Rect& area,
                                      const std::string& what);

// The node's path from its scene's root, names joined by "/".
std::string PathOf(const engine::Transform* node);

}  // namespace halvane::layoutcheck
