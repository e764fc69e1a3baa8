#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/navigation/PathGrid.h"

namespace engine {

// The answer to one path search. Results are pooled: the seeker hands one to its callback,
// and it goes back to the pool when the callback returns unless someone Claims it; a holder
// Releases it when done, and the last release returns it to the pool.
class PathResult {
 public:
  // No grid, or no traversable node to start from.
  bool error = false;
  // The corners from the start point (on the start node) to endPoint.
  std::vector<Vector3> vectorPath;
  std::vector<GridCell> path;
  Vector3 originalStartPoint, originalEndPoint;
  // Where the path ends on the grid: on the goal's node, or on the reachable node nearest it.
  Vector3 endPoint;

  void Claim(const void* owner);
  // A release by an owner that holds no claim is ignored.
  void Release(const void* owner);
  int32_t claims() const { return static_cast<int32_t>(owners_.size()); }

 private:
  friend class PathResultPool;
  std::vector<const void*> owners_;
  bool pooled_ = false;
};

// The pool of results, one per engine.
class PathResultPool {
 public:
  static PathResultPool& Current();
  PathResult* Get();
  void Return(PathResult* result);
  size_t freeCount() const { return free_.size(); }
  size_t madeCount() const { return all_.size(); }

 private:
  std::vector<std::unique_ptr<PathResult>> all_;
  std::vector<PathResult*> free_;
};

// Searches paths on the active grid (PathGrid::Active()) for its object. A search started in
// one frame is answered on the next, after Update, never inside StartPath; a new search
// replaces one not yet answered, whose callback then never runs. Only nodes whose tag's bit
// is in the traversable-tag mask are crossed.
class Seeker : public Component {
 public:
  using OnPathComplete = std::function<void(PathResult&)>;
  uint32_t traversableTags = PathGrid::kAllTags;

  void StartPath(const Vector3& from, const Vector3& to, OnPathComplete onComplete);
  void StartPath(const Vector3& from, const Vector3& to, OnPathComplete onComplete, uint32_t tags);
  // No search waiting for its answer.
  bool IsDone() const { return !pending_; }
  // Drops the search waiting for its answer.
  void CancelCurrentPathRequest();

  ~Seeker() override;

 private:
  friend class SeekerQueue;
  void Answer();
  bool pending_ = false;
  bool queued_ = false;
  Vector3 from_, to_;
  uint32_t tags_ = PathGrid::kAllTags;
  OnPathComplete onComplete_;
};

}  // namespace engine
