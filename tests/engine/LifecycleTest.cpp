#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <random>
#include <stdexcept>
#include <utility>
#include <vector>

#include "Recorder.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"

using engine::GameObject;
using enginetest::Drain;
using enginetest::Lines;
using enginetest::Recorder;

namespace {

class LifecycleTest : public ::testing::Test {
 protected:
  std::vector<std::string> journal;  // outlives the host, whose shutdown still writes to it
  engine::TestHost host;
};

TEST_F(LifecycleTest, CallbackOrderThroughEnableDisableAndDestroy) {
  GameObject* object = GameObject::Create("Hero");
  auto* hero = object->AddComponent<Recorder>(&journal);
  EXPECT_EQ((Lines{"Awake", "OnEnable"}), Drain(journal));

  // Frame delta of exactly one physics step.
  host.Step(0.02);
  EXPECT_EQ((Lines{"Start", "FixedUpdate", "Update", "LateUpdate"}), Drain(journal));

  const struct {
    const char* what;
    std::function<void()> act;
    Lines expected;
  } steps[] = {
      {"disable component", [&] { hero->SetEnabled(false); }, {"OnDisable"}},
      {"frame while disabled", [&] { host.Step(0.02); }, {}},
      {"enable again: no second Start", [&] { hero->SetEnabled(true); }, {"OnEnable"}},
      {"deactivate object", [&] { object->SetActive(false); }, {"OnDisable"}},
      {"disable while inactive", [&] { hero->SetEnabled(false); }, {}},
      {"activate with component off", [&] { object->SetActive(true); }, {}},
      {"enable", [&] { hero->SetEnabled(true); }, {"OnEnable"}},
      {"pause broadcast", [&] { host.engine().SetApplicationPaused(true); }, {"Pause(true)"}},
      {"destroy: nothing yet", [&] { engine::Destroy(object); }, {}},
      {"end of frame",
       [&] { host.Step(0.02); },
       {"FixedUpdate", "Update", "LateUpdate", "OnDisable", "OnDestroy"}},
      {"gone", [&] { host.Step(0.02); }, {}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.act();
    EXPECT_EQ(step.expected, Drain(journal));
  }
}

// Writes its label on Update and then runs what the test set for this frame.
class Stepper : public engine::Component {
 public:
  Stepper(std::vector<std::string>* journal, std::string label)
      : journal_(journal), label_(std::move(label)) {}
  void Update() override {
    journal_->push_back(label_);
    if (then) then();
  }
  std::function<void()> then;
  const std::string& label() const { return label_; }

 private:
  std::vector<std::string>* journal_;
  std::string label_;
};

// Updates run in hierarchy order as the order changes, and a frame's Update calls the components
// that were due when it began: one switched off and on again before its turn still runs, one
// switched on by an earlier one waits for the next frame, one switched off does not run.
TEST_F(LifecycleTest, UpdatesFollowTheHierarchyAndEachFrameCallsThoseDueAtItsStart) {
  GameObject* a = GameObject::Create("A");
  GameObject* b = GameObject::Create("B");
  auto* sa = a->AddComponent<Stepper>(&journal, "a");
  auto* sa1 = GameObject::Create("A1", a)->AddComponent<Stepper>(&journal, "a1");
  auto* sb = b->AddComponent<Stepper>(&journal, "b");
  auto* sc = GameObject::Create("C")->AddComponent<Stepper>(&journal, "c");
  auto* sd = GameObject::Create("D")->AddComponent<Stepper>(&journal, "d");
  sd->SetEnabled(false);
  Drain(journal);
  const struct {
    const char* what;
    std::function<void()> before;
    Lines expected;
  } frames[] = {
      {"as made", [] {}, {"a", "a1", "b", "c"}},
      {"B first", [&] { b->transform()->SetSiblingIndex(0); }, {"b", "a", "a1", "c"}},
      {"A1 under B", [&] { sa1->transform()->SetParent(b->transform()); }, {"b", "a1", "a", "c"}},
      {"a switches c off and on, and d on",
       [&] {
         sa->then = [&] {
           sc->SetEnabled(false);
           sc->SetEnabled(true);
           sd->SetEnabled(true);
           sa->then = nullptr;
         };
       },
       {"b", "a1", "a", "c"}},
      {"d runs from the next frame", [] {}, {"b", "a1", "a", "c", "d"}},
      {"a switches c off; b off and on after its turn",
       [&] {
         sa->then = [&] {
           sc->SetEnabled(false);
           sb->SetEnabled(false);
           sb->SetEnabled(true);
           sa->then = nullptr;
         };
       },
       {"b", "a1", "a", "d"}},
      {"a switches c on: off at the frame's start, it waits",
       [&] {
         sa->then = [&] {
           sc->SetEnabled(true);
           sa->then = nullptr;
         };
       },
       {"b", "a1", "a", "d"}},
      {"c is back", [] {}, {"b", "a1", "a", "c", "d"}},
      {"a1 destroys d at once",
       [&] { sa1->then = [&] { engine::DestroyImmediate(sd->gameObject()); }; },
       {"b", "a1", "a", "c"}},
  };
  for (const auto& frame : frames) {
    SCOPED_TRACE(frame.what);
    frame.before();
    host.Step(0.01);
    EXPECT_EQ(frame.expected, Drain(journal));
  }
}

// Many frames of churn across scenes (a pool's objects switched on and off, components switched
// on and off, objects made, moved under other parents, destroyed, kept across loads): each frame's
// Updates run in the order a walk of the tree at the frame's start gives, whatever came in where.
TEST_F(LifecycleTest, UpdatesKeepTheHierarchyOrderThroughChurn) {
  engine::Engine& engine = host.engine();
  std::mt19937 random(7);
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  std::vector<engine::Ref<GameObject>> objects;
  std::vector<engine::Ref<Stepper>> steppers;
  int made = 0;
  const auto make = [&](GameObject* parent) {
    GameObject* o = GameObject::Create("O" + std::to_string(made), parent);
    const int count = 1 + made % 3;
    for (int i = 0; i < count; ++i)
      steppers.emplace_back(
          o->AddComponent<Stepper>(&journal, std::to_string(made) + "." + std::to_string(i)));
    ++made;
    objects.emplace_back(o);
    return o;
  };
  const auto live = [&]() {
    std::vector<GameObject*> out;
    for (const auto& ref : objects)
      if (ref && !ref->IsDestroying()) out.push_back(ref.Get());
    return out;
  };
  for (int i = 0; i < 6; ++i) {
    GameObject* root = make(nullptr);
    for (int j = 0; j < 4; ++j) make(j % 2 ? root : root->GetChild(0) ? root->GetChild(0) : root);
  }
  // What a walk of the tree finds due: the switched-on Steppers of active objects, in order.
  const auto walk = [&]() {
    Lines due;
    const auto visit = [&](auto& self, GameObject* o) -> void {
      if (!o->activeInHierarchy()) return;
      for (size_t i = 0; i < o->componentCount(); ++i) {
        auto* s = dynamic_cast<Stepper*>(o->GetComponentAt(i));
        if (s && s->enabled()) due.push_back(s->label());
      }
      for (size_t i = 0; i < o->childCount(); ++i) self(self, o->GetChild(i));
    };
    for (GameObject* root : GameObject::AllRoots()) visit(visit, root);
    return due;
  };
  for (int frame = 0; frame < 300; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const int changes = 1 + static_cast<int>(pick(4));
    for (int c = 0; c < changes; ++c) {
      std::vector<GameObject*> all = live();
      GameObject* o = all[pick(all.size())];
      switch (pick(8)) {
        case 0:
        case 1:
          o->SetActive(!o->activeSelf());
          break;
        case 2:
        case 3: {
          Stepper* s = steppers[pick(steppers.size())].Get();
          if (s) s->SetEnabled(!s->enabled());
          break;
        }
        case 4:
          make(pick(3) == 0 ? nullptr : o);
          break;
        case 5: {
          GameObject* to = pick(4) == 0 ? nullptr : all[pick(all.size())];
          for (GameObject* up = to; up; up = up->parent())
            if (up == o) to = nullptr;  // never under its own subtree
          o->transform()->SetParent(to ? to->transform() : nullptr);
          break;
        }
        case 6:
          if (all.size() > 12) engine::Destroy(o);
          break;
        case 7:
          if (pick(4) == 0 && !o->parent())
            engine.DontDestroyOnLoad(o);
          else
            o->transform()->SetSiblingIndex(0);
          break;
      }
    }
    const Lines due = walk();
    host.Step(0.01);
    ASSERT_EQ(due, Drain(journal));
  }
}

// Objects moved under other parents by a callback in the middle of the frame's Updates: the
// Updates still due run in the order the frame began with, and the next lists in the order of
// the tree as the moves left it, frame after frame.
TEST_F(LifecycleTest, ObjectsMovedDuringTheUpdatesKeepEveryListInTheTreesOrder) {
  // Logs its FixedUpdate and LateUpdate too.
  class AllSteps : public Stepper {
   public:
    AllSteps(std::vector<std::string>* journal, std::string label)
        : Stepper(journal, label), journal_(journal) {}
    void FixedUpdate() override { journal_->push_back("fixed " + label()); }
    void LateUpdate() override { journal_->push_back("late " + label()); }

   private:
    std::vector<std::string>* journal_;
  };
  std::mt19937 random(11);
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  std::vector<engine::Ref<GameObject>> objects;
  for (int i = 0; i < 30; ++i) {
    GameObject* parent = i % 5 == 0 ? nullptr : objects[pick(objects.size())].Get();
    GameObject* o = GameObject::Create("O" + std::to_string(i), parent);
    for (int j = 0; j <= i % 3; ++j)
      o->AddComponent<AllSteps>(&journal, std::to_string(i) + "." + std::to_string(j));
    objects.emplace_back(o);
  }
  // The mover stands among the others, so some are called before its moves and some after.
  auto* mover = objects[12]->AddComponent<Stepper>(&journal, "mover");
  int moves = 0;
  mover->then = [&] {
    for (int m = 1 + static_cast<int>(pick(3)); m > 0; --m) {
      GameObject* o = objects[pick(objects.size())].Get();
      if (pick(6) == 0) {
        o->transform()->SetSiblingIndex(0);
        continue;
      }
      GameObject* to = pick(5) == 0 ? nullptr : objects[pick(objects.size())].Get();
      for (GameObject* up = to; up; up = up->parent())
        if (up == o) to = nullptr;  // never under its own subtree
      o->transform()->SetParent(to ? to->transform() : nullptr);
      ++moves;
    }
  };
  const auto walk = [&](const std::string& prefix) {
    Lines due;
    const auto visit = [&](auto& self, GameObject* o) -> void {
      for (size_t i = 0; i < o->componentCount(); ++i)
        if (auto* s = dynamic_cast<AllSteps*>(o->GetComponentAt(i))) due.push_back(prefix + s->label());
      for (size_t i = 0; i < o->childCount(); ++i) self(self, o->GetChild(i));
    };
    for (GameObject* root : GameObject::AllRoots()) visit(visit, root);
    return due;
  };
  host.Step(0.01);
  Drain(journal);
  int fixedFrames = 0;
  for (int frame = 0; frame < 200; ++frame) {
    SCOPED_TRACE("frame " + std::to_string(frame));
    const Lines fixed = walk("fixed "), updates = walk("");
    host.Step(0.02);
    const Lines late = walk("late ");
    Lines heard = Drain(journal), heardFixed, heardUpdates, heardLate;
    for (std::string& line : heard) {
      if (line == "mover") continue;
      (line.starts_with("fixed ")  ? heardFixed
       : line.starts_with("late ") ? heardLate
                                   : heardUpdates)
          .push_back(std::move(line));
    }
    if (!heardFixed.empty()) {
      ++fixedFrames;
      ASSERT_EQ(fixed, heardFixed);
    }
    ASSERT_EQ(updates, heardUpdates);
    ASSERT_EQ(late, heardLate);
  }
  EXPECT_GT(fixedFrames, 100);
  EXPECT_GT(moves, 200);
}

TEST_F(LifecycleTest, AwakeWaitsForActivationAndStartForEnabling) {
  GameObject* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("Child", parent);
  child->AddComponent<Recorder>(&journal, "child.", false);
  auto* off = parent->AddComponent<Recorder>(&journal, "off.", false);
  off->SetEnabled(false);
  host.Step();
  EXPECT_EQ(Lines{}, Drain(journal));  // nothing wakes on an inactive object

  parent->SetActive(true);
  // A disabled component is still woken; its OnEnable and Start wait for enabling.
  EXPECT_EQ((Lines{"off.Awake", "child.Awake", "child.OnEnable"}), Drain(journal));
  host.Step();
  EXPECT_EQ((Lines{"child.Start"}), Drain(journal));
  off->SetEnabled(true);
  EXPECT_EQ((Lines{"off.OnEnable"}), Drain(journal));
  host.Step();
  EXPECT_EQ((Lines{"off.Start"}), Drain(journal));

  // Destroying an object that never woke calls nothing on it.
  GameObject* sleeper = GameObject::Create("Sleeper");
  sleeper->SetActive(false);
  sleeper->AddComponent<Recorder>(&journal, "sleeper.");
  engine::Destroy(sleeper);
  host.Step();
  EXPECT_EQ(Lines{}, Drain(journal));
}

TEST_F(LifecycleTest, DestroyedObjectsReadAsNoneAfterTheFrame) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", parent);
  auto* recorder = child->AddComponent<Recorder>(&journal, "", false);
  engine::Ref<GameObject> parentRef(parent);
  engine::Ref<GameObject> childRef(child);
  engine::Ref<Recorder> componentRef(recorder);
  engine::Ref<engine::Transform> transformRef(child->transform());

  engine::Destroy(parent);
  EXPECT_TRUE(parentRef && childRef && componentRef);  // still there for the rest of the frame
  EXPECT_TRUE(parent->IsDestroying());
  host.Step();
  EXPECT_FALSE(parentRef);
  EXPECT_FALSE(childRef);
  EXPECT_FALSE(componentRef);
  EXPECT_FALSE(transformRef);
  EXPECT_EQ(nullptr, componentRef.Get());
  EXPECT_EQ(nullptr, GameObject::Find("Child"));

  // A component alone goes the same way; its object stays.
  GameObject* holder = GameObject::Create("Holder");
  engine::Ref<Recorder> lone(holder->AddComponent<Recorder>(&journal, "lone.", false));
  Drain(journal);
  engine::Destroy(lone.Get());
  host.Step();
  EXPECT_FALSE(lone);
  EXPECT_EQ(nullptr, holder->GetComponent<Recorder>());
  EXPECT_EQ((Lines{"lone.Start", "lone.OnDisable", "lone.OnDestroy"}), Drain(journal));

  // Delayed destruction counts engine time.
  engine::Ref<GameObject> later(GameObject::Create("Later"));
  engine::Destroy(later.Get(), 0.5);
  host.StepFrames(2, 0.2);
  EXPECT_TRUE(later);
  host.Step(0.2);
  EXPECT_FALSE(later);
}

class Thrower : public engine::Component {
 public:
  void Update() override { throw std::runtime_error("boom in update"); }
};

TEST_F(LifecycleTest, ThrowingCallbackIsLoggedAndTheLoopGoesOn) {
  engine::LogCapture log;
  GameObject* object = GameObject::Create("Faulty");
  object->AddComponent<Thrower>();
  object->AddComponent<Recorder>(&journal, "", false);
  GameObject::Create("Other")->AddComponent<Recorder>(&journal, "other.");
  host.Step(0.02);
  host.Step(0.02);
  EXPECT_TRUE(log.Contains("boom in update"));
  EXPECT_TRUE(log.Contains("Thrower"));
  const Lines lines = Drain(journal);
  EXPECT_EQ(2, std::count(lines.begin(), lines.end(), "other.Update"));
}

TEST_F(LifecycleTest, QuitAndPauseReachAwokenComponentsOfActiveObjects) {
  GameObject* active = GameObject::Create("Active");
  active->AddComponent<Recorder>(&journal, "a.", false)->SetEnabled(false);
  GameObject* inactive = GameObject::Create("Inactive");
  inactive->AddComponent<Recorder>(&journal, "i.", false);
  inactive->SetActive(false);
  Drain(journal);
  host.engine().SetApplicationPaused(true);
  host.engine().SetApplicationPaused(false);
  host.engine().Quit();
  host.engine().Quit();  // once
  EXPECT_EQ((Lines{"a.Pause(true)", "a.Pause(false)", "a.Quit"}), Drain(journal));
  EXPECT_TRUE(host.engine().QuitRequested());
}

TEST_F(LifecycleTest, FocusReachesAwokenComponentsOfActiveObjectsThenTheOutsideServices) {
  GameObject* active = GameObject::Create("Active");
  active->AddComponent<Recorder>(&journal, "a.", false);
  GameObject* inactive = GameObject::Create("Inactive");
  inactive->AddComponent<Recorder>(&journal, "i.", false);
  inactive->SetActive(false);
  Drain(journal);
  const auto token = host.engine().applicationFocused.Subscribe(
      [&](bool focused) { journal.push_back(focused ? "service.Focus(true)" : "service.Focus(false)"); });
  EXPECT_TRUE(host.engine().ApplicationFocused());
  host.engine().SetApplicationFocus(false);
  EXPECT_FALSE(host.engine().ApplicationFocused());
  host.engine().SetApplicationFocus(true);
  EXPECT_EQ((Lines{"a.Focus(false)", "service.Focus(false)", "a.Focus(true)", "service.Focus(true)"}),
            Drain(journal));
  EXPECT_TRUE(host.engine().ApplicationFocused());
  host.engine().applicationFocused.Unsubscribe(token);
}

// Fills every byte it owns with its stamp, so memory handed to two live objects at once, or
// written by another, shows as a changed stamp.
template <size_t N>
class Stamped : public engine::Component {
 public:
  explicit Stamped(unsigned char stamp) : stamp_(stamp) {
    std::fill(std::begin(bytes_), std::end(bytes_), stamp);
  }
  bool Intact() const {
    return std::all_of(std::begin(bytes_), std::end(bytes_), [this](unsigned char b) { return b == stamp_; });
  }

 private:
  unsigned char stamp_;
  unsigned char bytes_[N];
};

TEST_F(LifecycleTest, ObjectsAndBlocksMadeAndFreedThroughChurnKeepTheirMemoryAndReferences) {
  // Objects and raw blocks of sizes below a cache line, of whole lines, between and past the
  // largest the arenas keep, made and freed in a shuffled order so freed memory is handed out
  // again while older objects of the same size still live.
  struct Held {
    engine::Ref<GameObject> object;  // objects only
    engine::Ref<engine::Component> part;
    std::function<bool()> intact;
    const unsigned char* at;
    size_t size;
    std::vector<unsigned char> raw;  // raw blocks only: the bytes written
  };
  std::mt19937 random(7);
  std::vector<Held> held;
  std::vector<engine::Ref<engine::Component>> gone;
  unsigned char stamp = 1;
  const auto make = [&](int kind) {
    const unsigned char s = stamp++;
    if (kind >= 4) {
      constexpr size_t kBlockSizes[] = {8, 24, 48, 64, 100, 9000};
      const size_t size = kBlockSizes[static_cast<size_t>(kind - 4)];
      auto* at = static_cast<unsigned char*>(engine::detail::ArenaAllocate(size));
      if (size >= 64) {
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(at) % 64) << size;
      }
      std::fill(at, at + size, s);
      held.push_back({nullptr, nullptr, nullptr, at, size, std::vector<unsigned char>(size, s)});
      return;
    }
    GameObject* object = GameObject::Create("Stamped");
    engine::Component* part = nullptr;
    std::function<bool()> intact;
    size_t size = 0;
    const auto add = [&]<size_t N>(Stamped<N>* c) {
      part = c;
      intact = [c] { return c->Intact(); };
      size = sizeof(Stamped<N>);
    };
    switch (kind) {
      case 0:
        add(object->AddComponent<Stamped<1>>(s));
        break;
      case 1:
        add(object->AddComponent<Stamped<90>>(s));
        break;
      case 2:
        add(object->AddComponent<Stamped<1000>>(s));
        break;
      default:
        add(object->AddComponent<Stamped<9000>>(s));
        break;
    }
    held.push_back({object, part, intact, reinterpret_cast<const unsigned char*>(part), size, {}});
  };
  for (int round = 0; round < 30; ++round) {
    for (int i = 0; i < 20; ++i) make(static_cast<int>(random() % 10));
    std::shuffle(held.begin(), held.end(), random);
    // A third go: whole objects, components alone, raw blocks.
    const size_t keep = held.size() * 2 / 3;
    for (size_t i = keep; i < held.size(); ++i) {
      Held& h = held[i];
      if (!h.raw.empty()) {
        engine::detail::ArenaFree(const_cast<unsigned char*>(h.at), h.size);
        continue;
      }
      gone.push_back(h.part);
      if (i % 2) {
        engine::Destroy(h.object.Get());
      } else {
        engine::Destroy(h.part.Get());
      }
    }
    held.resize(keep);
    host.Step();
    for (const auto& ref : gone) EXPECT_FALSE(ref);
    std::vector<std::pair<const unsigned char*, size_t>> spans;
    for (const Held& h : held) {
      if (!h.raw.empty()) {
        EXPECT_TRUE(std::equal(h.raw.begin(), h.raw.end(), h.at)) << h.size;
      } else {
        ASSERT_TRUE(h.part);
        EXPECT_TRUE(h.intact()) << h.size;
      }
      spans.emplace_back(h.at, h.size);
    }
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i)
      EXPECT_LE(spans[i - 1].first + spans[i - 1].second, spans[i].first);
  }
  for (Held& h : held)
    if (!h.raw.empty()) engine::detail::ArenaFree(const_cast<unsigned char*>(h.at), h.size);
}

}  // namespace
