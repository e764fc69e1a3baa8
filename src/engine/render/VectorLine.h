#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/Color.h"
#include "base/Vector3.h"

namespace engine {

// A drawn guide line as state: its points, width in pixels, colour, layer and texture.
// Continuous lines join every point to the next; discrete ones draw pairs (0-1, 2-3, ...).
// Welded joins close the gaps between segments.
struct VectorLine {
  enum class Type { Continuous, Discrete };
  enum class Joins { None, Weld };
  std::string name;
  std::vector<base::Vector3> points;
  float width = 1;
  base::Color color = base::Color::white();
  int32_t layer = 0;
  std::string texture;
  Type type = Type::Continuous;
  Joins joins = Joins::None;
  bool active = true;
  // How many segments a draw would make.
  size_t SegmentCount() const {
    if (type == Type::Continuous) return points.size() < 2 ? 0 : points.size() - 1;
    return points.size() / 2;
  }
};

// The engine's lines, made and destroyed by handle (0 is never a line). A destroyed or
// unknown handle finds nothing.
class VectorLines {
 public:
  using Handle = uint32_t;
  static Handle Make(VectorLine line);
  static VectorLine* Find(Handle handle);
  // Forgets the line; the caller's handle is set to 0.
  static void Destroy(Handle& handle);
  static size_t Count();
  // Every line, in the order they were made (the window draws them so).
  static std::vector<const VectorLine*> All();
};

}  // namespace engine
