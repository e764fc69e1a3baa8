/*
 * Runs ActorMarkManager, its warning marks and its speech bubbles on a RecordingInGame root with
 * controlled time, texts and random draws. Each test makes actors, asks the manager or the static
 * links for a mark or a line, then moves time on through host and looks at the callbacks, the
 * actor's flags and the children left under the root's two parents. Which lines exist depends on
 * the table loaded in the constructor. Templates, caching level, time scale, texts and links are
 * process-wide, so the destructor or the test itself puts them back.
 */
#include "presentation/ActorMarkManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/actors/AIActor.h"
#include "battle/skills/SkillController.h"
#include "common/GameUtilsRandom.h"
#include "engine/Time.h"
#include "engine/ui/Widgets.h"
#include "platform/Localization.h"
#include "presentation/ActorPresentation.h"
#include "presentation/GameEffectManager.h"
#include "presentation/HPSlider.h"
#include "presentation/PresentationFixture.h"
#include "support/InGameStandIns.h"
#include "world/monsters/Monster.h"
#include "world/stage/flow/InGame.h"

namespace halvane::testing {
namespace {

using Kind = GameDefine::AiActorType;
using Type = SpeechBubbleType;
using base::Vector3;

// Every draw of the shared generator and of the engine random at one place of its range.
struct FixedDraws final : RandomSource, EngineRandomSource {
  // A fraction from 0 up to but not including 1. Range(10, 20) on floats gives 15 at 0.5; Range(0,
  // 2) on integers gives 0 at 0 and 1 at 0.99, since 1.98 is cut, so max itself is not returned.
  double next = 0;
  double NextDouble() override { return next; }
  int32_t Range(int32_t min, int32_t max) override { return min + static_cast<int32_t>(next * (max - min)); }
  float Range(float min, float max) override { return min + static_cast<float>(next) * (max - min); }
};

class ActorMarkManagerTest : public PresentationFixture {
 protected:
  ActorMarkManagerTest() {
    ActorMarkManager::RegisterTemplates();
    SpeechBubble::RegisterTemplates();
    HPSlider::RegisterTemplates();
    // Level 2 lets minor effects such as chatter show; the chatter test lowers it to 1 to silence
    // them.
    GameEffectManager::RefreshAllCachingLevel(2);
    auto* root = engine::GameObject::Create(InGame::ObjectName);
    inGame = root->AddComponent<RecordingInGame>();
    // Bubbles hang under one parent and marks under the other, so their child counts tell how many
    // are out.
    inGame->speechBubbles = engine::GameObject::Create("SpeechBubbles", root)->transform();
    inGame->priorityEffects = engine::GameObject::Create("PriorityEffects", root)->transform();
    marks = root->AddComponent<ActorMarkManager>();
    // The links go to whatever manager the root holds here; without this line they would find
    // none.
    inGame->actorMarkManager = marks;
    // The gaps matter: random lines exist for 2 and 7 alone, and Knight has a retreat line while
    // Archer has none.
    LoadLines({{"SpeechBubble_MonsterNormal_Random_2", "Grr"},
               {"SpeechBubble_MonsterNormal_Random_7", "Hiss"},
               {"SpeechBubble_MonsterNormal_Retreat", "Run!"},
               {"SpeechBubble_MonsterNormal_Attack", "Take this"},
               {"SpeechBubble_Knight_Retreat", "Fall back"}});
  }
  ~ActorMarkManagerTest() override {
    // A test that stops the clock and leaves early through a failed ASSERT would otherwise hand a
    // paused time scale to the next one.
    engine::Time::SetTimeScale(1);
    platform::Localization::Instance().Reset();
    GameEffectManager::ForgetCachingLevels();
    ActorMarkManager::UnregisterTemplates();
    SpeechBubble::UnregisterTemplates();
    for (const char* name : {"HPSlider_Hero", "HPSlider_SubHero", "HPSlider_AllyHero", "HPSlider_EnemyHero",
                             "HPSlider_Monster", "HPSlider_MonsterChampion"})
      engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + name);
  }

  // Joins the pairs into one JSON text with English as its single language. Keys and lines go in
  // unescaped, so they must not hold quotes or backslashes. A failed ASSERT leaves just this
  // helper, not its caller.
  static void LoadLines(const std::vector<std::pair<std::string, std::string>>& lines) {
    std::string json = R"({"languages": ["English"], "terms": {)";
    for (size_t i = 0; i < lines.size(); ++i)
      json += (i ? "," : "") + ("\"" + lines[i].first + "\": {\"English\": \"" + lines[i].second + "\"}");
    json += "}}";
    platform::Localization& texts = platform::Localization::Instance();
    texts.Reset();
    ASSERT_TRUE(texts.LoadText(json));
    ASSERT_TRUE(texts.SetCurrentLanguage("English"));
  }

  Monster* NormalMonster() {
    auto* monster = engine::GameObject::Create("Monster")->AddComponent<Monster>();
    monster->actorType = Kind::Monster;
    monster->monsterGrade = GameDefine::MonsterGrade::Normal;
    return monster;
  }
  AIActor* Hero() {
    auto* hero = engine::GameObject::Create("Hero")->AddComponent<AIActor>();
    hero->actorType = Kind::Hero;
    hero->Key = "Knight";
    return hero;
  }
  // The text now over the actor, or (none) when it has no bubble or the bubble no text widget, so
  // a failed compare still prints something readable.
  std::string Line(const AIActor* actor) const {
    SpeechBubble* bubble = marks->GetSpeechBubble(actor);
    return bubble && bubble->TextSpeech ? bubble->TextSpeech->text() : std::string("(none)");
  }
  // Asks the pool, because an object that went back is kept for reuse and its pointer alone says
  // nothing.
  bool Out(const engine::Component* c) const { return c && core->inGamePools->IsSpawned(c->transform()); }

  RecordingInGame* inGame = nullptr;
  ActorMarkManager* marks = nullptr;
};

// ---------------------------------------------------------------- warning marks

TEST_F(ActorMarkManagerTest, AMarkHoldsTheActorForItsGameTimeThenRunsBothCallbacks) {
  Monster* monster = NormalMonster();
  std::vector<std::string> calls;
  // No time is passed, so the manager's default wait applies; the checks below place its end
  // between 0.6 and 0.7 s of game time.
  marks->SpawnMarkToActor(
      monster, nullptr, [&] { calls.push_back("next rotate=" + std::to_string(monster->_canRotate)); },
      [&] { calls.push_back("complete rotate=" + std::to_string(monster->_canRotate)); });
  EXPECT_FALSE(monster->_canRotate);
  EXPECT_FALSE(monster->CanAppliedForce);
  EXPECT_TRUE(marks->HasMark(monster));
  EXPECT_FALSE(monster->behaviourTimer.IsDisposed());
  // Under the priority effects, scaled, over the head on the model's side.
  engine::Transform* mark = inGame->priorityEffects->GetChild(0);
  ASSERT_TRUE(mark);
  EXPECT_EQ(Vector3(3.5f, 3.5f, 3.5f), mark->localScale());
  const Vector3 head = monster->GetHead();
  // Measured from the actor, x is a fixed -0.72 and y is the head's height plus 0.075.
  EXPECT_NEAR(-0.72f, (mark->position() - monster->transform()->position()).x, 1e-4);
  EXPECT_NEAR(0.075f + head.y, (mark->position() - monster->transform()->position()).y, 1e-4);

  // A paused stage holds the mark.
  engine::Time::SetTimeScale(0);
  // Two seconds of frames at time scale 0, about three times the wait, must not bring its end any
  // closer.
  host.RunFor(2);
  EXPECT_TRUE(calls.empty());
  engine::Time::SetTimeScale(1);
  host.RunFor(0.6);
  EXPECT_TRUE(calls.empty());
  host.RunFor(0.1);
  // The next step runs while the actor is still held, then the hold is released, then the
  // completion runs; the flag caught in each string shows that order.
  EXPECT_EQ((std::vector<std::string>{"next rotate=0", "complete rotate=1"}), calls);
  EXPECT_TRUE(monster->CanAppliedForce);
  EXPECT_FALSE(marks->HasMark(monster));
  EXPECT_FALSE(Out(mark));
  EXPECT_TRUE(monster->behaviourTimer.IsDisposed());
}

TEST_F(ActorMarkManagerTest, AForcedEndResetsTheAnnouncedSkillAndCancelsTheWait) {
  auto skill = std::make_shared<Data_Skill>();
  skill->index = 5;
  for (bool force : {true, false}) {
    SCOPED_TRACE(force);
    Monster* monster = NormalMonster();
    auto* caster = monster->gameObject()->AddComponent<SkillController>();
    monster->skillController = caster;
    caster->AddSkillCoolTimer(*skill, 100);
    int callbacks = 0;
    marks->SpawnMarkToActor(
        monster, skill, [&] { ++callbacks; }, [&] { ++callbacks; });
    // The actor's own reset: its behaviour timer goes, then the mark manager ends the mark.
    monster->behaviourTimer.Dispose();
    ActorPresentation::Link().DesposeTimer(monster, force);
    // Forced, the cool time goes back to NeverUsed, so a skill that was announced but not cast
    // does not count as spent; unforced, the 100 stays.
    EXPECT_EQ(force ? SkillController::NeverUsed : 100, caster->SkillCoolTimer.at(5));
    EXPECT_TRUE(monster->_canRotate);
    EXPECT_TRUE(monster->CanAppliedForce);
    EXPECT_FALSE(marks->HasMark(monster));
    // Longer than the wait, so a callback that the ended mark had left behind would show here.
    host.RunFor(1);
    EXPECT_EQ(0, callbacks);
  }
}

TEST_F(ActorMarkManagerTest, ADisabledManagerEndsItsMarksWithTheCompletionOnly) {
  Monster* monster = NormalMonster();
  std::vector<std::string> calls;
  marks->SpawnMarkToActor(
      monster, nullptr, [&] { calls.push_back("next"); }, [&] { calls.push_back("complete"); });
  // Switching the manager off frees the actor at once and still reports completion, so a caller
  // that relies on it is not left waiting; the next step is skipped.
  marks->SetEnabled(false);
  EXPECT_EQ(std::vector<std::string>{"complete"}, calls);
  EXPECT_TRUE(monster->_canRotate);
  EXPECT_FALSE(marks->HasMark(monster));
  host.RunFor(1);
  EXPECT_EQ(std::vector<std::string>{"complete"}, calls);
}

TEST_F(ActorMarkManagerTest, ASecondMarkReplacesTheFirst) {
  Monster* monster = NormalMonster();
  int firstCalls = 0, secondCalls = 0;
  marks->SpawnMarkToActor(
      monster, nullptr, [&] { ++firstCalls; }, [&] { ++firstCalls; });
  host.RunFor(0.3);
  // With a wait of about 0.65 s the first mark would end at 0.65 and this one, begun at 0.3, ends
  // at 0.95. At 0.8 the actor is still held, so the first wait is gone; at 1.0 both of the
  // second's callbacks have run and none of the first's.
  marks->SpawnMarkToActor(
      monster, nullptr, [&] { ++secondCalls; }, [&] { ++secondCalls; });
  EXPECT_EQ(1u, inGame->priorityEffects->childCount());
  host.RunFor(0.5);
  EXPECT_FALSE(monster->_canRotate);
  host.RunFor(0.2);
  EXPECT_EQ(0, firstCalls);
  EXPECT_EQ(2, secondCalls);
  EXPECT_EQ(0u, inGame->priorityEffects->childCount());
}

// ---------------------------------------------------------------- typed lines and chatter

TEST_F(ActorMarkManagerTest, ChatterDrawsOnlyTheLinesTheLocalisationHas) {
  Monster* monster = NormalMonster();
  // The numbers need not run on: 2 and 7 are both found, and those without a term are left out.
  EXPECT_EQ((std::vector<std::string>{"SpeechBubble_MonsterNormal_Random_2",
                                      "SpeechBubble_MonsterNormal_Random_7"}),
            SpeechBubble::GetLocalizeKeyList(monster, Type::Random));
  EXPECT_TRUE(ActorMarkLinks::Link().HasRandomSpeech(monster));
  FixedDraws draws;
  // Replaces both generators until the end of the scope, so the draws below, the boss's included,
  // read draws.next.
  GameUtils::ScopedRandom scripted(&draws, &draws);
  for (double at : {0.0, 0.99}) {
    draws.next = at;
    marks->AddBubble(monster, Type::Random, 2);
    EXPECT_EQ(at == 0 ? "Grr" : "Hiss", Line(monster));
    // A line already showing would keep another random one out, so the monster must be silent
    // before the next draw.
    marks->RemoveBubble(monster);
  }
  // The interval is drawn once between 10 and 20 s; a line then lasts 2 s.
  draws.next = 0.5;
  engine::Subscription chatter = marks->StartRandomSpeech(monster);
  // The interval is 10 + 0.5 * 10, or 15 s: nothing at 14.9, a line at 15.1, and at 17.1 its 2 s
  // are over.
  host.RunFor(14.9);
  EXPECT_FALSE(marks->IsSpeeching(monster));
  host.RunFor(0.2);
  EXPECT_TRUE(marks->IsSpeeching(monster));
  host.RunFor(2);
  EXPECT_FALSE(marks->IsSpeeching(monster));
  // Minor effects switched off: the interval goes on without a line.
  GameEffectManager::RefreshAllCachingLevel(1);
  host.RunFor(15);
  EXPECT_FALSE(marks->IsSpeeching(monster));
  chatter.Dispose();

  // A monster of another grade has no chatter lines at all.
  Monster* champion = NormalMonster();
  champion->monsterGrade = GameDefine::MonsterGrade::Champion;
  EXPECT_FALSE(ActorMarkLinks::Link().HasRandomSpeech(champion));
  Monster* boss = NormalMonster();
  boss->monsterGrade = GameDefine::MonsterGrade::Boss;
  // Neither boss term is in the table, so GetLocalizeKey gives a key without promising a text for
  // it. The 5 comes from the draw still fixed at 0.5.
  EXPECT_EQ("SpeechBubble_MonsterBoss_Attack", SpeechBubble::GetLocalizeKey(boss, Type::Attack));
  EXPECT_EQ("SpeechBubble_MonsterBoss_Random_5", SpeechBubble::GetLocalizeKey(boss, Type::Random));
}

TEST_F(ActorMarkManagerTest, RetreatReplacesALineAndAnyOtherTypeRunsItsActionAtOnce) {
  Monster* monster = NormalMonster();
  FixedDraws draws;
  GameUtils::ScopedRandom scripted(&draws, &draws);
  std::vector<std::string> calls;
  marks->AddBubbleAction(
      monster, Type::Random, [&] { calls.push_back("chatter ended"); }, 2);
  ASSERT_EQ("Grr", Line(monster));
  // Refused because a line is showing, yet its action runs at once: the caller's continuation must
  // come even when nothing is shown.
  marks->AddBubbleAction(
      monster, Type::Attack, [&] { calls.push_back("attack"); }, 2);
  EXPECT_EQ((std::vector<std::string>{"attack"}), calls);
  EXPECT_EQ("Grr", Line(monster));
  // Retreat takes the place of the running line, whose own action fires now, before its 2 s are
  // over. The new line lasts 1.2 s, so its action is still due at 1.1 and has run at 1.3.
  marks->AddBubbleAction(
      monster, Type::Retreat, [&] { calls.push_back("retreat ended"); }, 1.2f);
  EXPECT_EQ((std::vector<std::string>{"attack", "chatter ended"}), calls);
  EXPECT_EQ("Run!", Line(monster));
  host.RunFor(1.1);
  EXPECT_EQ(2u, calls.size());
  host.RunFor(0.2);
  EXPECT_EQ((std::vector<std::string>{"attack", "chatter ended", "retreat ended"}), calls);
  EXPECT_FALSE(marks->IsSpeeching(monster));
  EXPECT_EQ(0u, inGame->speechBubbles->childCount());
}

TEST_F(ActorMarkManagerTest, ALineTheActorDoesNotHaveRunsTheActionAtOnce) {
  AIActor* hero = Hero();
  hero->Key = "Archer";
  int ended = 0;
  // The stage's retreat through the root's manager: no line, the continuation runs now.
  EXPECT_TRUE(marks->AddRetreatBubble(hero, 1.2f, [&] { ++ended; }));
  EXPECT_EQ(1, ended);
  EXPECT_FALSE(marks->IsSpeeching(hero));
  hero->Key = "Knight";
  // True both times: the manager has taken the continuation over, to run now or when the line
  // ends, and the caller must not run it too.
  EXPECT_TRUE(marks->AddRetreatBubble(hero, 1.2f, [&] { ++ended; }));
  EXPECT_EQ(1, ended);
  EXPECT_EQ("Fall back", Line(hero));
  host.RunFor(1.3);
  EXPECT_EQ(2, ended);
}

TEST_F(ActorMarkManagerTest, RemoveAllBubbleRunsNoActionsAndRemoveBubbleDoes) {
  Monster* first = NormalMonster();
  Monster* second = NormalMonster();
  int ended = 0;
  marks->AddBubbleAction(
      first, Type::Attack, [&] { ++ended; }, 5);
  marks->AddBubbleAction(
      second, Type::Attack, [&] { ++ended; }, 5);
  ASSERT_EQ(2u, inGame->speechBubbles->childCount());
  // Ending one actor's line runs its action, while clearing all of them drops the actions; the 6 s
  // at the end show that no 5 s wait survives to run one later.
  marks->RemoveBubble(first);
  EXPECT_EQ(1, ended);
  marks->RemoveAllBubble();
  EXPECT_EQ(1, ended);
  EXPECT_EQ(0u, inGame->speechBubbles->childCount());
  EXPECT_FALSE(marks->IsSpeeching(second));
  host.RunFor(6);
  EXPECT_EQ(1, ended);
}

// ---------------------------------------------------------------- free texts, long texts, icons

TEST_F(ActorMarkManagerTest, TheTextLengthPicksTheBubbleAndTheTallTextArea) {
  AIActor* hero = Hero();
  // Up to 8 characters take the plain bubble, from 9 the stretched one, and past 130 the stretched
  // one also gets a tall text area.
  struct Case {
    std::string text;
    bool stretched;
    bool tall;
  } cases[] = {
      {std::string(8, 'a'), false, false},
      {std::string(9, 'a'), true, false},
      {std::string(130, 'a'), true, false},
      {std::string(131, 'a'), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    // The handle goes out of scope with each pass without ending its bubble: the last one is still
    // counted after the loop.
    engine::Subscription handle = marks->AddBubble_Changeable(hero, c.text, 3);
    SpeechBubble* bubble = marks->GetSpeechBubble(hero);
    ASSERT_TRUE(bubble);
    EXPECT_EQ(c.text, bubble->TextSpeech->text());
    auto* stretched = dynamic_cast<SpeechBubble_Stretched*>(bubble);
    EXPECT_EQ(c.stretched, stretched != nullptr);
    if (stretched) {
      // A tall text has a fixed height of 330, so the layout group must stop controlling its
      // children's height or it would overwrite that.
      EXPECT_EQ(!c.tall, stretched->verticalLayoutGroup->childControlHeight());
      if (c.tall) {
        EXPECT_EQ(330, bubble->TextSpeech->GetComponent<engine::RectTransform>()->sizeDelta().y);
      }
    }
    EXPECT_FALSE(handle.IsDisposed());
  }
  // Each replaced the one before; the last goes after its seconds.
  EXPECT_EQ(1u, inGame->speechBubbles->childCount());
  host.RunFor(3.1);
  EXPECT_FALSE(marks->IsSpeeching(hero));
  // Counted as the content counts it: eight Korean syllables are eight characters.
  EXPECT_EQ(8, TextLength("\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0\x80\xEA\xB0"
                          "\x80\xEA\xB0\x80"));
}

TEST_F(ActorMarkManagerTest, AnIconBubbleShowsTheSpriteAndItsHandleEndsItEarly) {
  AIActor* hero = Hero();
  engine::Subscription handle = marks->AddIconBubble(hero, "Icons/Costume/Knight_Skill", 0.3f);
  SpeechBubble* bubble = marks->GetSpeechBubble(hero);
  ASSERT_TRUE(bubble);
  ASSERT_TRUE(bubble->Image);
  EXPECT_EQ("Icons/Costume/Knight_Skill", bubble->Image->sprite());
  // A text replaces the icon whatever the icon's time left.
  marks->AddBubble(hero, std::string("Hello"), 2);
  EXPECT_EQ("Hello", Line(hero));
  EXPECT_TRUE(handle.IsDisposed());
  // By now the icon's 0.3 s have run out; its end must not take away the text that replaced it,
  // which has 1.5 s left.
  host.RunFor(0.5);
  EXPECT_EQ("Hello", Line(hero));
}

// ---------------------------------------------------------------- placement

TEST_F(ActorMarkManagerTest, AHerosBubbleSitsAboveItsShownBar) {
  AIActor* hero = Hero();
  hero->transform()->SetPosition(Vector3(10, 0, 0));
  engine::Transform* t = core->inGamePools->Spawn("HPSlider_Hero");
  auto* bar = t->GetComponent<HPSlider>();
  hero->hpSlider = bar;
  bar->offset = Vector3(0, 3, 1);
  bar->SetHPBar(true, false);
  ASSERT_TRUE(bar->IsViewHP());
  marks->AddBubble(hero, std::string("Over the bar"), 2);
  SpeechBubble* above = marks->GetSpeechBubble(hero);
  ASSERT_TRUE(above);
  // The shown bar's own offset is added to a fixed one: 0.4627 + 3 is 3.4627 for y and 0.802 + 1
  // is 1.802 for z.
  const Vector3 expected(-0.72f, 0.4627f + 3, 0.802f + 1);
  EXPECT_EQ(expected, above->currentOffset);
  EXPECT_EQ(inGame->speechBubbles.Get(), above->transform()->parent());
  // The follow component keeps it there as the hero moves.
  hero->transform()->SetPosition(Vector3(12, 0, 0));
  // The bubble hangs under the root's parent and not under the hero, so it catches up when its
  // follow component next runs; one step is enough.
  host.Step();
  const Vector3 at = above->transform()->position() - hero->transform()->position();
  EXPECT_NEAR(expected.y, at.y, 1e-4);
  EXPECT_NEAR(expected.x, at.x, 1e-4);

  // With the bar hidden, the next line is placed from the head instead, with its own fixed
  // offsets.
  bar->SetHPBar(false, false);
  marks->AddBubble(hero, std::string("Over the head"), 2);
  const Vector3 head = hero->GetHead();
  EXPECT_EQ(Vector3(-0.72f, 0.15f + head.y, 0.26f + head.z), marks->GetSpeechBubble(hero)->currentOffset);
}

TEST_F(ActorMarkManagerTest, ABubbleThatWentBackWithItsActorIsNotTakenFromItsNextSpeaker) {
  engine::TemplateRegistry::Global().Register(std::string(InGamePools::ResourceFolder) + "Speaker",
                                              [](engine::GameObject& root) { root.AddComponent<Monster>(); });
  auto speaker = [&] {
    auto* monster = core->inGamePools->Spawn("Speaker")->GetComponent<Monster>();
    monster->actorType = Kind::Monster;
    monster->monsterGrade = GameDefine::MonsterGrade::Normal;
    return monster;
  };
  Monster* first = speaker();
  int firstEnded = 0, secondEnded = 0;
  marks->AddBubbleAction(
      first, Type::Attack, [&] { ++firstEnded; }, 5);
  SpeechBubble* bubble = marks->GetSpeechBubble(first);
  // The pool takes the actor back, and its bubble with it.
  core->inGamePools->Despawn(first->transform());
  EXPECT_FALSE(Out(bubble));
  Monster* second = NormalMonster();
  marks->AddBubbleAction(
      second, Type::Attack, [&] { ++secondEnded; }, 5);
  // The pool hands out the same bubble object again; the late removal below proves nothing unless
  // it does.
  ASSERT_EQ(bubble, marks->GetSpeechBubble(second));
  // The first actor's despawn step comes late: the bubble speaks for the second one now.
  marks->RemoveBubble(first);
  EXPECT_TRUE(Out(bubble));
  EXPECT_EQ("Take this", Line(second));
  EXPECT_EQ(0, firstEnded + secondEnded);
  engine::TemplateRegistry::Global().Unregister(std::string(InGamePools::ResourceFolder) + "Speaker");
}

TEST_F(ActorMarkManagerTest, TheLinksReachTheRunningRootsManager) {
  AIActor* hero = Hero();
  ActorMarkLinks& links = ActorMarkLinks::Link();
  // A live handle means a bubble was shown; without a manager, at the end of the test, it comes
  // back already disposed.
  EXPECT_FALSE(links.AddBubble(hero, "Hi", 2).IsDisposed());
  EXPECT_EQ("Hi", Line(hero));
  links.RemoveBubble(hero);
  EXPECT_FALSE(marks->IsSpeeching(hero));
  Monster* monster = NormalMonster();
  // Empty callbacks are allowed. True tells the caster that the manager keeps the 0.65 s wait, so
  // it must not run one of its own.
  EXPECT_TRUE(links.SpawnMarkToActor(monster, nullptr, {}, {}, 0.65));
  EXPECT_TRUE(marks->HasMark(monster));
  // Without a manager on the root the caster keeps its own wait and nothing shows.
  inGame->actorMarkManager = nullptr;
  EXPECT_FALSE(links.SpawnMarkToActor(NormalMonster(), nullptr, {}, {}, 0.65));
  EXPECT_TRUE(links.AddBubble(hero, "Hi", 2).IsDisposed());
}

TEST_F(ActorMarkManagerTest, EveryInGameRootGetsAManagerAndTheRunningGameReachesIt) {
  ActorMarkManager::Install();
  // Made after Install, which gives new InGame roots their manager; the fixture's own root came
  // earlier and got its manager by hand.
  auto* other = engine::GameObject::Create("OtherRoot")->AddComponent<RecordingInGame>();
  EXPECT_NE(nullptr, dynamic_cast<ActorMarkManager*>(other->actorMarkManager.Get()));
  EXPECT_EQ(&ActorMarkLinks::Link(), ActorOverhead::link);
  EXPECT_EQ(&ActorMarkLinks::Link(), SkillLinks::mark);
  // The hub's clear before a stage starts removes every bubble of the running root.
  Monster* monster = NormalMonster();
  int ended = 0;
  marks->AddBubbleAction(
      monster, Type::Attack, [&] { ++ended; }, 5);
  ASSERT_TRUE(marks->IsSpeeching(monster));
  inGame->ActorMarkManager_RemoveAllBubble();
  EXPECT_FALSE(marks->IsSpeeching(monster));
  EXPECT_EQ(0, ended);
  // What Install registered is static and would outlive the test, so the root parts and both links
  // are cleared by hand.
  InGame::ClearRootParts();
  ActorOverhead::link = nullptr;
  SkillLinks::mark = nullptr;
}

TEST_F(ActorMarkManagerTest, AMonsterGoingBackToItsPoolTakesItsBubbleWithIt) {
  // Set directly, without Install: the monster's own despawn step reaches the manager through this
  // link.
  ActorOverhead::link = &ActorMarkLinks::Link();
  Monster* monster = NormalMonster();
  int ended = 0;
  marks->AddBubbleAction(
      monster, Type::Attack, [&] { ++ended; }, 5);
  ASSERT_TRUE(marks->IsSpeeching(monster));
  // The line ends here as RemoveBubble ends it, action included, unlike a bubble that the pool
  // takes back along with its actor.
  monster->Init_OnDespawn();
  EXPECT_FALSE(marks->IsSpeeching(monster));
  EXPECT_EQ(1, ended);
  EXPECT_EQ(0u, inGame->speechBubbles->childCount());
  ActorOverhead::link = nullptr;
}

}  // namespace
}  // namespace halvane::testing
