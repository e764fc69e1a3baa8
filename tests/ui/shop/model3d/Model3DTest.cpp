// The model-in-UI renderer and its drag rotater on a hand-moved engine: the load queue keeps the
// oldest request and the newest, a model that does not come leaves the renderer ready for the
// next, pictures are taken at most 30 times a second of real time and never while loading, a
// model with its own camera and lights is seen and lit by them alone, and the drag's speed
// follows the finger, the fixed-speed and inertia switches and pinches as a player expects.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/Vector2.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Templates.h"
#include "engine/TestHost.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/camera/Camera.h"
#include "engine/camera/Projection.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "ui/shop/model3d/UIObject3DDragRotater.h"
#include "ui/shop/model3d/UIObject3DSetter.h"
#include "ui/shop/model3d/UIObject3DSpecificObject.h"

namespace halvane {
namespace model3d_test {

class Model3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1000, 2000);
    // The event system first, so a frame's pointer reaches the rotater in the same frame.
    events = engine::GameObject::Create("EventSystem")->AddComponent<engine::EventSystem>();
    events->SetSource(input);
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* picture = engine::GameObject::Create("Picture", canvas);
    auto* rect = picture->AddComponent<engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    image = picture->AddComponent<engine::RawImage>();
    setter = picture->AddComponent<UIObject3DSetter>();
    setter->img = image;
    rotater = picture->AddComponent<UIObject3DDragRotater>();
    rotater->uiObject3D = setter;
    setter->object3DDragRotater = rotater;
    for (const char* name : {"Model/A", "Model/B", "Model/C"}) Model(name, false);
    host.Step();
  }
  void TearDown() override {
    for (const std::string& path : registered) engine::TemplateRegistry::Global().Unregister(path);
    engine::RenderTexture::ClearPool();
    engine::Screen::ResetSize();
  }

  // A model template: a root with its settings and a part to turn; with ownRig, its own camera
  // and light as well.
  void Model(const std::string& path, bool ownRig) {
    registered.push_back(path);
    engine::TemplateRegistry::Global().Register(path, [this, path, ownRig](engine::GameObject& root) {
      ++made[path];
      auto* settings = root.AddComponent<UIObject3DSpecificObject>();
      settings->specificObject_ = engine::GameObject::Create("Turn", &root);
      if (ownRig) {
        settings->camera_ = engine::GameObject::Create("OwnCamera", &root)->AddComponent<engine::Camera>();
        engine::GameObject::Create("OwnLight", &root)->AddComponent<engine::Light>();
        settings->ispreSetLight_ = true;
      }
    });
  }
  engine::Transform* Turned() const {
    UIObject3DSpecificObject* settings = setter->SpecificObject();
    return settings && settings->specificObject() ? settings->specificObject()->transform() : nullptr;
  }
  void Load(const std::string& path) {
    setter->SetCharacter3D_UIObject3D(path, false);
    ASSERT_TRUE(host.RunUntil([&] { return setter->GetMainTarget() && !setter->nowLoading; }, 20));
  }
  // One frame with the finger at (x, y), or lifted.
  void Finger(float x, float y) {
    input->Set({1, {x, y}, true, {}, true});
    host.Step();
  }
  void Lift() {
    input->Lift(1);
    host.Step();
  }
  // The pointer over (x, y) without pressing, so the next press starts from there.
  void Hover(float x, float y) {
    input->Set({1, {x, y}, false, {}, true});
    host.Step();
  }
  int64_t Captures() const {
    const auto texture = engine::RenderTexture::Find(image->texture);
    return texture ? texture->captureCount() : 0;
  }

  engine::TestHost host;
  engine::GameObject* canvas = nullptr;
  std::shared_ptr<engine::ScriptedUiInput> input = std::make_shared<engine::ScriptedUiInput>();
  engine::EventSystem* events = nullptr;
  engine::RawImage* image = nullptr;
  UIObject3DSetter* setter = nullptr;
  UIObject3DDragRotater* rotater = nullptr;
  std::vector<std::string> registered;
  std::map<std::string, int> made;
};

TEST_F(Model3DTest, ThreeEarlyRequestsLoadTheFirstAndTheThird) {
  setter->SetCharacter3D_UIObject3D("Model/A", false);
  setter->SetCharacter3D_UIObject3D("Model/B", false);
  setter->SetCharacter3D_UIObject3D("Model/C", false);
  ASSERT_EQ(2u, setter->loadingQueue.size());
  host.StepFrames(10);
  EXPECT_EQ(1, made["Model/A"]);
  EXPECT_EQ(0, made["Model/B"]);
  EXPECT_EQ(1, made["Model/C"]);
  ASSERT_TRUE(setter->GetMainTarget());
  EXPECT_EQ("C", setter->GetMainTarget()->name());
  // The first model went when the second load began: one model under the model parent.
  EXPECT_EQ(1, setter->modelPos()->childCount());
  EXPECT_EQ(UIObject3DSetter::Layer(), setter->GetMainTarget()->layer());
}

TEST_F(Model3DTest, AFailedLoadLeavesNoModelAndTheNextRequestLoadsAgain) {
  int completions = 0;
  setter->SetLoadCompleteAction([&] { ++completions; });
  setter->SetCharacter3D_UIObject3D("Model/Missing", false);
  host.StepFrames(5);
  EXPECT_FALSE(setter->GetMainTarget());
  EXPECT_FALSE(setter->nowLoading);
  EXPECT_TRUE(setter->lastLoadFailed());
  EXPECT_TRUE(setter->LoadCompleteAction);
  EXPECT_EQ(0, completions);
  // Pictures go on without a model, and the next request is not blocked.
  Load("Model/A");
  EXPECT_EQ(1, completions);
  EXPECT_FALSE(setter->LoadCompleteAction);
  EXPECT_FALSE(setter->lastLoadFailed());
}

TEST_F(Model3DTest, PicturesComeAtMostThirtyTimesASecondOfRealTimeAndNeverWhileLoading) {
  Load("Model/A");
  const int64_t before = Captures();
  engine::Time::SetTimeScale(0);  // the game paused: the picture runs on real time
  host.RunFor(1.0, 1.0 / 120.0);
  const int64_t perSecond = Captures() - before;
  EXPECT_GE(perSecond, 20);
  EXPECT_LE(perSecond, 30);
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(base::Color::white(), image->color);
  const auto texture = engine::RenderTexture::Find(image->texture);
  ASSERT_TRUE(texture);
  EXPECT_EQ(256, texture->width());
  EXPECT_EQ(16, texture->depth());
  EXPECT_EQ(std::vector<std::string>{"A"}, texture->capture().seen);
  EXPECT_EQ(std::vector<std::string>{UIObject3DSetter::LightName}, texture->capture().lights);
  // The pool hands the same texture back each time.
  EXPECT_EQ(1u, engine::RenderTexture::PoolSize());

  // A load that never finishes: no picture meanwhile.
  setter->nowLoading = true;
  const int64_t frozen = Captures();
  host.RunFor(0.5);
  EXPECT_EQ(frozen, Captures());
}

TEST_F(Model3DTest, AModelWithItsOwnCameraAndLightsIsSeenAndLitByThemAlone) {
  Model("Model/Rigged", true);
  // The container, its light and camera exist before the model comes.
  ASSERT_TRUE(setter->container()->Find(UIObject3DSetter::LightName));
  setter->targetCamera();
  Load("Model/Rigged");
  host.Step();  // the destroyed light goes at the end of the frame
  EXPECT_FALSE(setter->container()->Find(UIObject3DSetter::LightName));
  engine::Camera* camera = setter->targetCamera();
  ASSERT_TRUE(camera);
  EXPECT_EQ("OwnCamera", camera->gameObject()->name());
  EXPECT_FALSE(camera->enabled());
  EXPECT_EQ(UIObject3DSetter::LayerMaskBit(), camera->cullingMask);
  setter->Capture();
  const auto texture = engine::RenderTexture::Find(image->texture);
  ASSERT_TRUE(texture);
  EXPECT_EQ("OwnCamera", texture->capture().camera);
  EXPECT_EQ(std::vector<std::string>{"Rigged"}, texture->capture().seen);
  EXPECT_EQ(std::vector<std::string>{"OwnLight"}, texture->capture().lights);
}

TEST_F(Model3DTest, ASwipeToTheRightGivesANegativeHorizontalSpeed) {
  Load("Model/A");
  Finger(100, 500);
  Finger(300, 500);
  EXPECT_TRUE(rotater->beingDragged);
  // 200 pixels of a 1000-pixel screen in one frame: a fifth of the full-width 100.
  EXPECT_FLOAT_EQ(-20, rotater->speed.x);
  EXPECT_FLOAT_EQ(0, rotater->speed.y);
  EXPECT_NE(base::Quaternion::identity(), Turned()->localRotation());
}

TEST_F(Model3DTest, WithFixedSpeedASlowDragKeepsTheSpinAndReleaseKeepsIt) {
  Load("Model/A");
  rotater->fixedSpeed = true;
  Finger(100, 500);
  Finger(400, 500);  // fast
  const base::Vector3 fast = rotater->speed;
  ASSERT_FLOAT_EQ(-30, fast.x);
  Finger(410, 500);  // slow
  EXPECT_EQ(fast, rotater->speed);
  Lift();
  EXPECT_FALSE(rotater->beingDragged);
  host.StepFrames(30);
  EXPECT_EQ(fast, rotater->speed);
}

TEST_F(Model3DTest, ReleaseStopsAtOnceWithoutInertiaAndSlowsBySlowSpeedWithIt) {
  struct Case {
    bool inertia;
    float slowSpeed;
  };
  for (const Case c : {Case{false, 1}, Case{true, 1}, Case{true, 3}}) {
    SCOPED_TRACE(std::string(c.inertia ? "inertia " : "no inertia ") + std::to_string(c.slowSpeed));
    Load("Model/A");
    rotater->UseInertia = c.inertia;
    rotater->SlowSpeed = c.slowSpeed;
    rotater->averageSpeed = base::Vector3::zero();
    Hover(100, 500);
    Finger(100, 500);
    for (int i = 1; i <= 10; ++i) Finger(100 + 50.0f * static_cast<float>(i), 500);
    const base::Vector3 average = rotater->averageSpeed;
    ASSERT_LT(average.x, 0);
    Lift();
    if (!c.inertia) {
      EXPECT_EQ(base::Vector3::zero(), rotater->speed);
      const base::Quaternion still = Turned()->localRotation();
      host.Step();
      EXPECT_EQ(still, Turned()->localRotation());
    } else {
      const float kept = 1 - (1.0f / 60.0f) * c.slowSpeed;
      EXPECT_NEAR(average.x * kept, rotater->speed.x, 1e-4f);
      host.StepFrames(600);
      EXPECT_GT(rotater->speed.x, average.x * 0.05f);  // slowed well down, still the same way
      EXPECT_LE(rotater->speed.x, 0);
    }
  }
}

TEST_F(Model3DTest, APinchChangesNothing) {
  Load("Model/A");
  rotater->TryZoom = true;
  Finger(100, 500);
  Finger(200, 500);
  const base::Vector3 spin = rotater->speed;
  ASSERT_FLOAT_EQ(-10, spin.x);
  const base::Vector2 last = rotater->lastPosition;
  const base::Quaternion pose = Turned()->localRotation();
  input->Set({2, {600, 900}, true, {}, true});
  input->Set({1, {300, 700}, true, {}, true});
  host.Step();
  EXPECT_EQ(spin, rotater->speed);
  EXPECT_EQ(last, rotater->lastPosition);
  EXPECT_EQ(pose, Turned()->localRotation());
}

TEST_F(Model3DTest, PushesAddUpOnlyWhenStrongerWithFixedSpeedAndTurnTheFollower) {
  Model("Model/Follow", false);
  Load("Model/Follow");
  engine::GameObject* follower = engine::GameObject::Create("Follower");
  setter->SpecificObject()->otherDragRotateSpeedInteraction_ = follower;
  rotater->fixedSpeed = true;
  Turned()->SetLocalEulerAngles(base::Vector3(0, 40, 0));
  rotater->PushToItem(base::Vector3(2, 1, 0), base::Vector3(0, 0, 0), 10);
  EXPECT_EQ(base::Vector3(-20, 10, 0), rotater->speed);
  EXPECT_EQ(Turned()->rotation(), follower->transform()->rotation());
  rotater->PushToItem(base::Vector3(1, 0, 0), base::Vector3(0, 0, 0), 1);
  EXPECT_EQ(base::Vector3(-20, 10, 0), rotater->speed);
}

TEST_F(Model3DTest, ARendererKeptAcrossSceneLoadsKeepsItsModel) {
  engine::SceneRegistry::Global().Register("Model3DTest_Next", [](engine::Scene&) {});
  engine::DontDestroyOnLoad(canvas);
  Load("Model/A");
  engine::GameObject* kept = setter->GetMainTarget();
  host.engine().LoadScene("Model3DTest_Next");
  host.StepFrames(3);
  EXPECT_EQ(kept, setter->GetMainTarget());
  ASSERT_TRUE(setter->Container());
  EXPECT_EQ(-1, setter->Container()->gameObject()->scene()->handle());
  EXPECT_FALSE(setter->nowLoading);
  engine::SceneRegistry::Global().Unregister("Model3DTest_Next");
}

}  // namespace model3d_test
}  // namespace halvane
