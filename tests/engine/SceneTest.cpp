/*
 * Checks how templates build object trees and how scenes are loaded, replaced and unloaded, mostly
 * by reading the order of lifecycle callbacks. The fixture registers factories in the global
 * template and scene registries; the components they add write lines to a shared journal, which
 * the tests drain and compare. Draining empties the journal, so each comparison covers just what
 * happened since the last one. TearDown must take the registrations out again, because the
 * factories hold a pointer to the fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Recorder.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/Task.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"

using engine::GameObject;
using engine::LoadSceneMode;
using enginetest::Drain;
using enginetest::Lines;
using enginetest::Recorder;

namespace {

// A manager whose reference the template wires, as the editor did in the original.
class Hub : public engine::Component {
 public:
  explicit Hub(std::vector<std::string>* journal) : journal_(journal) {}
  void Awake() override {
    // Records what the reference held at the moment of Awake, so the journal shows whether wiring
    // came first.
    journal_->push_back("Hub.Awake sees " + (store ? store->name() : std::string("nothing")));
  }
  GameObject* store = nullptr;

 private:
  std::vector<std::string>* journal_;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& templates = engine::TemplateRegistry::Global();
    // Awake has to wait until the factory returns: the hub is added before its store exists, and
    // the reference is set on the last line. An Awake run from AddComponent would log "nothing".
    templates.Register("StartLoader/Core", [this](GameObject& root) {
      auto* hub = root.AddComponent<Hub>(&journal);
      GameObject* store = GameObject::Create("UserSecureDataManager", &root);
      store->AddComponent<Recorder>(&journal, "store.", false);
      hub->store = store;
    });
    // Throws after adding a child, so that a partly built tree exists when the failure is handled.
    templates.Register("PopUpPools/Broken", [](GameObject& root) {
      GameObject::Create("Half", &root);
      throw std::runtime_error("missing sprite");
    });
    // The factory gets the part of the path after the folder, such as Knight for Character/Knight.
    // Returning false means there is no such template, and Instantiate then gives null.
    templates.RegisterFolder("Character/", [](GameObject& root, std::string_view leaf) {
      if (leaf != "Knight") return false;
      GameObject::Create("Model", &root);
      return true;
    });
    auto& scenes = engine::SceneRegistry::Global();
    scenes.Register("00_StartLoader", [this](engine::Scene&) {
      GameObject::Create("StartLoader")->AddComponent<Recorder>(&journal, "loader.", false);
    });
    scenes.Register("Extra", [this](engine::Scene&) {
      GameObject::Create("ExtraRoot")->AddComponent<Recorder>(&journal, "extra.", false);
    });
  }
  // Runs while the fixture's members still exist. The registries outlive the fixture, so a factory
  // left behind would later use a dangling this pointer.
  void TearDown() override {
    for (const char* path : {"StartLoader/Core", "PopUpPools/Broken", "Character/"}) {
      engine::TemplateRegistry::Global().Unregister(path);
    }
    for (const char* name : {"00_StartLoader", "Extra"}) engine::SceneRegistry::Global().Unregister(name);
  }

  // Declared before the host on purpose of order: members are destroyed in reverse, so the journal
  // outlives the host and the components that point to it.
  std::vector<std::string> journal;
  engine::TestHost host;
};

TEST_F(SceneTest, TemplatesAreNamedAfterTheirPathAndWiredBeforeAwake) {
  GameObject* core = engine::Instantiate("StartLoader/Core");
  ASSERT_NE(nullptr, core);
  EXPECT_EQ("Core", core->name());
  EXPECT_EQ(core, GameObject::Find("Core"));
  // The root wakes before its child, and the child's OnEnable follows its own Awake.
  EXPECT_EQ((Lines{"Hub.Awake sees UserSecureDataManager", "store.Awake", "store.OnEnable"}), Drain(journal));

  // A given name takes the place of the one derived from the path.
  engine::InstantiateOptions named;
  named.name = "Core (2)";
  named.parent = core->transform();
  GameObject* second = engine::Instantiate("StartLoader/Core", named);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ("Core (2)", second->name());
  EXPECT_EQ(core, second->parent());

  GameObject* knight = engine::Instantiate("Character/Knight");
  ASSERT_NE(nullptr, knight);
  EXPECT_EQ("Knight", knight->name());
  EXPECT_NE(nullptr, knight->FindChild("Model"));

  engine::LogCapture log;
  // Counted after the successful objects are in place, so any root left over from the three
  // failing calls below would show as a difference.
  const size_t roots = host.engine().ActiveScene()->rootCount();
  EXPECT_EQ(nullptr, engine::Instantiate("PopUpPools/UI_Missing"));
  EXPECT_TRUE(log.Contains("PopUpPools/UI_Missing"));
  EXPECT_EQ(nullptr, engine::Instantiate("Character/Dragon"));
  EXPECT_EQ(nullptr, engine::Instantiate("PopUpPools/Broken"));
  EXPECT_TRUE(log.Contains("missing sprite"));
  EXPECT_EQ(roots, host.engine().ActiveScene()->rootCount());  // nothing half-built is left
  EXPECT_EQ(nullptr, GameObject::Find("Half"));
  EXPECT_TRUE(engine::TemplateRegistry::Global().Contains("StartLoader/Core"));
}

TEST_F(SceneTest, ATemplatesPartsFromLaterSubsystemsRunAfterItAndOutliveItsReRegistration) {
  auto& templates = engine::TemplateRegistry::Global();
  templates.Extend("StartLoader/Core", "second",
                   [](GameObject& root) { GameObject::Create("Second", &root); });
  templates.Extend("StartLoader/Core", "first", [](GameObject& root) {
    // After the template's own factory: its children are there.
    GameObject::Create(root.FindChild("UserSecureDataManager") ? "AfterFactory" : "BeforeFactory", &root);
  });
  // Extending again under the same key replaces the part but keeps its place, so it still runs
  // ahead of the one keyed "first". Parts run in the order their keys were first added, not by the
  // sense or spelling of the keys.
  templates.Extend("StartLoader/Core", "second",
                   [](GameObject& root) { GameObject::Create("Replaced", &root); });
  // Replaces the factory alone; the parts added by Extend stay attached to the path.
  templates.Register("StartLoader/Core",
                     [](GameObject& root) { GameObject::Create("UserSecureDataManager", &root); });
  GameObject* core = engine::Instantiate("StartLoader/Core");
  ASSERT_NE(nullptr, core);
  std::vector<std::string> children;
  for (size_t i = 0; i < core->childCount(); ++i) children.push_back(core->GetChild(i)->name());
  EXPECT_EQ((std::vector<std::string>{"UserSecureDataManager", "Replaced", "AfterFactory"}), children);
  // TearDown makes no RemoveExtension calls, so the test takes its own parts out. The next
  // instance then has just the factory's single child.
  templates.RemoveExtension("StartLoader/Core", "second");
  templates.RemoveExtension("StartLoader/Core", "first");
  GameObject* plain = engine::Instantiate("StartLoader/Core");
  ASSERT_NE(nullptr, plain);
  EXPECT_EQ(1u, plain->childCount());
}

TEST_F(SceneTest, SingleLoadsReplaceScenesButKeepDontDestroyOnLoadObjects) {
  int loads = 0;
  host.engine().sceneLoaded.Subscribe([&](engine::Scene*, LoadSceneMode) { ++loads; });
  ASSERT_TRUE(host.engine().LoadScene("00_StartLoader"));
  EXPECT_EQ((Lines{"loader.Awake", "loader.OnEnable"}), Drain(journal));
  GameObject* kept = GameObject::Create("Kept");
  kept->AddComponent<Recorder>(&journal, "kept.", false);
  engine::DontDestroyOnLoad(kept);
  // Drops the lines from creating the kept object, so the next comparison sees the reload alone.
  Drain(journal);

  ASSERT_TRUE(host.engine().ReloadActiveScene());
  // The old scene is fully torn down before the new one is built, and the absence of "kept." lines
  // shows that the kept object was neither disabled nor destroyed.
  EXPECT_EQ((Lines{"loader.OnDisable", "loader.OnDestroy", "loader.Awake", "loader.OnEnable"}),
            Drain(journal));
  EXPECT_EQ(kept, GameObject::Find("Kept"));
  EXPECT_EQ(&host.engine().DontDestroyScene(), kept->scene());

  ASSERT_TRUE(host.engine().LoadScene("Extra", LoadSceneMode::Additive));
  // The scene holding kept objects is not counted, and an additive load leaves the active scene as
  // it was.
  EXPECT_EQ(2u, host.engine().SceneCount());
  EXPECT_EQ("00_StartLoader", host.engine().ActiveScene()->name());
  EXPECT_NE(nullptr, GameObject::Find("StartLoader"));
  EXPECT_NE(nullptr, GameObject::Find("ExtraRoot"));
  engine::LogCapture log;
  EXPECT_TRUE(host.engine().UnloadScene("Extra"));
  EXPECT_FALSE(host.engine().UnloadScene("00_StartLoader"));  // the last scene stays
  // The first load, the reload and the additive load each raise the event once; unloading does
  // not.
  EXPECT_EQ(3, loads);
  // Starts as true so that the check below passes only if the callback really ran and delivered
  // false.
  bool reported = true;
  EXPECT_FALSE(
      host.engine().LoadScene("NoSuchScene", LoadSceneMode::Single, [&](bool ok) { reported = ok; }));
  EXPECT_FALSE(reported);
  EXPECT_TRUE(log.Contains("NoSuchScene"));
  // A failed single load leaves the current scene standing: the name is rejected before anything
  // is torn down.
  EXPECT_NE(nullptr, GameObject::Find("StartLoader"));
}

// Asks for a restart from inside a frame, as the boot loader does after failed attempts.
class Restarter : public engine::Component {
 public:
  void Update() override {
    // The component survives the load it asks for, so without this flag it would ask again on each
    // later frame.
    if (!asked) {
      asked = true;
      task = engine::LoadSceneAsync("00_StartLoader");
    }
  }
  bool asked = false;
  // Kept as a member so the outcome can be read after the frame has ended.
  engine::Task<bool> task;
};

TEST_F(SceneTest, LoadsAskedForDuringAFrameHappenAtItsEnd) {
  ASSERT_TRUE(host.engine().LoadScene("00_StartLoader"));
  GameObject* holder = GameObject::Create("Holder");
  // The holder must outlive the scene change, or the restarter and its task would be gone before
  // the checks at the end.
  engine::DontDestroyOnLoad(holder);
  auto* restarter = holder->AddComponent<Restarter>();
  Drain(journal);
  // One step covers Start, Update and the deferred load. The new loader shows no Start yet, since
  // it was created after this frame's Start calls had run.
  host.Step();
  // The load waited for the end of the frame: the old loader still got its Start.
  EXPECT_EQ(
      (Lines{"loader.Start", "loader.OnDisable", "loader.OnDestroy", "loader.Awake", "loader.OnEnable"}),
      Drain(journal));
  // Fatal on failure, so Result is read only from a completed task.
  ASSERT_TRUE(restarter->task.IsCompleted());
  EXPECT_TRUE(restarter->task.Result());
}

}  // namespace
