#pragma once

#include "base/Vector2.h"

namespace engine {

// An axis-aligned rectangle: its lower-left corner and its size (y grows upwards).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static Rect MinMax(base::Vector2 min, base::Vector2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  base::Vector2 min() const { return {x, y}; }
  base::Vector2 max() const { return {x + width, y + height}; }
  base::Vector2 size() const { return {width, height}; }
  base::Vector2 center() const { return {x + width / 2, y + height / 2}; }
  // Edges included, so a point on the border of two touching rectangles hits both.
  bool Contains(base::Vector2 p) const { return p.x >= x && p.x <= xMax() && p.y >= y && p.y <= yMax(); }
  // The common part; an empty rectangle (zero size) where they do not meet.
  Rect Intersect(const Rect& o) const;
  friend bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
  }
};

inline Rect Rect::Intersect(const Rect& o) const {
  const float x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
  const float x1 = xMax() < o.xMax() ? xMax() : o.xMax(), y1 = yMax() < o.yMax() ? yMax() : o.yMax();
  if (x1 < x0 || y1 < y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
