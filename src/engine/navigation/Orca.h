#pragma once

// Reciprocal velocity obstacles on a plane, shared by the path agents and the avoidance
// agents: each agent keeps its velocity inside the half-planes its neighbours leave it.

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::orca {

struct V2 {
  float x = 0, y = 0;
  V2 operator+(V2 o) const { return {x + o.x, y + o.y}; }
  V2 operator-(V2 o) const { return {x - o.x, y - o.y}; }
  V2 operator*(float s) const { return {x * s, y * s}; }
  float Dot(V2 o) const { return x * o.x + y * o.y; }
  float Len2() const { return x * x + y * y; }
  float Len() const { return std::sqrt(Len2()); }
};
inline float Det(V2 a, V2 b) { return a.x * b.y - a.y * b.x; }

// A half-plane of allowed velocities: through point, allowed side left of direction.
struct Line {
  V2 point, direction;
};

// The ORCA half-plane of A against B (relative position p, relative velocity v). Where neither
// the relative velocity nor the relative position gives A a way out (two agents on the same spot,
// moving alike), A takes `apart`: the caller gives the two of a pair opposite ones, or both
// would be pushed the same way and stay on one spot, walking on together through any wall.
inline Line OrcaLine(V2 p, V2 v, float r, float tau, float dt, V2 apart) {
  const float dist2 = p.Len2(), r2 = r * r;
  // Away from B when there is a B to be away from.
  const V2 away = dist2 > 0 ? p * (-1 / std::sqrt(dist2)) : apart;
  V2 u, dir;
  if (dist2 > r2) {
    const V2 w = v - p * (1 / tau);
    const float wLen2 = w.Len2();
    const float dot = w.Dot(p);
    if (dot < 0 && dot * dot > r2 * wLen2) {
      // Cut-off circle.
      const float wLen = std::sqrt(wLen2);
      const V2 n = wLen > 0 ? w * (1 / wLen) : away;
      dir = {n.y, -n.x};
      u = n * (r / tau - wLen);
    } else {
      // A leg of the cone.
      const float leg = std::sqrt(std::max(0.0f, dist2 - r2));
      if (Det(p, w) > 0) {
        dir = V2{p.x * leg - p.y * r, p.x * r + p.y * leg} * (1 / dist2);
      } else {
        dir = V2{p.x * leg + p.y * r, -p.x * r + p.y * leg} * (-1 / dist2);
      }
      u = dir * v.Dot(dir) - v;
    }
  } else {
    // Already overlapping: get apart within this step.
    const V2 w = v - p * (1 / dt);
    const float wLen = w.Len();
    const V2 n = wLen > 0 ? w * (1 / wLen) : away;
    dir = {n.y, -n.x};
    u = n * (r / dt - wLen);
  }
  return {u * 0.5f, dir};
}

// Pushes the velocity into every half-plane in turn, three passes, then caps its length. A pass that
// moves nothing leaves every later one nothing to move (each reads only the lines and the velocity),
// so the passes stop there with the same velocity.
inline V2 Solve(const std::vector<Line>& lines, const std::vector<V2>& base, V2 preferred, float maxSpeed) {
  V2 result = preferred;
  for (int pass = 0; pass < 3; ++pass) {
    bool moved = false;
    for (size_t i = 0; i < lines.size(); ++i) {
      const V2 point = base[i] + lines[i].point;
      if (Det(lines[i].direction, point - result) > 0) {
        // On the wrong side: to the nearest point of the line.
        const float t = lines[i].direction.Dot(result - point);
        result = point + lines[i].direction * t;
        moved = true;
      }
    }
    if (!moved) break;
  }
  const float len = result.Len();
  if (len > maxSpeed && len > 0) result = result * (maxSpeed / len);
  return result;
}

}  // namespace engine::orca
