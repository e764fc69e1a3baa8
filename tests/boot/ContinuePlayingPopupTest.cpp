/*
 * Checks both buttons of the continue popup through the calls they leave on a scripted links
 * object. Two flags on that object decide whether a click is refused or carried out, and its call
 * list shows what the click did and in which order.
 */
#include <gtest/gtest.h>

#include "boot/ContinuePlayingPopup.h"

namespace halvane {
namespace {

using Calls = std::vector<std::string>;
const std::string Toast = "ShowToast(UI_Tooltip_CanNotReturnToMainMenu, 0.8)";

// Both buttons refuse with the toast alone while the boot runs or a network overlay loads.
TEST(ContinuePlayingPopupTest, ButtonsOnlyToastUntilTheBootEndsAndNothingLoads) {
  struct Case {
    bool loading;
    bool completed;
  };
  // The one pair left out, not loading but completed, is the only one that lets a click through.
  // The row with both flags true shows that loading alone is enough to refuse.
  for (const Case c : {Case{false, false}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "loading " << c.loading << ", completed " << c.completed);
    ContinuePlayingLinksStandIn links;
    links.networkLoading = c.loading;
    links.loadCompleted = c.completed;
    ContinuePlayingPopup popup(links);
    EXPECT_FALSE(popup.ClickButton_Ok());
    EXPECT_FALSE(popup.ClickButton_Close());
    EXPECT_EQ((Calls{Toast, Toast}), links.calls);
  }
}

TEST(ContinuePlayingPopupTest, AfterTheBootOkResumesTheRunAndCloseGoesToTheLobby) {
  ContinuePlayingLinksStandIn links;
  links.loadCompleted = true;
  ContinuePlayingPopup popup(links);
  EXPECT_TRUE(popup.ClickButton_Ok());
  EXPECT_EQ((Calls{"HideAllPopups", "SetGameInit(false)", "StartStage(false, 1, 1)"}), links.calls);
  // Emptied so that the next comparison sees the close calls alone.
  links.calls.clear();
  EXPECT_TRUE(popup.ClickButton_Close());
  EXPECT_EQ((Calls{"HidePopup(UI_Popup_ContinuePlaying)", "InitializeToMainMenu"}), links.calls);
}

}  // namespace
}  // namespace halvane
