// The HUD's notice area: the ring of drop notices, their stay, fade and slide, the list a stage
// picks, and the kill display board's expiry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"
#include "ui/ingame/UI_LeftArea.h"
#include "world/stage/data/StageDataSet.h"

namespace halvane {
namespace {

// A list of 11 ring notices at y = 0, -40, -80 ...
UI_LeftNoticeList* MakeList(const char* name = "DropNoticeList") {
  // Root, viewport and ring are wired by hand, so the tests need no template. Each object gets its
  // RectTransform before the list or notice component joins it.
  engine::GameObject* object = engine::GameObject::Create(name);
  object->AddComponent<engine::RectTransform>();
  engine::GameObject* viewport = engine::GameObject::Create("Viewport", object);
  viewport->AddComponent<engine::RectTransform>();
  auto* list = object->AddComponent<UI_LeftNoticeList>();
  list->viewport = viewport->transform();
  // The step is the distance between neighbouring places: place k rests at y = -40 * k, so place 3
  // lies at -120.
  list->rectPosStep = {0, -40};
  for (int i = 0; i < 11; ++i) {
    engine::GameObject* n = engine::GameObject::Create("Item_DropNotice_" + std::to_string(i), viewport);
    n->AddComponent<engine::RectTransform>();
    auto* notice = n->AddComponent<Item_DropNotice>();
    engine::GameObject* text = engine::GameObject::Create("Text", n);
    text->AddComponent<engine::RectTransform>();
    notice->Text_DropNotice = text->AddComponent<engine::TextMeshText>();
    // Ring objects start switched off, so an active one has been shown by a drop.
    n->SetActive(false);
    list->ItemDropNotices.emplace_back(notice);
  }
  // Awake and Init run last, when the viewport, the step and all eleven ring objects are in place.
  list->Awake();
  list->Init();
  return list;
}

MSP_ItemData Item(const std::string& key) {
  MSP_ItemData item;
  item.Key = base::Text(key);
  item.Count = 1;
  return item;
}

// Lists the shown notices oldest first. An empty entry or a notice without item data becomes "?",
// so the comparison reports it instead of dereferencing null.
std::vector<std::string> ShownKeys(const UI_LeftNoticeList& list) {
  std::vector<std::string> keys;
  for (const auto& n : list.currnetItemDropNotices)
    keys.push_back(n && n->itemData ? n->itemData->Key.str() : "?");
  return keys;
}

TEST(UI_LeftNoticeListTest, ElevenQuickDropsFadeTheFirstKeepTenInPlaceAndTheTwelfthWrapsTheRing) {
  engine::TestHost host;
  UI_LeftNoticeList* list = MakeList();
  // Eleven drops take 0.11 s, far less than the 2 s stay, so it is the limit of ten places and not
  // expiry that pushes Item_0 out.
  for (int i = 0; i < 11; ++i) {
    list->AddDropNotice(Item("Item_" + std::to_string(i)));
    host.Step(0.01);
  }
  EXPECT_EQ(list->ItemNoticeIndex, 10);
  ASSERT_EQ(list->currnetItemDropNotices.size(), 10u);
  EXPECT_EQ(ShownKeys(*list).front(), "Item_1");
  EXPECT_EQ(ShownKeys(*list).back(), "Item_10");
  // The first is on its way out: still on screen while it fades, off once the fade is done.
  Item_DropNotice* first = list->ItemDropNotices[0].Get();
  EXPECT_TRUE(first->gameObject()->activeSelf());
  // After 0.6 s more the fade and the slides are over, while every remaining notice is still well
  // within its 2 s.
  host.RunFor(0.6, 0.01);
  EXPECT_FALSE(first->gameObject()->activeSelf());
  // The remaining notices are renumbered from 0: Item_1 came in at place 1 and must now rest at y
  // = 0, Item_10 at place 9 and y = -360.
  for (size_t k = 0; k < list->currnetItemDropNotices.size(); ++k) {
    const auto& n = list->currnetItemDropNotices[k];
    EXPECT_EQ(n->index, static_cast<int32_t>(k));
    EXPECT_NEAR(n->transform()->localPosition().y, -40.0f * static_cast<float>(k), 1e-3) << k;
  }
  // The twelfth takes ring object 0 again, and the oldest shown one leaves for it.
  list->AddDropNotice(Item("Item_11"));
  // The index names the ring object used last, so it goes from 10 back to 0. Object 0 has finished
  // its fade by now and can carry the new item.
  EXPECT_EQ(list->ItemNoticeIndex, 0);
  EXPECT_EQ(list->currnetItemDropNotices.back().Get(), first);
  EXPECT_EQ(ShownKeys(*list).front(), "Item_2");
}

// On the test's clock A comes at 0 s, B at 1 s, C and D at 1.5 s. The first check is at 2.05 s,
// when only A has been there for 2 s.
TEST(UI_LeftNoticeListTest, AMiddleNoticeThatExpiresFadesOutAndTheOnesAfterItSlideUp) {
  engine::TestHost host;
  UI_LeftNoticeList* list = MakeList();
  list->AddDropNotice(Item("A"));
  host.RunFor(1, 0.01);
  list->AddDropNotice(Item("B"));
  host.RunFor(0.5, 0.01);
  list->AddDropNotice(Item("C"));
  list->AddDropNotice(Item("D"));
  host.RunFor(0.55, 0.01);  // A's 2 s ran out: B, C, D move up one place each
  EXPECT_EQ(ShownKeys(*list), (std::vector<std::string>{"B", "C", "D"}));
  host.RunFor(0.6, 0.01);
  for (size_t k = 0; k < 3; ++k)
    EXPECT_NEAR(list->currnetItemDropNotices[k]->transform()->localPosition().y,
                -40.0f * static_cast<float>(k), 1e-3);
  // B is the middle one once a fourth stands behind it; its expiry slides C and D only.
  list->AddDropNotice(Item("E"));
  // The clock reads 3.1 s here: B ran out at 3 s, while C and D have until 3.5 s and E, added at
  // 2.65 s, longer still.
  host.RunFor(0.45, 0.01);  // B: 2 s since it came
  EXPECT_EQ(ShownKeys(*list), (std::vector<std::string>{"C", "D", "E"}));
  Item_DropNotice* c = list->currnetItemDropNotices[0].Get();
  // The index changes as soon as B leaves, but the position follows by a tween. About 0.1 s after
  // the expiry C already counts as place 0 and is still moving there.
  EXPECT_EQ(c->index, 0);
  EXPECT_TRUE(c->moveTweener.IsActive());
}

TEST(UI_LeftNoticeListTest, APausedGameHoldsTheTwoSecondStay) {
  engine::TestHost host;
  UI_LeftNoticeList* list = MakeList();
  list->AddDropNotice(Item("A"));
  host.RunFor(1, 0.01);
  // One of the two seconds is used up before the pause. The 30 s that follow at time scale 0 must
  // add nothing to it.
  engine::Time::SetTimeScale(0);
  host.RunFor(30, 0.05);
  EXPECT_EQ(ShownKeys(*list), std::vector<std::string>{"A"});
  engine::Time::SetTimeScale(1);
  // The stay resumes where it stopped: 1 + 0.9 = 1.9 s keeps the notice, and the next 0.15 s
  // brings it to 2.05 s and ends it.
  host.RunFor(0.9, 0.01);
  EXPECT_EQ(ShownKeys(*list), std::vector<std::string>{"A"});
  host.RunFor(0.15, 0.01);
  EXPECT_TRUE(list->currnetItemDropNotices.empty());
}

TEST(UI_LeftNoticeListTest, ClearTakesEveryNoticeOffAtOnceAndASwitchedOffNoticeLeavesItsList) {
  engine::TestHost host;
  UI_LeftNoticeList* list = MakeList();
  for (const char* key : {"A", "B", "C"}) list->AddDropNotice(Item(key));
  // The HUD going off takes B with it; the ones after it close up.
  list->currnetItemDropNotices[1]->gameObject()->SetActive(false);
  // No host step lies between the switch-off and this check, so the notice has to leave the list
  // within the SetActive call itself.
  EXPECT_EQ(ShownKeys(*list), (std::vector<std::string>{"A", "C"}));
  list->ClearCurDropNotice();
  EXPECT_TRUE(list->currnetItemDropNotices.empty());
  EXPECT_EQ(list->ItemNoticeIndex, 0);
  // The loop covers the whole ring, not just the shown list, so B, which had left the list
  // earlier, is checked as well.
  for (const auto& n : list->ItemDropNotices) EXPECT_FALSE(n->gameObject()->activeSelf());
  // Their hide timers went with them: nothing fires later.
  host.RunFor(3, 0.05);
  EXPECT_TRUE(list->currnetItemDropNotices.empty());
}

TEST(UI_LeftAreaTest, OnlyABattleRoyalStageWithALevelShowsTheKillList) {
  engine::TestHost host;
  auto* area = engine::GameObject::Create("ui_LeftArea")->AddComponent<UI_LeftArea>();
  area->ui_DropNoticeList = MakeList("DropNoticeList");
  area->ui_KillNoticeList = MakeList("KillNoticeList");
  const struct {
    GameDefine::StageType type;
    int32_t level;
    bool kills;
  } cases[] = {
      {GameDefine::StageType::Normal, 3, false},
      {GameDefine::StageType::BattleRoyal, 0, false},
      {GameDefine::StageType::BattleRoyal, 2, true},
      {GameDefine::StageType::Square, 1, false},
  };
  // Both conditions are needed: BattleRoyal at level 0 and a Normal stage at level 3 each keep the
  // drop list.
  for (const auto& c : cases) {
    // The drop list is switched off after Init, so a case that expects it on passes only if
    // TryUpdate switches it on.
    area->Init();
    area->ui_DropNoticeList->gameObject()->SetActive(false);
    StageDataSet stage;
    stage.stageType = c.type;
    stage.level = c.level;
    area->TryUpdate(stage);
    EXPECT_EQ(area->ui_KillNoticeList->gameObject()->activeSelf(), c.kills) << c.level;
    EXPECT_EQ(area->ui_DropNoticeList->gameObject()->activeSelf(), !c.kills) << c.level;
  }
}

// Time enters through the argument of Tick, so eight seconds pass without waiting and only the
// differences from t matter.
TEST(KillDispalyBoardTest, AMessageStaysUntilTheFirstFrameAfterEightSeconds) {
  engine::TestHost host;
  auto* board =
      engine::GameObject::Create("killDisplayBoard")->AddComponent<KillDispalyBoard_ScrollerController>();
  const base::DateTime t(2026, 12, 1);
  board->AddItem("first");
  EXPECT_TRUE(board->CellData.empty());  // shown from the next frame on
  board->Tick(t);
  board->AddItem("second");
  board->Tick(t.AddSeconds(1));
  ASSERT_EQ(board->CellData.size(), 2u);
  EXPECT_EQ(board->CellData.front().first, "second");  // newest first
  // At exactly 8 s the first message is still there; removal needs more than 8 s, which the tick
  // at 8.02 s provides. The second, shown at 1 s, is then only 7.02 s old.
  board->Tick(t.AddSeconds(8));
  EXPECT_EQ(board->CellData.size(), 2u);
  board->Tick(t.AddSeconds(8.02));
  ASSERT_EQ(board->CellData.size(), 1u);
  EXPECT_EQ(board->CellData.front().first, "second");
}

TEST(Item_DropNoticeTest, SetTextReplaceFillsTheFirstAndOnlyAGivenSecondArgument) {
  EXPECT_EQ(Item_DropNotice::SetText_Replace("{0} x{1}", "Gold", std::string("3")), "Gold x3");
  // Without a second argument "{1}" stays in the text as it is, rather than being replaced by
  // nothing.
  EXPECT_EQ(Item_DropNotice::SetText_Replace("{0} x{1}", "Gold"), "Gold x{1}");
  // Every occurrence of a placeholder is filled, not just the first.
  EXPECT_EQ(Item_DropNotice::SetText_Replace("{0}/{0}", "a"), "a/a");
}

}  // namespace
}  // namespace halvane
