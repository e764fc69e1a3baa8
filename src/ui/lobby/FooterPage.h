#pragma once

namespace engine {
class RectTransform;
}

namespace halvane {

// A page the lobby's footer opens (the shop) stands above the footer rather than over it: the
// footer's tabs stay in sight and at hand while it is open, since they switch the page or go back
// to the map (and a tutorial points at them from over the page).
//
// Ends the page's rectangle, stretched over its parent, at the footer's top edge; with no lobby
// or no footer in sight, the page covers its whole parent. Cheap enough for every frame, and it
// writes the rectangle only when the edge moved.
void FitAboveLobbyFooter(engine::RectTransform& page);

}  // namespace halvane
