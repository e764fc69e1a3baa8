#pragma once

#include <cstdint>

namespace engine {

class Canvas;
class Component;
class GameObject;

// A root canvas's layout, skipped while nothing it reads has changed: for each layout group and
// fitter of the tree, its settings, its rectangle and its parent's, and its children's places,
// rect transforms and sizes. Everything else a tree holds (a bar that moves, a text outside any
// group) is no input of a layout. A tree whose inputs are as they were after a layout that changed
// nothing would be laid out to the same rectangles again. A tree at rest compares only what no
// writer reports (its texts' sizes) and its root's rectangle: its rectangles, groups, layout
// elements, fitters and images, objects' activity and children's order report their changes.
void LayOutCanvasIfChanged(Canvas& root);

// Told by the objects' own code of each component attached and each subtree moved under a new
// parent: the only ways a group or a fitter comes into a tree. A tree found without any (its
// switched-off objects included) is not walked again until one of these may have brought one.
void NoteComponentAttached(const Component& component);
void NoteSubtreeMoved(const GameObject& top);

// Told of each object switched on or off, component enabled or disabled and object given another
// place among its siblings: what no rectangle reports but a tree's layout may read. A rectangle,
// a group, a layout element, a fitter and an image report their own changes to the layout reading
// them (RectTransform.h, LayoutElement.h, Layout.h, Graphic.h); a tree whose reported inputs stood
// compares only the rest (texts' sizes).
void NoteActivityOrOrderChanged();

// How many tree layouts LayOutCanvasIfChanged has run on this thread: what a tree at rest does not
// add to.
uint64_t CanvasLayoutsRun();

}  // namespace engine
