/*
 * Checks the object tree of the engine through its public calls: finding objects and components,
 * ordering and moving children, keeping world poses, and telling cheaply whether a pose or a
 * subtree has changed. A test builds a small tree with GameObject::Create, changes it through
 * transforms or components, and compares what the lookups then answer. Several tests run a table
 * of cases in a loop, with a scoped trace to name the failing row. In some of them the rows work
 * on the same objects one after another, so their order matters. googletest builds the fixture
 * anew for each test, so no journal entry carries over from one to the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Recorder.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;
using enginetest::Drain;
using enginetest::Lines;
using enginetest::Recorder;

namespace {

// Compares axis by axis with a tolerance of 0.001, and a miss on one axis does not stop the other
// two from being reported. Euler angles passed here are compared as plain numbers, so 360 would
// not match 0.
void ExpectNear(const Vector3& expected, const Vector3& actual) {
  EXPECT_NEAR(expected.x, actual.x, 1e-3f);
  EXPECT_NEAR(expected.y, actual.y, 1e-3f);
  EXPECT_NEAR(expected.z, actual.z, 1e-3f);
}

// Lists direct children only, in sibling order, so one comparison covers both which children there
// are and where they stand.
std::vector<std::string> ChildNames(const Transform* t) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < t->childCount(); ++i) names.push_back(t->GetChild(i)->name());
  return names;
}

class HierarchyTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal;
  // Declared after the journal and therefore destroyed before it, so the strings are still there
  // for a component that holds the journal's address while the host goes down.
  engine::TestHost host;
};

TEST_F(HierarchyTest, FindByNamePathAndTagSeesActiveObjectsOnly) {
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* popup = GameObject::Create("Popup", canvas);
  GameObject* button = GameObject::Create("Button", popup);
  GameObject* hidden = GameObject::Create("Hidden", canvas);
  GameObject* deep = GameObject::Create("Deep", hidden);
  // Only this object is switched off, yet Deep below it also drops out of the global searches,
  // because activity is judged through the whole chain of parents.
  hidden->SetActive(false);
  button->SetTag("Player");
  GameObject* other = GameObject::Create("Button");  // a second root of that name
  other->SetTag("Player");

  // A plain name matches at any depth, and a path may begin at an object that is not a root, as
  // Popup/Button does. A leading slash ties the first name to a root, so /Popup finds nothing.
  // Each step of a path goes to a direct child, so Canvas/Button fails although the button is two
  // levels down. For the name held twice, the button under the canvas is expected, not the root
  // made later.
  const struct {
    const char* query;
    GameObject* expected;
  } finds[] = {
      {"Canvas", canvas},         {"Button", button},
      {"Popup/Button", button},   {"Canvas/Popup/Button", button},
      {"/Canvas/Popup", popup},   {"/Popup", nullptr},
      {"Hidden", nullptr},        {"Deep", nullptr},
      {"Canvas/Button", nullptr}, {"Missing", nullptr},
  };
  for (const auto& f : finds) {
    SCOPED_TRACE(f.query);
    EXPECT_EQ(f.expected, GameObject::Find(f.query));
  }
  EXPECT_EQ(button, GameObject::FindWithTag("Player"));
  // The order of the list counts as well: the button in the canvas comes before the separate root.
  EXPECT_EQ((std::vector<GameObject*>{button, other}), GameObject::FindGameObjectsWithTag("Player"));
  // Child lookups reach inactive objects.
  EXPECT_EQ(deep, canvas->FindChild("Deep"));
  EXPECT_EQ(button, canvas->FindChild("Button"));
  // The search covers descendants at any depth but not the object it starts from.
  EXPECT_EQ(nullptr, canvas->FindChild("Canvas"));
  EXPECT_EQ(deep->transform(), canvas->transform()->Find("Hidden/Deep"));
  EXPECT_EQ(nullptr, canvas->transform()->Find("Deep"));  // not a direct child
}

TEST_F(HierarchyTest, SiblingOrderAndReparenting) {
  GameObject* root = GameObject::Create("Root");
  for (const char* name : {"A", "B", "C", "D"}) GameObject::Create(name, root);
  Transform* t = root->transform();
  // The children start as A, B, C, D in order of creation. Taking A out and putting it last shifts
  // the others down by one.
  t->GetChild(0)->SetAsLastSibling();
  EXPECT_EQ((std::vector<std::string>{"B", "C", "D", "A"}), ChildNames(t));
  // A now stands at index 3. Moved to 1, it pushes C and D back by one and leaves B in front.
  t->GetChild(3)->SetSiblingIndex(1);
  EXPECT_EQ((std::vector<std::string>{"B", "A", "C", "D"}), ChildNames(t));
  // An index past the end is cut to the last place, so 99 puts B at index 3 of the four children.
  t->GetChild(0)->SetSiblingIndex(99);
  EXPECT_EQ((std::vector<std::string>{"A", "C", "D", "B"}), ChildNames(t));
  EXPECT_EQ(3, t->Find("B")->GetSiblingIndex());

  // A cycle is refused.
  engine::LogCapture log;
  // A is asked to become its own parent, and the next line asks the root to go below its child C.
  // Both calls must leave the tree as it was, which the child count and the null parent show.
  t->GetChild(0)->SetParent(t->GetChild(0));
  root->transform()->SetParent(t->GetChild(1));
  EXPECT_EQ(4, t->childCount());
  EXPECT_EQ(nullptr, t->parent());
  EXPECT_TRUE(log.Contains("own subtree"));

  // Moving under an inactive parent disables; moving out enables again.
  GameObject* shelf = GameObject::Create("Shelf");
  shelf->SetActive(false);
  GameObject* item = GameObject::Create("Item");
  item->AddComponent<Recorder>(&journal, "", false);
  // Throws away what attaching the component wrote, so that the last comparison sees only the
  // entries caused by the two moves.
  Drain(journal);
  item->transform()->SetParent(shelf->transform());
  EXPECT_FALSE(item->activeInHierarchy());
  // A null parent makes the item a root. Its own active flag was never touched, so leaving the
  // inactive shelf is enough to make it active again.
  item->transform()->SetParent(nullptr);
  EXPECT_TRUE(item->activeInHierarchy());
  EXPECT_EQ((Lines{"OnDisable", "OnEnable"}), Drain(journal));
}

TEST_F(HierarchyTest, ReparentingKeepsTheWorldPoseOrTheLocalOne) {
  GameObject* parent = GameObject::Create("Parent");
  parent->transform()->SetLocalPosition({10, 0, 0});
  parent->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));
  parent->transform()->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("Child");
  child->transform()->SetLocalPosition({1, 2, 3});
  child->transform()->SetLocalRotation(Quaternion::Euler(0, 90, 0));

  // Keeping the world pose means solving for new local values. The offset from the parent is
  // (-9,2,3); turned back by 90 degrees about y it is (-3,2,-9), and halved for the scale it gives
  // a local position of (-1.5,1,-4.5). The equal turns cancel to a local rotation of zero.
  child->transform()->SetParent(parent->transform(), true);
  ExpectNear({1, 2, 3}, child->transform()->position());
  ExpectNear({0, 90, 0}, child->transform()->eulerAngles());
  ExpectNear({0, 0, 0}, child->transform()->localEulerAngles());
  ExpectNear({0.5f, 0.5f, 0.5f}, child->transform()->localScale());
  // The local scale of 0.5 times the parent's 2 gives back the world scale of 1 that the child had
  // as a root.
  ExpectNear({1, 1, 1}, child->transform()->lossyScale());
  ExpectNear({1, 2, 3}, parent->transform()->TransformPoint(child->transform()->localPosition()));
  ExpectNear(child->transform()->localPosition(), parent->transform()->InverseTransformPoint({1, 2, 3}));

  GameObject* kept = GameObject::Create("Kept");
  kept->transform()->SetLocalPosition({1, 0, 0});
  // With false the local values stay as they are, so the object jumps in the world from (1,0,0) to
  // wherever the parent's pose puts that point.
  kept->transform()->SetParent(parent->transform(), false);
  ExpectNear({1, 0, 0}, kept->transform()->localPosition());
  // (1,0,0) scaled by 2 and turned 90 degrees about y points to -z, then moved by (10,0,0).
  ExpectNear({10, 0, -2}, kept->transform()->position());
}

// A world position is kept until something up its chain moves: after each change of any input (its
// own local position, a parent's or a grandparent's position, turn or scale, a new parent, a parent
// made a root) it is the point worked out afresh through the chain, to the bit.
TEST_F(HierarchyTest, AKeptWorldPositionFollowsEveryChangeUpItsChain) {
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root);
  GameObject* leaf = GameObject::Create("Leaf", mid);
  GameObject* other = GameObject::Create("Other");
  // The other root gets a pose of its own, so that moving something under it really shifts the
  // world position. With an identity pose, a missed change could go unnoticed.
  other->transform()->SetLocalPosition({-4, 1, 2});
  other->transform()->SetLocalRotation(Quaternion::Euler(10, 20, 30));
  using Change = void (*)(GameObject * root, GameObject * mid, GameObject * leaf, GameObject * other);
  // The rows build on each other: the leaf goes under the other root in one row and comes back in
  // the next, and the parent loses its own parent only after that. The lambdas capture nothing,
  // which lets them convert to the plain function pointer type.
  const struct {
    const char* what;
    Change change;
  } changes[] = {
      {"its own local position",
       [](auto, auto, auto l, auto) {
         l->transform()->SetLocalPosition({1, 2, 3});
       }},
      {"its world position",
       [](auto, auto, auto l, auto) {
         l->transform()->SetPosition({7, -1, 0.5f});
       }},
      {"the parent's position",
       [](auto, auto m, auto, auto) {
         m->transform()->SetLocalPosition({0, 5, 0});
       }},
      {"the parent's turn",
       [](auto, auto m, auto, auto) { m->transform()->SetLocalRotation(Quaternion::Euler(0, 33, 0)); }},
      {"the parent's scale",
       [](auto, auto m, auto, auto) {
         m->transform()->SetLocalScale({2, 3, 0.5f});
       }},
      {"the root's position",
       [](auto r, auto, auto, auto) {
         r->transform()->SetLocalPosition({3, 0, -9});
       }},
      {"the root's turn",
       [](auto r, auto, auto, auto) { r->transform()->SetLocalRotation(Quaternion::Euler(45, 0, 12)); }},
      {"the root's scale",
       [](auto r, auto, auto, auto) {
         r->transform()->SetLocalScale({1.5f, 1.5f, 1.5f});
       }},
      {"a new parent, its local values kept",
       [](auto, auto, auto l, auto o) { l->transform()->SetParent(o->transform(), false); }},
      {"back under the parent, its world pose kept",
       [](auto, auto m, auto l, auto) { l->transform()->SetParent(m->transform(), true); }},
      {"the parent made a root, its local values kept",
       [](auto, auto m, auto, auto) { m->transform()->SetParent(nullptr, false); }},
      {"the parent under the other root",
       [](auto, auto m, auto, auto o) { m->transform()->SetParent(o->transform(), false); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    // This read has to come before the change. It makes the transform hold a position that could
    // go stale; without it, the read after the change might be worked out afresh and prove
    // nothing.
    const Vector3 kept = leaf->transform()->position();
    EXPECT_EQ(kept, leaf->transform()->position());  // asked again, the kept one
    c.change(root, mid, leaf, other);
    // The parent is fetched after the change, since some rows replace it.
    const Transform* above = leaf->transform()->parent();
    const Vector3 fresh = above ? above->TransformPoint(leaf->transform()->localPosition())
                                : leaf->transform()->localPosition();
    const Vector3 asked = leaf->transform()->position();
    // The floats are compared exactly, without a tolerance, because a kept position and one worked
    // out through the parent must come from the same arithmetic.
    EXPECT_TRUE(fresh.x == asked.x && fresh.y == asked.y && fresh.z == asked.z)
        << "kept " << kept.x << " " << kept.y << " " << kept.z << ", asked " << asked.x << " " << asked.y
        << " " << asked.z << ", worked out " << fresh.x << " " << fresh.y << " " << fresh.z;
  }
}

class Marker : public engine::Component {};
// Exists to show that a lookup for Marker also finds a derived type, while a lookup for SubMarker
// does not accept a plain Marker.
class SubMarker : public Marker {};

// What is worked out from a pose (a collider's placed shape, the queries' index) is kept while
// no transform up the chain moved: a setter handed the value held to the bit must not count as a
// move, and any other bits, even -0 for 0 or a NaN, must.
TEST_F(HierarchyTest, ASetterMovesTheTransformOnlyWhenItChangesABit) {
  // The same NaN is used as held and as next value, so the bits agree although NaN never equals
  // itself. A setter comparing with == would wrongly report a move here, and would miss the one
  // from 0 to -0.
  const float nan = std::nanf("");
  GameObject* root = GameObject::Create("Root");
  GameObject* child = GameObject::Create("Child", root);
  using Setter = void (*)(Transform*, float);
  const Setter localPosition = [](Transform* t, float v) { t->SetLocalPosition({v, 2, 3}); };
  const Setter localScale = [](Transform* t, float v) { t->SetLocalScale({v, 1, 1}); };
  const Setter localRotation = [](Transform* t, float v) { t->SetLocalRotation(Quaternion::Euler(0, v, 0)); };
  const Setter worldPosition = [](Transform* t, float v) { t->SetPosition({v, 0, 0}); };
  const Setter worldRotation = [](Transform* t, float v) { t->SetRotation(Quaternion::Euler(v, 0, 0)); };
  const struct {
    const char* what;
    Setter set;
    float held, next;
    bool moves;
  } cases[] = {
      {"local position, same", localPosition, 1, 1, false},
      {"local position, other", localPosition, 1, 1.5f, true},
      {"local position, -0 for 0", localPosition, 0, -0.f, true},
      {"local position, NaN again", localPosition, nan, nan, false},
      {"local scale, same", localScale, 2, 2, false},
      {"local scale, other", localScale, 2, 3, true},
      {"local rotation, same", localRotation, 30, 30, false},
      {"local rotation, other", localRotation, 30, 31, true},
      {"world position, same", worldPosition, 4, 4, false},
      {"world position, other", worldPosition, 4, 5, true},
      {"world rotation, same", worldRotation, 10, 10, false},
      {"world rotation, other", worldRotation, 10, 20, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The pose is always checked on the child, while the setter runs once on the root and once on
    // the child. That covers both a move of its own and one inherited from above.
    for (Transform* moved : {root->transform(), child->transform()}) {
      // Both transforms go back to the identity pose first, so a NaN or a turn left by an earlier
      // case cannot leak into this one.
      for (Transform* t : {root->transform(), child->transform()}) {
        t->SetLocalPosition({});
        t->SetLocalRotation({});
        t->SetLocalScale(Vector3::one());
      }
      c.set(moved, c.held);
      const Vector3 before = child->transform()->position();
      // The clock is read after the held value was set, so that move already lies in the past.
      // Only the second call can then make the pose count as changed: 1 followed by 1.5 must, 1
      // followed by 1 must not.
      const uint64_t clock = Transform::PoseClock();
      c.set(moved, c.next);
      EXPECT_EQ(!c.moves, child->transform()->PoseUnchangedSince(clock));
      // NaN rows are left out because a NaN is not near anything, itself included, and the check
      // would fail on a correct result.
      if (!c.moves && !std::isnan(c.held)) ExpectNear(before, child->transform()->position());
    }
  }
}

TEST_F(HierarchyTest, ComponentLookupsUpAndDownTheTree) {
  GameObject* top = GameObject::Create("Top");
  GameObject* middle = GameObject::Create("Middle", top);
  GameObject* bottom = GameObject::Create("Bottom", middle);
  auto* sub = bottom->AddComponent<SubMarker>();
  // Switching off the middle object also makes the bottom one inactive in the hierarchy, so the
  // lookups below miss its marker unless they are passed true.
  middle->SetActive(false);

  EXPECT_EQ(nullptr, top->GetComponentInChildren<Marker>());
  EXPECT_EQ(sub, top->GetComponentInChildren<Marker>(true));
  EXPECT_EQ(nullptr, bottom->GetComponentInParent<Marker>());  // bottom is inactive in the hierarchy
  EXPECT_EQ(sub, bottom->GetComponentInParent<Marker>(true));
  auto* topMarker = top->AddComponent<Marker>();
  EXPECT_EQ(topMarker, top->GetComponentInChildren<Marker>());
  // The parent's component comes before those of its descendants, and the derived marker is
  // included.
  EXPECT_EQ((std::vector<Marker*>{topMarker, sub}), top->GetComponentsInChildren<Marker>(true));

  EXPECT_EQ(topMarker, engine::FindObjectOfType<Marker>());
  EXPECT_EQ(sub, engine::FindObjectOfType<SubMarker>(true));
  EXPECT_EQ(nullptr, engine::FindObjectOfType<SubMarker>());
  EXPECT_EQ(2u, engine::FindObjectsOfType<Marker>(true).size());
  EXPECT_EQ(topMarker, top->GetOrAddComponent<Marker>());
  EXPECT_EQ(2u, top->componentCount());  // the transform and the marker
  // Only the object itself is looked at. The markers on top and bottom do not count, so a new one
  // is attached here, even though the object is inactive.
  auto* added = middle->GetOrAddComponent<Marker>();
  EXPECT_EQ(added, middle->GetComponent<Marker>());
  EXPECT_EQ(middle->transform(), middle->GetComponent<Transform>());
  EXPECT_EQ(top, bottom->transform()->root()->gameObject());
  EXPECT_TRUE(bottom->transform()->IsChildOf(top->transform()));
  EXPECT_NE(top->GetInstanceID(), middle->GetInstanceID());
}

// An interface that is not a component, reached from the component through a base that does not
// start where the component does.
class Weighed {
 public:
  virtual ~Weighed() = default;
  virtual int weight() const = 0;
};
// The three 64-bit integers put 24 bytes between the start of the component and whatever base
// follows this one in a derived class.
class Padding : public engine::Component {
 public:
  int64_t pad[3] = {1, 2, 3};
};
// Weighed comes second, so its part of the object starts after Padding. A lookup for Weighed must
// return a shifted pointer; handing back the component's own address would call weight() through
// the wrong table.
class Crate final : public Padding, public Weighed {
 public:
  explicit Crate(int w) : w_(w) {}
  int weight() const override { return w_; }

 private:
  int w_;
};

// The same class asked for as itself, as a base and as a side interface, on objects holding it
// or not, and again once a component has gone: each asks as dynamic_cast would answer.
TEST_F(HierarchyTest, ComponentLookupsByBaseAndInterfaceAnswerAsACast) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* marker = a->AddComponent<Marker>();
  auto* light = a->AddComponent<Crate>(3);
  auto* heavy = a->AddComponent<Crate>(7);
  auto* sub = b->AddComponent<SubMarker>();
  for (int round = 0; round < 2; ++round) {  // the second round answers from what the first learnt
    SCOPED_TRACE(round);
    EXPECT_EQ(light, a->GetComponent<Crate>());
    EXPECT_EQ(static_cast<Padding*>(light), a->GetComponent<Padding>());
    // A fatal check, because the lines after it call through the pointer. The size check below
    // protects the index of 1 in the same way.
    ASSERT_NE(nullptr, a->GetComponent<Weighed>());
    EXPECT_EQ(static_cast<Weighed*>(light), a->GetComponent<Weighed>());
    EXPECT_EQ(3, a->GetComponent<Weighed>()->weight());
    const auto weighed = a->GetComponents<Weighed>();
    ASSERT_EQ(2u, weighed.size());
    EXPECT_EQ(7, weighed[1]->weight());
    EXPECT_EQ(marker, a->GetComponent<Marker>());
    EXPECT_EQ(nullptr, a->GetComponent<SubMarker>());
    EXPECT_EQ(static_cast<Marker*>(sub), b->GetComponent<Marker>());
    EXPECT_EQ(nullptr, b->GetComponent<Weighed>());
    // Asking with a const type must find the same components, and the last one being the heavy
    // crate shows that the list follows the order of attachment.
    EXPECT_EQ(static_cast<const Weighed*>(heavy), a->GetComponents<const Weighed>().back());
    // The four are the transform, the marker and the two crates.
    EXPECT_EQ(4u, a->GetComponents<engine::Component>().size());
  }
  // The light crate was the first answer for both Crate and Weighed in two rounds. Once it is
  // gone, anything remembered from them must not bring it back, and the heavy crate moves up to
  // first.
  engine::DestroyImmediate(light);
  EXPECT_EQ(7, a->GetComponent<Weighed>()->weight());
  EXPECT_EQ(heavy, a->GetComponentInChildren<Crate>());
}

// What a subtree holds, gathered once, is kept while its stamp stands: every change to which
// components it holds, or in which order, moves the stamp of each object above the change and of
// none beside it.
TEST_F(HierarchyTest, ASubtreeStampMovesWithEveryChangeBelowAndNoneBeside) {
  GameObject* root = GameObject::Create("Root");
  GameObject* bar = GameObject::Create("Bar", root);
  GameObject* row = GameObject::Create("Row", bar);
  GameObject* first = GameObject::Create("First", row);
  GameObject* second = GameObject::Create("Second", row);
  GameObject* beside = GameObject::Create("Beside", root);
  GameObject* shelf = GameObject::Create("Shelf");
  // Attached before the table runs, because the second row takes it off again. That has to happen
  // before the row that destroys the object holding it.
  Marker* kept = second->AddComponent<Marker>();

  // Rows run in order on one tree: the shelf must be moved in before it can be moved out. Moving
  // it to the object beside still changes the root's stamp, as it stays below the root. The last
  // rows show that switching an object off or moving its transform leaves the stamps alone, so a
  // standing stamp says nothing about activity or pose.
  const struct {
    const char* change;
    std::function<void()> make;
    bool barMoves, rootMoves;  // the root holds both the bar and what stands beside it
  } changes[] = {
      {"a component attached below", [&] { first->AddComponent<Marker>(); }, true, true},
      {"a component taken off below", [&] { engine::DestroyImmediate(kept); }, true, true},
      {"a child made below", [&] { GameObject::Create("Third", row); }, true, true},
      {"siblings below reordered", [&] { first->transform()->SetAsLastSibling(); }, true, true},
      {"a subtree moved in", [&] { shelf->transform()->SetParent(row->transform()); }, true, true},
      {"a subtree moved out", [&] { shelf->transform()->SetParent(beside->transform()); }, true, true},
      {"a child below destroyed", [&] { engine::DestroyImmediate(second); }, true, true},
      {"a component attached beside", [&] { beside->AddComponent<Marker>(); }, false, true},
      {"a child made beside", [&] { GameObject::Create("Other", beside); }, false, true},
      {"an object switched off below", [&] { first->SetActive(false); }, false, false},
      {"a transform moved below",
       [&] {
         first->transform()->SetLocalPosition({1, 2, 3});
       },
       false, false},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.change);
    // Both stamps are read anew just before each change, so a row is judged by its own effect and
    // not by that of earlier rows. Only equality is tested; how far or in which direction a stamp
    // moves does not matter.
    const uint64_t barAt = bar->SubtreeStamp(), rootAt = root->SubtreeStamp();
    c.make();
    EXPECT_EQ(c.barMoves, bar->SubtreeStamp() != barAt);
    EXPECT_EQ(c.rootMoves, root->SubtreeStamp() != rootAt);
  }
}

}  // namespace
