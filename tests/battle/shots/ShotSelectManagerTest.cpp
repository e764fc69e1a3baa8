/*
 * Tests how ShotSelectManager offers cards, takes a chosen one, runs its time down and resets the
 * run. Each test writes the balance rows it needs, scripts the random numbers where a draw
 * matters, calls the manager, and then checks the run's card lists, the stored weights, the
 * actors' buffs or the call log. Card kinds are numbered 0 type, 1 flight, 2 bullet and 3 buff,
 * and each kind's card list runs parallel to a list of remaining seconds. Rows must be in place
 * before the manager is asked about them, and a scripted generator counts while its ScopedRandom
 * lives.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/heroes/HeroFixture.h"
#include "battle/shots/ShotSelectManager.h"
#include "common/GameUtilsRandom.h"
#include "data/balance/BalanceRows.h"
#include "data/balance/BuffSchemas.h"
#include "data/balance/ShotSchemas.h"
#include "hub/Core.h"

namespace halvane::testing {
namespace {

using Draw = ShotSelectManager::Draw;

// The shared generator's draws, as the test scripts them; 0 once the script runs out.
class Draws final : public RandomSource {
 public:
  explicit Draws(std::deque<double> values) : values_(std::move(values)) {}
  // Takes the numbers front to back, so a script is written in the order the code asks. An empty
  // script answers 0, which picks the first entry of a list.
  double NextDouble() override {
    if (values_.empty()) return 0;
    const double value = values_.front();
    values_.pop_front();
    return value;
  }

 private:
  std::deque<double> values_;
};

// A running stage with a controlled hero and supporters by team slot; a supporter not yet
// there gets its update when the test spawns it.
class TestCardStage final : public ShotCardStage {
 public:
  // One switch for the whole stage: when false, the controlled hero and the running stage vanish
  // along with the running flag.
  bool running = true;
  Player* hero = nullptr;
  std::map<int32_t, Player*> supporters;
  // Requests by team slot. Entries are not removed after they run, so a second spawn in the same
  // slot gets them again.
  std::vector<std::pair<int32_t, std::function<void(Player*)>>> pending;
  // Registers itself on construction, so declaring the stage as a fixture member puts it in place
  // before the fixture's constructor body creates the manager.
  TestCardStage() { registered = this; }
  ~TestCardStage() override { registered = nullptr; }
  bool IsRunning() const override { return running; }
  bool IsRootActive() const override { return running; }
  Player* ControlledPlayer() const override { return running ? hero : nullptr; }
  std::optional<Stage> RunningStage() const override {
    if (!running) return std::nullopt;
    return Stage{GameDefine::StageType::Normal, 1, 1, 0, ""};
  }
  // Runs the action at once when the slot is filled and otherwise queues it. An action run at once
  // is not remembered for a later supporter of that slot.
  void SetPlayerSupporterUpdate(Player*, int32_t slot, std::function<void(Player*)> action) override {
    const auto it = supporters.find(slot);
    if (it != supporters.end() && it->second) {
      action(it->second);
    } else {
      pending.emplace_back(slot, std::move(action));
    }
  }
  void AddPlayerLoadComplete(std::function<void()> action) override {
    // Slot -1 keeps these apart from supporter requests, so spawning into slot 1 or 2 does not run
    // them.
    pending.emplace_back(-1, [action](Player*) { action(); });
  }
  void Spawned(int32_t slot, Player* supporter) {
    // Stored before the loop, so a request for the same slot made inside an action runs directly
    // instead of growing the vector being looped over.
    supporters[slot] = supporter;
    for (auto& [s, action] : pending)
      if (s == slot) action(supporter);
  }
};

class Cards : public HeroFixture {
 protected:
  // The scope and the stage are members, so the balance rows and the stage are both in place when
  // this body adds the manager.
  Cards() : scope(catalogue.Rows()) {
    auto* hub = engine::GameObject::Create(Core::ObjectName);
    core = hub->AddComponent<Core>();
    core->userSecureDataManager = &store;
    manager = hub->AddComponent<ShotSelectManager>();
    // The base weights add up to 100, which keeps scripted draws easy to read: kind 0 covers 0 to
    // 40, kind 1 up to 70, kind 2 up to 90 and kind 3 the rest.
    Constant("ChoiceBuff_Base_TypeAppearRate", {40, 30, 20, 10});
    Constant("ChoiceBuff_Base_TypeAppearRateUp", {5, 5, 5, 5});
    // Opens groups 1 and 2 in each kind. A card of another group is not offered until its test
    // replaces this constant.
    for (const char* kind : ShotSelectManager::KindTexts)
      Constant(std::string("ChoiceBuff_Base_GroupRandom_") + kind, {1, 2});
    stage.hero = Spawn();
    // Three team slots with the leader in 0; the tests put supporters into 1 and 2.
    store.SetCurrentHeroTeam(store.GetSelectedHeroTeam(), {5, 6, 7});
    store.SetCurrentTeamLeader(0);
  }

  void Constant(const std::string& key, std::vector<int32_t> values) {
    auto row = std::make_shared<MSP_ChoiceBuff_Base>();
    row->Key = key;
    row->Var_0 = values;
    // Replaces an existing row, so a test can override what the constructor wrote by calling
    // Constant again with the same key.
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_ChoiceBuff_Base>(), key, row);
  }
  template <class Row>
  Row& Card(const char* prefix, int32_t index, int32_t group, int32_t level, int32_t duration = -1) {
    // Builds a fresh row under the prefix and index, for example Shot_Type_501. Writing the same
    // index again drops the earlier row with its extra fields, and a reference returned for it
    // must no longer be used.
    auto row = std::make_shared<Row>();
    row->Key = prefix + std::to_string(index);
    row->Index = index;
    row->Group = group;
    row->GroupIndex = level;
    // A duration of -1 marks a card without a time limit; once chosen it is held with 3000000
    // seconds.
    row->Duration = duration;
    base::InsertOrReplace(catalogue.Rows().Rows<Row>(), row->Key.str(), row);
    return *row;
  }
  MSP_Shot_Type& Type(int32_t i, int32_t g, int32_t l, int32_t d = -1) {
    return Card<MSP_Shot_Type>("Shot_Type_", i, g, l, d);
  }
  MSP_Shot_Flight& Flight(int32_t i, int32_t g, int32_t l, int32_t d = -1) {
    return Card<MSP_Shot_Flight>("Shot_Flight_", i, g, l, d);
  }
  MSP_Shot_Bullet& Bullet(int32_t i, int32_t g, int32_t l, int32_t d = -1) {
    return Card<MSP_Shot_Bullet>("Shot_Bullet_", i, g, l, d);
  }
  MSP_Buff_Choice& Buff(int32_t i, int32_t g, int32_t l, int32_t d = -1) {
    return Card<MSP_Buff_Choice>("Buff_Choice_", i, g, l, d);
  }
  MSP_Buff_Choice& StatBuff(int32_t i, int32_t g, int32_t l, int32_t d) {
    // One status on one card, so each actor that receives it gains exactly one entry in its buff
    // dictionary, which is what Buffs counts.
    MSP_Buff_Choice& card = Buff(i, g, l, d);
    card.Buff_Type = 1;
    card.StatusControl0_Status = std::vector<base::Text>{base::Text("Status_Type_AttackSpeed_Rate")};
    card.StatusControl0_TargetType = std::vector<int32_t>{5};
    card.StatusControl0_Var0 = std::vector<float>{0.1f};
    return card;
  }
  // Two level-0 cards (groups 1 and 2) of every kind.
  void EveryKind() {
    for (int32_t g : {1, 2}) {
      // The hundreds digit tells the kind: 101 is a type, 202 a flight, 301 a bullet, 402 a buff.
      Type(100 + g, g, 0);
      Flight(200 + g, g, 0);
      Bullet(300 + g, g, 0);
      Buff(400 + g, g, 0);
    }
  }
  // An absent value reads as an empty list, which lets a test show that no draw has stored weights
  // yet.
  std::vector<int32_t> Weights() { return store.GetShotTypeAppearRate().value_or(std::vector<int32_t>{}); }
  size_t Buffs(const AIActor* actor) const { return actor->buffDictionary.size(); }
  int Count(const std::string& entry) const {
    // Matches the whole entry and counts from the start of the test, so a later expectation
    // includes the earlier calls.
    return static_cast<int>(std::count(calls.begin(), calls.end(), entry));
  }

  ScopedBalanceRows scope;
  TestCardStage stage;
  Core* core = nullptr;
  ShotSelectManager* manager = nullptr;
};

TEST_F(Cards, ADrawRaisesTheKindsNotChosenAndResetsTheChosenOne) {
  EveryKind();
  {
    // Each card takes two numbers, first for the kind and then for the card within it. Here 50
    // lies past the 40 of kind 0 and inside kind 1.
    Draws draws({0.5, 0});  // r = 50 of 100: kind 1
    GameUtils::ScopedRandom random(&draws);
    const Draw one = manager->GetRandomCards(1);
    EXPECT_EQ(std::vector<int32_t>{1}, one.kinds);
  }
  // The kinds passed over gain 5 each, while kind 1 goes back to its base of 30.
  EXPECT_EQ((std::vector<int32_t>{45, 30, 25, 15}), Weights());

  // The draw above saved its raised weights, so the base is put back to make the next trace start
  // from 100.
  store.SetShotTypeAppearRate({40, 30, 20, 10});
  Draws draws({0, 0, 0.9, 0, 0, 0});  // kinds 0, then 3 (r = 103 of 115), then 0
  GameUtils::ScopedRandom random(&draws);
  const Draw three = manager->GetRandomCards(3);
  EXPECT_EQ((std::vector<int32_t>{0, 3, 0}), three.kinds);
  // The third card is again of kind 0 but becomes 102, because 101 is already in this offer.
  EXPECT_EQ((std::vector<int32_t>{101, 401, 102}), three.indexes);
  // Kinds 1 and 2 were passed over three times and gain 15 each: 30 to 45 and 20 to 35. Kinds 0
  // and 3 were picked and end at their base, kind 3 too although the last draw went elsewhere.
  EXPECT_EQ((std::vector<int32_t>{40, 45, 35, 10}), Weights());
}

TEST_F(Cards, StoredWeightsThatAreNotFourGiveWayToTheBase) {
  EveryKind();
  // Two weights cannot serve four kinds, so the draw works from the constants and ends with the
  // same weights as on an empty store.
  store.SetShotTypeAppearRate({1, 2});
  Draws draws({0.5, 0});
  GameUtils::ScopedRandom random(&draws);
  EXPECT_EQ(std::vector<int32_t>{1}, manager->GetRandomCards(1).kinds);
  EXPECT_EQ((std::vector<int32_t>{45, 30, 25, 15}), Weights());
}

TEST_F(Cards, CandidatesAreTheNextLevelOfAnOwnedGroupOrTheFirstOfANewOne) {
  for (int32_t l = 0; l < 3; ++l) Type(500 + l, 5, l);
  Type(600, 6, 0);
  Type(601, 6, 1);
  Flight(700, 3, 0);
  Bullet(800, 3, 0);
  Constant("ChoiceBuff_Base_GroupRandom_Shot_Type", {5, 6});
  // No card has group 0, so flight 700 of group 3 stays out, while bullet 800 of the same group
  // number is opened by the line below.
  Constant("ChoiceBuff_Base_GroupRandom_Shot_Flight", {0});
  Constant("ChoiceBuff_Base_GroupRandom_Shot_Bullet", {0, 3});
  manager->shotData().currentShotType = {501};
  // The two lists are matched by position, so whoever sets one must give the other the same
  // length.
  manager->shotData().shotTypeRemainTime = {10};
  const auto datas = manager->LoadShotDatas(3);
  ASSERT_TRUE(datas);
  std::vector<std::pair<int32_t, int32_t>> offered;
  for (const auto& c : manager->SetAppearableShotItemList(*datas)) offered.emplace_back(c.kind, c.index);
  // Owning 501, level 1 of group 5, leads to 502 and not back to 500. Group 6 is new, so it starts
  // at 600 and 601 has to wait.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{0, 502}, {0, 600}, {2, 800}}), offered);
}

TEST_F(Cards, TheOverlapRuleKeepsOnlyBulletsThatReactLikeTheLastOne) {
  Constant("ChoiceBuff_Base_GroupRandom_Shot_Bullet", {2, 4, 5});
  const auto react = [](MSP_Shot_Bullet& b, std::vector<int32_t> objects) {
    b.CrashReactionType_Mob = 1;
    b.CrashReactionType_Obj = objects;
    b.CrashReactionType_Ground = 1;
  };
  react(Bullet(200, 2, 0), {1});
  // The next level of the owned group, given a different object list on purpose: it is still
  // offered.
  react(Bullet(201, 2, 1), {9});
  react(Bullet(400, 4, 0), {1});
  // Shares the 1 with the owned bullet but adds a 3. The lists have to be equal, so sharing one
  // entry is not enough and 500 is left out.
  react(Bullet(500, 5, 0), {1, 3});
  manager->shotData().currentShotBullet = {200};
  manager->shotData().shotBulletRemainTime = {10};
  const auto datas = manager->LoadShotDatas(3);
  ASSERT_TRUE(datas);
  std::vector<int32_t> offered;
  for (const auto& c : manager->SetAppearableShotItemList_RemoveOverlapAbilities(*datas))
    offered.push_back(c.index);
  EXPECT_EQ((std::vector<int32_t>{201, 400}), offered);
}

TEST_F(Cards, TheFirstOfferIsTheFixedOneOnceAndADrawRunningDryOffersFewer) {
  Type(101, 1, 0);
  Flight(10003, 1, 0);
  // The position gives the kind: 101 as a type, 10003 as a flight, 10002 as a bullet. Bullet 10002
  // has no row here and is offered all the same, so the fixed offer does not depend on the card
  // tables.
  Constant("ChoiceBuff_Base_FirstChoiceIndex", {101, 10003, 10002});
  const Draw first = manager->GetRandomCards_Three();
  EXPECT_EQ((std::vector<int32_t>{0, 1, 2}), first.kinds);
  EXPECT_EQ((std::vector<int32_t>{101, 10003, 10002}), first.indexes);
  EXPECT_TRUE(Weights().empty());  // no draw ran
  // Then a draw, which runs out after the two candidates there are.
  const Draw second = manager->GetRandomCards_Three();
  // The candidates are 101 and 10003, each the first level of an opened group; the third draw
  // finds nothing left.
  EXPECT_EQ(2u, second.kinds.size());
  EXPECT_EQ(second.kinds.size(), second.indexes.size());

  // A missing constant row gives an empty offer.
  catalogue.Rows().Rows<MSP_ChoiceBuff_Base>().erase("ChoiceBuff_Base_TypeAppearRateUp");
  EXPECT_TRUE(manager->GetRandomCards(3).kinds.empty());
}

TEST_F(Cards, PubAndBossOffersPickByGroupAndLevel) {
  Constant("ChoiceBuff_Base_Default_PubBonusFree_Buff_Choice", {7, 0});
  Constant("ChoiceBuff_Base_Default_PubBonusFree_Item_Choice_Boss", {0});
  for (int32_t l = 0; l < 4; ++l) Buff(700 + l, 7, l);
  manager->shotData().currentBuffChoice = {702};
  manager->shotData().buffChoiceRemainTime = {10};
  using Pairs = ShotSelectManager::PairList;
  // Owning 702, level 2, leads to 703. The same card may fill all three places, and the first
  // number is 0 for these buff rows, unlike the 3 that ordinary draws use.
  EXPECT_EQ((Pairs{{0, 703}, {0, 703}, {0, 703}}), manager->GetAvailableCards_PubBonus_Free(3));
  catalogue.Rows().Rows<MSP_Buff_Choice>().erase("Buff_Choice_703");
  // Without a row for the next level, the owned card itself is offered.
  EXPECT_EQ((Pairs{{0, 702}, {0, 702}, {0, 702}}), manager->GetAvailableCards_PubBonus_Free(3));

  Constant("ChoiceBuff_Base_Default_MiddleBoss_Buff_Choice_Boss", {11, 12});
  for (int32_t i = 1; i <= 3; ++i) {
    auto row = std::make_shared<MSP_Buff_Choice_Boss>();
    row->Key = "Buff_Choice_Boss_" + std::to_string(i);
    row->Index = i;
    row->Group = 11;
    base::InsertOrReplace(catalogue.Rows().Rows<MSP_Buff_Choice_Boss>(), row->Key.str(), row);
  }
  // Over the three rows of group 11, 0.9 gives 2.7 and so the third row, index 3. Group 12 is
  // listed but has no rows.
  Draws draws({0.9});
  GameUtils::ScopedRandom random(&draws);
  EXPECT_EQ((ShotSelectManager::Pair{3, -1}), manager->GetRandomCards_ClearBoss());
}

TEST_F(Cards, ChoosingACardReplacesTheOwnedCardOfItsGroup) {
  Type(601, 6, 1);
  Type(500, 5, 0, 20);
  Type(501, 5, 1, 40);
  Type(900, 9, 0, -1);
  CurrentShotData& d = manager->shotData();
  // The card to be replaced stands second, so the test also shows that it is found by its group
  // and that 601 in front keeps its place and time.
  d.currentShotType = {601, 500};
  d.shotTypeRemainTime = {3000000, 20};
  manager->SelectCard(*catalogue.Rows().Rows<MSP_Shot_Type>().at("Shot_Type_501"));
  EXPECT_EQ((std::vector<int32_t>{601, 501}), d.currentShotType);
  // The new card's own 40 seconds replace the 20 that were left; they are not added together.
  EXPECT_EQ((std::vector<float>{3000000, 40}), d.shotTypeRemainTime);
  EXPECT_EQ(1, Count("type 501"));
  manager->SelectCard(*catalogue.Rows().Rows<MSP_Shot_Type>().at("Shot_Type_900"));
  // No owned card shares group 9, so 900 goes to the end instead of replacing one.
  EXPECT_EQ((std::vector<int32_t>{601, 501, 900}), d.currentShotType);
  EXPECT_EQ(3000000, d.shotTypeRemainTime.back());
  // The store must hold the same data after each choice, since a new manager reads the run back
  // from there.
  EXPECT_EQ(d, store.GetCurrentShotData());
}

// The test panels choose cards by kind and index: only an index naming a card of its kind is
// chosen, and it is chosen as a card-choice screen would.
TEST_F(Cards, ChoosingByIndexTakesOnlyCardsThatExist) {
  EveryKind();
  struct Case {
    int32_t kind, index;
    bool chosen;
  };
  // Refused are an index without a row (999), an index that belongs to another kind (101 is a
  // type, not a bullet or a buff), and the kinds 4 and -1, which lie outside the four.
  const Case cases[] = {{0, 101, true},  {0, 999, false}, {1, 202, true},  {2, 301, true},
                        {2, 101, false}, {3, 402, true},  {4, 101, false}, {-1, 101, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.index));
    EXPECT_EQ(c.chosen, manager->SelectCardByIndex(c.kind, c.index));
  }
  const CurrentShotData& d = manager->shotData();
  // One card per list shows that the refused choices left nothing behind.
  EXPECT_EQ((std::vector<int32_t>{101}), d.currentShotType);
  EXPECT_EQ((std::vector<int32_t>{202}), d.currentShotFlight);
  EXPECT_EQ((std::vector<int32_t>{301}), d.currentShotBullet);
  EXPECT_EQ((std::vector<int32_t>{402}), d.currentBuffChoice);
  EXPECT_EQ(1, Count("bullet 301"));
}

TEST_F(Cards, EachTickTakesASecondAndDropsWhatFallsBelowZero) {
  struct Case {
    std::vector<float> before;
    int ticks;
    std::vector<int32_t> kept;
    std::vector<float> after;
  };
  // A card at exactly 0 is kept and goes on the next tick: 1 second becomes 0 and stays, then -1
  // and is dropped. In the last case 0.2 and 0.7 both fall below zero in the same tick, so
  // neighbouring cards have to be removed without skipping one.
  for (const Case& c : {Case{{0.5f, 3000000}, 1, {1}, {2999999}}, Case{{1, 1}, 1, {0, 1}, {0, 0}},
                        Case{{1, 1}, 2, {}, {}}, Case{{0.2f, 0.7f, 5}, 1, {2}, {4}}}) {
    CurrentShotData& d = manager->shotData();
    // All cases share one manager, so what the previous case left is cleared first.
    d.currentShotFlight.clear();
    for (size_t i = 0; i < c.before.size(); ++i) {
      Flight(static_cast<int32_t>(i), 1, 0);
      d.currentShotFlight.push_back(static_cast<int32_t>(i));
    }
    d.shotFlightRemainTime = c.before;
    for (int t = 0; t < c.ticks; ++t) manager->Expire();
    EXPECT_EQ(c.kept, d.currentShotFlight);
    EXPECT_EQ(c.after, d.shotFlightRemainTime);
  }
  // A dropped flight leaves the live shot set.
  EXPECT_EQ(3, Count("remove 1 0"));
  EXPECT_EQ(2, Count("remove 1 1"));
}

TEST_F(Cards, ResettingToGivenCardsSplitsThemByKind) {
  Type(101, 1, 0);
  Bullet(10005, 1, 0);
  Buff(1, 1, 0);
  // Weights other than the base and a pending offer, so that the reset has something visible to
  // undo.
  store.SetShotTypeAppearRate({1, 2, 3, 4});
  store.SetShotSelectableList(std::vector<int32_t>{0}, std::vector<int32_t>{101});
  // Kind 5 is none of the four, so its entry is ignored even though a buff with index 1 exists.
  manager->ResetAll(HeroAbilityList{{0, 101}, {2, 10005}, {5, 1}});
  const CurrentShotData& d = manager->shotData();
  EXPECT_EQ(std::vector<int32_t>{101}, d.currentShotType);
  EXPECT_TRUE(d.currentShotFlight.empty());
  EXPECT_EQ(std::vector<int32_t>{10005}, d.currentShotBullet);
  EXPECT_TRUE(d.currentBuffChoice.empty());
  EXPECT_EQ((std::vector<int32_t>{40, 30, 20, 10}), Weights());
  EXPECT_FALSE(store.GetShotSelectableList().first);
  EXPECT_EQ(1, Count("shots reset"));
}

TEST_F(Cards, AStatBuffCardReachesTheSupportersExpiresAndComesBackAfterARestart) {
  Player* one = Spawn();
  stage.Spawned(1, one);
  StatBuff(900, 9, 0, 5);
  StatBuff(910, 10, 0, 50);
  // The hero and supporter 1 get the status right away; the request for slot 2 waits in the stage
  // until that supporter spawns.
  manager->SelectCard(*catalogue.Rows().Rows<MSP_Buff_Choice>().at("Buff_Choice_900"));
  // The supporter of slot 2 comes later and still gets it.
  Player* two = Spawn();
  stage.Spawned(2, two);
  for (Player* p : {stage.hero, one, two}) EXPECT_EQ(1u, Buffs(p));
  ASSERT_EQ(1u, manager->buffChoiceStatusList.size());
  // One entry for the card, holding the statuses of all three actors. Expiry needs these to take
  // the right buffs off, including that of the supporter who came late.
  EXPECT_EQ(3u, manager->buffChoiceStatusList[0].second.size());

  manager->SelectCard(*catalogue.Rows().Rows<MSP_Buff_Choice>().at("Buff_Choice_910"));
  // Six ticks bring 900 from 5 to -1, below zero and so dropped, and 910 from 50 to 44.
  for (int t = 0; t < 6; ++t) manager->Expire();
  // Card 900 ran out: its statuses are off every actor; 910 stays with 44 s left.
  for (Player* p : {stage.hero, one, two}) EXPECT_EQ(1u, Buffs(p));
  EXPECT_EQ(std::vector<int32_t>{910}, manager->shotData().currentBuffChoice);
  EXPECT_EQ(std::vector<float>{44}, manager->shotData().buffChoiceRemainTime);

  // As after a restart: a fresh manager reads the store and puts the rest back on a new party.
  for (Player* p : {stage.hero, one, two}) p->BuffAllExpired();
  engine::DestroyImmediate(manager);
  auto* fresh = core->gameObject()->AddComponent<ShotSelectManager>();
  fresh->Init_InGame();
  for (Player* p : {stage.hero, one, two}) EXPECT_EQ(1u, Buffs(p));
  // The time goes on from the stored 44 seconds; putting the buff back does not restart the card's
  // 50.
  EXPECT_EQ(std::vector<float>{44}, fresh->shotData().buffChoiceRemainTime);
}

TEST_F(Cards, OverlappedDrawsMayRepeatACardAndTheReachDrawDropsTopLevels) {
  Type(101, 1, 0);
  Type(102, 2, 0);
  Type(103, 2, 1);
  Constant("ChoiceBuff_Base_GroupRandom_Shot_Type", {1, 2});
  {
    Draws draws({0, 0, 0, 0, 0, 0});
    GameUtils::ScopedRandom random(&draws);
    // With every number 0 the first candidate is taken each time, and here it stays in the draw
    // after being picked.
    EXPECT_EQ((std::vector<int32_t>{101, 101, 101}), manager->GetRandomCards_Overlapped(3).indexes);
  }
  {
    Draws draws({0, 0, 0, 0, 0, 0});
    GameUtils::ScopedRandom random(&draws);
    // Two cards for three places: 103 is level 1 of a group not owned yet and so no candidate.
    EXPECT_EQ((std::vector<int32_t>{101, 102}), manager->GetRandomCards(3).indexes);
  }
  // 101 has no next level: it leaves the reach draw after its first pick; 102 (next: 103) stays.
  Draws draws({0, 0, 0, 0, 0, 0});
  GameUtils::ScopedRandom random(&draws);
  EXPECT_EQ((ShotSelectManager::PairList{{0, 101}, {0, 102}, {0, 102}}),
            manager->GetRandomCards_OverlappedReach({}, 3));
}

TEST_F(Cards, ASkillBuffCardPutsItsObjectOnThePartyAndItsReplacementTakesOnlyTheHerosOff) {
  Player* one = Spawn();
  stage.Spawned(1, one);
  // The buff card names its skill by key, so the skill row has to exist before the card is chosen.
  auto skill = std::make_shared<MSP_Hero_Skill>();
  skill->Key = "Hero_Skill_Orb";
  base::InsertOrReplace(catalogue.Rows().Rows<MSP_Hero_Skill>(), std::string("Hero_Skill_Orb"), skill);
  // Two levels of one group with the same skill, so that choosing the second replaces the first.
  for (int32_t l = 0; l < 2; ++l) {
    MSP_Buff_Choice& card = Buff(950 + l, 95, l, -1);
    card.Buff_Type = 2;
    card.Skill_ID = base::Text("Hero_Skill_Orb");
  }
  manager->SelectCard(*catalogue.Rows().Rows<MSP_Buff_Choice>().at("Buff_Choice_950"));
  EXPECT_EQ(2, Count("buff object Hero_Skill_Orb 3000000"));  // the hero and its supporter
  manager->SelectCard(*catalogue.Rows().Rows<MSP_Buff_Choice>().at("Buff_Choice_951"));
  // One removal for two holders: the hero's object is taken off and the supporter's is not.
  EXPECT_EQ(1, Count("remove buff object Hero_Skill_Orb"));
  // Two from the first card and two more from its replacement.
  EXPECT_EQ(4, Count("buff object Hero_Skill_Orb 3000000"));
  EXPECT_EQ(std::vector<int32_t>{951}, manager->shotData().currentBuffChoice);
}

TEST_F(Cards, AResetTakesTheStatBuffsOffAndLeavesOnlyTheGivenCards) {
  StatBuff(900, 9, 0, 30);
  manager->SelectCard(*catalogue.Rows().Rows<MSP_Buff_Choice>().at("Buff_Choice_900"));
  EXPECT_EQ(1u, Buffs(stage.hero));
  // An empty list means no cards at all, unlike the call without an argument, which brings back
  // the base cards.
  manager->ResetAll(HeroAbilityList{});
  EXPECT_EQ(0u, Buffs(stage.hero));
  EXPECT_TRUE(manager->buffChoiceStatusList.empty());
  EXPECT_TRUE(manager->shotData().currentBuffChoice.empty());
  EXPECT_EQ(1, Count("remove buffs"));

  // Without a running stage only the run state, the weights and the offer change.
  stage.running = false;
  // The choice still enters the run data, but with the stage stopped there is no controlled hero
  // to put a buff on.
  manager->SelectCard(*catalogue.Rows().Rows<MSP_Buff_Choice>().at("Buff_Choice_900"));
  EXPECT_EQ(0u, Buffs(stage.hero));
  manager->ResetAll(HeroAbilityList{{3, 900}});
  EXPECT_EQ(std::vector<int32_t>{900}, manager->shotData().currentBuffChoice);
  // Still the one removal from the first reset; this reset did not touch any actor.
  EXPECT_EQ(1, Count("remove buffs"));
}

TEST_F(Cards, AFullResetGoesBackToTheCostumesBaseCards) {
  // A costume without a normal attack row holds the base card of every kind.
  Type(10000, 1, 0);
  Flight(10000, 1, 0);
  Bullet(10000, 1, 0);
  Type(501, 5, 0);
  StatBuff(900, 9, 0, 30);
  manager->SelectCard(*catalogue.Rows().Rows<MSP_Shot_Type>().at("Shot_Type_501"));
  manager->SelectCard(*catalogue.Rows().Rows<MSP_Buff_Choice>().at("Buff_Choice_900"));
  // Moved away from the base so the check of the weights below proves that the reset wrote them.
  store.SetShotTypeAppearRate({9, 9, 9, 9});
  manager->ResetAll();
  const CurrentShotData& d = manager->shotData();
  EXPECT_EQ(std::vector<int32_t>{10000}, d.currentShotType);
  EXPECT_EQ(std::vector<int32_t>{10000}, d.currentShotFlight);
  EXPECT_EQ(std::vector<int32_t>{10000}, d.currentShotBullet);
  EXPECT_TRUE(d.currentBuffChoice.empty());
  EXPECT_EQ(0u, Buffs(stage.hero));
  EXPECT_EQ((std::vector<int32_t>{40, 30, 20, 10}), Weights());
  // The reset has to reach the store as well, or a restart would bring the dropped cards back.
  EXPECT_EQ(d, store.GetCurrentShotData());
}

TEST_F(Cards, TheExpiryRunsOnceASecondOfGameTime) {
  Flight(1, 1, 0, 1);
  manager->SelectCard(*catalogue.Rows().Rows<MSP_Shot_Flight>().at("Shot_Flight_1"));
  // Starts the one-second timer; the tests above call Expire by hand and do without it.
  manager->Init();
  // One frame past the first second, so a single tick has run: the card stands at 0 and is still
  // held. The next second takes it to -1 and it goes.
  host.RunFor(1.05, 0.05);
  EXPECT_EQ(std::vector<float>{0}, manager->shotData().shotFlightRemainTime);
  host.RunFor(1.0, 0.05);
  EXPECT_TRUE(manager->shotData().currentShotFlight.empty());
}

TEST_F(Cards, LevelNavigationStaysInTheGroup) {
  for (int32_t l = 0; l < 3; ++l) Type(300 + l, 7, l);
  // The index just below 300 but in another group, so a search by index alone would wrongly find
  // it as the previous level.
  Type(299, 6, 0);
  using Pair = ShotSelectManager::Pair;
  EXPECT_EQ((Pair{-1, -1}), manager->GetNextLevelCard(0, 302));
  EXPECT_EQ((Pair{-1, -1}), manager->GetPreviousLevelCard(0, 300));
  EXPECT_EQ((Pair{0, 301}), manager->GetNextLevelCard(0, 300));
  // Asked for five levels up with two left in the group, the search ends at the top card.
  EXPECT_EQ((Pair{0, 302}), manager->GetNextLevelCard(0, 300, 5));
  // Writes row 302 anew with an ObtainType set. The plain call then passes it over, while the call
  // with an explicit level count accepts it.
  Type(302, 7, 2).ObtainType = 1;
  EXPECT_EQ((Pair{-1, -1}), manager->GetNextLevelCard(0, 301));
  EXPECT_EQ((Pair{0, 302}), manager->GetNextLevelCard(0, 301, 1));
  Type(303, 8, 0);
  // With 303 now present in group 8, the call for five levels that gave 302 before finds nothing:
  // the result must not cross into another group.
  EXPECT_EQ((Pair{-1, -1}), manager->GetNextLevelCard(0, 300, 5));
}

}  // namespace
}  // namespace halvane::testing
