// Speech and icon bubbles, the actor's height and head point, and the debug hooks.
#include <gtest/gtest.h>

#include <cmath>

#include "battle/actors/AIActor.h"
#include "battle/actors/ActorModelLinks.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/TestHost.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "platform/CrashReporter.h"
#include "support/ActorOverheadStandIn.h"
#include "support/ActorStandIns.h"

using halvane::AIActor;
using halvane::ModelActorLink;
using Kind = halvane::GameDefine::AiActorType;

namespace {

// Stands in for the HP bar. It keeps every visibility call in order, so a test can tell a hide
// followed by a show from a single show.
struct Bar : halvane::HPSliderLink {
  std::vector<bool> shown;
  bool playerGauge = false;
  std::string nickname;
  void UpdateGauge(float, float) override {}
  void SetHPBar(bool on, bool) override { shown.push_back(on); }
  void SetNickname(const std::string& name) override { nickname = name; }
  void SetGauge_Player() override { playerGauge = true; }
};

class Overhead : public ::testing::Test {
 protected:
  // The crash reporter is one shared instance, so lines left by an earlier test would break the
  // exact list comparison further down.
  Overhead() {
    actor = engine::GameObject::Create("Goblin")->AddComponent<AIActor>();
    platform::CrashReporter::Instance().Reset();
  }
  // A height volume whose top stands `top` above the actor's origin.
  void GiveVolume(float top) {
    auto* box =
        engine::GameObject::Create("Supple", actor->gameObject())->AddComponent<engine::BoxCollider>();
    // The centre sits at half the size, so the box runs from 0 up to top: for 1.2 the centre is
    // 0.6 and the half size 0.6.
    box->size = base::Vector3(1, top, 1);
    box->center = base::Vector3(0, top / 2, 0);
    actor->suppleCollider = box;
  }

  // Members are built in this order before the constructor body runs, so the host exists when the
  // actor is created and is the last of them to go.
  engine::TestHost host;
  halvane::testing::ActorLinksScope links;
  halvane::testing::OverheadScope overhead;
  AIActor* actor = nullptr;
};

TEST_F(Overhead, EachSpeechReplacesTheLast) {
  actor->SetSpeech("Hi");
  actor->SetSpeech("There");
  ASSERT_EQ(overhead.bubbles.size(), 2u);
  EXPECT_TRUE(overhead.bubbles[0].handle.IsDisposed());
  EXPECT_FALSE(actor->speechInterval.IsDisposed());
  EXPECT_EQ(overhead.bubbles[1].text, "There");
  // SetSpeech was given no duration, so 2 seconds is what it supplies itself.
  EXPECT_FLOAT_EQ(overhead.bubbles[1].seconds, 2);
  actor->SetIcon_Force("Icon_Angry", 3);
  EXPECT_TRUE(overhead.bubbles[1].handle.IsDisposed());
  EXPECT_EQ(overhead.bubbles[2].kind, "icon");
  actor->SetSpeech_Force("A much longer line", 4);
  EXPECT_EQ(overhead.bubbles[3].kind, "changeable");
  // A bubble that is not shown leaves no handle.
  overhead.showBubbles = false;
  // The old bubble goes even though no new one appears, so speechInterval must not keep the
  // earlier handle.
  actor->SetSpeech("Unseen");
  EXPECT_TRUE(actor->speechInterval.IsDisposed());
  EXPECT_TRUE(overhead.bubbles[3].handle.IsDisposed());
}

TEST_F(Overhead, RandomSpeechNeedsLinesAndMinorEffects) {
  // Each of the two conditions is failed on its own first, so either one is shown to be enough to
  // stop the random speech.
  overhead.cantShowETCEffect = true;
  actor->StartSpeech();
  EXPECT_EQ(overhead.randomSpeechStarts, 0);
  overhead.cantShowETCEffect = false;
  overhead.hasRandomSpeech = false;
  actor->StartSpeech();
  EXPECT_EQ(overhead.randomSpeechStarts, 0);
  overhead.hasRandomSpeech = true;
  actor->SetSpeech("Before");
  actor->StartSpeech();
  EXPECT_EQ(overhead.randomSpeechStarts, 1);
  EXPECT_TRUE(overhead.bubbles[0].handle.IsDisposed());
  // The interval is live again after the earlier bubble was disposed, so random speech uses the
  // same handle as ordinary speech and takes its place.
  EXPECT_FALSE(actor->speechInterval.IsDisposed());
}

TEST_F(Overhead, HeightAndHead) {
  actor->transform()->SetPosition(base::Vector3(0, 0.25f, 0));
  // Without a height volume the answer is the actor's own y position.
  EXPECT_FLOAT_EQ(actor->GetHeight(), 0.25f);
  GiveVolume(1.2f);
  // The actor still stands at y 0.25, yet the result is 1.2 and not 1.45: with a volume the
  // position is not added.
  EXPECT_NEAR(actor->GetHeight(), 1.2f, 1e-5);
  const base::Vector3 head = actor->GetHead();
  EXPECT_FLOAT_EQ(head.x, 0);
  EXPECT_NEAR(head.y, 1.2f, 1e-5);
  // The depth follows from the height: 1.2 x tan(60 degrees) = 1.2 x 1.732 = 2.078.
  EXPECT_NEAR(head.z, 2.078f, 1e-3);
}

TEST_F(Overhead, MonsterHeadsStandBackByHalfTheirBox) {
  GiveVolume(1.2f);
  actor->actorType = Kind::Monster;
  auto* model = engine::GameObject::Create("Model", actor->gameObject())->AddComponent<ModelActorLink>();
  model->Init(actor);
  actor->ModelActor = model;
  // No height volume, then one that is not a box: reported, depth unchanged.
  EXPECT_NEAR(actor->GetHead().z, 2.078f, 1e-3);
  auto* sphere = model->gameObject()->AddComponent<engine::SphereCollider>();
  model->heightCollider = sphere;
  EXPECT_NEAR(actor->GetHead().z, 2.078f, 1e-3);
  // Two GetHead calls gave one line each, in call order, and both carry the actor's name although
  // the collider belongs to the model object.
  EXPECT_EQ(
      platform::CrashReporter::Instance().Lines(),
      (std::vector<std::string>{"Goblin is height Collider Null.", "Goblin is Not Exist BoxCollider."}));
  auto* box = model->gameObject()->AddComponent<engine::BoxCollider>();
  box->size = base::Vector3(1, 1, 2);
  model->heightCollider = box;
  // The stretch is set on the actor, not the model, and still doubles the box's half depth from 1
  // to 2. That leaves 2.078 - 2 = 0.078; without it the result would be 1.078.
  actor->transform()->SetLocalScale(base::Vector3(1, 1, 2));
  // 2.078 - 2 x 0.5 x 2, and the result is a distance.
  EXPECT_NEAR(actor->GetHead().z, std::fabs(1.2f * std::tan(60 * 3.14159265f / 180) - 2), 1e-3);
}

TEST_F(Overhead, DebugHooksLogAndPlace) {
  GiveVolume(1.2f);
  engine::LogCapture capture;
  actor->Test_GetHeight();
  actor->Test_GetHead();
  actor->Test_BoxColliderSize();  // no body volume: nothing
  ASSERT_EQ(capture.Lines().size(), 2u);
  EXPECT_EQ(capture.Lines()[0].text, "Goblin GetHeight 1.2");
  // rfind with position 0 is a starts-with test, which leaves the digits after 2.07 open to float
  // formatting.
  EXPECT_EQ(capture.Lines()[1].text.rfind("Goblin GetHead (0, 1.2, 2.07", 0), 0u);

  actor->maxHp = 500;
  actor->Test_SetHPRatio();
  // The hook sets HP to a fifth of the maximum: 500 x 0.2 = 100.
  EXPECT_FLOAT_EQ(actor->hp, 100);

  // A hero's bar: hero scale, the player's name and gauge, hidden while it moves, shown again.
  Bar* bar = engine::GameObject::Create("HPBar")->AddComponent<Bar>();
  actor->hpSlider = bar;
  actor->Test_ResetHPSlider();
  EXPECT_EQ(bar->transform()->parent(), actor->transform());
  EXPECT_EQ(bar->nickname, "Tester");
  EXPECT_TRUE(bar->playerGauge);
  EXPECT_EQ(bar->shown, (std::vector<bool>{false, true}));
  // The bar is now a child of the actor, so its local position is measured from the actor: 0.5
  // above the height of 1.2, at the same depth as the head point.
  EXPECT_NEAR(bar->transform()->localPosition().y, 1.7f, 1e-5);
  EXPECT_NEAR(bar->transform()->localPosition().z, 2.078f, 1e-3);
}

}  // namespace
