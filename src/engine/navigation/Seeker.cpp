/*
 * Answers path searches through a queue that runs once per Update tick. StartPath stores the
 * request and queues its seeker; the queue later calls Answer, which takes a result from the pool,
 * fills it from the active grid and hands it to the callback. Claims on the result decide when the
 * pool may reuse it, so code that keeps a result past its callback must hold one.
 */
#include "engine/navigation/Seeker.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

void PathResult::Claim(const void* owner) { owners_.push_back(owner); }

// Removes one entry per call, so an owner that claimed twice must release twice. Without a running
// engine the result stays out of the pool, which is itself an engine service.
void PathResult::Release(const void* owner) {
  auto it = std::find(owners_.begin(), owners_.end(), owner);
  if (it == owners_.end()) return;
  owners_.erase(it);
  if (owners_.empty() && Engine::Current()) PathResultPool::Current().Return(this);
}

PathResultPool& PathResultPool::Current() { return Engine::Get().Service<PathResultPool>(); }

PathResult* PathResultPool::Get() {
  PathResult* r;
  if (free_.empty()) {
    all_.push_back(std::make_unique<PathResult>());
    r = all_.back().get();
  } else {
    r = free_.back();
    free_.pop_back();
  }
  r->pooled_ = false;
  r->error = false;
  r->vectorPath.clear();
  r->path.clear();
  r->owners_.clear();
  return r;
}

void PathResultPool::Return(PathResult* result) {
  // The flag keeps a result from entering free_ twice, which would give two searches the same
  // object.
  if (!result || result->pooled_) return;
  result->pooled_ = true;
  free_.push_back(result);
}

// The seekers with a search to answer, answered together once a frame after Update.
class SeekerQueue {
 public:
  SeekerQueue() {
    Engine::Get().AddTicker(Engine::Phase::Update, [this] {
      Run();
      return true;
    });
  }
  static SeekerQueue& Current() { return Engine::Get().Service<SeekerQueue>(); }
  void Add(Seeker* s) {
    s->queued_ = true;
    waiting_.push_back(s);
  }
  void Remove(Seeker* s) { std::erase(waiting_, s); }

 private:
  void Run() {
    // Searches started by the callbacks wait for the next frame.
    std::vector<Seeker*> now;
    now.swap(waiting_);
    // Cleared before any callback runs, so a StartPath made inside one queues its seeker again.
    for (Seeker* s : now) s->queued_ = false;
    std::vector<Ref<Seeker>> live;
    // Refs are taken for the whole batch first, so a seeker destroyed by an earlier callback reads
    // as null.
    for (Seeker* s : now) live.emplace_back(s);
    for (auto& ref : live)
      if (Seeker* s = ref.Get(); s && s->pending_) s->Answer();
  }
  std::vector<Seeker*> waiting_;
};

Seeker::~Seeker() {
  if (queued_ && Engine::Current()) SeekerQueue::Current().Remove(this);
}

void Seeker::StartPath(const Vector3& from, const Vector3& to, OnPathComplete onComplete) {
  StartPath(from, to, std::move(onComplete), traversableTags);
}

void Seeker::StartPath(const Vector3& from, const Vector3& to, OnPathComplete onComplete, uint32_t tags) {
  from_ = from;
  to_ = to;
  tags_ = tags;
  onComplete_ = std::move(onComplete);
  pending_ = true;
  // A seeker already queued keeps its place and just has its request overwritten.
  if (!queued_) SeekerQueue::Current().Add(this);
}

void Seeker::CancelCurrentPathRequest() {
  pending_ = false;
  onComplete_ = nullptr;
}

void Seeker::Answer() {
  pending_ = false;
  // Moved out first, so the callback can start a new search on this seeker without replacing the
  // function being run.
  OnPathComplete done = std::move(onComplete_);
  onComplete_ = nullptr;
  PathResultPool& pool = PathResultPool::Current();
  PathResult* r = pool.Get();
  r->originalStartPoint = from_;
  r->originalEndPoint = to_;
  r->endPoint = to_;
  const PathGrid* grid = PathGrid::Active();
  if (!grid || !grid->FindPath(from_, to_, r->path, tags_) || r->path.empty()) {
    r->error = true;
  } else {
    // The ends lie on their nodes, as close to the asked points as the nodes allow.
    for (GridCell c : r->path) r->vectorPath.push_back(grid->CenterOf(c));
    // Falls back to the cell's centre when the point's nearest node is another cell, as when the
    // path stops short of the goal.
    auto onNode = [&](GridCell c, const Vector3& p) {
      const NearestNode n = grid->GetNearest(p, PathGrid::kAllTags);
      return n.found && n.node == c ? n.position : grid->CenterOf(c);
    };
    r->vectorPath.front() = onNode(r->path.front(), from_);
    r->vectorPath.back() = onNode(r->path.back(), to_);
    r->endPoint = r->vectorPath.back();
  }
  // Held for the callback; back to the pool after it unless the callback claimed it.
  r->Claim(this);
  if (done) {
    try {
      done(*r);
    } catch (const std::exception& e) {
      WriteLog(LogLevel::Error, std::string("Exception in a path callback: ") + e.what());
    }
  }
  r->Release(this);
}

}  // namespace engine
