#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Transform.h"
#include "engine/physics/ShapeTests.h"

namespace engine {

Vector3 Physics::gravity{0, -9.81f, 0};
Vector2 Physics2D::gravity{0, -9.81f};

namespace detail {

namespace {

bool Finite(float f) { return std::isfinite(f); }
bool UsableLength(float f) { return Finite(f) && f > 0; }

template <class C>
struct Dim;

template <>
struct Dim<Collider> {
  static void Enter(Component& c, Collider* other) { c.OnTriggerEnter(other); }
  static void Exit(Component& c, Collider* other) { c.OnTriggerExit(other); }
};
template <>
struct Dim<Collider2D> {
  static void Enter(Component& c, Collider2D* other) { c.OnTriggerEnter2D(other); }
  static void Exit(Component& c, Collider2D* other) { c.OnTriggerExit2D(other); }
};

uint64_t PairKey(int32_t a, int32_t b) {
  const uint32_t lo = static_cast<uint32_t>(std::min(a, b)), hi = static_cast<uint32_t>(std::max(a, b));
  return static_cast<uint64_t>(lo) << 32 | hi;
}

// The grid cell of a coordinate. Cells far past any room are held to a bound, so a collider that
// bad data made huge counts as a big one instead of overflowing the cell arithmetic.
int64_t CellOf(float v, float cell) {
  constexpr double kBound = 1e12;
  return static_cast<int64_t>(std::clamp(static_cast<double>(std::floor(v / cell)), -kBound, kBound));
}

uint64_t CellKey(int64_t x, int64_t y, int64_t z) {
  constexpr uint64_t kMask = (1u << 21) - 1;
  return (static_cast<uint64_t>(x) & kMask) << 42 | (static_cast<uint64_t>(y) & kMask) << 21 |
         (static_cast<uint64_t>(z) & kMask);
}

}  // namespace

// Tells whether a component is a C: learnt once per class with dynamic_cast, then looked up by
// the address of the class's type_info, so a walk over many objects compares no type names.
template <class C>
class ClassTest {
 public:
  C* As(Component* c) {
    if (!c) return nullptr;
    const std::type_info* type = &typeid(*c);
    if (slots_.empty()) slots_.resize(64);
    const size_t mask = slots_.size() - 1;
    size_t at = Home(type, mask);
    for (; slots_[at].type; at = (at + 1) & mask)
      if (slots_[at].type == type) return slots_[at].is ? static_cast<C*>(c) : nullptr;
    C* cast = dynamic_cast<C*>(c);
    slots_[at] = {type, cast != nullptr};
    if (++used_ * 2 > slots_.size()) Grow();
    return cast;
  }

 private:
  struct Slot {
    const std::type_info* type = nullptr;
    bool is = false;
  };
  static size_t Home(const std::type_info* type, size_t mask) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }
  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    const size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
      if (!s.type) continue;
      size_t at = Home(s.type, mask);
      while (slots_[at].type) at = (at + 1) & mask;
      slots_[at] = s;
    }
  }
  std::vector<Slot> slots_;
  size_t used_ = 0;
};

// Where the registered colliders stand, for the queries: the trigger pass's cells, kept up to
// date between steps from the transforms that moved and the shapes that were written, so that
// a query looks at the colliders of the cells it touches and still finds each collider where
// it stands now. Every registered collider is placed, live or not; a query tests liveness, the
// layer and the exact shape as the full scan does, so the answers are the same. Each collider
// is placed in the cells of its box grown by a small margin, so that rounding at a cell border
// cannot leave out a collider the exact test would find.
template <class C>
class QueryIndex {
 public:
  QueryIndex() = default;
  QueryIndex(const QueryIndex&) = delete;
  QueryIndex& operator=(const QueryIndex&) = delete;
  ~QueryIndex() {
    if (watching_) RemoveTransformWatcher(&watcher_);
  }

  // The registry's slots were renumbered.
  void Forget() {
    valid_ = false;
    under_.clear();
  }
  void Added(const C* c) {
    if (valid_) pending_.push_back(c->slot_);
    // The objects above it whose colliders are remembered now have one more.
    if (under_.empty()) return;
    for (const GameObject* o = c->gameObject(); o; o = o->parent()) {
      const auto it = under_.find(o);
      if (it != under_.end() && it->second.id == o->GetInstanceID()) it->second.slots.push_back(c->slot_);
    }
  }
  void Removed(int32_t slot) {
    if (valid_) Unplace(slot);
  }

  // Brings the index up to date with the registry; false when the options turn it off.
  bool Refresh(const std::vector<C*>& registry, const BroadPhaseOptions& options) {
    if (!options.indexQueries) return false;
    if (!watching_) {
      AddTransformWatcher(&watcher_);
      watching_ = true;
      valid_ = false;
    }
    const float cell = options.cellSize > 0 && std::isfinite(options.cellSize) ? options.cellSize : 4.0f;
    if (cell != cell_ || options.maxCellsPerCollider != maxCells_ || ShapeWrites() != shapeWrites_ ||
        watcher_.overflow)
      valid_ = false;
    cell_ = cell;
    maxCells_ = options.maxCellsPerCollider;
    shapeWrites_ = ShapeWrites();
    if (watcher_.reparented) {
      under_.clear();
      watcher_.reparented = false;
    }
    if (!valid_) {
      Rebuild(registry);
    } else {
      for (int32_t slot : pending_)
        if (slot < static_cast<int32_t>(registry.size()) && registry[slot]) Place(registry, slot);
      for (const Ref<Transform>& moved : watcher_.moved)
        if (Transform* t = moved.Get()) PlaceUnder(registry, t->gameObject());
    }
    pending_.clear();
    watcher_.moved.clear();
    watcher_.overflow = false;
    watcher_.cap = std::max<size_t>(1024, registry.size() * 2);
    TransformWatcherLooked();
    return true;
  }

  // The slots a box query must test, in registration order; false when the box covers more
  // cells than it is worth walking (the caller then tests every collider).
  bool NearBox(const Bounds& box, size_t registered, std::vector<int32_t>& out) {
    out.clear();
    int64_t lo[3], hi[3];
    if (!CellsOf(box, 0, lo, hi) || CellCount(lo, hi) > WalkLimit(registered)) return false;
    Begin(registered);
    for (int64_t x = lo[0]; x <= hi[0]; ++x)
      for (int64_t y = lo[1]; y <= hi[1]; ++y)
        for (int64_t z = lo[2]; z <= hi[2]; ++z) Take(CellKey(x, y, z), out);
    Finish(out);
    return true;
  }

  // The slots a ray from origin along the unit direction up to distance must test, from the
  // cells the ray passes through.
  bool NearRay(const Vector3& origin, const Vector3& direction, float distance, size_t registered,
               std::vector<int32_t>& out) {
    out.clear();
    const double cell = cell_;
    double walk = 1;
    for (int i = 0; i < 3; ++i) walk += std::fabs(direction[i]) * distance / cell + 1;
    if (!(walk <= static_cast<double>(WalkLimit(registered)))) return false;
    Begin(registered);
    int64_t at[3], step[3];
    double next[3], delta[3];
    for (int i = 0; i < 3; ++i) {
      at[i] = CellOf(origin[i], cell_);
      const double d = direction[i];
      step[i] = d > 0 ? 1 : d < 0 ? -1 : 0;
      if (step[i] == 0) {
        next[i] = delta[i] = std::numeric_limits<double>::infinity();
      } else {
        const double border = (static_cast<double>(at[i]) + (step[i] > 0 ? 1 : 0)) * cell;
        next[i] = (border - origin[i]) / d;
        delta[i] = cell / std::fabs(d);
      }
    }
    const double end = static_cast<double>(distance) + Margin(origin) + 1e-3 * cell;
    for (;;) {
      Take(CellKey(at[0], at[1], at[2]), out);
      int axis = 0;
      if (next[1] < next[axis]) axis = 1;
      if (next[2] < next[axis]) axis = 2;
      if (!(next[axis] <= end)) break;
      at[axis] += step[axis];
      next[axis] += delta[axis];
    }
    Finish(out);
    return true;
  }

 private:
  struct Placed {
    int64_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool placed = false;
    bool always = false;  // too big for the cells, or not finite: every query tests it
  };

  // The collider's world box, from the shape it keeps where it has one.
  static Bounds BoxOf(const C* c) {
    if constexpr (std::is_same_v<C, Collider>) {
      return c->Placed().box;
    } else {
      return shapes::BoundsOf(c->WorldShape());
    }
  }

  static double Margin(const Vector3& p) {
    const double m = std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    return 1e-5 * m;
  }

  // The cells of a box grown by `grow` (and by the rounding margin of its size); false when it
  // is not finite.
  bool CellsOf(const Bounds& box, double grow, int64_t lo[3], int64_t hi[3]) const {
    const Vector3 a = box.min(), b = box.max();
    for (int i = 0; i < 3; ++i)
      if (!Finite(a[i]) || !Finite(b[i])) return false;
    const double margin = grow > 0 ? grow + Margin(a) + Margin(b) : 0;
    for (int i = 0; i < 3; ++i) {
      lo[i] = CellOf(static_cast<float>(a[i] - margin), cell_);
      hi[i] = CellOf(static_cast<float>(b[i] + margin), cell_);
    }
    return true;
  }

  static double CellCount(const int64_t lo[3], const int64_t hi[3]) {
    double count = 1;
    for (int i = 0; i < 3; ++i) count *= static_cast<double>(hi[i] - lo[i] + 1);
    return count;
  }

  // A query walking more cells than this would cost more than testing every collider.
  static size_t WalkLimit(size_t registered) { return std::max<size_t>(64, registered); }

  void Rebuild(const std::vector<C*>& registry) {
    cells_.clear();
    always_.clear();
    placed_.assign(registry.size(), Placed{});
    for (int32_t slot = 0; slot < static_cast<int32_t>(registry.size()); ++slot)
      if (registry[slot]) Place(registry, slot);
    valid_ = true;
  }

  // Places again the colliders of the moved object and its subtree. Which slots those are is
  // remembered per object, as a moved object is mostly a model whose many parts carry no
  // collider: the list is learnt by walking the subtree once, and kept up to date as colliders
  // are registered below it; a slot emptied since is dropped from it, and a change of parent
  // anywhere, or a renumbering of the slots, forgets every list. A list is kept under the
  // object's address with its instance id, so an object made where a destroyed one stood is
  // not taken for it.
  void PlaceUnder(const std::vector<C*>& registry, GameObject* root) {
    auto it = under_.find(root);
    if (it == under_.end() || it->second.id != root->GetInstanceID()) {
      // Remembered lists of destroyed objects pile up; past a bound they are all let go.
      if (under_.size() > 1024 + 4 * registry.size()) under_.clear();
      it = under_.insert_or_assign(root, Under{root->GetInstanceID(), Walk(registry, root)}).first;
    }
    std::vector<int32_t>& slots = it->second.slots;
    size_t kept = 0;
    for (int32_t slot : slots) {
      if (slot >= static_cast<int32_t>(registry.size()) || !registry[slot]) continue;
      slots[kept++] = slot;
      Place(registry, slot);
    }
    slots.resize(kept);
  }

  // The registered colliders of the object and its subtree, inactive ones included.
  std::vector<int32_t> Walk(const std::vector<C*>& registry, GameObject* root) {
    std::vector<int32_t> slots;
    stack_.clear();
    stack_.push_back(root);
    while (!stack_.empty()) {
      GameObject* o = stack_.back();
      stack_.pop_back();
      for (size_t i = 0; i < o->componentCount(); ++i) {
        C* c = classes_.As(o->GetComponentAt(i));
        if (c && c->slot_ >= 0 && c->slot_ < static_cast<int32_t>(registry.size()) && registry[c->slot_] == c)
          slots.push_back(c->slot_);
      }
      for (size_t i = 0; i < o->childCount(); ++i) stack_.push_back(o->GetChild(i));
    }
    return slots;
  }

  // Places the collider of a slot where it stands now (moving it when it was placed before).
  void Place(const std::vector<C*>& registry, int32_t slot) {
    if (slot >= static_cast<int32_t>(placed_.size())) placed_.resize(registry.size());
    Placed now;
    now.placed = true;
    const Bounds box = BoxOf(registry[slot]);
    now.always = !CellsOf(box, 1e-4 * cell_, now.lo, now.hi) ||
                 CellCount(now.lo, now.hi) > static_cast<double>(maxCells_);
    Placed& was = placed_[slot];
    if (was.placed && was.always == now.always &&
        (now.always || (std::equal(now.lo, now.lo + 3, was.lo) && std::equal(now.hi, now.hi + 3, was.hi))))
      return;
    Unplace(slot);
    if (now.always) {
      always_.push_back(slot);
    } else {
      for (int64_t x = now.lo[0]; x <= now.hi[0]; ++x)
        for (int64_t y = now.lo[1]; y <= now.hi[1]; ++y)
          for (int64_t z = now.lo[2]; z <= now.hi[2]; ++z) cells_[CellKey(x, y, z)].push_back(slot);
    }
    placed_[slot] = now;
  }

  void Unplace(int32_t slot) {
    if (slot >= static_cast<int32_t>(placed_.size()) || !placed_[slot].placed) return;
    Placed& p = placed_[slot];
    if (p.always) {
      always_.erase(std::remove(always_.begin(), always_.end(), slot), always_.end());
    } else {
      for (int64_t x = p.lo[0]; x <= p.hi[0]; ++x)
        for (int64_t y = p.lo[1]; y <= p.hi[1]; ++y)
          for (int64_t z = p.lo[2]; z <= p.hi[2]; ++z) {
            auto it = cells_.find(CellKey(x, y, z));
            if (it == cells_.end()) continue;
            std::vector<int32_t>& list = it->second;
            for (size_t i = 0; i < list.size(); ++i)
              if (list[i] == slot) {
                list[i] = list.back();
                list.pop_back();
                break;
              }
            if (list.empty()) cells_.erase(it);
          }
    }
    p = Placed{};
  }

  void Begin(size_t registered) {
    if (seen_.size() < registered) seen_.resize(registered, 0);
    if (++stamp_ == 0) {
      std::fill(seen_.begin(), seen_.end(), 0);
      stamp_ = 1;
    }
  }
  void Add(int32_t slot, std::vector<int32_t>& out) {
    if (slot >= static_cast<int32_t>(seen_.size()) || seen_[slot] == stamp_) return;
    seen_[slot] = stamp_;
    out.push_back(slot);
  }
  void Take(uint64_t key, std::vector<int32_t>& out) {
    const auto it = cells_.find(key);
    if (it == cells_.end()) return;
    for (int32_t slot : it->second) Add(slot, out);
  }
  void Finish(std::vector<int32_t>& out) {
    for (int32_t slot : always_) Add(slot, out);
    std::sort(out.begin(), out.end());
  }

  TransformWatcher watcher_;
  bool watching_ = false;
  bool valid_ = false;
  float cell_ = 0;
  int32_t maxCells_ = 0;
  uint64_t shapeWrites_ = 0;
  std::vector<int32_t> pending_;
  std::vector<Placed> placed_;
  std::unordered_map<uint64_t, std::vector<int32_t>> cells_;
  std::vector<int32_t> always_;
  std::vector<GameObject*> stack_;
  ClassTest<C> classes_;
  struct Under {
    int32_t id;                  // the object's instance id
    std::vector<int32_t> slots;  // the registered colliders of its subtree
  };
  std::unordered_map<const GameObject*, Under> under_;
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
};

// The registry in registration order, and the trigger contacts of the last step.
template <class C, class Shape>
class TriggerWorld {
 public:
  BroadPhaseOptions options;

  void Register(C* c) {
    if (c->slot_ >= 0) return;
    c->slot_ = static_cast<int32_t>(registry_.size());
    registry_.push_back(c);
    index_.Added(c);
  }

  void Unregister(C* c) {
    if (c->slot_ < 0 || c->slot_ >= static_cast<int32_t>(registry_.size()) || registry_[c->slot_] != c)
      return;
    index_.Removed(c->slot_);
    registry_[c->slot_] = nullptr;
    c->slot_ = -1;
    // Keep the order; squeeze out the holes once they are half the list.
    if (++holes_ * 2 > registry_.size()) {
      size_t w = 0;
      for (C* r : registry_) {
        if (!r) continue;
        r->slot_ = static_cast<int32_t>(w);
        registry_[w++] = r;
      }
      registry_.resize(w);
      holes_ = 0;
      index_.Forget();
    }
  }

  const std::vector<C*>& Registry() const { return registry_; }

  // The colliders a query over the box must test, in registration order: those of the cells
  // near it, or every one when the index is off or the box is too big for the cells to help.
  const std::vector<C*>& NearBox(const Bounds& box) {
    if (!index_.Refresh(registry_, options) || !index_.NearBox(box, registry_.size(), nearSlots_))
      return registry_;
    return Gathered();
  }
  // The same for a ray from origin along the unit direction up to distance.
  const std::vector<C*>& NearRay(const Vector3& origin, const Vector3& direction, float distance) {
    if (!index_.Refresh(registry_, options) ||
        !index_.NearRay(origin, direction, distance, registry_.size(), nearSlots_))
      return registry_;
    return Gathered();
  }
  size_t ContactCount() const { return contacts_.size(); }

  void Step() {
    Gather();
    BuildGrid();
    FindPairs();
    Compare();
  }

 private:
  struct Live {
    C* c;
    Shape shape;
    int32_t id;  // the collider's instance id, read once here for the pair keys
    bool trigger;
    bool big;
    int64_t lo[3], hi[3];
  };
  // What a candidate pair is first tested on, kept apart from the shapes so that the search
  // walks a small array.
  struct Near {
    Bounds box;
    bool trigger;
  };
  struct Contact {
    uint64_t key;
    Ref<C> a, b;
  };
  // A pair found this step: its key and the two entries of live_. Most pairs last many steps,
  // so the references of a contact are made only when it begins.
  struct Pair {
    uint64_t key;
    int32_t a, b;
    int32_t run;  // the place of its lower id among the live colliders' ids, for the sort
  };

  // The collider's placed shape, and its world box into box.
  static Shape Placed(const C* c, Bounds& box) {
    if constexpr (std::is_same_v<C, Collider>) {
      const auto& placed = c->Placed();
      box = placed.box;
      return placed.shape;
    } else {
      const Shape shape = c->WorldShape();
      box = shapes::BoundsOf(shape);
      return shape;
    }
  }

  void Gather() {
    live_.clear();
    nearBoxes_.clear();
    idsInOrder_ = true;
    const float cell = options.cellSize > 0 && std::isfinite(options.cellSize) ? options.cellSize : 4.0f;
    // The cells are centred on whole multiples of their size, so that a crowd standing on the
    // ground plane (y = 0) fills one layer of them rather than straddling two.
    const float half = cell * 0.5f;
    for (C* c : registry_) {
      if (!c || !c->IsLive()) continue;
      Bounds box;
      Live l{c, Placed(c, box), c->GetInstanceID(), c->isTrigger, false, {}, {}};
      const Vector3 lo = box.min(), hi = box.max();
      if (!Finite(lo.x) || !Finite(lo.y) || !Finite(lo.z) || !Finite(hi.x) || !Finite(hi.y) || !Finite(hi.z))
        continue;
      double count = 1;  // a product of three spans of up to 2e12 cells each
      for (int i = 0; i < 3; ++i) {
        l.lo[i] = CellOf(lo[i] + half, cell);
        l.hi[i] = CellOf(hi[i] + half, cell);
        count *= static_cast<double>(l.hi[i] - l.lo[i] + 1);
      }
      l.big = count > static_cast<double>(options.maxCellsPerCollider);
      if (!live_.empty() && live_.back().id >= l.id) idsInOrder_ = false;
      live_.push_back(l);
      nearBoxes_.push_back({box, l.trigger});
    }
  }

  // The grid lists each cell's colliders. When the occupied cells fit in a block not much larger
  // than the colliders' cell count, which is the usual case of a crowd in a room, the block is a
  // plain array indexed by the cell and each cell's list lies end to end with the next, so the
  // search reads small arrays and chases no links; the block's memory stays from step to step.
  // Otherwise (colliders far apart, say) the cells go in a hash table of the occupied cells, each
  // holding a linked list of its colliders; the table stays from step to step and only the slots
  // the last step filled are emptied. The order a cell lists its colliders in does not matter, as
  // the pairs are sorted by key afterwards.
  void BuildGrid() {
    big_.clear();
    entries_.clear();
    for (size_t at : used_) slots_[at] = Slot{0, -1};
    used_.clear();
    size_t expected = 0;
    bool any = false;
    for (const Live& l : live_) {
      if (l.big) continue;
      expected +=
          static_cast<size_t>((l.hi[0] - l.lo[0] + 1) * (l.hi[1] - l.lo[1] + 1) * (l.hi[2] - l.lo[2] + 1));
      for (int a = 0; a < 3; ++a) {
        gridLo_[a] = any ? std::min(gridLo_[a], l.lo[a]) : l.lo[a];
        gridHi_[a] = any ? std::max(gridHi_[a], l.hi[a]) : l.hi[a];
      }
      any = true;
    }
    double block = 1;
    for (int a = 0; a < 3; ++a) block *= any ? static_cast<double>(gridHi_[a] - gridLo_[a] + 1) : 1.0;
    dense_ = any && block <= static_cast<double>(std::max<size_t>(4096, expected * 4));
    if (dense_) {
      for (int a = 0; a < 3; ++a) gridSpan_[a] = gridHi_[a] - gridLo_[a] + 1;
      const size_t cells = static_cast<size_t>(block);
      cellStart_.assign(cells + 1, 0);
      for (const Live& l : live_)
        if (!l.big) ForCells(l, [&](size_t cell, uint8_t) { ++cellStart_[cell + 1]; });
      for (size_t k = 1; k < cellStart_.size(); ++k) cellStart_[k] += cellStart_[k - 1];
      cellList_.resize(expected);
      cellFill_.assign(cellStart_.begin(), cellStart_.end() - 1);
    } else {
      size_t size = 16;
      while (size < expected * 2) size *= 2;
      if (slots_.size() < size || slots_.size() > size * 8) {
        slots_.assign(size, Slot{0, -1});
        slotMask_ = size - 1;
      }
    }
    for (int32_t i = 0; i < static_cast<int32_t>(live_.size()); ++i) {
      const Live& l = live_[i];
      if (l.big) {
        big_.push_back(i);
        continue;
      }
      if (dense_) {
        const Vector3 lo = nearBoxes_[i].box.min(), hi = nearBoxes_[i].box.max();
        CellEntry entry{{lo.x, lo.y, lo.z}, {hi.x, hi.y, hi.z}, i, l.trigger, 0};
        ForCells(l, [&](size_t cell, uint8_t first) {
          entry.first = first;
          cellList_[cellFill_[cell]++] = entry;
        });
        continue;
      }
      for (int64_t x = l.lo[0]; x <= l.hi[0]; ++x)
        for (int64_t y = l.lo[1]; y <= l.hi[1]; ++y)
          for (int64_t z = l.lo[2]; z <= l.hi[2]; ++z) {
            const size_t at = Find(CellKey(x, y, z));
            Slot& slot = slots_[at];
            if (slot.head < 0) used_.push_back(at);
            slot.key = CellKey(x, y, z);
            entries_.push_back({i, slot.head});
            slot.head = static_cast<int32_t>(entries_.size() - 1);
          }
    }
    // Marks of this step are above every earlier step's, so the table needs no refill.
    if (seen_.size() < live_.size()) seen_.resize(live_.size(), 0);
    seenBase_ = nextSeenBase_;
    nextSeenBase_ += live_.size() + 1;
  }

  // Calls f with the index in the dense block of every cell of the collider, and with the axes
  // along which the cell is the collider's first (bit 0 x, 1 y, 2 z).
  template <class F>
  void ForCells(const Live& l, F&& f) const {
    for (int64_t x = l.lo[0]; x <= l.hi[0]; ++x)
      for (int64_t y = l.lo[1]; y <= l.hi[1]; ++y) {
        const int64_t row = ((x - gridLo_[0]) * gridSpan_[1] + (y - gridLo_[1])) * gridSpan_[2] - gridLo_[2];
        const uint8_t firstXY = static_cast<uint8_t>((x == l.lo[0] ? 1 : 0) | (y == l.lo[1] ? 2 : 0));
        for (int64_t z = l.lo[2]; z <= l.hi[2]; ++z)
          f(static_cast<size_t>(row + z), static_cast<uint8_t>(firstXY | (z == l.lo[2] ? 4 : 0)));
      }
  }

  // The slot of the cell: its own, or the empty one where it would go.
  size_t Find(uint64_t key) const {
    size_t at = static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & slotMask_;
    while (slots_[at].head >= 0 && slots_[at].key != key) at = (at + 1) & slotMask_;
    return at;
  }

  void Consider(int32_t i, int32_t j) {
    if (nearBoxes_[i].box.Intersects(nearBoxes_[j].box)) Met(i, j, nearBoxes_[j].trigger);
  }

  // A collider whose box meets the trigger's: a pair when the shapes overlap, taken once.
  void Met(int32_t i, int32_t j, bool trigger) {
    const uint64_t mark = seenBase_ + static_cast<uint64_t>(i) + 1;
    if (j == i || seen_[j] == mark) return;
    seen_[j] = mark;
    if (trigger && j < i) return;  // a pair of triggers is taken by the earlier one
    Overlapping(i, j);
  }

  // A pair when the shapes of trigger i and collider j overlap.
  void Overlapping(int32_t i, int32_t j) {
    if (!shapes::Overlap(live_[i].shape, live_[j].shape)) return;
    const int32_t lower = live_[i].id < live_[j].id ? i : j;
    next_.push_back({PairKey(live_[i].id, live_[j].id), i, j, idsInOrder_ ? lower : idRank_[lower]});
  }

  void FindPairs() {
    next_.clear();
    const int32_t n = static_cast<int32_t>(live_.size());
    if (!idsInOrder_) {
      // The colliders are nearly always registered in the order of their ids; when not, the
      // place of each among the ids is worked out for the sort.
      idRank_.resize(static_cast<size_t>(n));
      byId_.resize(static_cast<size_t>(n));
      for (int32_t i = 0; i < n; ++i) byId_[i] = i;
      std::sort(byId_.begin(), byId_.end(), [&](int32_t x, int32_t y) { return live_[x].id < live_[y].id; });
      for (int32_t r = 0; r < n; ++r) idRank_[byId_[r]] = r;
    }
    if (dense_) PairsInCells();
    for (int32_t i = 0; i < n; ++i) {
      const Live& l = live_[i];
      if (!l.trigger) continue;
      if (l.big) {
        for (int32_t j = 0; j < n; ++j) Consider(i, j);
        continue;
      }
      if (!dense_) {
        for (int64_t x = l.lo[0]; x <= l.hi[0]; ++x)
          for (int64_t y = l.lo[1]; y <= l.hi[1]; ++y)
            for (int64_t z = l.lo[2]; z <= l.hi[2]; ++z)
              for (int32_t e = slots_[Find(CellKey(x, y, z))].head; e >= 0; e = entries_[e].next)
                Consider(i, entries_[e].live);
      }
      for (int32_t j : big_) Consider(i, j);
    }
    SortPairs();
  }

  // The pairs of the dense block's colliders, cell by cell, so that the search reads the block
  // in order whatever order the colliders were registered in. Two colliders whose boxes meet
  // share at least one cell; the pair is taken in the first cell they share along every axis,
  // which is the first of one or the other along each, so it is found once.
  void PairsInCells() {
    const size_t cells = cellStart_.size() - 1;
    for (size_t cell = 0; cell < cells; ++cell) {
      const uint32_t begin = cellStart_[cell], end = cellStart_[cell + 1];
      for (uint32_t a = begin; a < end; ++a) {
        const CellEntry& t = cellList_[a];
        if (!t.trigger) continue;
        for (uint32_t b = begin; b < end; ++b) {
          const CellEntry& o = cellList_[b];
          // Most boxes of a cell miss: all six sides are compared at once rather than one by
          // one, which the branch predictor cannot guess.
          const bool meet = (t.lo[0] <= o.hi[0]) & (t.hi[0] >= o.lo[0]) & (t.lo[1] <= o.hi[1]) &
                            (t.hi[1] >= o.lo[1]) & (t.lo[2] <= o.hi[2]) & (t.hi[2] >= o.lo[2]);
          // A pair of triggers is taken by the earlier one.
          if (!meet || (t.first | o.first) != 7 || b == a || (o.trigger && o.live < t.live)) continue;
          Overlapping(t.live, o.live);
        }
      }
    }
  }

  // Orders the pairs by key. A key is its pair's two instance ids, the lower first, so the pairs
  // are put in runs by the place of their lower id among the colliders' ids, and each short run
  // is sorted: the cost grows with the pairs, not with their logarithm.
  void SortPairs() {
    const int32_t n = static_cast<int32_t>(live_.size());
    if (next_.size() < 64) {
      std::sort(next_.begin(), next_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
      return;
    }
    runStart_.assign(static_cast<size_t>(n) + 1, 0);
    for (const Pair& p : next_) ++runStart_[p.run + 1];
    for (int32_t r = 0; r < n; ++r) runStart_[r + 1] += runStart_[r];
    spare_.resize(next_.size());
    for (const Pair& p : next_) spare_[runStart_[p.run]++] = p;
    // Each run now ends where the next begins.
    uint32_t begin = 0;
    for (int32_t r = 0; r < n; ++r) {
      const uint32_t end = runStart_[r];
      for (uint32_t k = begin + 1; k < end; ++k) {
        const Pair p = spare_[k];
        uint32_t m = k;
        for (; m > begin && spare_[m - 1].key > p.key; --m) spare_[m] = spare_[m - 1];
        spare_[m] = p;
      }
      begin = end;
    }
    next_.swap(spare_);
  }

  static bool StillLive(const Ref<C>& c) { return c && c->IsLive(); }

  void Compare() {
    exits_.clear();
    enters_.clear();
    kept_.clear();
    size_t p = 0, q = 0;
    while (p < contacts_.size() || q < next_.size()) {
      if (q == next_.size() || (p < contacts_.size() && contacts_[p].key < next_[q].key)) {
        // Gone apart; a collider switched off or destroyed meanwhile leaves without a word.
        if (StillLive(contacts_[p].a) && StillLive(contacts_[p].b)) exits_.push_back(std::move(contacts_[p]));
        ++p;
      } else if (p == contacts_.size() || next_[q].key < contacts_[p].key) {
        const Pair& n = next_[q];
        kept_.push_back({n.key, Ref<C>(live_[n.a].c), Ref<C>(live_[n.b].c)});
        enters_.push_back(kept_.back());
        ++q;
      } else {
        kept_.push_back(std::move(contacts_[p]));
        ++p;
        ++q;
      }
    }
    contacts_.swap(kept_);
    kept_.clear();
    for (const Contact& c : exits_) Send(c, false);
    for (const Contact& c : enters_) Send(c, true);
    exits_.clear();
    enters_.clear();
  }

  void Send(const Contact& contact, bool enter) {
    Tell(contact.a, contact.b, enter);
    Tell(contact.b, contact.a, enter);
  }

  // Every component of the collider's object hears it, enabled or not, as the engine does.
  void Tell(const Ref<C>& self, const Ref<C>& other, bool enter) {
    if (!self || !other) return;
    GameObject* object = self->gameObject();
    listeners_.clear();
    for (size_t i = 0; i < object->componentCount(); ++i) {
      Component* c = object->GetComponentAt(i);
      if (c != object->transform()) listeners_.emplace_back(c);
    }
    for (const Ref<Component>& listener : listeners_) {
      if (!listener || !other) continue;
      try {
        if (enter) {
          Dim<C>::Enter(*listener.Get(), other.Get());
        } else {
          Dim<C>::Exit(*listener.Get(), other.Get());
        }
      } catch (const std::exception& e) {
        WriteLog(LogLevel::Error, std::string("Exception in a trigger callback: ") + e.what());
      } catch (...) {
        WriteLog(LogLevel::Error, "Exception in a trigger callback");
      }
    }
  }

  const std::vector<C*>& Gathered() {
    near_.clear();
    for (int32_t slot : nearSlots_) near_.push_back(registry_[slot]);
    return near_;
  }

  std::vector<C*> registry_;
  size_t holes_ = 0;
  QueryIndex<C> index_;
  std::vector<int32_t> nearSlots_;
  std::vector<C*> near_;
  std::vector<Live> live_;
  std::vector<Near> nearBoxes_;
  // The dense block: the cell range it covers, and per cell where its list starts.
  bool dense_ = false;
  int64_t gridLo_[3] = {0, 0, 0}, gridHi_[3] = {0, 0, 0}, gridSpan_[3] = {1, 1, 1};
  std::vector<uint32_t> cellStart_, cellFill_;
  // A collider's entry in a cell of the dense block: its box's corners and whether it is a
  // trigger beside its index, so that the search tests a cell's boxes reading one array in
  // order and looks a collider up only when the boxes meet.
  struct CellEntry {
    float lo[3], hi[3];
    int32_t live;
    bool trigger;
    uint8_t first;  // the axes along which this cell is the collider's first (bit 0 x, 1 y, 2 z)
  };
  std::vector<CellEntry> cellList_;
  // For the sort of the pairs: each live collider's place in the order of ids.
  std::vector<int32_t> idRank_, byId_;
  bool idsInOrder_ = true;
  std::vector<uint32_t> runStart_;
  struct Slot {
    uint64_t key;
    int32_t head;  // the cell's last entry, -1 for an empty slot
  };
  struct Entry {
    int32_t live, next;
  };
  std::vector<Slot> slots_;
  size_t slotMask_ = 0;
  std::vector<Entry> entries_;
  std::vector<size_t> used_;  // the slots this step's cells took
  std::vector<int32_t> big_;
  // Per entry of live_: the mark of the trigger whose pairs last looked at it.
  std::vector<uint64_t> seen_;
  uint64_t seenBase_ = 0, nextSeenBase_ = 0;
  std::vector<Pair> next_, spare_;
  std::vector<Contact> contacts_, kept_, exits_, enters_;
  std::vector<Ref<Component>> listeners_;
};

}  // namespace detail

// --- worlds

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::TriggerWorld<Collider, WorldShape3D>>()) {
  Engine::Get().AddTicker(Engine::Phase::Fixed, [this] {
    Step();
    return true;
  });
}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld& PhysicsWorld::Current() { return Engine::Get().Service<PhysicsWorld>(); }
void PhysicsWorld::Register(Collider* c) { impl_->Register(c); }
void PhysicsWorld::Unregister(Collider* c) { impl_->Unregister(c); }
void PhysicsWorld::Step() { impl_->Step(); }
size_t PhysicsWorld::ContactCount() const { return impl_->ContactCount(); }
BroadPhaseOptions& PhysicsWorld::broadPhase() { return impl_->options; }
std::vector<Collider*> PhysicsWorld::Colliders() const {
  std::vector<Collider*> out;
  for (Collider* c : impl_->Registry())
    if (c) out.push_back(c);
  return out;
}

PhysicsWorld2D::PhysicsWorld2D() : impl_(std::make_unique<detail::TriggerWorld<Collider2D, WorldShape2D>>()) {
  Engine::Get().AddTicker(Engine::Phase::Fixed, [this] {
    Step();
    return true;
  });
}
PhysicsWorld2D::~PhysicsWorld2D() = default;
PhysicsWorld2D& PhysicsWorld2D::Current() { return Engine::Get().Service<PhysicsWorld2D>(); }
void PhysicsWorld2D::Register(Collider2D* c) { impl_->Register(c); }
void PhysicsWorld2D::Unregister(Collider2D* c) { impl_->Unregister(c); }
void PhysicsWorld2D::Step() { impl_->Step(); }
size_t PhysicsWorld2D::ContactCount() const { return impl_->ContactCount(); }
BroadPhaseOptions& PhysicsWorld2D::broadPhase() { return impl_->options; }
std::vector<Collider2D*> PhysicsWorld2D::Colliders() const {
  std::vector<Collider2D*> out;
  for (Collider2D* c : impl_->Registry())
    if (c) out.push_back(c);
  return out;
}

// --- 3D queries

namespace {
template <class C>
bool Queryable(const C* c, int32_t mask) {
  return c && c->IsLive() && LayerMask::Contains(mask, c->gameObject()->layer());
}
bool UsableDirection(const Vector3& d) {
  return std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z) && d.sqrMagnitude() > 0;
}
bool UsableDirection(Vector2 d) { return std::isfinite(d.x) && std::isfinite(d.y) && d.sqrMagnitude() > 0; }
bool UsablePoint(const Vector3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
bool UsablePoint(Vector2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }
using detail::UsableLength;
}  // namespace

void Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float distance, int32_t layerMask,
                         std::vector<RaycastHit>& out) {
  out.clear();
  Engine* engine = Engine::Current();
  auto* world = engine ? engine->FindService<PhysicsWorld>() : nullptr;
  if (!world || !UsablePoint(origin) || !UsableDirection(direction) || !UsableLength(distance)) return;
  const Vector3 d = direction.normalized();
  if (d.sqrMagnitude() == 0) return;
  for (Collider* c : world->impl_->NearRay(origin, d, distance)) {
    if (!Queryable(c, layerMask)) continue;
    if (auto hit = shapes::Raycast(c->WorldShape(), origin, d, distance))
      out.push_back({c, hit->point, hit->normal, hit->distance});
  }
}

std::vector<RaycastHit> Physics::RaycastAll(const Vector3& origin, const Vector3& direction, float distance,
                                            int32_t layerMask) {
  std::vector<RaycastHit> out;
  RaycastAll(origin, direction, distance, layerMask, out);
  return out;
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float distance,
                      int32_t layerMask) {
  hit = {};
  Engine* engine = Engine::Current();
  auto* world = engine ? engine->FindService<PhysicsWorld>() : nullptr;
  if (!world || !UsablePoint(origin) || !UsableDirection(direction) || !UsableLength(distance)) return false;
  const Vector3 d = direction.normalized();
  if (d.sqrMagnitude() == 0) return false;
  for (Collider* c : world->impl_->NearRay(origin, d, distance)) {
    if (!Queryable(c, layerMask)) continue;
    auto h = shapes::Raycast(c->WorldShape(), origin, d, distance);
    if (h && (!hit.collider || h->distance < hit.distance)) hit = {c, h->point, h->normal, h->distance};
  }
  return hit.collider != nullptr;
}

void Physics::OverlapSphere(const Vector3& position, float radius, int32_t layerMask,
                            std::vector<Collider*>& out) {
  out.clear();
  Engine* engine = Engine::Current();
  auto* world = engine ? engine->FindService<PhysicsWorld>() : nullptr;
  if (!world || !UsablePoint(position) || !UsableLength(radius)) return;
  WorldShape3D probe;
  probe.kind = WorldShape3D::Kind::Sphere;
  probe.center = position;
  probe.radius = radius;
  const Bounds probeBox = shapes::BoundsOf(probe);
  for (Collider* c : world->impl_->NearBox(probeBox)) {
    if (!Queryable(c, layerMask)) continue;
    const WorldShape3D s = c->WorldShape();
    if (probeBox.Intersects(shapes::BoundsOf(s)) && shapes::Overlap(probe, s)) out.push_back(c);
  }
}

std::vector<Collider*> Physics::OverlapSphere(const Vector3& position, float radius, int32_t layerMask) {
  std::vector<Collider*> out;
  OverlapSphere(position, radius, layerMask, out);
  return out;
}

bool Physics::CheckSphere(const Vector3& position, float radius, int32_t layerMask) {
  return !OverlapSphere(position, radius, layerMask).empty();
}

// --- 2D queries

void Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask,
                           std::vector<RaycastHit2D>& out) {
  out.clear();
  Engine* engine = Engine::Current();
  auto* world = engine ? engine->FindService<PhysicsWorld2D>() : nullptr;
  if (!world || !UsablePoint(origin) || !UsableDirection(direction) || !UsableLength(distance)) return;
  const Vector2 d = direction.normalized();
  if (d.sqrMagnitude() == 0) return;
  for (Collider2D* c : world->impl_->NearRay({origin.x, origin.y, 0}, {d.x, d.y, 0}, distance)) {
    if (!Queryable(c, layerMask)) continue;
    if (auto hit = shapes::Raycast(c->WorldShape(), origin, d, distance))
      out.push_back({c, hit->point, hit->normal, hit->distance});
  }
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                int32_t layerMask) {
  std::vector<RaycastHit2D> out;
  RaycastAll(origin, direction, distance, layerMask, out);
  return out;
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask) {
  RaycastHit2D best;
  for (const RaycastHit2D& h : RaycastAll(origin, direction, distance, layerMask)) {
    if (!best.collider || h.distance < best.distance) best = h;
  }
  return best;
}

void Physics2D::OverlapCircleAll(Vector2 point, float radius, int32_t layerMask,
                                 std::vector<Collider2D*>& out) {
  out.clear();
  Engine* engine = Engine::Current();
  auto* world = engine ? engine->FindService<PhysicsWorld2D>() : nullptr;
  if (!world || !UsablePoint(point) || !UsableLength(radius)) return;
  WorldShape2D probe;
  probe.kind = WorldShape2D::Kind::Circle;
  probe.center = point;
  probe.radius = radius;
  const Bounds probeBox = shapes::BoundsOf(probe);
  for (Collider2D* c : world->impl_->NearBox(probeBox)) {
    if (!Queryable(c, layerMask)) continue;
    const WorldShape2D s = c->WorldShape();
    if (probeBox.Intersects(shapes::BoundsOf(s)) && shapes::Overlap(probe, s)) out.push_back(c);
  }
}

std::vector<Collider2D*> Physics2D::OverlapCircleAll(Vector2 point, float radius, int32_t layerMask) {
  std::vector<Collider2D*> out;
  OverlapCircleAll(point, radius, layerMask, out);
  return out;
}

}  // namespace engine
