// The talk box's pictures, colours and touch waits, and the forced-touch overlay: its hole over a
// tagged button of an open popup, the tap forwarded to the touch add-on, the level-up gate.
#include <cmath>
#include <stdexcept>

#include "engine/camera/Projection.h"
#include "tutorial/TutorialSteps.h"
#include "tutorial/TutorialTestSupport.h"

namespace halvane::tutorialtest {
namespace {

// Drives the two tutorial screens through real scripts and checks what they show. Start plays a
// script until an action waits, so the talk box or overlay is inspected in the state the script
// left it; taps are then sent by object path and time is advanced by frames or seconds. Progress
// is read from the director's currentPlayIndex. The overlay finds its button by tag, so a test
// tags the target before the step that points at it runs. Colour channels are compared as rounded
// bytes.
int Byte(float channel) { return static_cast<int>(std::lround(channel * 255)); }

TEST_F(TutorialTest, TurnOnImageSizesMirrorsAndHidesOneSideOnly) {
  // A picture action carries side, sprite and facing, in that order. The closing touch wait holds
  // the script while the pictures are checked.
  Start(Type::Tutorial_007, Script({{0, {"0", "Tutorial/Img_Tutorial_Hero_1", "0"}},
                                    {0, {"1", "Tutorial/Img_Tutorial_Robot_1", "1"}},
                                    {Touch, {"0"}}}));
  UI_Tutorial_Talk* talk = Talk();
  ASSERT_TRUE(talk);
  engine::Image* left = talk->leftTalker.Get();
  engine::Image* right = talk->rightTalker.Get();
  EXPECT_TRUE(left->gameObject()->activeSelf());
  // A Hero sprite is sized 256 square and a Robot sprite 170; facing 0 gives x scale 1 and facing
  // 1 gives -1, which mirrors the picture.
  EXPECT_EQ(base::Vector2(256, 256), left->GetComponent<engine::RectTransform>()->sizeDelta());
  EXPECT_EQ(1.0f, left->transform()->localScale().x);
  EXPECT_EQ("Tutorial/Img_Tutorial_Robot_1", right->sprite());
  EXPECT_EQ(base::Vector2(170, 170), right->GetComponent<engine::RectTransform>()->sizeDelta());
  EXPECT_EQ(-1.0f, right->transform()->localScale().x);

  // None hides the side's object and goes no further: facing 0 is passed, yet the scale stays -1.
  // The other side keeps its picture.
  talk->TurnOnImage({"1", "None", "0"});
  EXPECT_FALSE(right->gameObject()->activeSelf());
  EXPECT_EQ(-1.0f, right->transform()->localScale().x);
  EXPECT_TRUE(left->gameObject()->activeSelf());
  EXPECT_EQ("Tutorial/Img_Tutorial_Hero_1", left->sprite());

  // Both names: the hero's size; a facing other than 0 or 1 keeps the scale; a side other than
  // 0 or 1 touches nothing.
  talk->TurnOnImage({"1", "Tutorial/Img_Tutorial_Robot_Img_Tutorial_Hero", "x"});
  EXPECT_TRUE(right->gameObject()->activeSelf());
  EXPECT_EQ(base::Vector2(256, 256), right->GetComponent<engine::RectTransform>()->sizeDelta());
  EXPECT_EQ(-1.0f, right->transform()->localScale().x);
  talk->TurnOnImage({"2", "None"});
  EXPECT_TRUE(left->gameObject()->activeSelf());
  EXPECT_TRUE(right->gameObject()->activeSelf());
}

TEST_F(TutorialTest, BrightnessBelowAHundredDimsTheSpeakerAndResetWhitensBoth) {
  Start(Type::Tutorial_007, Script({{1, {"0", "99.9"}}, {1, {"1", "100"}}, {Touch, {"0"}}}));
  UI_Tutorial_Talk* talk = Talk();
  // Dimming is a threshold, not a proportion: 99.9 already drops the channels to 75 of 255 with
  // full alpha, while 100 stays white.
  const base::Color dim = talk->leftTalker->color;
  EXPECT_EQ((std::array<int, 4>{75, 75, 75, 255}),
            (std::array<int, 4>{Byte(dim.r), Byte(dim.g), Byte(dim.b), Byte(dim.a)}));
  EXPECT_EQ(base::Color::white(), talk->rightTalker->color);
  talk->Reset();
  EXPECT_EQ(base::Color::white(), talk->leftTalker->color);
  EXPECT_FALSE(talk->leftTalker->gameObject()->activeSelf());
  EXPECT_FALSE(talk->talkText->gameObject()->activeSelf());
  EXPECT_FALSE(talk->touchArea->activeSelf());
  EXPECT_FALSE(talk->textTouch->gameObject()->activeSelf());
}

TEST_F(TutorialTest, ATouchWaitWithoutSecondsWaitsForTheTouchOnly) {
  // The line at index 0 passes at once and the wait at 1 holds. Zero and a negative number both
  // mean no timer, hence thirty seconds without a change at index 1 and again at 2.
  Start(Type::Tutorial_007, Script({{Say, {"UI_A"}}, {Touch, {"0"}}, {Touch, {"-1"}}, {Say, {"UI_B"}}}));
  UI_Tutorial_Talk* talk = Talk();
  EXPECT_TRUE(talk->textTouch->gameObject()->activeSelf());
  host.RunFor(30);
  EXPECT_EQ(1, director->currentPlayIndex);
  const std::string area = PathOf(talk->touchArea.Get());
  EXPECT_TRUE(finger.Tap(area));
  EXPECT_EQ(2, director->currentPlayIndex);
  host.RunFor(30);
  EXPECT_EQ(2, director->currentPlayIndex);
  EXPECT_TRUE(finger.Tap(area));
  // The second tap ends the last wait; the line at index 3 plays through and the index rests at 4,
  // one past the end. The touch area goes down with the wait, so the same path takes no more taps.
  EXPECT_EQ(4, director->currentPlayIndex);
  EXPECT_FALSE(talk->touchArea->activeSelf());
  EXPECT_FALSE(finger.Tap(area));
}

TEST_F(TutorialTest, ATimedTouchWaitAdvancesOnGameTimeUnlessTouchedFirst) {
  const std::string script = Script({{Touch, {"2.5"}}, {Touch, {"0"}}});
  // Untouched: the timer touches once after 2.5 s of game time, and then nothing more.
  Start(Type::Tutorial_007, script);
  const std::string area = PathOf(Talk()->touchArea.Get());
  host.StepFrames(140);  // 2.33 s
  EXPECT_EQ(0, director->currentPlayIndex);
  // 140 frames at 60 a second fall short of 2.5 s; 12 more make 152, about 2.53 s, which is just
  // past it.
  host.StepFrames(12);
  EXPECT_EQ(1, director->currentPlayIndex);
  host.RunFor(5);
  EXPECT_EQ(1, director->currentPlayIndex);
  // Touched first: the timer is gone and never touches again.
  Start(Type::Tutorial_007, script);
  host.RunFor(1);
  EXPECT_TRUE(finger.Tap(area));
  EXPECT_EQ(1, director->currentPlayIndex);
  // The touch disposes of the timer. Left running, it would fire at 2.5 s, inside the five seconds
  // below, and end the second wait, which has no timer of its own.
  EXPECT_TRUE(Talk()->touchTimer.IsDisposed());
  host.RunFor(5);
  EXPECT_EQ(1, director->currentPlayIndex);
  // A stopped clock holds the timer.
  Start(Type::Tutorial_007, script);
  // Set after the start, so the timer already exists when the clock stops. The scale is put back
  // to 1 before the last run, and 3 s then cover the full 2.5 s.
  engine::Time::SetTimeScale(0);
  host.RunFor(5);
  EXPECT_EQ(0, director->currentPlayIndex);
  engine::Time::SetTimeScale(1);
  host.RunFor(3);
  EXPECT_EQ(1, director->currentPlayIndex);
}

TEST_F(TutorialTest, TheHoleTakesTheTapForTheTaggedButtonAndTheBlockTakesTheRest) {
  int tapsOnTarget = 0, addOnFired = 0;
  // Must come before Start, because the click step plays inside it and looks for the tag straight
  // away.
  PointAtTargetOn("Tutorial_001_0", [&] { ++addOnFired; });
  Start(Type::Tutorial_001_v2, Script({{Click, {"Tutorial_001_0"}}, {Touch, {"0"}}}));
  ASSERT_TRUE(OverlayOpen());
  engine::GameObject* target = popups->GetOpen(TargetPopUp)->FindChild("Button_Go");
  target->GetComponent<engine::Button>()->onClick.Subscribe([&] { ++tapsOnTarget; });
  host.Step();
  Tutorial_ForceTouch* overlay = Overlay();
  const std::optional<engine::Rect> hole =
      engine::UiDriver::ScreenRect(PathOf(overlay->unMask->gameObject()));
  const std::optional<engine::Rect> button = engine::UiDriver::ScreenRect(TargetPath());
  ASSERT_TRUE(hole && button);
  EXPECT_NEAR(button->x, hole->x, 0.01f);
  EXPECT_NEAR(button->y, hole->y, 0.01f);
  EXPECT_NEAR(button->width, hole->width, 0.01f);
  EXPECT_NEAR(button->height, hole->height, 0.01f);
  EXPECT_EQ("UI/Btn_Go", overlay->unMask->GetComponent<engine::Image>()->sprite());
  // The finger points up at the hole from below, drawn over the block: its tip (the top of the
  // picture) touches the hole's lower edge, and the hand covers nothing of the button's label.
  const auto fingerRect = engine::UiDriver::ScreenRect(PathOf(overlay->finger->gameObject()));
  ASSERT_TRUE(fingerRect);
  EXPECT_NEAR(button->center().x, fingerRect->center().x, 0.5f);
  // Screen y grows upwards here, so y is the lower edge and y plus height the upper one.
  EXPECT_NEAR(button->y, fingerRect->y + fingerRect->height, 0.5f);
  // Turned to point right, as over the lobby, its tip touches the hole's left edge instead.
  overlay->finger->transform()->SetLocalEulerAngles({0, 0, TutorialSteps::LobbyAngle});
  // The finger is placed by this call from its current angle, so the angle is set first and the
  // tag looked up again.
  ASSERT_TRUE(overlay->FindTutorialObj_Tag("Tutorial_001_0", false));
  const auto turned = engine::UiDriver::ScreenRect(PathOf(overlay->finger->gameObject()));
  ASSERT_TRUE(turned);
  const engine::Rect covered = turned->Intersect(*button);
  EXPECT_TRUE(covered.width <= 0.5f || covered.height <= 0.5f)
      << turned->x << "," << turned->y << " " << turned->width << "x" << turned->height << " over "
      << button->x << "," << button->y << " " << button->width << "x" << button->height;
  EXPECT_NEAR(button->x, turned->x + turned->width, 0.5f);  // the tip at the left edge
  // A button along the screen's bottom is pointed at from above, the hand on the screen.
  auto* place = target->GetComponent<engine::RectTransform>();
  // Anchors, pivot and position together put the button's lower edge on its parent's lower edge,
  // leaving no room for a finger underneath.
  place->SetAnchorMin({0.5f, 0});
  place->SetAnchorMax({0.5f, 0});
  place->SetPivot({0.5f, 0});
  place->SetAnchoredPosition({0, 0});
  overlay->finger->transform()->SetLocalEulerAngles({0, 0, TutorialSteps::PopUpAngle});
  ASSERT_TRUE(overlay->FindTutorialObj_Tag("Tutorial_001_0", false));
  const auto low = engine::UiDriver::ScreenRect(TargetPath());
  const auto above = engine::UiDriver::ScreenRect(PathOf(overlay->finger->gameObject()));
  ASSERT_TRUE(low && above);
  EXPECT_NEAR(low->y + low->height, above->y, 0.5f) << above->y << " over " << low->y;
  EXPECT_LE(above->y + above->height, engine::Screen::height() + 0.5f);

  // Outside the hole nothing below is reached; the script waits.
  EXPECT_FALSE(finger.Tap(PathOf(popups->GetOpen(TargetPopUp))));
  EXPECT_EQ(0, director->currentPlayIndex);
  // On the hole: the add-on fires (the button itself stays untouched), the overlay goes, and the
  // next action plays.
  finger.Tap(TargetPath());
  EXPECT_EQ(1, addOnFired);
  EXPECT_EQ(0, tapsOnTarget);
  EXPECT_FALSE(OverlayOpen());
  EXPECT_EQ(1, director->currentPlayIndex);
}

TEST_F(TutorialTest, LettingTheTapThroughReachesTheRealControlBelow) {
  int tapsOnTarget = 0;
  TagTarget("Tutorial_002_2");
  popups->GetOpen(TargetPopUp)
      ->FindChild("Button_Go")
      ->GetComponent<engine::Button>()
      ->onClick.Subscribe([&] { ++tapsOnTarget; });
  popups->Show(TutorialManager::ForceTouchPopUp);
  Tutorial_ForceTouch* overlay = Overlay();
  // A marker value: the call below must leave _tag alone, while FindTutorialObj_Tag overwrites it.
  overlay->_tag = "kept";
  ASSERT_TRUE(overlay->FindTutorialObj_Tag_CanOperation("Tutorial_002_2", true));
  EXPECT_EQ("kept", overlay->_tag);
  EXPECT_TRUE(overlay->finger_down->gameObject()->activeSelf());
  EXPECT_FALSE(overlay->finger_up->gameObject()->activeSelf());
  EXPECT_FALSE(overlay->finger->gameObject()->activeSelf());
  host.Step();
  EXPECT_TRUE(finger.Tap(TargetPath()));
  EXPECT_EQ(1, tapsOnTarget);
  EXPECT_TRUE(OverlayOpen());
}

TEST_F(TutorialTest, ATagNoObjectBearsStillFitsAndKeepsTheHoleWhereItWas) {
  TagTarget("Tutorial_001_0");
  popups->Show(TutorialManager::ForceTouchPopUp);
  Tutorial_ForceTouch* overlay = Overlay();
  ASSERT_TRUE(overlay->FindTutorialObj_Tag("Tutorial_001_0", true));
  engine::RectTransform* fitted = overlay->unMask->fitTarget.Get();
  // Without this, two null targets would compare equal further down and the check would prove
  // nothing.
  ASSERT_NE(nullptr, fitted);
  EXPECT_TRUE(overlay->text_Reward->gameObject()->activeSelf());
  EXPECT_TRUE(overlay->slider_Reward->gameObject()->activeSelf());
  // True even though no object has the tag: the tag is stored, the reward nodes follow the new
  // false argument, and the fit target stays the old button.
  EXPECT_TRUE(overlay->FindTutorialObj_Tag("Tutorial_Nobody_9", false));
  EXPECT_EQ("Tutorial_Nobody_9", overlay->_tag);
  EXPECT_EQ(fitted, overlay->unMask->fitTarget.Get());
  EXPECT_FALSE(overlay->text_Reward->gameObject()->activeSelf());
  EXPECT_TRUE(overlay->unMask->gameObject()->activeSelf());
}

TEST_F(TutorialTest, OnlyTheLevelUpStepsWaitForAnInFlightLevelUpRequest) {
  // Without the game-server client nothing is under way.
  EXPECT_TRUE(savedGate(Tutorial_ForceTouch::HeroLevelUpProtocol));
  bool canLevelUp = false;
  std::vector<int32_t> asked;
  // ProtocolGate hands out a reference, so the assignment replaces the gate in use. The lambda
  // captures locals of this test and must not be called after it.
  Tutorial_ForceTouch::ProtocolGate() = [&](int32_t protocol) {
    asked.push_back(protocol);
    return canLevelUp;
  };
  struct Case {
    const char* tag;
    bool waits;
  };
  // The tags sit at the edges of two spans that wait, 5 to 13 and 16 to 25, with 4, 14, 15 and 26
  // just outside. The last two, 05 and 5x, show that a number must be written exactly to count.
  for (const Case& c :
       {Case{"Tutorial_004_v2_4", false}, Case{"Tutorial_004_v2_5", true}, Case{"Tutorial_004_v2_13", true},
        Case{"Tutorial_004_v2_14", false}, Case{"Tutorial_004_v2_15", false},
        Case{"Tutorial_004_v2_16", true}, Case{"Tutorial_004_v2_25", true}, Case{"Tutorial_004_v2_26", false},
        Case{"Tutorial_004_v2_05", false}, Case{"Tutorial_004_v2_5x", false}}) {
    SCOPED_TRACE(c.tag);
    EXPECT_EQ(c.waits, Tutorial_ForceTouch::WaitsForLevelUp(c.tag));
  }
  for (const char* tag : {"Tutorial_004_v2_14", "Tutorial_004_v2_15", "Tutorial_004_v2_5"}) {
    SCOPED_TRACE(tag);
    canLevelUp = false;
    asked.clear();
    Start(Type::Tutorial_004_v2, Script({{Click, {tag}}, {Touch, {"0"}}}));
    popups->Show(TutorialManager::ForceTouchPopUp);
    Overlay()->_tag = tag;
    Overlay()->ClickTutorialTouch();
    // Of the three tags only 5 lies in a waiting span; 14 and 15 go through although the gate
    // would refuse.
    const bool held = std::string(tag) == "Tutorial_004_v2_5";
    EXPECT_EQ(held, OverlayOpen());
    EXPECT_EQ(held ? 0 : 1, director->currentPlayIndex);
    if (held) {
      // The gate is asked once, with 3203; a refusal keeps both the overlay and the index where
      // they were, so the tap can be repeated.
      EXPECT_EQ((std::vector<int32_t>{3203}), asked);
      // The answer has come: the next tap goes through.
      canLevelUp = true;
      Overlay()->ClickTutorialTouch();
      EXPECT_FALSE(OverlayOpen());
      EXPECT_EQ(1, director->currentPlayIndex);
    }
  }
}

TEST_F(TutorialTest, AFailingTapTargetIsLoggedAndStillHidesTheOverlayAndMovesOn) {
  AppSwitch::Scoped logs(true);
  // The exception leaves the add-on's own callback, and the overlay has to contain it: otherwise
  // the hole would stay up and the script would be stuck on index 0.
  PointAtTargetOn("Tutorial_001_1", [] { throw std::runtime_error("the screen went away"); });
  engine::LogCapture log;
  Start(Type::Tutorial_001_v2, Script({{Click, {"Tutorial_001_1"}}, {Touch, {"0"}}}));
  host.Step();
  finger.Tap(TargetPath());
  EXPECT_TRUE(log.Contains("the screen went away"));
  EXPECT_FALSE(OverlayOpen());
  EXPECT_EQ(1, director->currentPlayIndex);
}

TEST_F(TutorialTest, ATemplatedAddOnTagsItsObjectAtStartAndEveryReceiverHearsTheTap) {
  struct Receiver final : engine::Component, IClickTutorialTouch {
    int heard = 0;
    void ClickTutorialTouch() override { ++heard; }
  };
  engine::GameObject* object = engine::GameObject::Create("Button_Templated");
  auto* addOn = object->AddComponent<ClickTutorialTouchAddOn>();
  // Set between adding the component and the first frame, because the tag is copied to the object
  // when the component starts.
  addOn->clickTag = "Tutorial_008_3";
  auto* receiver = object->AddComponent<Receiver>();
  int fired = 0;
  addOn->onClick.Subscribe([&] { ++fired; });
  host.Step();
  EXPECT_EQ("Tutorial_008_3", object->tag());
  // Looking up by interface returns the add-on as well as the receiver, which is why one pass
  // raises both counts.
  for (IClickTutorialTouch* each : object->GetComponents<IClickTutorialTouch>()) each->ClickTutorialTouch();
  EXPECT_EQ(1, fired);
  EXPECT_EQ(1, receiver->heard);
}

TEST_F(TutorialTest, TheTutorialTemplatesCarryEveryNodeTheirScriptsWire) {
  UI_Tutorial_Talk* talk = director->ShowTalk();
  ASSERT_TRUE(talk);
  EXPECT_TRUE(talk->leftTalker && talk->rightTalker && talk->talkName && talk->talkText && talk->textTouch &&
              talk->touchArea);
  EXPECT_TRUE(talk->touchArea->GetComponent<engine::Button>());
  EXPECT_EQ("Touch to continue", talk->textTouch->text());
  director->OnForceTouchScreenOn();
  Tutorial_ForceTouch* overlay = Overlay();
  ASSERT_TRUE(overlay);
  EXPECT_TRUE(overlay->unMask && overlay->finger && overlay->finger_up && overlay->finger_down &&
              overlay->text_Reward && overlay->slider_Reward);
  EXPECT_TRUE(overlay->unMask->GetComponent<engine::Button>());
  EXPECT_TRUE(overlay->unMask->GetComponent<engine::Image>());
  EXPECT_EQ(overlay->unMask->gameObject()->parent(), overlay->gameObject()->FindChild("Block"));
  // Both reward nodes are containers; the component sits on a child found by name, so renaming
  // Text or Slider in the template breaks this.
  EXPECT_TRUE(overlay->text_Reward->gameObject()->FindChild("Text")->GetComponent<engine::TextMeshText>());
  EXPECT_TRUE(overlay->slider_Reward->gameObject()->FindChild("Slider")->GetComponent<engine::Slider>());
  // Neither closes on the back key: the script alone takes them down.
  for (const std::string_view name : {TutorialManager::TalkPopUp, TutorialManager::ForceTouchPopUp})
    EXPECT_TRUE(popups->GetOpen(name)->GetComponent<UIPopUpVisible>()->ViewOptions &
                UIPopUpVisible::IgnoreBackKey);
}

}  // namespace
}  // namespace halvane::tutorialtest
