#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <stdexcept>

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

}  // namespace
