/*
 * Runs the profile popup, the nickname change and its notice, the local nickname, the coupon
 * entry, the community button and the open-chat link. The Awake methods wire buttons to handlers,
 * and popups are shown and hidden by name through the hub's popup manager. A new nickname is
 * checked here, sent to the game server, and the name in the answer is written to the device
 * identity and to the user data the profile reads. Coroutines hold their component by engine::Ref
 * and ask for it again after a wait, as it may be destroyed meanwhile.
 */
#include "ui/framework/ProfilePopups.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>
#include <sstream>

#include "base/Format.h"
#include "base/NumberFormat.h"
#include "boot/AddressableAssetManager.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsSprite.h"
#include "core/LocalizationDataManager.h"
#include "engine/templates/ComponentTypes.h"
#include "hub/Core.h"
#include "net/InstantDeviceID.h"
#include "net/ProtocolBodies.h"
#include "net/RequestBase.h"
#include "platform/FontAsset.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Url.h"
#include "save/UserSecureDataManager.h"
#include "ui/framework/AccountPopups.h"
#include "ui/framework/BackKeyManager.h"
#include "ui/framework/ItemDialogLinks.h"
#include "ui/framework/MainMenuUITopLink.h"
#include "ui/framework/ProtocolCall.h"
#include "ui/framework/UIPopUpVisible.h"
#include "ui/framework/UITextLocalize.h"

namespace halvane {

namespace {

UIPopUpManagerLink* ProfilePopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

void HideProfilePopUp(std::string_view name) {
  if (UIPopUpManagerLink* popUps = ProfilePopUps()) popUps->Hide(name);
}

void SetActiveIfDifferent(engine::GameObject* object, bool active) {
  if (object && object->activeSelf() != active) object->SetActive(active);
}

// Gives 0 when there is no device identity, which makes the default nickname "User_0".
int32_t AccountNumber() {
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  return identity ? identity->GetUniqueID() : 0;
}

// Serves both to fill in a missing nickname and to recognise one that was never changed:
// NickNameInit_Async compares the stored name with this text. With another format, default names
// already stored would count as chosen ones.
std::string DefaultNickName() { return "User_" + std::to_string(AccountNumber()); }

// Counts decoded characters and not bytes: a Hangul syllable takes three bytes in UTF-8 but counts
// as one towards the length limits.
size_t CharacterCount(std::string_view text) { return platform::DecodeUtf8(text).size(); }

// The icon key on the image: transparent until the queued loader brings the sprite, when there
// is one (the image keeps the key's name either way).
void LoadIconQueued(engine::Image* image, const std::string& key) {
  if (!image) return;
  image->SetSprite(key);
  Core* core = Core::Instance();
  if (!core || !core->addressableAssetManager) return;
  // Set only once a loader is known to exist; without one, nothing here would make the image
  // visible again.
  image->color.a = 0;
  core->addressableAssetManager->LoadAndAttachSpriteQueuing(image, key, 10);
}

void SemiOverlay(bool on) {
  Core* core = Core::Instance();
  if (core && core->signalRLoadingUI) core->signalRLoadingUI->SetForceSemiLoading(on);
}

}  // namespace

// ---- the profile ----
void UI_GameProfile::Awake() {
  // Subscribing to the popup's show callback loads the profile again whenever that event fires,
  // not just once. The event may not have been made yet; one that exists is kept, along with its
  // other subscribers.
  if (auto* view = gameObject()->GetComponent<UIPopUpVisible>()) {
    if (!view->ShowCallback) view->ShowCallback = std::make_unique<engine::Event<>>();
    view->ShowCallback->Subscribe([this] { StartNickNameInit(); });
  }
  WireButton(btnChangeNickname.Get(), "", [this] { Click_ReplaceNickName(); });
  WireButton(gameObject(), "Panel/Button_Account", [this] { AccountConnectButtonClicked(); });
  WireButton(gameObject(), "Panel/Button_Close", [this] { HidePopup(); });
}

engine::Task<void> UI_GameProfile::NickNameInit_Async() {
  // Pointers taken before a co_await may dangle after it, so the popup and the user data store are
  // both held by Ref and fetched again once a read has finished.
  engine::Ref<UI_GameProfile> self(this);
  SemiOverlay(true);
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  if (!store) {
    SemiOverlay(false);
    co_return;
  }
  engine::Ref<UserSecureDataManager> storeRef(store);
  using First = UserSecureDataManager::GetDataFirstType;
  const int32_t level = store->GetData_Int("UserLevel", 1);
  std::string nickname = store->GetData("NickName").str();
  // The default is written back as well as shown, so for account 42 the store holds "User_42" from
  // then on.
  if (nickname.empty()) {
    nickname = DefaultNickName();
    store->SetData("NickName", base::Text(nickname));
  }
  auto readingExp = store->GetData_FloatAsync(First::LocalDataFirst, "UserExpPercent", 0, false);
  const float fraction = co_await std::move(readingExp);
  UserSecureDataManager* stillStore = storeRef.Get();
  if (!stillStore) co_return;
  auto readingIcon = stillStore->GetDataAsync(First::LocalDataFirst, "UserProfileIcon");
  const std::string icon = (co_await std::move(readingIcon)).str();
  UI_GameProfile* popup = self.Get();
  if (!popup) co_return;
  core = Core::Instance();
  // The text "null" is a stored mark for "no icon chosen" and is treated like an empty value.
  if (icon.empty() || icon == "null") {
    // The team's first hero stands for the player; only that first entry is tried.
    UserSecureDataManager* now = storeRef.Get();
    std::vector<int32_t> team = now ? now->GetCurrentHeroTeam() : std::vector<int32_t>{};
    // Negative entries are skipped: a team of {-1, 7, 3} gives hero 7. If hero 7 has no record or
    // no costume, the picture is left as it is.
    const auto first = std::find_if(team.begin(), team.end(), [](int32_t hero) { return hero >= 0; });
    if (first != team.end() && core) {
      const auto& heroes = core->HeroesDataSet();
      const auto hero = heroes.find(*first);
      if (hero != heroes.end() && hero->second && core->mspManager) {
        const auto& costumes = core->mspManager->Costume();
        const auto costume = costumes.find(hero->second->Key.str());
        if (costume != costumes.end() && costume->second) {
          LoadIconQueued(popup->img_profile.Get(), costume->second->Icon.str());
          // Storing the mark and not the costume's icon keeps the picture tied to the team: the
          // next load comes through this branch again and follows a changed first hero.
          if (now) now->SetData("UserProfileIcon", base::Text(std::string("null")));
        }
      }
    }
  } else if (engine::Image* image = popup->img_profile.Get()) {
    // An icon that GetIcon finds goes on at once. Others take the queued way, which hides the
    // image until the sprite arrives.
    if (GameUtils::GetIcon(icon)) {
      image->SetSprite(icon);
    } else {
      LoadIconQueued(image, icon);
    }
  }
  UiText::SetLocalizeText(popup->text_id.Get(), std::to_string(AccountNumber()));
  UiText::SetLocalizeText(popup->text_level.Get(), std::to_string(level));
  // A fraction of 0.375 is written as "37.5%", while the slider takes the 0.375 itself and is set
  // without raising its change event.
  UiText::SetLocalizeText(popup->text_exp.Get(), base::Format("{0:0.0}%", fraction * 100));
  if (popup->slider_exp) popup->slider_exp->SetValueWithoutNotify(fraction);
  UiText::SetLocalizeText(popup->text_Nickname.Get(), nickname);
  popup->NickName = nickname;
  UI_Level_Lock* lock = popup->_btn_levellock_uesrNickName.Get();
  SystemOpenInfo* rule = lock ? lock->TryGetSystemOpen() : nullptr;
  // The change button needs all of three things: a lock component with a rule, that rule being
  // open, and a nickname that is still the default. A missing lock or rule hides it, and so does a
  // name already chosen.
  const bool open = rule && rule->CheckToOpen();
  SetActiveIfDifferent(popup->btnChangeNickname.Get(), open && nickname == DefaultNickName());
  SemiOverlay(false);
}

void UI_GameProfile::AccountConnectButtonClicked() {
  if (UIPopUpManagerLink* popUps = ProfilePopUps()) popUps->Show(UI_PopUp_InfoDisconnectAccount::Name);
}
void UI_GameProfile::Click_ReplaceNickName() {
  if (UIPopUpManagerLink* popUps = ProfilePopUps()) popUps->Show(UI_PopUp_SetNickName::Name);
}
void UI_GameProfile::HidePopup() { HideProfilePopUp(Name); }

// ---- the nickname change ----
void UI_PopUp_SetNickName::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_OK(); });
  WireButton(btn_Close.Get(), "", [this] { Click_Close(); });
  if (engine::InputField* field = nickNameText.Get()) {
    // The validator sees the text as it was before the new character, and returning 0 refuses that
    // character. Only the length is limited here; which characters are allowed is checked in
    // Click_OK.
    field->onValidateInput = [](const std::string& text, int32_t, char32_t added) -> char32_t {
      return CharacterCount(text) < static_cast<size_t>(MaxLength) ? added : 0;
    };
    // The handler holds the field by Ref and not by raw pointer. It writes the text back only when
    // the filter changed something, and without notifying the field's listeners.
    engine::Ref<engine::InputField> input(field);
    field->onEndEdit.Subscribe([input](const std::string& text) {
      Core* core = Core::Instance();
      if (!core || !core->localizationDataManager) return;
      const std::string filtered = core->localizationDataManager->InputTextFilter(text, false);
      if (filtered != text)
        if (engine::InputField* f = input.Get()) f->SetTextWithoutNotify(filtered);
    });
  }
}

void UI_PopUp_SetNickName::Start() { ShowIdentityNickName(); }
void UI_PopUp_SetNickName::OnEnable() { ShowIdentityNickName(); }

// Runs at the start and at each enabling, so text that was typed but not sent is replaced by the
// name in the device identity.
void UI_PopUp_SetNickName::ShowIdentityNickName() {
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  if (nickNameText && identity) nickNameText->SetTextWithoutNotify(identity->GetNickName());
}

// Takes the close button away for the forced tutorial step. The flag is read again after a
// successful change, to report the step as done.
void UI_PopUp_SetNickName::SetOnTutorial() {
  isTutorial = true;
  SetActiveIfDifferent(btn_Close.Get(), false);
}

// The first range holds the composed Hangul syllables, the second the single compatibility letters
// from U+3131 on, so a consonant typed alone passes too.
bool UI_PopUp_SetNickName::IsKorean(char32_t ch) {
  return (ch >= 0xAC00 && ch <= 0xD7A3) || (ch >= 0x3131 && ch <= 0x318E);
}
bool UI_PopUp_SetNickName::IsEnglish(char32_t ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
}
bool UI_PopUp_SetNickName::IsNumeric(char32_t ch) { return ch >= '0' && ch <= '9'; }
bool UI_PopUp_SetNickName::IsAllowedCharacter(char32_t ch, std::u32string_view allowedCharacters) {
  return allowedCharacters.find(ch) != std::u32string_view::npos;
}
// The underscore is the one sign allowed beside letters and digits; spaces, hyphens and accented
// Latin letters are refused.
bool UI_PopUp_SetNickName::CheckChar(char32_t ch) {
  return IsKorean(ch) || IsEnglish(ch) || IsNumeric(ch) || IsAllowedCharacter(ch, U"_");
}
// An empty text passes, as there is no character to refuse; Click_OK deals with length 0 before it
// asks.
bool UI_PopUp_SetNickName::CheckString(std::string_view text) {
  const std::u32string characters = platform::DecodeUtf8(text);
  return std::all_of(characters.begin(), characters.end(), CheckChar);
}

// Only logs, and refuses nothing: each character that CheckChar rejects is written as its decimal
// code, a space as 32.
void UI_PopUp_SetNickName::Test_StringCheck(std::string_view nickName) {
  for (char32_t c : platform::DecodeUtf8(nickName))
    if (!CheckChar(c))
      GameUtils::Log(base::Format("UI_PopUp_SetNickName / Test_StringCheck() / character {0} is not allowed",
                                  static_cast<int32_t>(c)));
}

// The checks run in order and the first that applies picks the notice, so lengths from 2 to 15
// reach the character check. One letter gives TooShort, 16 characters give TooLong whatever they
// are, and "ab c" gives NotAllowText for its space. Without a notice the name is sent.
void UI_PopUp_SetNickName::Click_OK() {
  using Type = UI_PopUp_SetNickName_Notice::PopUpType;
  const std::string text = nickNameText ? nickNameText->text() : std::string();
  const size_t n = CharacterCount(text);
  std::optional<Type> notice;
  if (n == 0)
    notice = Type::RequestInput;
  else if (n == 1)
    notice = Type::TooShort;
  else if (n >= 16)
    notice = Type::TooLong;
  else if (!CheckString(text))
    notice = Type::NotAllowText;
  if (!notice) {
    // A button handler cannot await, so the running request is kept in a member.
    sending_ = Protocol_SetNickName(text);
    return;
  }
  UIPopUpManagerLink* popUps = ProfilePopUps();
  if (auto* popup =
          popUps ? popUps->ShowAndGet<UI_PopUp_SetNickName_Notice>(UI_PopUp_SetNickName_Notice::Name, true)
                 : nullptr)
    popup->SetType(*notice);
}

// The text is taken by value because the coroutine goes on after Click_OK has returned and its
// local string is gone.
engine::Task<void> UI_PopUp_SetNickName::Protocol_SetNickName(std::string text) {
  engine::Ref<UI_PopUp_SetNickName> self(this);
  REQ_Account_NickName request = RequestBase::GetRequest<REQ_Account_NickName>();
  request.reqType = REQ_Account_NickName::RequestType::SetNickName;
  request.nickNameUserID = AccountNumber();
  request.nickNameText = base::Text(text);
  auto sending = CallProtocolAsync<RES_Account_NickName>(request, NetworkDefine::LoadingType::Semi);
  const auto [code, body] = co_await std::move(sending);
  // Both popups are hidden once the answer is in, whatever its code. The return below then leaves
  // the stored names untouched when the request failed.
  HideProfilePopUp(UI_GameProfile::Name);
  HideProfilePopUp(Name);
  if (code != NetworkDefine::ResponseCode::Success || !body) co_return;
  // What gets stored is the name in the server's answer, not the typed text.
  const std::string stored = body->nickNameText.str();
  if (InstantDeviceID* identity = InstantDeviceID::FromCore()) identity->SetNickName(stored);
  // The profile reads the user data's copy, which the game server now holds too.
  Core* core = Core::Instance();
  if (core && core->userSecureDataManager)
    core->userSecureDataManager->SetData("NickName", base::Text(stored));
  if (MainMenuUITopLink* bar = MainMenuUITopLink::Instance()) {
    // The name is put on the bar first because the refresh is started and not awaited; the old
    // name would otherwise stay up until the server has answered.
    bar->SetView_NickName(text);
    bar->UpdateViewAsync();
  }
  // isTutorial is a member, so the popup is asked for again after the wait. A failed change has
  // returned earlier and does not move the tutorial on.
  UI_PopUp_SetNickName* popup = self.Get();
  if (popup && popup->isTutorial)
    if (TutorialCheckLink* tutorial = TutorialCheckLink::Instance())
      tutorial->OnComplte_ForceAction_Tutorial_007();
}

void UI_PopUp_SetNickName::Click_Close() { HideProfilePopUp(Name); }

// ---- the nickname notice ----
void UI_PopUp_SetNickName_Notice::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { OnCloseButtonClicked(); });
}

// The type's number is the index into infoTexts, so the template's list must follow the order of
// the enum. Hiding all the texts first leaves at most one visible; a type past the end of the list
// shows none.
void UI_PopUp_SetNickName_Notice::SetType(PopUpType type) {
  currentPopUpType = type;
  for (const auto& info : infoTexts) SetActiveIfDifferent(info.Get(), false);
  const auto index = static_cast<size_t>(type);
  if (index < infoTexts.size()) SetActiveIfDifferent(infoTexts[index].Get(), true);
}

// The notice itself goes first. Both checks after it act only on the Success type, so after an
// error notice the nickname popup stays open for another try.
void UI_PopUp_SetNickName_Notice::OnCloseButtonClicked() {
  HideProfilePopUp(Name);
  CheckTutorial();
  CheckOption();
}

void UI_PopUp_SetNickName_Notice::CheckTutorial() {
  if (currentPopUpType != PopUpType::Success) return;
  UIPopUpManagerLink* popUps = ProfilePopUps();
  if (popUps && popUps->ShowObject(UI_PopUp_SetNickName::Name, false))
    popUps->Hide(UI_PopUp_SetNickName::Name);
}

// When the options popup is open and has a profile inside it, that profile reads its values again,
// so it does not keep showing the earlier name.
void UI_PopUp_SetNickName_Notice::CheckOption() {
  UIPopUpManagerLink* popUps = ProfilePopUps();
  if (currentPopUpType != PopUpType::Success || !popUps || !popUps->CheckIsView("UI_GameOption")) return;
  if (engine::GameObject* options = popUps->ShowObject("UI_GameOption", true))
    if (auto* profile = options->GetComponentInChildren<UI_GameProfile>()) profile->StartNickNameInit();
  popUps->Hide(UI_PopUp_SetNickName::Name);
}

// ---- the local nickname ----
void UI_Popup_UserName::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_Summit(); });
  WireButton(gameObject(), "Panel/Button_Cancel", [this] { Click_Btn_Cancel(); });
}

// Changes the name in the device identity only: no request is sent, and the user data the profile
// reads is not touched. An empty text leaves the popup open.
void UI_Popup_UserName::Click_Summit() {
  const std::string text = inputText ? inputText->text() : std::string();
  if (text.empty()) return;
  if (InstantDeviceID* identity = InstantDeviceID::FromCore()) identity->SetNickName(text);
  HideProfilePopUp(Name);
}

void UI_Popup_UserName::Click_Btn_Cancel() { HideProfilePopUp(Name); }

// ---- the coupon ----
void UI_Popup_Coupon::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_OK(); });
  WireButton(gameObject(), "Panel/Button_Close", [this] { Click_Hide(); });
  if (engine::InputField* field = couponIDText.Get())
    field->onValidateInput = [](const std::string& text, int32_t, char32_t added) -> char32_t {
      // The returned character takes the place of the typed one, and 0 refuses it: "k" goes in as
      // "K", "-" is dropped, and nothing more goes in once nine characters are there.
      if (CharacterCount(text) >= 9) return 0;
      if (IsNumeric(added)) return added;
      if (IsEnglish(added)) return static_cast<char32_t>(std::toupper(static_cast<int>(added)));
      return 0;
    };
}

// Looks at bytes, not decoded characters. All bytes of a multi-byte UTF-8 character are 0x80 or
// above and so fail, which keeps non-ASCII text out.
bool UI_Popup_Coupon::CheckString(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) {
    return IsEnglish(static_cast<unsigned char>(c)) || IsNumeric(static_cast<unsigned char>(c));
  });
}

void UI_Popup_Coupon::Click_OK() {
  std::string text = couponIDText ? couponIDText->text() : std::string();
  // Uppercased again so that the code does not depend on the field's validator. The lambda takes
  // unsigned char because std::toupper is undefined for negative values, which a plain char may
  // hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  // Emptied before the check, so the next attempt starts with a blank field; the check works on
  // the copy in text.
  if (couponIDText) couponIDText->SetText("");
  // A well-formed code has no request to go to yet.
  if (text.size() == static_cast<size_t>(CodeLength) && CheckString(text)) return;
  UIPopUpManagerLink* popUps = ProfilePopUps();
  if (auto* notice =
          popUps ? popUps->ShowAndGet<UI_Popup_Coupon_Notice>(UI_Popup_Coupon_Notice::Name, true) : nullptr)
    notice->SetText(GameUtils::I2Format("UI_Popup_Coupon_Notice_Text_WrongNumber"));
}

void UI_Popup_Coupon::Click_Hide() { HideProfilePopUp(Name); }

void UI_Popup_Coupon_Notice::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_OK(); });
}

// Drops any callback left from an earlier use, so a caller that wants one must set clickCallback
// after this call, not before.
void UI_Popup_Coupon_Notice::SetText(const std::string& text) {
  UiText::SetLocalizeText(commentText.Get(), text);
  clickCallback = nullptr;
}

// The callback is moved out and the member cleared before it runs. It may therefore show this
// notice again and set a new callback, which clearing afterwards would erase. The explicit nullptr
// is needed because a moved-from std::function has an unspecified state.
void UI_Popup_Coupon_Notice::Click_OK() {
  HideProfilePopUp(Name);
  if (!clickCallback) return;
  std::function<void()> callback = std::move(clickCallback);
  clickCallback = nullptr;
  callback();
}

void Button_Coupon::Awake() {
  WireButton(gameObject(), "", [this] { ShowPopUp(); });
}
void Button_Coupon::ShowPopUp() {
  if (UIPopUpManagerLink* popUps = ProfilePopUps()) popUps->Show(UI_Popup_Coupon::Name);
}

// ---- the community button ----
void Button_Naver::Awake() {
  WireButton(gameObject(), "", [this] { ClickButton(); });
}
void Button_Naver::Start() {
  Core* core = Core::Instance();
  // The button stays only when the hub reports the Korean language; without a hub it is hidden as
  // well.
  gameObject()->SetActive(core && core->IsKoreanLanugage());
}
void Button_Naver::ClickButton() {
  // The address comes from the settings, so it can change without a change here; it is opened only
  // when IsWebAddress accepts it.
  const std::string link = platform::Settings::Instance().GetOr("link.naver_community", "");
  if (platform::UrlOpener::IsWebAddress(link)) platform::UrlOpener::Instance().Open(link);
}

// ---- the open-chat link ----
void UI_URLConnection::Awake() {
  WireButton(gameObject(), "", [this] { OnClickURLButton(); });
  // A connect function set beforehand is kept, and then no HTTP client is made. The default one
  // holds the client weakly, so the component remains its owner and a call made after the
  // component is gone answers false.
  if (!connect) {
    http_ = std::make_shared<platform::HttpClient>();
    std::weak_ptr<platform::HttpClient> client = http_;
    connect = [client](std::string address) -> engine::Task<bool> {
      // Locked into a local before the first wait: the capture lives in the connect object, which
      // may be destroyed with the component, while the local lives in the coroutine and keeps the
      // client alive for this request.
      std::shared_ptr<platform::HttpClient> http = client.lock();
      if (!http) co_return false;
      platform::HttpRequest request;
      // HEAD asks for the headers without the body, which is enough to learn whether something
      // answers.
      request.method = "HEAD";
      request.url = std::move(address);
      request.timeoutSeconds = 10;
      auto asking = http->SendAsync(std::move(request));
      const platform::HttpResponse response = co_await std::move(asking);
      // Any status but 0 counts as reachable, so a 404 passes just as a 200 does.
      co_return response.status != 0;
    };
  }
}

engine::Task<bool> UI_URLConnection::TryConnectURL(std::string address) {
  // Outside text names the address: nothing but a web address is ever asked or opened.
  if (!platform::UrlOpener::IsWebAddress(address) || !platform::Url::Parse(address) || !connect)
    co_return false;
  auto asking = connect(std::move(address));
  co_return co_await std::move(asking);
}

// Splits the text at spaces, keeps the words that contain "http" anywhere, and tries them one
// after another until one answers. In a text made of a word, two links and another word there are
// two candidates, and the second is asked only if the first fails. A line break does not split
// words.
engine::Task<std::optional<std::string>> UI_URLConnection::FindReachable(std::string source) {
  engine::Ref<UI_URLConnection> self(this);
  std::istringstream words(source);
  std::vector<std::string> candidates;
  for (std::string word; std::getline(words, word, ' ');)
    if (word.find("http") != std::string::npos) candidates.push_back(word);
  for (std::string& word : candidates) {
    // Asked for again in each round, because the component may go away during the previous
    // request; the remaining candidates are then dropped.
    UI_URLConnection* link = self.Get();
    if (!link) co_return std::nullopt;
    auto asking = link->TryConnectURL(word);
    if (co_await std::move(asking)) co_return word;
  }
  co_return std::nullopt;
}

// Falls back to the whole source text when no link answers, so the result alone does not tell
// whether one was found; CheckGetURL answers that. The source is copied into the search because it
// is still needed for the fallback.
engine::Task<std::string> UI_URLConnection::TryGetURL(std::string source) {
  auto finding = FindReachable(source);
  std::optional<std::string> found = co_await std::move(finding);
  co_return found ? *found : source;
}

engine::Task<bool> UI_URLConnection::CheckGetURL(std::string source) {
  auto finding = FindReachable(std::move(source));
  co_return (co_await std::move(finding)).has_value();
}

// Looks only at the parsed host, so a matching name in the path or query does not count. An
// address that cannot be parsed gives false.
bool UI_URLConnection::CheckURL(std::string_view address) {
  const std::optional<platform::Url> parsed = platform::Url::Parse(address);
  if (!parsed) return false;
  return parsed->host.find("kakao") != std::string::npos || parsed->host.find("discord") != std::string::npos;
}

// Answers true only when a link in the text was reached and its host has an icon.
engine::Task<bool> UI_URLConnection::SetView(std::string address) {
  if (address.empty() || currentText == " ") co_return false;
  engine::Ref<UI_URLConnection> self(this);
  // Stored before the wait, so a tap during the search already works on the new text when there is
  // no text component.
  currentText = address;
  auto finding = FindReachable(address);
  const std::optional<std::string> found = co_await std::move(finding);
  UI_URLConnection* link = self.Get();
  if (!link) co_return false;
  // Set even when the answer will be false: url then holds the whole given text.
  link->url = found ? *found : address;
  if (!found) co_return false;
  const std::optional<platform::Url> parsed = platform::Url::Parse(*found);
  const std::string host = parsed ? parsed->host : std::string();
  const char* icon = host.find("kakao") != std::string::npos     ? "Icon_OpenTalk_Kakao"
                     : host.find("discord") != std::string::npos ? "Icon_OpenTalk_Discord"
                                                                 : nullptr;
  // A link that answers but belongs to another host stays in url, while the image keeps its
  // earlier sprite.
  if (!icon) co_return false;
  if (engine::Image* image = link->Img_Opentalk.Get()) image->SetSprite(std::string("Icons/ETC/") + icon);
  co_return true;
}

void UI_URLConnection::OnClickURLButton() {
  // The text on screen comes first; the one last given to SetView is used only without a text
  // component.
  const std::string source = Txt_currentText ? Txt_currentText->text() : currentText;
  engine::Ref<UI_URLConnection> self(this);
  // The lambda captures nothing and gets its values as parameters. Parameters are copied into the
  // coroutine's frame, while captures would be destroyed with the temporary lambda at the end of
  // this statement, before the search has finished.
  opening_ = [](engine::Ref<UI_URLConnection> self, std::string source) -> engine::Task<void> {
    UI_URLConnection* link = self.Get();
    if (!link) co_return;
    auto finding = link->FindReachable(source);
    const std::optional<std::string> found = co_await std::move(finding);
    link = self.Get();
    if (!link || !found) co_return;
    link->url = *found;
    // The link is searched for afresh at each tap. One that answers but fails CheckURL is
    // remembered in url and not opened.
    if (CheckURL(*found)) platform::UrlOpener::Instance().Open(*found);
  }(self, source);
}

void RegisterProfileBackKeyOperations() {
  // The back key on the notice closes a nickname popup that succeeded, as its button does.
  BackKeyManager::RegisterOperation(std::string(UI_PopUp_SetNickName_Notice::Name), "CheckTutorial",
                                    [](engine::GameObject& popup) {
                                      if (auto* notice = popup.GetComponent<UI_PopUp_SetNickName_Notice>())
                                        notice->CheckTutorial();
                                    });
}

// The strings are the names by which template data finds the types and fields, so their spelling
// must stay, "_btn_levellock_uesrNickName" included, even if a C++ member is renamed.
void RegisterProfilePopupTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  using P = UI_GameProfile;
  types.Register<P>("UI_GameProfile")
      .ComponentRef("img_profile", &P::img_profile)
      .ComponentRef("slider_exp", &P::slider_exp)
      .ComponentRef("text_exp", &P::text_exp)
      .ComponentRef("text_level", &P::text_level)
      .ComponentRef("text_id", &P::text_id)
      .ComponentRef("text_Nickname", &P::text_Nickname)
      .Reference("btnChangeNickname", &P::btnChangeNickname)
      .ComponentRef("_btn_levellock_uesrNickName", &P::_btn_levellock_uesrNickName);
  types.Register<UI_PopUp_SetNickName>("UI_PopUp_SetNickName")
      .ComponentRef("nickNameText", &UI_PopUp_SetNickName::nickNameText)
      .Reference("btn_Close", &UI_PopUp_SetNickName::btn_Close)
      .Bool("isTutorial", &UI_PopUp_SetNickName::isTutorial);
  types.Register<UI_PopUp_SetNickName_Notice>("UI_PopUp_SetNickName_Notice")
      .Custom("infoTexts", engine::FieldKind::TextList,
              [](UI_PopUp_SetNickName_Notice& notice, const nlohmann::ordered_json& v,
                 const engine::FieldContext& context) {
                // Cleared first so that filling the same notice again does not append a second
                // set. The paths are added in template order, which SetType relies on when it uses
                // the type as an index.
                notice.infoTexts.clear();
                for (const auto& path : v)
                  notice.infoTexts.emplace_back(context.Resolve(path.get<std::string>()));
              });
  types.Register<UI_Popup_UserName>("UI_Popup_UserName")
      .ComponentRef("inputText", &UI_Popup_UserName::inputText);
  types.Register<UI_Popup_Coupon>("UI_Popup_Coupon")
      .ComponentRef("couponIDText", &UI_Popup_Coupon::couponIDText);
  types.Register<UI_Popup_Coupon_Notice>("UI_Popup_Coupon_Notice")
      .ComponentRef("commentText", &UI_Popup_Coupon_Notice::commentText);
  types.Register<Button_Coupon>("Button_Coupon");
  types.Register<Button_Naver>("Button_Naver");
  types.Register<UI_URLConnection>("UI_URLConnection")
      .ComponentRef("Txt_currentText", &UI_URLConnection::Txt_currentText)
      .ComponentRef("Img_Opentalk", &UI_URLConnection::Img_Opentalk)
      .Text("urlMatch", &UI_URLConnection::urlMatch);
}

}  // namespace halvane
