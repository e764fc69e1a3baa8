// The stage notices over the content's templates: the failed notice's stage name, the cleared
// notice's reward cells and its close by itself, and the chapter-opened notice's name and map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/PopUpHubFixture.h"
#include "ui/ingame/StageNotices.h"

namespace halvane {
namespace {

// Shows the three stage notices through the popup hub and checks their content, how they close and
// what they call. Each test gets a notice with ShowAndGet, fills it with SetView and steps the
// host, whose simulated time also drives the cleared notice's own closing. Close actions are
// counted, so a second run would show up. This recorder stands in for the tutorial link and keeps
// the flag of each check the chapter notice causes.
struct NoticeTutorialRecorder final : TutorialCheckLink {
  void CheckAndPlayTutorialAsync(bool isLevelUp) override { checks.push_back(isLevelUp); }
  std::vector<bool> checks;
};

MSP_ItemData NoticeReward(const std::string& key, double count) {
  MSP_ItemData item;
  item.Key = key;
  item.Schema = "Item_ETC";
  item.Count = count;
  return item;
}

class StageNoticesTest : public popuptest::PopUpHubTest {
 protected:
  // The reward cells now under the cleared notice's content, active ones only.
  static std::vector<std::string> Cells(const UI_Popup_StageNotice_ClearResult& notice) {
    std::vector<std::string> out;
    // Without a content node the loop doesn't run and the list is empty.
    engine::Transform* content = notice.scrollContent.Get();
    for (int32_t i = 0; content && i < content->childCount(); ++i) {
      engine::Transform* child = content->GetChild(i);
      auto* cell = child->GetComponent<Item_Item>();
      // Inactive children are skipped, so a cell that is out of use but still parented here
      // doesn't count as shown.
      if (cell && child->gameObject()->activeSelf() && cell->data())
        out.push_back(cell->data()->Key.str() + " x" + std::to_string(static_cast<int>(cell->data()->Count)));
    }
    return out;
  }
};

TEST_F(StageNoticesTest, TheClearedNoticeShowsEachRewardAndClosesItselfAfterEightSeconds) {
  auto* notice =
      popUps->ShowAndGet<UI_Popup_StageNotice_ClearResult>(UI_Popup_StageNotice_ClearResult::Name, true);
  ASSERT_NE(nullptr, notice);
  int closed = 0;
  notice->SetView({NoticeReward("Item_ETC_Gold", 300), NoticeReward("Item_ETC_Diamond", 5)},
                  [&] { ++closed; });
  host.Step();
  EXPECT_EQ((std::vector<std::string>{"Item_ETC_Gold x300", "Item_ETC_Diamond x5"}), Cells(*notice));
  // 7.5 seconds is still short of the eight; the further second below passes them, and the notice
  // must have closed by then.
  host.RunFor(7.5, 0.1);
  EXPECT_TRUE(Open(UI_Popup_StageNotice_ClearResult::Name));
  host.RunFor(1.0, 0.1);
  EXPECT_FALSE(Open(UI_Popup_StageNotice_ClearResult::Name));
  EXPECT_EQ(1, closed);
  // The notice is hidden by now, and its cells must be given back as it closes, not at the next
  // showing.
  EXPECT_TRUE(Cells(*notice).empty());
  EXPECT_TRUE(notice->despawnList.empty());

  // Closed early: the close action once, no later timer; the next showing starts empty.
  notice = popUps->ShowAndGet<UI_Popup_StageNotice_ClearResult>(UI_Popup_StageNotice_ClearResult::Name, true);
  notice->SetView({NoticeReward("Item_ETC_Gold", 10)}, [&] { ++closed; });
  notice->OnCloseButtonClicked();
  // Ten seconds outlast the eight-second timer. If it were still running after the early close,
  // the count would reach 3 instead of 2.
  host.RunFor(10, 0.1);
  EXPECT_EQ(2, closed);
  notice = popUps->ShowAndGet<UI_Popup_StageNotice_ClearResult>(UI_Popup_StageNotice_ClearResult::Name, true);
  notice->SetView({NoticeReward("Item_ETC_Diamond", 1)}, nullptr);
  // Only the new reward may be listed, with nothing left of the gold from the showing before. A
  // null close action is accepted here.
  EXPECT_EQ(std::vector<std::string>{"Item_ETC_Diamond x1"}, Cells(*notice));
}

TEST_F(StageNoticesTest, TheFailedNoticeNamesTheStageTypeAndRunsItsActionOnce) {
  auto* notice =
      popUps->ShowAndGet<UI_Popup_StageNotice_ClearFail>(UI_Popup_StageNotice_ClearFail::Name, true);
  ASSERT_NE(nullptr, notice);
  int closed = 0;
  notice->SetView(GameDefine::StageType::Normal, [&] { ++closed; });
  host.Step();
  ASSERT_TRUE(notice->Text_ClearFail);
  const std::string name = Core::GetStageTypeName(GameDefine::StageType::Normal);
  // The name is searched for inside the text, so the wording around it is free to change.
  EXPECT_NE(std::string::npos, notice->Text_ClearFail->text().find(name)) << notice->Text_ClearFail->text();
  notice->OnCloseButtonClicked();
  host.Step();
  EXPECT_FALSE(Open(UI_Popup_StageNotice_ClearFail::Name));
  EXPECT_EQ(1, closed);
}

TEST_F(StageNoticesTest, TheChapterOpenedNoticeShowsTheChaptersNameAndMapFromZero) {
  NoticeTutorialRecorder tutorial;
  TutorialCheckLink* before = TutorialCheckLink::Instance();
  TutorialCheckLink::SetInstance(&tutorial);
  struct Case {
    int32_t chapter;
    const char* map;
    const char* name;
  };
  // The map's number is the chapter less one, in two digits, while the name uses the chapter
  // itself: chapter 10 gives map 09 and "Chapter 10".
  for (const Case& c : {Case{1, "Icons/WorldMap/Img_Map_00", "Chapter 1"},
                        Case{10, "Icons/WorldMap/Img_Map_09", "Chapter 10"}}) {
    auto* notice = popUps->ShowAndGet<UI_PopUp_ChapterOpened>(UI_PopUp_ChapterOpened::Name, true);
    ASSERT_NE(nullptr, notice);
    notice->SetView(c.chapter);
    host.Step();
    EXPECT_EQ(c.map, notice->Image_ChapterIcon->sprite());
    EXPECT_EQ(c.name, notice->Text_ChapterName->text());
    EXPECT_FLOAT_EQ(33.0f, notice->Obj_ChapterInfo->transform()->localPosition().y);
    EXPECT_FALSE(notice->Obj_NewAbilities->activeSelf());
    popUps->Hide(UI_PopUp_ChapterOpened::Name);
  }
  // Each of the two showings asks for one tutorial check, not marked as a level-up.
  EXPECT_EQ((std::vector<bool>{false, false}), tutorial.checks);
  // The recorder lives on this test's stack, so the link must stop pointing at it before the test
  // ends.
  TutorialCheckLink::SetInstance(before);
}

}  // namespace
}  // namespace halvane
