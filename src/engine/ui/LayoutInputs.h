#pragma once

namespace engine {

class Canvas;

// A root canvas's layout, skipped while nothing it reads has changed: every active object's place
// in the tree, its rect transform, and the settings and sizes of the layout components that take
// part. A tree whose inputs are as they were after a layout that changed nothing would be laid out
// to the same rectangles again. A tree at rest costs one walk that compares its inputs.
void LayOutCanvasIfChanged(Canvas& root);

}  // namespace engine
