#include "engine/physics/Physics.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  const float q = v / cell;
  // Within the bound, as nearly always, the floor is taken by truncating (a float this large
  // past 2^23 is whole already), without the library call and its branches.
  if (q > -1e12f && q < 1e12f) {
    const int64_t i = static_cast<int64_t>(q);
    return static_cast<float>(i) > q ? i - 1 : i;
  }
  constexpr double kBound = 1e12;
  return static_cast<int64_t>(std::clamp(static_cast<double>(std::floor(q)), -kBound, kBound));
}

// A collider's cell along an axis as the trigger pass files it: held to the range of 32 bits, so
// that its kept record fits a line. Those far past the bound share its cell, as colliders whose
// cells agree in the low 21 bits the keys keep share a cell already, and the exact tests decide;
// holding to a bound keeps the cells' order, so two boxes that meet still share a cell, and the
// first they share along an axis is still the first of one of them.
int32_t CellPlace(int64_t c) {
  return static_cast<int32_t>(std::clamp<int64_t>(c, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

uint64_t CellKey(int64_t x, int64_t y, int64_t z) {
  constexpr uint64_t kMask = (1u << 21) - 1;
  return (static_cast<uint64_t>(x) & kMask) << 42 | (static_cast<uint64_t>(y) & kMask) << 21 |
         (static_cast<uint64_t>(z) & kMask);
}

// Places in a dense array looked up by a 64-bit key: open addressing with linear probing, each
// entry holding its key beside its place, so a lookup reads no other array. The query index's
// cells and the trigger pass's contacts each keep one; the owner keeps it at most half full.
class KeyPlaces {
 public:
  KeyPlaces() { Reset(64); }
  // Empties the table, at `size` entries (a power of two, at least 2).
  void Reset(size_t size) {
    entries_.assign(size, Entry{});
    mask_ = size - 1;
    shift_ = 64 - std::countr_zero(size);
  }
  size_t Capacity() const { return entries_.size(); }
  // Where a lookup of the key starts, for asking for it ahead.
  const void* HomeOf(uint64_t key) const { return &entries_[Home(key)]; }

  // The key's place, -1 when it has none.
  int32_t Find(uint64_t key) const {
    for (size_t at = Home(key);; at = (at + 1) & mask_) {
      const Entry& e = entries_[at];
      if (e.place < 0 || e.key == key) return e.place;
    }
  }
  // The key's place; for a key without one, `place` is seated and -1 returned.
  int32_t FindOrSeat(uint64_t key, int32_t place) {
    size_t at = Home(key);
    for (; entries_[at].place >= 0; at = (at + 1) & mask_)
      if (entries_[at].key == key) return entries_[at].place;
    entries_[at] = {key, place};
    return -1;
  }
  // A key not in the table.
  void Seat(uint64_t key, int32_t place) {
    size_t at = Home(key);
    while (entries_[at].place >= 0) at = (at + 1) & mask_;
    entries_[at] = {key, place};
  }
  // The key's place is now `place`.
  void Move(uint64_t key, int32_t place) {
    if (Entry* e = EntryOf(key)) e->place = place;
  }
  // Takes the key out: the entries after it in its run are shifted back into the gap, so that
  // every lookup still meets its key before an empty entry.
  void Erase(uint64_t key) {
    Entry* e = EntryOf(key);
    if (!e) return;
    size_t gap = static_cast<size_t>(e - entries_.data());
    for (size_t at = (gap + 1) & mask_; entries_[at].place >= 0; at = (at + 1) & mask_) {
      const size_t home = Home(entries_[at].key);
      // The entry stays when its home lies after the gap, up to where it stands.
      const bool stays = gap < at ? (gap < home && home <= at) : (gap < home || home <= at);
      if (stays) continue;
      entries_[gap] = entries_[at];
      gap = at;
    }
    entries_[gap] = Entry{};
  }

 private:
  struct Entry {
    uint64_t key = 0;
    int32_t place = -1;  // none: an empty entry
  };
  // The product's high bits: they depend on every bit of the key.
  size_t Home(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_); }
  Entry* EntryOf(uint64_t key) {
    for (size_t at = Home(key);; at = (at + 1) & mask_) {
      Entry& e = entries_[at];
      if (e.place < 0) return nullptr;
      if (e.key == key) return &e;
    }
  }

  std::vector<Entry> entries_;
  size_t mask_ = 0;
  int shift_ = 64;
};

// The slots filed in each grid cell, looked up by the cell's key in a table of open addressing:
// a short ray looks up only a few cells, and a map's hashing and node walk per cell was most of
// its cost. A cell emptied as its colliders walked off keeps its entry, as colliders walk back
// into the cells they left; once emptied cells are more than the filled ones, a growth of the
// table files only the filled ones again, so the table stays about the size of the cells in use.
class CellLists {
 public:
  CellLists() { Clear(); }

  void Clear() {
    lists_.clear();
    keys_.clear();
    filled_ = 0;
    places_.Reset(kFirstSize);
  }

  // The slots of a cell, or none for a cell never filed.
  const std::vector<int32_t>* Find(uint64_t key) const {
    const int32_t list = places_.Find(key);
    return list < 0 ? nullptr : &lists_[static_cast<size_t>(list)];
  }

  void Add(uint64_t key, int32_t slot) {
    std::vector<int32_t>& list = At(key);
    if (list.empty()) ++filled_;
    list.push_back(slot);
  }

  void Remove(uint64_t key, int32_t slot) {
    const int32_t at = places_.Find(key);
    if (at < 0) return;
    std::vector<int32_t>& list = lists_[static_cast<size_t>(at)];
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i] == slot) {
        list[i] = list.back();
        list.pop_back();
        if (list.empty()) --filled_;
        break;
      }
  }

 private:
  static constexpr size_t kFirstSize = 1024;

  std::vector<int32_t>& At(uint64_t key) {
    if ((lists_.size() + 1) * 2 > places_.Capacity()) {
      // Full up to half: a new cell grows the table first.
      if (const int32_t list = places_.Find(key); list >= 0) return lists_[static_cast<size_t>(list)];
      Grow();
    }
    if (const int32_t list = places_.FindOrSeat(key, static_cast<int32_t>(lists_.size())); list >= 0)
      return lists_[static_cast<size_t>(list)];
    keys_.push_back(key);
    lists_.emplace_back();
    return lists_.back();
  }

  // Makes room: drops the emptied cells when they are the most, else doubles the table.
  void Grow() {
    size_t size = places_.Capacity();
    if (filled_ * 2 >= lists_.size()) size *= 2;
    size_t kept = 0;
    for (size_t i = 0; i < lists_.size(); ++i) {
      if (lists_[i].empty()) continue;
      if (kept != i) {
        lists_[kept].swap(lists_[i]);
        keys_[kept] = keys_[i];
      }
      ++kept;
    }
    lists_.resize(kept);
    keys_.resize(kept);
    places_.Reset(size);
    for (size_t i = 0; i < kept; ++i) places_.Seat(keys_[i], static_cast<int32_t>(i));
  }

  KeyPlaces places_;
  std::vector<std::vector<int32_t>> lists_;
  std::vector<uint64_t> keys_;  // each list's cell
  size_t filled_ = 0;           // the lists holding any slot
};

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

// Which registered colliders hang in an object's subtree, for those who hear of moved objects (a
// moved object moves every collider below it). A moved object is mostly a model whose many parts
// carry no collider: the list is learnt by walking the subtree once, and kept up to date as
// colliders are registered below it; a slot emptied since is dropped from it, a change of parent
// forgets the lists of the objects above the object that moved, and a renumbering of the slots
// forgets every list. A list is kept under the object's address with its instance id, so an
// object made where a destroyed one stood is not taken for it. The lists are kept in a table of
// open addressing rather than a map of nodes: the moved objects are looked up every step, and a
// lookup then reads one run of neighbouring entries instead of nodes spread over the heap.
template <class C>
class SubtreeSlots {
 public:
  void Forget() { Clear(); }

  void Added(const C* c) {
    // The objects above it whose colliders are remembered now have one more.
    if (count_ == 0) return;
    for (const GameObject* o = c->gameObject(); o; o = o->parent()) {
      Under* u = Find(o);
      if (u && u->id == o->GetInstanceID()) u->slots.push_back(c->slot_);
    }
  }

  // Objects changed parent since the watcher last looked: takes the watcher's list of them.
  void Reparented(TransformWatcher& watcher) {
    // The lists of the objects now above an object that changed parent lack its colliders.
    // Those of its old parents still hold them, which only costs a look more than needed; the
    // lists of the objects that only moved still hold, so a step in which a pooled effect is
    // parked walks again only the subtrees it left and joined.
    if (watcher.overflow) {
      Clear();
    } else {
      for (const Ref<Transform>& object : watcher.reparentedObjects)
        if (Transform* t = object.Get())
          for (const GameObject* o = t->gameObject()->parent(); o; o = o->parent()) Erase(o);
    }
    watcher.reparentedObjects.clear();
    watcher.reparented = false;
  }

  // Calls f with the slot of every registered collider of the object and its subtree, inactive
  // ones included.
  template <class F>
  void ForEach(const std::vector<C*>& registry, GameObject* root, F&& f) {
    Under* u = Find(root);
    if (!u || u->id != root->GetInstanceID()) {
      // Remembered lists of destroyed objects pile up; past a bound they are all let go.
      if (count_ > 1024 + 4 * registry.size()) {
        Clear();
        u = nullptr;
      }
      std::vector<int32_t> walked = Walk(registry, root);
      if (!u) u = &Insert(root);
      u->id = root->GetInstanceID();
      u->slots = std::move(walked);
    }
    // f files slots only: the table is not changed meanwhile, so the entry stays where it is.
    std::vector<int32_t>& slots = u->slots;
    size_t kept = 0;
    for (int32_t slot : slots) {
      if (slot >= static_cast<int32_t>(registry.size()) || !registry[slot]) continue;
      slots[kept++] = slot;
      f(slot);
    }
    slots.resize(kept);
  }

 private:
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

  struct Under {
    const GameObject* object = nullptr;  // none: an empty entry
    int32_t id = 0;                      // the object's instance id
    std::vector<int32_t> slots;          // the registered colliders of its subtree
  };

  static size_t Home(const GameObject* o, size_t mask) {
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(o) * 0x9E3779B97F4A7C15ull) >> 32) & mask;
  }
  Under* Find(const GameObject* o) {
    if (table_.empty()) return nullptr;
    const size_t mask = table_.size() - 1;
    for (size_t at = Home(o, mask); table_[at].object; at = (at + 1) & mask)
      if (table_[at].object == o) return &table_[at];
    return nullptr;
  }
  // A new entry for an object the table does not hold.
  Under& Insert(const GameObject* o) {
    if ((count_ + 1) * 2 > table_.size()) {
      std::vector<Under> old(std::max<size_t>(64, table_.size() * 2));
      old.swap(table_);
      for (Under& e : old)
        if (e.object) Place(e.object) = std::move(e);
    }
    Under& e = Place(o);
    e.object = o;
    ++count_;
    return e;
  }
  Under& Place(const GameObject* o) {
    const size_t mask = table_.size() - 1;
    size_t at = Home(o, mask);
    while (table_[at].object) at = (at + 1) & mask;
    return table_[at];
  }
  // Takes the object's entry out, moving back the entries after it that could stand in its place,
  // so that every lookup still finds its entry before the first empty one.
  void Erase(const GameObject* o) {
    Under* u = Find(o);
    if (!u) return;
    const size_t mask = table_.size() - 1;
    size_t hole = static_cast<size_t>(u - table_.data());
    for (size_t at = (hole + 1) & mask; table_[at].object; at = (at + 1) & mask) {
      // An entry may move back to the hole when its home is not between the hole and itself.
      const size_t home = Home(table_[at].object, mask);
      if (((at - home) & mask) >= ((at - hole) & mask)) {
        table_[hole] = std::move(table_[at]);
        hole = at;
      }
    }
    table_[hole].object = nullptr;
    table_[hole].slots.clear();
    --count_;
  }
  void Clear() {
    if (count_ == 0) return;
    for (Under& e : table_) {
      e.object = nullptr;
      e.slots.clear();
    }
    count_ = 0;
  }

  std::vector<GameObject*> stack_;
  ClassTest<C> classes_;
  std::vector<Under> table_;  // a power of two in size, at most half full
  size_t count_ = 0;
};

// Where the registered colliders stand, for the queries: the trigger pass's cells, kept up to
// date between steps from the transforms that moved and the shapes that were written, so that
// a query looks at the colliders of the cells it touches and still finds each collider where
// it stands now. Every registered collider is placed, live or not; a query tests liveness, the
// layer and the exact shape as the full scan does, so the answers are the same. Each collider
// is placed in the cells of its box grown by a small margin, so that rounding at a cell border
// cannot leave out a collider the exact test would find. A collider that moved is placed again
// by the first query whose layers hold its layer: one outside them is no answer of that query
// wherever it is filed, so the ground rays cast between the steps of a walking crowd place none
// of the crowd.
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
    under_.Forget();
  }
  void Added(const C* c) {
    if (valid_) pending_.push_back(c->slot_);
    under_.Added(c);
  }
  void Removed(int32_t slot) {
    if (valid_) Unplace(slot);
  }

  // Brings the index up to date with the registry for a query of the layers in `mask`; false
  // when the options turn it off.
  bool Refresh(const std::vector<C*>& registry, const BroadPhaseOptions& options, int32_t mask) {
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
    if (watcher_.reparented) under_.Reparented(watcher_);
    if (!valid_) {
      Rebuild(registry);
    } else {
      for (int32_t slot : pending_)
        if (slot < static_cast<int32_t>(registry.size()) && registry[slot]) Defer(registry, slot);
      for (const Ref<Transform>& moved : watcher_.moved)
        if (Transform* t = moved.Get())
          under_.ForEach(registry, t->gameObject(), [&](int32_t slot) { Defer(registry, slot); });
      PlaceDeferred(registry, mask);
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
    cells_.Clear();
    always_.clear();
    for (std::vector<int32_t>& list : deferred_) list.clear();
    deferredLayers_ = 0;
    deferredMark_.assign(registry.size(), 0);
    layerChanges_ = GameObject::LayerChanges();
    placed_.assign(registry.size(), Placed{});
    for (int32_t slot = 0; slot < static_cast<int32_t>(registry.size()); ++slot)
      if (registry[slot]) Place(registry, slot);
    valid_ = true;
  }

  // Files the collider of a slot to be placed again, by its layer as it is now.
  void Defer(const std::vector<C*>& registry, int32_t slot) {
    if (slot >= static_cast<int32_t>(deferredMark_.size())) deferredMark_.resize(registry.size(), 0);
    if (deferredMark_[slot]) return;
    deferredMark_[slot] = 1;
    const int32_t layer = registry[slot]->gameObject()->layer();
    // A layer no mask holds is filed apart, placed only when every filed collider is.
    const int32_t list = layer >= 0 && layer < LayerMask::Count ? layer : LayerMask::Count;
    deferred_[list].push_back(slot);
    deferredLayers_ |= uint64_t{1} << list;
  }

  // Places the filed colliders of the mask's layers, or every filed one once any object's layer
  // changed since they were filed (one may have come into the mask's layers).
  void PlaceDeferred(const std::vector<C*>& registry, int32_t mask) {
    uint64_t lists = static_cast<uint32_t>(mask);
    if (GameObject::LayerChanges() != layerChanges_) {
      layerChanges_ = GameObject::LayerChanges();
      lists = ~uint64_t{0};
    }
    lists &= deferredLayers_;
    while (lists) {
      const int list = std::countr_zero(lists);
      lists &= lists - 1;
      deferredLayers_ &= ~(uint64_t{1} << list);
      for (int32_t slot : deferred_[list]) {
        deferredMark_[slot] = 0;
        if (slot < static_cast<int32_t>(registry.size()) && registry[slot]) Place(registry, slot);
      }
      deferred_[list].clear();
    }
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
          for (int64_t z = now.lo[2]; z <= now.hi[2]; ++z) cells_.Add(CellKey(x, y, z), slot);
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
          for (int64_t z = p.lo[2]; z <= p.hi[2]; ++z) cells_.Remove(CellKey(x, y, z), slot);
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
    const std::vector<int32_t>* list = cells_.Find(key);
    if (!list) return;
    for (int32_t slot : *list) Add(slot, out);
  }
  void Finish(std::vector<int32_t>& out) {
    for (int32_t slot : always_) Add(slot, out);
    // A short query gathers a handful of slots, mostly in order already: sorted in place
    // without the general sort's setup.
    if (out.size() > kShortSort) {
      std::sort(out.begin(), out.end());
      return;
    }
    int32_t* const slots = out.data();
    for (size_t i = 1; i < out.size(); ++i) {
      const int32_t slot = slots[i];
      size_t at = i;
      for (; at > 0 && slots[at - 1] > slot; --at) slots[at] = slots[at - 1];
      slots[at] = slot;
    }
  }
  static constexpr size_t kShortSort = 16;

  TransformWatcher watcher_;
  bool watching_ = false;
  bool valid_ = false;
  float cell_ = 0;
  int32_t maxCells_ = 0;
  uint64_t shapeWrites_ = 0;
  std::vector<int32_t> pending_;
  // The slots to be placed again, by layer (the last list: layers outside the masks' range), a
  // mark per slot filed, which lists hold any, and the count of layer changes they were filed at.
  static_assert(LayerMask::Count < 64);
  std::vector<int32_t> deferred_[LayerMask::Count + 1];
  std::vector<uint8_t> deferredMark_;
  uint64_t deferredLayers_ = 0;
  uint64_t layerChanges_ = 0;
  std::vector<Placed> placed_;
  CellLists cells_;
  std::vector<int32_t> always_;
  // The colliders below each moved object, which are placed again.
  SubtreeSlots<C> under_;
  std::vector<uint32_t> seen_;
  uint32_t stamp_ = 0;
};

// The registry in registration order, and the trigger contacts of the last step.
//
// The pass keeps, for every registered collider, the shape it last stood with and the grid cells
// it was put in, from step to step. A step looks at each collider once: one whose shape, trigger
// flag and liveness are as they were keeps its cells and its pairs, so a room of standing scenery
// costs a check per collider, and only the colliders that changed are moved in the grid and
// searched for pairs. Whether two colliders overlap depends on their shapes alone, so a pair of
// two unchanged colliders holds as it did the step before.
template <class C, class Shape>
class TriggerWorld {
 public:
  BroadPhaseOptions options;

  TriggerWorld() {
    if constexpr (kKeepsShape) AddTransformWatcher(&moved_);
  }
  ~TriggerWorld() {
    if constexpr (kKeepsShape) RemoveTransformWatcher(&moved_);
  }
  TriggerWorld(const TriggerWorld&) = delete;
  TriggerWorld& operator=(const TriggerWorld&) = delete;

  void Register(C* c) {
    if (c->slot_ >= 0) return;
    c->slot_ = static_cast<int32_t>(registry_.size());
    registry_.push_back(c);
    index_.Added(c);
    if constexpr (kKeepsShape) subtree_.Added(c);
  }

  void Unregister(C* c) {
    if (c->slot_ < 0 || c->slot_ >= static_cast<int32_t>(registry_.size()) || registry_[c->slot_] != c)
      return;
    index_.Removed(c->slot_);
    touched_.push_back(c->slot_);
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
      subtree_.Forget();
      // What the pass kept was filed by the old slots.
      reset_ = true;
    }
  }

  // The collider may have been switched on or off: the next step looks at it.
  void Touched(const C* c) {
    if (c->slot_ >= 0 && c->slot_ < static_cast<int32_t>(registry_.size()) && registry_[c->slot_] == c)
      touched_.push_back(c->slot_);
  }

  const std::vector<C*>& Registry() const { return registry_; }

  // The colliders a query over the box must test, in registration order: those of the cells
  // near it, or every one when the index is off or the box is too big for the cells to help.
  const std::vector<C*>& NearBox(const Bounds& box, int32_t mask) {
    if (!index_.Refresh(registry_, options, mask) || !index_.NearBox(box, registry_.size(), nearSlots_))
      return registry_;
    return Gathered();
  }
  // The same for a ray from origin along the unit direction up to distance.
  const std::vector<C*>& NearRay(const Vector3& origin, const Vector3& direction, float distance,
                                 int32_t mask) {
    if (!index_.Refresh(registry_, options, mask) ||
        !index_.NearRay(origin, direction, distance, registry_.size(), nearSlots_))
      return registry_;
    return Gathered();
  }
  size_t ContactCount() const { return held_.size(); }

  void Step() {
    Scan();
    if (changed_.empty() && !reset_) return;  // every pair holds as it did
    FindPairs();
    Merge();
  }

 private:
  // How many of a collider's cells it remembers the places of; a bigger one looks the rest up.
  // Seven fill its kept record's line; a body or a reach in a crowd spans four at most.
  static constexpr uint32_t kCellsKept = 7;
  // From how many registered colliders the search sifts the cells' entries without branching.
  static constexpr size_t kSiftAt = 512;

  static constexpr bool kKeepsShape = std::is_same_v<C, Collider>;
  // What the pass keeps of a registered collider, on one line: a crowd on the move reads and
  // writes it for every collider a step.
  struct alignas(64) Kept {
    // A 3D collider keeps its placed shape itself: the pass tells a change by the number of its
    // working out. A 2D one works its shape out when asked: the pass compares the shape.
    uint64_t version;
    // Its cells, [0] the lowest and [1] the highest along each axis, held to the range of 32 bits
    // (see CellPlace).
    int32_t span[2][3];
    bool in = false;  // live with a finite box, so in the grid
    bool trigger = false;
    bool big = false;  // covering more cells than allowed: in big_ instead of the cells
    uint8_t cellsKept = 0;
    uint32_t cells[kCellsKept];  // the places in cells_ of its first cells, in the order ForCells walks them
  };
  static_assert(sizeof(Kept) == 64);
  // A grid cell and the colliders standing in it, the others apart from the triggers, so that a
  // collider that is no trigger looks only at the triggers near it.
  struct Cell {
    uint64_t key;
    // [0] the others, [1] the triggers, each as its slot shifted up by three bits beside the axes
    // along which this cell is the collider's first (bit 0 x, 1 y, 2 z)
    std::vector<int32_t> entries[2];
  };
  // The corners of a collider's world box, apart from the rest of what is kept, so that the
  // search's box tests read a small array.
  struct Box {
    float lo[3], hi[3];
  };
  struct Contact {
    uint64_t key;
    Ref<C> a, b;           // the side told first (the trigger, or of two the earlier), then the other
    int32_t slotA, slotB;  // their slots then
  };
  // A pair found this step: its key and the two slots, the side told first first. Most pairs last
  // many steps, so the references of a contact are made only when it begins.
  struct Pair {
    uint64_t key;
    int32_t a, b;
  };

  // Equal bits give the same tests, and a NaN is then no change.
  static bool SameShape(const WorldShape2D& x, const WorldShape2D& y) {
    return x.kind == y.kind && base::SameBits(x.center.x, y.center.x) &&
           base::SameBits(x.center.y, y.center.y) && base::SameBits(x.cos, y.cos) &&
           base::SameBits(x.sin, y.sin) && base::SameBits(x.halfSize.x, y.halfSize.x) &&
           base::SameBits(x.halfSize.y, y.halfSize.y) && base::SameBits(x.radius, y.radius);
  }

  // The shape of a collider in the grid, as it was filed.
  const Shape& ShapeAt(int32_t slot) const { return shapes_[slot]; }

  static void Prefetch(const void* p) {
    if (!p) return;
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 64);
    __builtin_prefetch(static_cast<const char*>(p) + 128);
  }
  // Every line of a collider: a step reads its liveness near its start and its kept shape's
  // clock, version and box near its end, past the three lines Prefetch asks for (a 3D collider
  // spans five).
  static void PrefetchCollider(const C* c) {
    if (!c) return;
    const char* p = reinterpret_cast<const char*>(c);
    for (size_t at = 0; at < sizeof(C); at += 64) __builtin_prefetch(p + at);
  }

  // Looks at the registered colliders that may have changed since the last step and files again
  // those that did. A 3D collider changes only when a transform up its chain is moved, one of its
  // shape values or its trigger flag is written, or it is switched on or off, registered or
  // destroyed: the pass hears of each, so most steps look only at the colliders below the moved
  // objects and at those it was told of, and leave the standing ones unread. It looks at every
  // collider when it cannot tell which (a shape value or a trigger flag was written, more objects
  // moved than the watcher lists, what it kept was made afresh) and, in 2D, every step.
  void Scan() {
    const float cell = options.cellSize > 0 && std::isfinite(options.cellSize) ? options.cellSize : 4.0f;
    if (cell != cell_ || options.maxCellsPerCollider != maxCells_) reset_ = true;
    if (reset_) {
      cell_ = cell;
      maxCells_ = options.maxCellsPerCollider;
      kept_.assign(registry_.size(), Kept{});
      liveTriggers_ = 0;
      ClearGrid();
    } else if (cells_.size() > 1024 + 4 * cellEntries_) {
      // Cells emptied as colliders walked off pile up; past a bound the grid is made afresh.
      ClearGrid();
      for (int32_t s = 0; s < static_cast<int32_t>(kept_.size()); ++s)
        if (kept_[s].in) Place(s);
    }
    [[maybe_unused]] const int32_t scanned = static_cast<int32_t>(std::min(kept_.size(), registry_.size()));
    kept_.resize(registry_.size());
    boxes_.resize(registry_.size());
    ids_.resize(registry_.size());
    shapes_.resize(registry_.size());
    if constexpr (kKeepsShape) axes_.resize(registry_.size());
    if (changedMark_.size() < registry_.size()) changedMark_.resize(registry_.size(), 0);
    changed_.clear();
    triggers_.clear();
    triggersListed_ = false;
    changedTriggers_ = 0;
    ++mark_;
    const int32_t n = static_cast<int32_t>(registry_.size());
    bool every = true;
    if constexpr (kKeepsShape) {
      every =
          reset_ || moved_.overflow || ShapeWrites() != shapeWrites_ || TriggerFlagChanges() != flagChanges_;
      shapeWrites_ = ShapeWrites();
      flagChanges_ = TriggerFlagChanges();
      if (moved_.reparented) subtree_.Reparented(moved_);
    }
    if (every) {
      const bool many = registry_.size() >= kSiftAt;
      for (int32_t s = 0; s < n; ++s) {
        // The colliders lie wherever they were made: the ones a few slots on are asked for now,
        // so that their memory is there when they are looked at.
        // In a world of many colliders, which do not stay in the caches from step to step, so
        // are every line of a collider and its transform's first two, where whether the pose
        // moved is read.
        if (s + 8 < n) {
          if (many) {
            PrefetchCollider(registry_[s + 8]);
          } else {
            Prefetch(registry_[s + 8]);
          }
        }
        if (s + 4 < n && registry_[s + 4]) {
          Prefetch(registry_[s + 4]->gameObject());
          if (many) {
            const char* t = reinterpret_cast<const char*>(registry_[s + 4]->transform());
            __builtin_prefetch(t);
            __builtin_prefetch(t + 64);
          }
        }
        Look(s);
        if (kept_[s].in && kept_[s].trigger) triggers_.push_back(s);
      }
      triggersListed_ = true;
    } else if constexpr (kKeepsShape) {
      if (lookedMark_.size() < registry_.size()) lookedMark_.resize(registry_.size(), 0);
      auto look = [&](int32_t s) {
        if (s >= n || lookedMark_[s] == mark_) return;
        lookedMark_[s] = mark_;
        Look(s);
      };
      for (int32_t s = scanned; s < n; ++s) look(s);
      for (int32_t s : touched_) look(s);
      for (const Ref<Transform>& moved : moved_.moved)
        if (Transform* t = moved.Get()) subtree_.ForEach(registry_, t->gameObject(), look);
    }
    touched_.clear();
    if constexpr (kKeepsShape) {
      moved_.moved.clear();
      moved_.overflow = false;
      // Past this many moved transforms a step looks at every collider rather than below each: a
      // crowd on the move is read at less cost in slot order, and is not listed.
      moved_.cap = 16 + registry_.size() / 4;
      TransformWatcherLooked();
    }
  }

  // Files the collider of the slot again when it changed since it was last looked at.
  void Look(int32_t s) {
    // The cells are centred on whole multiples of their size, so that a crowd standing on the
    // ground plane (y = 0) fills one layer of them rather than straddling two.
    const float cell = cell_;
    const float half = cell * 0.5f;
    const C* c = registry_[s];
    Kept& k = kept_[s];
    if (!c || !c->IsLive()) {
      Leave(s);
      return;
    }
    const bool trigger = c->isTrigger;
    uint64_t version = 0;
    Bounds box;
    if constexpr (kKeepsShape) {
      const auto& placed = c->Placed();
      version = placed.version;
      if (k.in && k.trigger == trigger && k.version == version) return;
      box = placed.box;
    } else {
      const Shape shape = c->WorldShape();
      if (k.in && k.trigger == trigger && SameShape(shapes_[s], shape)) return;
      shapes_[s] = shape;
      box = shapes::BoundsOf(shape);
    }
    const Vector3 lo = box.min(), hi = box.max();
    if (!(Finite(lo.x) && Finite(lo.y) && Finite(lo.z) && Finite(hi.x) && Finite(hi.y) && Finite(hi.z))) {
      Leave(s);
      return;
    }
    int32_t span[2][3];
    double count = 1;  // a product of three spans of up to 2e12 cells each
    for (int i = 0; i < 3; ++i) {
      const int64_t cellLo = CellOf(lo[i] + half, cell), cellHi = CellOf(hi[i] + half, cell);
      count *= static_cast<double>(cellHi - cellLo + 1);
      span[0][i] = CellPlace(cellLo);
      span[1][i] = CellPlace(cellHi);
    }
    const bool big = count > static_cast<double>(maxCells_);
    const bool sameCells =
        k.in && k.trigger == trigger && k.big == big && (big || std::memcmp(span, k.span, sizeof span) == 0);
    if (k.in && !sameCells) Unplace(s);
    if (!k.in) ids_[s] = c->GetInstanceID();
    if (k.in && k.trigger) --liveTriggers_;
    k.version = version;
    for (int i = 0; i < 3; ++i) {
      boxes_[s].lo[i] = lo[i];
      boxes_[s].hi[i] = hi[i];
    }
    std::memcpy(k.span, span, sizeof span);
    k.trigger = trigger;
    k.big = big;
    k.in = true;
    if (!sameCells) Place(s);
    if constexpr (kKeepsShape) {
      shapes_[s] = c->placed_.shape;
      // Only a test of two boxes reads the axes (a collider works them out for boxes only): a
      // crowd of spheres leaves the array unwritten, a line less a step for every two of them.
      if (c->placed_.shape.kind == Shape::Kind::Box)
        std::copy(std::begin(c->placed_.axes), std::end(c->placed_.axes), axes_[s].a);
    }
    if (trigger) {
      ++liveTriggers_;
      ++changedTriggers_;
    }
    Changed(s);
  }

  // The collider of the slot is out of the grid (it is not live, or its box is not finite).
  void Leave(int32_t s) {
    Kept& k = kept_[s];
    if (!k.in) return;
    Unplace(s);
    if (k.trigger) --liveTriggers_;
    k.in = false;
    Changed(s);
  }

  void Changed(int32_t s) {
    changedMark_[s] = mark_;
    changed_.push_back(s);
  }
  bool IsChanged(int32_t s) const { return changedMark_[s] == mark_; }

  void ClearGrid() {
    cells_.clear();
    table_.assign(64, -1);
    tableMask_ = table_.size() - 1;
    cellEntries_ = 0;
    big_[0].clear();
    big_[1].clear();
  }

  static size_t Home(uint64_t key) { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32); }

  // The place in cells_ of the cell, made when it is new.
  uint32_t CellAt(uint64_t key) {
    if (cells_.size() * 2 >= table_.size()) {
      table_.assign(table_.size() * 2, -1);
      tableMask_ = table_.size() - 1;
      for (size_t p = 0; p < cells_.size(); ++p) {
        size_t at = Home(cells_[p].key) & tableMask_;
        while (table_[at] >= 0) at = (at + 1) & tableMask_;
        table_[at] = static_cast<int32_t>(p);
      }
    }
    size_t at = Home(key) & tableMask_;
    for (; table_[at] >= 0; at = (at + 1) & tableMask_)
      if (cells_[table_[at]].key == key) return static_cast<uint32_t>(table_[at]);
    table_[at] = static_cast<int32_t>(cells_.size());
    cells_.push_back(Cell{key, {}});
    return static_cast<uint32_t>(cells_.size() - 1);
  }
  // The place of the cell, -1 when it has none.
  int32_t FindCell(uint64_t key) const {
    for (size_t at = Home(key) & tableMask_; table_[at] >= 0; at = (at + 1) & tableMask_)
      if (cells_[table_[at]].key == key) return table_[at];
    return -1;
  }
  // The place of the collider's n-th cell (x, y, z).
  int32_t PlaceOf(const Kept& k, uint32_t n, int64_t x, int64_t y, int64_t z) const {
    return n < k.cellsKept ? static_cast<int32_t>(k.cells[n]) : FindCell(CellKey(x, y, z));
  }

  // Calls f with every cell of the collider, in one order, and with the axes along which the
  // cell is the collider's first (bit 0 x, 1 y, 2 z).
  template <class F>
  static void ForCells(const Kept& k, F&& f) {
    // The cells are counted in 64 bits, as a span may end at the 32-bit bound.
    const int32_t* lo = k.span[0];
    const int32_t* hi = k.span[1];
    for (int64_t x = lo[0]; x <= hi[0]; ++x)
      for (int64_t y = lo[1]; y <= hi[1]; ++y) {
        const int32_t firstXY = (x == lo[0] ? 1 : 0) | (y == lo[1] ? 2 : 0);
        for (int64_t z = lo[2]; z <= hi[2]; ++z) f(x, y, z, firstXY | (z == lo[2] ? 4 : 0));
      }
  }

  void Place(int32_t s) {
    Kept& k = kept_[s];
    const int list = k.trigger ? 1 : 0;
    if (k.big) {
      big_[list].push_back(s);
      return;
    }
    uint32_t n = 0;
    ForCells(k, [&](int64_t x, int64_t y, int64_t z, int32_t first) {
      const uint32_t place = CellAt(CellKey(x, y, z));
      cells_[place].entries[list].push_back(s << 3 | first);
      if (n < kCellsKept) k.cells[n] = place;
      ++n;
    });
    k.cellsKept = static_cast<uint8_t>(std::min(n, kCellsKept));
    cellEntries_ += n;
  }

  void Unplace(int32_t s) {
    const Kept& k = kept_[s];
    const int list = k.trigger ? 1 : 0;
    if (k.big) {
      big_[list].erase(std::find(big_[list].begin(), big_[list].end(), s));
      return;
    }
    uint32_t n = 0;
    ForCells(k, [&](int64_t x, int64_t y, int64_t z, int32_t) {
      const int32_t place = PlaceOf(k, n++, x, y, z);
      if (place < 0) return;
      std::vector<int32_t>& entries = cells_[place].entries[list];
      for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] >> 3 == s) {
          entries[i] = entries.back();
          entries.pop_back();
          --cellEntries_;
          break;
        }
    });
  }

  // The pairs of every collider that changed and is live: the triggers near it, and when it is
  // a trigger itself the others near it too. Two colliders whose boxes meet share at least one
  // cell; the pair is taken in the first cell they share along every axis, so it is found once
  // from each side, and of two changed colliders only from the earlier. When far more colliders
  // changed than there are triggers, every pair is searched afresh from the triggers' side
  // instead, which looks at far fewer lists; a pair of two triggers is then taken by the earlier.
  // So it is too when every live trigger changed, as in a crowd on the move: every pair has a
  // trigger, so the triggers' searches alone find every pair, and the others' searches would only
  // test again the boxes the triggers test.
  void FindPairs() {
    pairsFound_ = 0;
    // In a small world the same entries meet or miss step after step, and the branch predictor
    // learns them: the plain tests are then cheaper than sifting.
    sift_ = registry_.size() >= kSiftAt;
    fromTriggers_ = reset_ || changed_.size() > 4 * liveTriggers_ || changedTriggers_ == liveTriggers_;
    if (fromTriggers_) {
      if (!triggersListed_)
        for (int32_t s = 0; s < static_cast<int32_t>(kept_.size()); ++s)
          if (kept_[s].in && kept_[s].trigger) triggers_.push_back(s);
      // The pairs within the cells are taken cell by cell, the big colliders' from each trigger.
      SearchCells<true>();
      // Without big colliders, no trigger is big nor has a pair with one: the triggers' kept
      // records, a line each in a crowd, are left unread.
      if (!big_[0].empty() || !big_[1].empty())
        for (int32_t x : triggers_) {
          if (kept_[x].big) {
            Search(x);
          } else {
            SearchBig(x);
          }
        }
    } else if (2 * changed_.size() >= registry_.size()) {
      // Most colliders changed: the cells' pairs with a changed side are taken cell by cell too.
      SearchCells<false>();
      if (!big_[0].empty() || !big_[1].empty())
        for (int32_t x : changed_) {
          if (!kept_[x].in) continue;
          if (kept_[x].big) {
            Search(x);
          } else {
            SearchBig(x);
          }
        }
    } else {
      for (int32_t x : changed_)
        if (kept_[x].in) Search(x);
    }
  }

  // Sorts the pairs by key. A crowd finds thousands of pairs a step, and a comparison sort's
  // branches on keys in no learnable order cost more per pair the more there are: from a few
  // hundred on, the keys are sorted by digits instead, least significant first. Each key's two
  // ids are taken less the least of their side's, so the digits span only the ids in play (a
  // scene's ids share their high bits); the order is the keys' order all the same.
  static void SortByKey(std::vector<Pair>& pairs, std::vector<Pair>& spare) {
    constexpr size_t kRadixFrom = 256;
    if (pairs.size() < kRadixFrom) {
      std::sort(pairs.begin(), pairs.end(), [](const Pair& p, const Pair& q) { return p.key < q.key; });
      return;
    }
    uint32_t loMin = UINT32_MAX, loMax = 0, hiMin = UINT32_MAX, hiMax = 0;
    for (const Pair& p : pairs) {
      const uint32_t lo = static_cast<uint32_t>(p.key >> 32), hi = static_cast<uint32_t>(p.key);
      loMin = std::min(loMin, lo);
      loMax = std::max(loMax, lo);
      hiMin = std::min(hiMin, hi);
      hiMax = std::max(hiMax, hi);
    }
    const int hiBits = std::bit_width(hiMax - hiMin);
    const int bits = std::bit_width(loMax - loMin) + hiBits;
    auto digits = [&](const Pair& p) {
      return static_cast<uint64_t>(static_cast<uint32_t>(p.key >> 32) - loMin) << hiBits |
             (static_cast<uint32_t>(p.key) - hiMin);
    };
    constexpr int kDigit = 11;
    constexpr uint32_t kMask = (1u << kDigit) - 1;
    spare.resize(pairs.size());
    uint32_t counts[1u << kDigit];
    for (int shift = 0; shift < bits; shift += kDigit) {
      std::fill(std::begin(counts), std::end(counts), 0u);
      for (const Pair& p : pairs) ++counts[(digits(p) >> shift) & kMask];
      uint32_t at = 0;
      for (uint32_t& c : counts) {
        const uint32_t here = c;
        c = at;
        at += here;
      }
      for (const Pair& p : pairs) spare[counts[(digits(p) >> shift) & kMask]++] = p;
      pairs.swap(spare);
    }
  }

  // The pairs within the cells, one cell at a time: each trigger of the cell against the others
  // of the cell and against the triggers of later slots; unless every pair is searched afresh,
  // only the pairs with a changed side. It finds the pairs the searches from each collider find,
  // in the same cells (those the two share, taking a pair in the first), but reads a cell's lists
  // and their boxes once rather than once for each collider standing in it, which in a big crowd
  // went back to memory for each.
  template <bool kAll>
  void SearchCells() {
    for (size_t p = 0; p < cells_.size(); ++p) {
      const Cell& cell = cells_[p];
      const std::vector<int32_t>& triggers = cell.entries[1];
      if (triggers.empty()) continue;
      if (p + 1 < cells_.size()) {
        __builtin_prefetch(cells_[p + 1].entries[0].data());
        __builtin_prefetch(cells_[p + 1].entries[1].data());
      }
      // The exact tests read the shapes of the cell's colliders, which lie at random among the
      // crowd's: those of this cell are asked for before its boxes are sifted.
      if (sift_)
        for (const std::vector<int32_t>& list : cell.entries)
          for (const int32_t e : list) {
            const char* shape = reinterpret_cast<const char*>(&shapes_[e >> 3]);
            __builtin_prefetch(shape);
            __builtin_prefetch(shape + sizeof(Shape) - 1);
          }
      const std::vector<int32_t>& others = cell.entries[0];
      if (sift_ && hits_.size() < others.size() + triggers.size())
        hits_.resize(2 * (others.size() + triggers.size()));
      for (size_t i = 0; i < triggers.size(); ++i) {
        const int32_t t3 = triggers[i];
        const int32_t t = t3 >> 3, first = t3 & 7;
        const Box& box = boxes_[t];
        const Reach reach(box);
        const bool changed = kAll || IsChanged(t);
        auto wanted = [&](int32_t y) { return kAll || changed || IsChanged(y); };
        if (!sift_) {
          for (const int32_t e : others) {
            const int32_t y = e >> 3;
            if ((first | (e & 7)) == 7 && wanted(y) && Meet(box, boxes_[y])) Overlapping(t, y);
          }
          for (const int32_t e : triggers) {
            const int32_t y = e >> 3;
            if ((first | (e & 7)) == 7 && y > t && wanted(y) && Meet(box, boxes_[y])) Overlapping(t, y);
          }
          continue;
        }
        // As in Search: the entries are sifted without branching, then the few left looked at.
        size_t found = 0;
        for (const int32_t e : others) {
          const int32_t y = e >> 3;
          hits_[found] = y;
          const bool want = wanted(y);
          found += static_cast<size_t>(((first | (e & 7)) == 7) & want & Meets(reach, boxes_[y]));
        }
        for (size_t h = 0; h < found; ++h) Overlapping(t, hits_[h]);
        // Two triggers of the cell are sifted once, by the one listed first: the box test and the
        // wish for the pair are the same from either side, and the pair is told from the earlier
        // registered, as when each trigger sifted every other and kept the later ones.
        found = 0;
        for (size_t j = i + 1; j < triggers.size(); ++j) {
          const int32_t e = triggers[j];
          const int32_t y = e >> 3;
          hits_[found] = y;
          const bool want = wanted(y);
          found += static_cast<size_t>(((first | (e & 7)) == 7) & want & Meets(reach, boxes_[y]));
        }
        for (size_t h = 0; h < found; ++h) Overlapping(std::min(t, hits_[h]), std::max(t, hits_[h]));
      }
    }
  }

  // The pairs of a collider in the cells with the big colliders.
  void SearchBig(int32_t x) {
    for (int list = kept_[x].trigger ? 0 : 1; list < 2; ++list)
      for (int32_t y : big_[list]) Candidate(x, y);
  }

  void Search(int32_t x) {
    const Kept& a = kept_[x];
    const int from = a.trigger ? 0 : 1;
    if (a.big) {
      for (int32_t y = 0; y < static_cast<int32_t>(kept_.size()); ++y)
        if (kept_[y].in) Candidate(x, y);
      return;
    }
    const Box& box = boxes_[x];
    uint32_t n = 0;
    ForCells(a, [&](int64_t cx, int64_t cy, int64_t cz, int32_t first) {
      const int32_t place = PlaceOf(a, n++, cx, cy, cz);
      if (place < 0) return;
      const Cell& cell = cells_[place];
      for (int list = from; list < 2; ++list) {
        const bool trigger = list == 1;
        auto take = [&](int32_t y) {
          if (fromTriggers_ ? trigger && y < x : y < x && IsChanged(y)) return;
          // The trigger's side first, or of two triggers the earlier registered.
          if (a.trigger && (!trigger || x < y)) {
            Overlapping(x, y);
          } else {
            Overlapping(y, x);
          }
        };
        const std::vector<int32_t>& entries = cell.entries[list];
        if (!sift_) {
          for (int32_t e : entries) {
            const int32_t y = e >> 3;
            if ((first | (e & 7)) == 7 && y != x && Meet(box, boxes_[y])) take(y);
          }
          continue;
        }
        // Most entries of a cell are no pair: of another first cell, or a box that misses. Which
        // ones they are follows no pattern the branch predictor could learn among thousands, so
        // the entries are sifted without branching first, and only the few left are looked at.
        if (hits_.size() < entries.size()) hits_.resize(entries.size() * 2);
        const Reach reach(box);
        size_t found = 0;
        for (int32_t e : entries) {
          const int32_t y = e >> 3;
          hits_[found] = y;
          found += static_cast<size_t>(((first | (e & 7)) == 7) & (y != x) & Meets(reach, boxes_[y]));
        }
        for (size_t h = 0; h < found; ++h) take(hits_[h]);
      }
    });
    SearchBig(x);
  }

  // A box as the sifting loops test it against many: with SSE, its sides set out so that the six
  // comparisons with another box are two (each of the other's sides against this one's opposite
  // side; the lanes left over compare with infinities, which always holds for a finite box).
  struct Reach {
#if defined(__SSE2__)
    explicit Reach(const Box& b)
        : hi(_mm_setr_ps(b.hi[0], b.hi[1], b.hi[2], std::numeric_limits<float>::infinity())),
          lo(_mm_setr_ps(-std::numeric_limits<float>::infinity(), b.lo[0], b.lo[1], b.lo[2])) {}
    __m128 hi, lo;
#else
    explicit Reach(const Box& b) : box(b) {}
    Box box;
#endif
  };
  // Meet(box, b) for the box of the reach. The boxes in play are finite: their filing checks it.
  static bool Meets(const Reach& r, const Box& b) {
#if defined(__SSE2__)
    static_assert(sizeof(Box) == 6 * sizeof(float) && std::is_standard_layout_v<Box>);
    const float* f = reinterpret_cast<const float*>(&b);
    const __m128 low = _mm_loadu_ps(f);       // lo x, y, z, hi x
    const __m128 high = _mm_loadu_ps(f + 2);  // lo z, hi x, y, z
    return _mm_movemask_ps(_mm_and_ps(_mm_cmple_ps(low, r.hi), _mm_cmpge_ps(high, r.lo))) == 15;
#else
    return Meet(r.box, b);
#endif
  }

  static bool Meet(const Box& a, const Box& b) {
    // Most boxes of a cell miss: all six sides are compared at once rather than one by one,
    // which the branch predictor cannot guess.
    return (a.lo[0] <= b.hi[0]) & (a.hi[0] >= b.lo[0]) & (a.lo[1] <= b.hi[1]) & (a.hi[1] >= b.lo[1]) &
           (a.lo[2] <= b.hi[2]) & (a.hi[2] >= b.lo[2]);
  }

  // A pair of collider x and y (one of them big) when their shapes overlap.
  void Candidate(int32_t x, int32_t y) {
    if (y == x) return;
    const Kept& a = kept_[x];
    const Kept& b = kept_[y];
    if (fromTriggers_ ? b.trigger && y < x : y < x && IsChanged(y)) return;
    if (!Meet(boxes_[x], boxes_[y]) || !(a.trigger || b.trigger)) return;
    // The trigger's side first, or of two triggers the earlier registered.
    if (a.trigger && (!b.trigger || x < y)) {
      Overlapping(x, y);
    } else {
      Overlapping(y, x);
    }
  }

  // A pair when the shapes of the side told first and the other overlap.
  void Overlapping(int32_t first, int32_t second) {
    bool meet;
    if constexpr (kKeepsShape) {
      const Shape& a = ShapeAt(first);
      const Shape& b = ShapeAt(second);
      // Two spheres, as in a crowd of bodies and their reach, skip the general test's call.
      if (a.kind == Shape::Kind::Sphere && b.kind == Shape::Kind::Sphere) {
        meet = shapes::SpheresOverlap(a, b);
      } else {
        meet = shapes::Overlap(a, axes_[first].a, b, axes_[second].a);
      }
    } else {
      meet = shapes::Overlap(ShapeAt(first), ShapeAt(second));
    }
    // The pair is written either way and counted only when the shapes meet: among a crowd,
    // whether two boxes that meet hold shapes that touch follows no pattern the branch
    // predictor could learn.
    if (pairsFound_ == next_.size()) next_.resize(2 * next_.size() + 64);
    next_[pairsFound_] = {PairKey(ids_[first], ids_[second]), first, second};
    pairsFound_ += meet ? 1 : 0;
  }

  static bool StillLive(const Ref<C>& c) { return c && c->IsLive(); }

  // The contacts of this step: the last step's, less those of a changed collider that are not
  // found again, and the pairs found new. Every exit is told before every enter, each in the
  // order of the pairs' keys. Most pairs found a step were contacts already: each is looked up
  // by its key and marked, so a crowd's lasting pairs are neither sorted nor copied; only the
  // few that begin or end are put in order.
  void Merge() {
    exits_.clear();
    enters_.clear();
    fresh_.clear();
    order_.clear();
    const bool all = reset_ || fromTriggers_;
    for (size_t q = 0; q < pairsFound_; ++q) {
      // The table is read at random: the entries of the pairs a few on are asked for now.
      if (q + 8 < pairsFound_) __builtin_prefetch(heldPlaces_.HomeOf(next_[q + 8].key));
      const Pair& p = next_[q];
      const int32_t at = heldPlaces_.Find(p.key);
      if (at < 0) {
        fresh_.push_back(p);
        continue;
      }
      held_[at] = {mark_, p.a, p.b};
    }
    for (size_t i = 0; i < held_.size();) {
      const Held h = held_[i];
      if (h.seen == mark_ || !(all || IsChanged(h.slotA) || IsChanged(h.slotB))) {
        ++i;
        continue;
      }
      // Gone apart; a collider switched off or destroyed meanwhile leaves without a word.
      auto& [a, b] = heldRefs_[i];
      if (StillLive(a) && StillLive(b)) {
        order_.push_back({heldKeys_[i], static_cast<int32_t>(exits_.size()), 0});
        exits_.push_back({heldKeys_[i], std::move(a), std::move(b), h.slotA, h.slotB});
      }
      DropHeld(i);  // the last contact takes its place, and is looked at next
    }
    SortByKey(order_, sorting_);
    SortByKey(fresh_, sorting_);
    for (const Pair& n : fresh_) {
      enters_.push_back({n.key, Ref<C>(registry_[n.a]), Ref<C>(registry_[n.b]), n.a, n.b});
      AddHeld(enters_.back());
    }
    // A message may change the registry (and squeeze its slots): that is for the next step.
    reset_ = false;
    for (const Pair& o : order_) Send(exits_[o.a], false);
    for (const Contact& c : enters_) Send(c, true);
    exits_.clear();
    enters_.clear();
  }

  void AddHeld(const Contact& c) {
    if ((held_.size() + 1) * 2 > heldPlaces_.Capacity()) {
      heldPlaces_.Reset(std::max<size_t>(64, heldPlaces_.Capacity() * 2));
      for (size_t i = 0; i < heldKeys_.size(); ++i) heldPlaces_.Seat(heldKeys_[i], static_cast<int32_t>(i));
    }
    heldPlaces_.Seat(c.key, static_cast<int32_t>(held_.size()));
    heldKeys_.push_back(c.key);
    held_.push_back({mark_, c.slotA, c.slotB});
    heldRefs_.emplace_back(c.a, c.b);
  }
  // Takes the contact out; the last one moves into its place.
  void DropHeld(size_t i) {
    heldPlaces_.Erase(heldKeys_[i]);
    const size_t last = held_.size() - 1;
    if (i != last) {
      const uint64_t moved = heldKeys_[last];
      heldPlaces_.Move(moved, static_cast<int32_t>(i));
      heldKeys_[i] = moved;
      held_[i] = held_[last];
      heldRefs_[i] = std::move(heldRefs_[last]);
    }
    heldKeys_.pop_back();
    held_.pop_back();
    heldRefs_.pop_back();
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
  // What is kept of each slot's collider, and the grid it is filed in.
  bool reset_ = true;  // nothing kept yet, or kept under slots or cells that no longer hold
  float cell_ = 0;
  int32_t maxCells_ = 0;
  std::vector<Kept> kept_;
  std::vector<Box> boxes_;
  std::vector<int32_t> ids_;  // each collider's instance id, for the pair keys
  // The shapes as filed, side by side for the search's exact tests rather than in the colliders
  // spread over memory.
  std::vector<Shape> shapes_;
  // Beside them in 3D, each box's axes as its collider worked them out with its shape.
  struct Axes {
    Vector3 a[3];
  };
  std::vector<Axes> axes_;
  std::vector<Cell> cells_;
  std::vector<int32_t> table_;  // open addressing over cells_: a cell's place, -1 for an empty slot
  size_t tableMask_ = 0;
  size_t cellEntries_ = 0;
  std::vector<int32_t> big_[2];  // the big colliders: [0] the others, [1] the triggers
  // The colliders that changed this step, and per slot the mark of the last step it changed in.
  std::vector<int32_t> changed_;
  std::vector<uint64_t> changedMark_;
  std::vector<int32_t> triggers_;  // the live triggers, listed for a step that searches from them
  bool triggersListed_ = false;    // listed this step
  size_t liveTriggers_ = 0;        // how many there are
  size_t changedTriggers_ = 0;     // how many of them changed this step
  // What the pass hears of between steps: the transforms moved, the colliders below each moved
  // object, the slots switched on or off, registered or emptied, and the counts of shape and
  // trigger flag writes it last looked at every collider with.
  TransformWatcher moved_;
  SubtreeSlots<C> subtree_;
  std::vector<int32_t> touched_;
  std::vector<uint64_t> lookedMark_;  // per slot the mark of the last step that looked at it
  uint64_t shapeWrites_ = 0;
  uint64_t flagChanges_ = 0;
  bool fromTriggers_ = false;  // this step's pairs are all searched afresh
  bool sift_ = false;          // the search sifts the entries without branching
  uint64_t mark_ = 0;
  std::vector<Pair> next_;  // the pairs found this step: the first pairsFound_
  size_t pairsFound_ = 0;
  std::vector<Pair> sorting_;  // the other half of the pairs' sort by bytes
  std::vector<int32_t> hits_;  // the entries of a cell left by the search's sifting
  // The contacts, in no order: their keys, the step each was last found in with its slots then,
  // and the two sides; looked up by key in heldPlaces_.
  struct Held {
    uint64_t seen;
    int32_t slotA, slotB;
  };
  std::vector<uint64_t> heldKeys_;
  std::vector<Held> held_;
  std::vector<std::pair<Ref<C>, Ref<C>>> heldRefs_;
  KeyPlaces heldPlaces_;
  std::vector<Pair> fresh_;  // the pairs found that were no contacts, then in key order
  std::vector<Pair> order_;  // the exits' keys and places, then in key order
  std::vector<Contact> exits_, enters_;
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
void PhysicsWorld::Touched(Collider* c) { impl_->Touched(c); }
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
  for (Collider* c : world->impl_->NearRay(origin, d, distance, layerMask)) {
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
  for (Collider* c : world->impl_->NearRay(origin, d, distance, layerMask)) {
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
  for (Collider* c : world->impl_->NearBox(probeBox, layerMask)) {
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
  for (Collider2D* c : world->impl_->NearRay({origin.x, origin.y, 0}, {d.x, d.y, 0}, distance, layerMask)) {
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
  for (Collider2D* c : world->impl_->NearBox(probeBox, layerMask)) {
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
