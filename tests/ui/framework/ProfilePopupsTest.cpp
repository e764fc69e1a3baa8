// The profile, the nickname's and the coupon's entry rules and notices, and the open-chat link,
// over the content's templates in a hub made from its template.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PopUpHubFixture.h"
#include "data/balance/HeroSchemas.h"
#include "data/balance/MSP_HeroData.h"
#include "engine/GameObject.h"
#include "net/InstantDeviceID.h"
#include "platform/UrlOpener.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/ProfilePopups.h"

namespace halvane {
namespace {

// Builds the hub with an identity keeper added and gives the identity the number 7, from which the
// tests expect the default name "User_7". The opener's record is emptied before and after a test,
// so addresses opened by one test do not count in the next.
class ProfilePopupsTest : public popuptest::PopUpHubTest {
 protected:
  void SetUp() override {
    // The identity file's keeper, as the game-server client installs it.
    CoreTemplateManagers().instantDeviceID = [](engine::GameObject& root) -> InstantDeviceIDLink* {
      return root.AddComponent<InstantDeviceID>();
    };
    // The maker has to be in place before the base SetUp, because the hub is built there. Set
    // later, it would leave FromCore() below without an identity to find.
    PopUpHubTest::SetUp();
    store = core->userSecureDataManager.Get();
    identity = InstantDeviceID::FromCore();
    ASSERT_NE(nullptr, store);
    ASSERT_NE(nullptr, identity);
    identity->SetUniqueID(7);
    platform::UrlOpener::Instance().Reset();
  }
  void TearDown() override {
    // The table is shared by the whole process, so the maker is taken out again before other
    // fixtures build their hubs.
    CoreTemplateManagers().instantDeviceID = nullptr;
    platform::UrlOpener::Instance().Reset();
    PopUpHubTest::TearDown();
  }
  // A missing popup is reported here but does not stop the test, since a gtest ASSERT cannot be
  // used in a function that returns a value. Callers check for null before they use the result.
  template <class T>
  T* Show(std::string_view name) {
    T* popup = popUps->ShowAndGet<T>(name, true);
    EXPECT_NE(nullptr, popup) << name;
    return popup;
  }
  // Types the characters one at a time into the focused field.
  static void Type(engine::InputField& field, const std::string& characters) {
    field.ActivateInputField();
    // Each char goes in as its own input event, so the field's filter and length limit act per
    // keystroke. This suits ASCII only: a multi-byte UTF-8 character would be split.
    for (char c : characters) field.OnTextInput(std::string(1, c));
  }
  // The open notice's type; -1 when none is open.
  int32_t NoticeType() {
    auto* notice = popUps->Get<UI_PopUp_SetNickName_Notice>(UI_PopUp_SetNickName_Notice::Name);
    // Get can still find a notice that has been hidden, so being open is checked as well.
    if (!notice || !Open(UI_PopUp_SetNickName_Notice::Name)) return -1;
    int32_t shown = -1;
    for (size_t i = 0; i < notice->infoTexts.size(); ++i)
      if (notice->infoTexts[i]->activeSelf()) shown = static_cast<int32_t>(i);
    // The number found from the visible text must agree with the type the notice holds, so a
    // notice that shows the wrong text fails even when its type is right.
    EXPECT_EQ(static_cast<int32_t>(notice->currentPopUpType), shown);
    return shown;
  }

  // Both point into the hub and are not owned here; SetUp fills them again for each test.
  UserSecureDataManager* store = nullptr;
  InstantDeviceID* identity = nullptr;
};

TEST_F(ProfilePopupsTest, TheNickNameRuleGivesEachFaultItsNoticeAndTypingStopsAtFifteen) {
  auto* popup = Show<UI_PopUp_SetNickName>(UI_PopUp_SetNickName::Name);
  ASSERT_NE(nullptr, popup);
  ASSERT_TRUE(popup->nickNameText);
  EXPECT_EQ("User_7", popup->nickNameText->text());  // the identity file's nickname
  using Type_ = UI_PopUp_SetNickName_Notice::PopUpType;
  struct Case {
    std::string text;
    int32_t notice;
  };
  // One text for each fault: nothing, one letter, sixteen letters (one over the limit), a space
  // inside, and a hyphen after non-ASCII characters.
  for (const Case& c :
       {Case{"", static_cast<int32_t>(Type_::RequestInput)}, Case{"a", static_cast<int32_t>(Type_::TooShort)},
        Case{"abcdefghijklmnop", static_cast<int32_t>(Type_::TooLong)},
        Case{"ab cd", static_cast<int32_t>(Type_::NotAllowText)},
        Case{"\xea\xb0\x80\xea\xb0\x80-", static_cast<int32_t>(Type_::NotAllowText)}}) {
    SCOPED_TRACE(c.text);
    // The notice of the case before is closed first, or NoticeType() could read it when the click
    // opens none.
    popUps->Hide(UI_PopUp_SetNickName_Notice::Name);
    // SetText gets round the typing limit. Typed, the sixteen letters would stop at fifteen and
    // the too-long notice could not be reached.
    popup->nickNameText->SetText(c.text);
    popup->Click_OK();
    EXPECT_EQ(c.notice, NoticeType());
  }
  popUps->Hide(UI_PopUp_SetNickName_Notice::Name);
  // The same non-ASCII character passes here beside an underscore, letters and digits, which
  // leaves the hyphen as the fault in the last case above.
  EXPECT_TRUE(UI_PopUp_SetNickName::CheckString("\xea\xb0\x80\xe3\x84\xb1_Ab9"));

  popup->nickNameText->SetText("");
  Type(*popup->nickNameText, "abcdefghijklmnopqrs");
  EXPECT_EQ("abcdefghijklmno", popup->nickNameText->text());
  // A name of the rule is sent; without a game server the answer is no Success: both close.
  ASSERT_TRUE(Show<UI_GameProfile>(UI_GameProfile::Name));
  // The field still holds the fifteen typed letters, so this click passes the rule and goes on to
  // send the name.
  popup->Click_OK();
  host.Step();
  EXPECT_EQ(-1, NoticeType());
  EXPECT_FALSE(Open(UI_PopUp_SetNickName::Name));
  EXPECT_FALSE(Open(UI_GameProfile::Name));
  // The new name must not be kept without a Success, so the identity still has the old one.
  EXPECT_EQ("User_7", identity->GetNickName());
}

TEST_F(ProfilePopupsTest, TheTutorialModeHidesTheCloseButton) {
  auto* popup = Show<UI_PopUp_SetNickName>(UI_PopUp_SetNickName::Name);
  ASSERT_NE(nullptr, popup);
  EXPECT_TRUE(popup->btn_Close->activeSelf());
  popup->SetOnTutorial();
  EXPECT_TRUE(popup->isTutorial);
  EXPECT_FALSE(popup->btn_Close->activeSelf());
}

TEST_F(ProfilePopupsTest, ACouponIsUpperCasedAndOnlyAWrongLengthGetsTheNotice) {
  auto* coupon = Show<UI_Popup_Coupon>(UI_Popup_Coupon::Name);
  ASSERT_NE(nullptr, coupon);
  ASSERT_TRUE(coupon->couponIDText);
  // Eleven characters are typed; the hyphen, the space and the # are dropped and the letters
  // raised, which leaves eight. Eight is the accepted length, so the click empties the field and
  // opens no notice.
  Type(*coupon->couponIDText, "ab-cd 12#34");
  EXPECT_EQ("ABCD1234", coupon->couponIDText->text());
  coupon->Click_OK();
  EXPECT_EQ("", coupon->couponIDText->text());
  EXPECT_FALSE(Open(UI_Popup_Coupon_Notice::Name));
  // Seven and nine characters, one to either side of the accepted eight.
  for (const std::string code : {"abcd123", "abcd12345"}) {
    SCOPED_TRACE(code);
    coupon->couponIDText->SetText(code);
    coupon->Click_OK();
    ASSERT_TRUE(Open(UI_Popup_Coupon_Notice::Name));
    auto* notice = popUps->Get<UI_Popup_Coupon_Notice>(UI_Popup_Coupon_Notice::Name);
    EXPECT_EQ("The coupon number is not valid.", Shown(notice->commentText.Get()));
    int called = 0;
    notice->clickCallback = [&called] { ++called; };
    notice->Click_OK();
    EXPECT_EQ(1, called);
    // The callback is dropped once it has run, so a notice shown again does not call the former
    // opener.
    EXPECT_FALSE(notice->clickCallback);
    EXPECT_FALSE(Open(UI_Popup_Coupon_Notice::Name));
  }
  // Typing stops at nine characters.
  Type(*coupon->couponIDText, "abcdefghijkl");
  // The typing limit is one above the accepted eight, so a code that is too long can be typed and
  // still gets the notice.
  EXPECT_EQ("ABCDEFGHI", coupon->couponIDText->text());
}

TEST_F(ProfilePopupsTest, TheProfileShowsTheFirstTeamHerosIconAndOffersOnlyADefaultNameForChange) {
  auto costume = std::make_shared<MSP_Costume>();
  costume->Key = "Costume_Hero_2";
  costume->Icon = "Icons_Costume_Hero_2";
  core->mspManager->Rows<MSP_Costume>()[costume->Key.str()] = costume;
  auto hero = std::make_shared<MSP_HeroData>();
  // The hero's key equals the costume's key, and through it the profile gets from the hero to the
  // costume's icon.
  hero->Key = "Costume_Hero_2";
  core->HeroesDataSet()[3] = hero;
  // The first place holds -1, so the hero numbered 3 in the second place is the first one to be
  // found.
  store->SetCurrentHeroTeam(0, {-1, 3, -1, -1, -1});
  store->SetData("UserProfileIcon", "null");
  store->SetData("UserLevel", 12);
  store->SetData("UserExpPercent", 0.25f);
  auto rule = std::make_shared<MSP_SystemOpen>();
  rule->Key = "SystemOpen_Nickname";
  rule->CheckType = 1;
  // The cleared chapter 1 and stage 1 stored below reach this row's {1, 1}, so the rule does not
  // hold the change button back.
  rule->StageLV = std::vector<int32_t>{1, 1};
  core->mspManager->Rows<MSP_SystemOpen>()[rule->Key.str()] = rule;
  store->SetData("MaxClearedChapter", 1);
  store->SetData("MaxClearedStage", 1);

  auto* profile = Show<UI_GameProfile>(UI_GameProfile::Name);
  ASSERT_NE(nullptr, profile);
  Run(0.05);
  EXPECT_EQ("Icons_Costume_Hero_2", profile->img_profile->sprite());
  // The hero's icon stands in for display alone; the stored choice stays "null" and is not
  // overwritten by it.
  EXPECT_EQ("null", store->GetData("UserProfileIcon").str());
  EXPECT_EQ("7", Shown(profile->text_id.Get()));
  EXPECT_EQ("12", Shown(profile->text_level.Get()));
  EXPECT_EQ("25.0%", Shown(profile->text_exp.Get()));
  EXPECT_FLOAT_EQ(0.25f, profile->slider_exp->value());
  EXPECT_EQ("User_7", Shown(profile->text_Nickname.Get()));
  EXPECT_EQ("User_7", store->GetData("NickName").str());
  EXPECT_TRUE(profile->btnChangeNickname->activeSelf());

  popUps->Hide(UI_GameProfile::Name);
  // The opening rule is still met, so the button now hides because of the name, which is not of
  // the default "User_" form.
  store->SetData("NickName", "Hero_01");
  profile = Show<UI_GameProfile>(UI_GameProfile::Name);
  Run(0.05);
  EXPECT_EQ("Hero_01", Shown(profile->text_Nickname.Get()));
  EXPECT_FALSE(profile->btnChangeNickname->activeSelf());
}

TEST_F(ProfilePopupsTest, AnOpenChatLinkIsAskedAndOpenedOnlyAsAWebAddressOfItsServices) {
  engine::GameObject* object = engine::GameObject::Create("Link");
  object->AddComponent<engine::RectTransform>();
  auto* image = engine::GameObject::Create("Img", object)->AddComponent<engine::Image>();
  auto* link = object->AddComponent<UI_URLConnection>();
  link->Img_Opentalk = image;
  std::vector<std::string> asked;
  // Replaces the reachability check: it records what is asked and answers false for an address
  // containing "down". The string is taken by value because a coroutine may outlive a reference
  // passed to it.
  link->connect = [&asked](std::string url) -> engine::Task<bool> {
    asked.push_back(url);
    co_return url.find("down") == std::string::npos;
  };
  const auto run = [&](engine::Task<bool> task) {
    host.Step();
    // A task unfinished after one step counts as false, and Result() is read only once the task is
    // complete.
    return task.IsCompleted() && task.Result();
  };
  // Two addresses in one text are tried in order. The first is unreachable, so the second is asked
  // and becomes the link, with its service's icon.
  EXPECT_TRUE(run(link->SetView("Join https://down.example/x or https://open.kakao.com/o/abc today")));
  EXPECT_EQ((std::vector<std::string>{"https://down.example/x", "https://open.kakao.com/o/abc"}), asked);
  EXPECT_EQ("https://open.kakao.com/o/abc", link->url);
  EXPECT_EQ("Icons/ETC/Icon_OpenTalk_Kakao", image->sprite());

  asked.clear();
  // Words that name no web address never reach the check nor the opener.
  EXPECT_FALSE(run(link->SetView("file:///etc/passwd?http javascript:http_alert httpx://discord.gg/a")));
  EXPECT_TRUE(asked.empty());
  EXPECT_FALSE(run(link->SetView("https://example.org/http")));  // reachable, no service of ours
  link->currentText = "see https://discord.gg/abc";
  link->OnClickURLButton();
  host.Step();
  link->currentText = "http://other.example/http";
  link->OnClickURLButton();
  host.Step();
  // Two clicks leave one opened address: the second text holds a web address, but its host is not
  // one of the services.
  EXPECT_EQ((std::vector<std::string>{"https://discord.gg/abc"}), platform::UrlOpener::Instance().Opened());
  EXPECT_TRUE(UI_URLConnection::CheckURL("https://discord.gg/abc"));
  // A service's name in the path does not count; the host decides.
  EXPECT_FALSE(UI_URLConnection::CheckURL("https://example.org/kakao"));
}

}  // namespace
}  // namespace halvane
