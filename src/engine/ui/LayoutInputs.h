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
// nothing would be laid out to the same rectangles again. A tree at rest compares only its counts
// and its root's rectangle: its rectangles, groups, layout elements, fitters, images and texts,
// objects' activity and children's order report their changes (the text measurer counts the
// measurers put in place).
void LayOutCanvasIfChanged(Canvas& root);

// Told by the objects' own code of each component attached and each subtree moved under a new
// parent (from `oldParent`, null for a root): the only ways a group or a fitter comes into a tree.
// A tree found without any (its switched-off objects included) is not walked again until one of
// these may have brought one into it (or taken one out): only the root canvases whose trees they
// touch are told.
void NoteComponentAttached(const Component& component);
void NoteSubtreeMoved(const GameObject& top, const GameObject* oldParent);

// Told of each component taken off and each object leaving its parent (moved or destroyed): with
// the components attached and the subtrees moved in, what changes which components and children
// the objects of a tree hold. A tree at rest compares its whole record again once its own tree
// changed so, not at each change anywhere (GameObject::StructureStamp()).
void NoteComponentRemoved(const Component& component);
void NoteChildLeaving(const GameObject& child);

// Told by a canvas going from `where`: the canvases below it may be roots again, and learn their
// trees afresh.
void NoteCanvasGone(const GameObject& where);

// Told of each object switched on or off, component enabled or disabled (on `where`) and object
// given another place among its siblings (`where` being the object): what no rectangle reports
// but a tree's layout may read. Only the root canvas whose tree holds `where` learns of it: what
// stands above every root canvas is read by none while it stays as it is, and a tree switched off
// from above is not laid out until it is on again, as it was. A rectangle, a group, a layout
// element, a fitter, an image and a text report their own changes to the layout reading them
// (RectTransform.h, LayoutElement.h, Layout.h, Graphic.h, TextMeshText.h).
void NoteActivityOrOrderChanged(const GameObject& where);

// How many tree layouts LayOutCanvasIfChanged has run on this thread: what a tree at rest does not
// add to.
uint64_t CanvasLayoutsRun();

// How many times the root canvas on `canvas` found a count moved and compared its whole tree again
// (the frames its counts did not call it at rest): what a change in another tree does not add to.
uint64_t CanvasTreeComparisons(const GameObject& canvas);

}  // namespace engine
