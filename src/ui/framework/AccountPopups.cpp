/*
 * Carries the player through the account choices: signing in, linking or switching a social
 * account, logging out, and showing the badge of the current session. The Awake methods wire
 * buttons to methods that reach their managers through Core and open or close popups by name. A
 * link or switch runs from the sign-in wrapper's callback into a coroutine that stores the new
 * session, sends the request and puts the old session back when the answer does not accept the new
 * one. Logout and a switch to another account both end in Restart, which loads the start scene.
 */
#include "ui/framework/AccountPopups.h"

#include <utility>

#include "common/GameUtilsLog.h"
#include "core/GameUtilsCollections.h"
#include "core/StartLoaderLink.h"
#include "engine/templates/ComponentTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "hub/Core.h"
#include "hub/GameSceneManager.h"
#include "net/InstantDeviceID.h"
#include "net/ProtocolBodies.h"
#include "net/RequestRoot.h"
#include "net/SignalRManager.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"
#include "services/SignInManagers.h"

namespace halvane {

namespace {

// Null both without a Core and without a popup manager, so callers need a single check.
UIPopUpManagerLink* PopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

void HidePopUp(std::string_view name) {
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Hide(name);
}

// Does nothing when the Core or its scene manager is absent.
void Restart() {
  Core* core = Core::Instance();
  if (core && core->gameSceneManager) core->gameSceneManager->LoadScene(GameSceneManager::StartLoaderScene);
}

// The confirmation dialog with one button and no arguments.
void ShowConfirmation(std::string_view title, std::string_view text) {
  UIPopUpManagerLink* popUps = PopUps();
  CommonYesNoDialogLink* dialog = popUps ? popUps->ShowAndGetCommonYesNo() : nullptr;
  if (!dialog) return;
  dialog->SetButtonMode(0).SetData(std::string(title), std::string(text), false);
}

// Skips null fields and objects already in the wanted state, so SetView can run repeatedly without
// switching anything needlessly.
void SetActiveIfDifferent(const engine::Ref<engine::GameObject>& object, bool active) {
  if (engine::GameObject* o = object.Get(); o && o->activeSelf() != active) o->SetActive(active);
}

// Enabled while the kind is not linked, Disabled once it is.
void ShowByState(const engine::Ref<engine::GameObject>& enabled,
                 const engine::Ref<engine::GameObject>& disabled, bool linked) {
  // One of the two shows at a time: with linked true the Enabled object goes off and the Disabled
  // one on.
  SetActiveIfDifferent(enabled, !linked);
  SetActiveIfDifferent(disabled, linked);
}

// For a sign-in kind the current platform does not offer, where neither state may show.
void HideBoth(const engine::Ref<engine::GameObject>& enabled,
              const engine::Ref<engine::GameObject>& disabled) {
  SetActiveIfDifferent(enabled, false);
  SetActiveIfDifferent(disabled, false);
}

// Core holds the manager under a more general type, so the cast also gives null when another kind
// of client is installed.
SignalRManager* Client() {
  Core* core = Core::Instance();
  return core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
}

using SocialResult = RES_Account_SocialRegist::ResultType;

// One account request with the session just stored in its header and its proof beside it.
template <class Req, class Res>
engine::Task<std::pair<NetworkDefine::ResponseCode, std::optional<Res>>> SendAccountRequest(
    std::string token) {
  // This starting value is also the answer when there is no client or the request cannot be
  // packed, so callers see a code other than Success and no body.
  std::pair<NetworkDefine::ResponseCode, std::optional<Res>> answer{NetworkDefine::ResponseCode::None,
                                                                    std::nullopt};
  SignalRManager* client = Client();
  if (!client) co_return answer;
  Req request = RequestBase::GetRequest<Req>();
  request.socialToken = std::move(token);
  const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
  if (!root) co_return answer;
  // The callback writes into a local of this coroutine's frame by reference. The co_await below
  // keeps that frame in place until the call is done; returning without it would leave the
  // callback a dangling reference.
  auto sending = client->CallProtocolAsync<Res>(
      *root,
      [&answer](NetworkDefine::ResponseCode code, std::optional<Res> body) {
        answer = {code, std::move(body)};
      },
      NetworkDefine::LoadingType::Semi);
  co_await std::move(sending);
  co_return answer;
}

}  // namespace

// An empty path means the root itself, which is how buttons held in fields are wired. A null root,
// an unknown path or a node without a button gives false and no log; the Awake methods below
// ignore the result, so a template may lack a button. Each call adds another subscription, so
// wiring the same button twice would run its action twice per tap.
bool WireButton(engine::GameObject* root, std::string_view path, std::function<void()> action) {
  engine::Transform* child = !root          ? nullptr
                             : path.empty() ? root->transform()
                                            : root->transform()->Find(path);
  auto* button = child ? child->GetComponent<engine::Button>() : nullptr;
  if (!button) return false;
  button->onClick.Subscribe(std::move(action));
  return true;
}

// ---- the social sign-in screen ----
void UI_SocialLogin::Awake() {
  gameObject()->SetActive(false);
  // The buttons that depend on the platform go off first and the branch below turns on those that
  // apply. Guest and Facebook are not touched and keep the state the template gives them.
  for (engine::GameObject* button : {Button_GameCenter.Get(), Button_Apple.Get(), Button_Google.Get()})
    if (button) button->SetActive(false);
  if (platform::DeviceInfo::Instance().Platform() == platform::RuntimePlatform::IPhonePlayer) {
    if (Button_GameCenter) Button_GameCenter->SetActive(true);
    Core* core = Core::Instance();
    // Being on an iPhone is not enough for the Apple button; the login manager must also report
    // that it is supported there.
    if (Button_Apple && core && core->appleLoginManager &&
        core->appleLoginManager->IsCurrentPlatformSupported())
      Button_Apple->SetActive(true);
  } else if (Button_Google) {
    // Reached on every platform but the iPhone, Windows included.
    Button_Google->SetActive(true);
  }
  // Hidden buttons are wired as well, and null fields are skipped inside WireButton.
  WireButton(Button_Guest.Get(), "", [this] { Click_Login_Guest(); });
  WireButton(Button_Facebook.Get(), "", [this] { Click_Login_Facebook(); });
  WireButton(Button_Google.Get(), "", [this] { Click_Login_Google(); });
  WireButton(Button_GameCenter.Get(), "", [this] { Click_Login_GameCenter(); });
  WireButton(Button_Apple.Get(), "", [this] { Click_Login_Apple(); });
}

void UI_SocialLogin::OnDisable() {
  // Resets the temporary id to -1 whenever the screen is disabled, so it does not outlast the
  // screen.
  if (InstantDeviceID* identity = InstantDeviceID::FromCore()) identity->temporaryUniqueID = -1;
}

// Only logs; unlike Hide, it does not change whether the object is active.
void UI_SocialLogin::Show() { GameUtils::Log("UI_SocialLogin / Show"); }
void UI_SocialLogin::Hide() {
  GameUtils::Log("UI_SocialLogin / Hide");
  gameObject()->SetActive(false);
}
void UI_SocialLogin::CheckRegister() { GameUtils::Log("UI_SocialLogin / CheckRegister"); }

void UI_SocialLogin::Click_Login_Guest() {
  // Cleared before the popup opens, since a guest login is not a social one. The login itself
  // waits for Click_GuestLogin.
  isClick_SocialLogin = false;
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->Show(UI_PopUp_GuestLogin::Name);
}

// ---- the guest confirmation ----
void UI_PopUp_GuestLogin::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_GuestLogin(); });
  WireButton(gameObject(), "Panel/Button_Close", [this] { Hide(); });
}

void UI_PopUp_GuestLogin::Show() {
  // On the very first start the guest login goes ahead without asking: a count of 1 logs in at
  // once, while from 2 on the player has to press OK.
  if (GameUtils::GetGameStartUpCount() == 1) Click_GuestLogin();
}

// Closes both sign-in popups and stores the guest session before the loader runs, so the first
// sequence finds the session in place. A guest session has a type but an empty id and token.
void UI_PopUp_GuestLogin::Click_GuestLogin() {
  HidePopUp(Name);
  HidePopUp(UI_SocialLogin::Name);
  if (SessionManager* session = SessionManager::FromCore())
    session->SetSession({std::string(SessionManager::GuestType), "", ""});
  if (StartLoaderLink* loader = StartLoaderLink::Instance()) loader->RunFirstSequence();
}

void UI_PopUp_GuestLogin::Hide() { HidePopUp(Name); }

// ---- the account chooser, link and switch ----
std::string UI_PopUp_GameOption_Login::OwnName() const {
  // The class serves several templates, so the name is read from the object, less the suffix an
  // instantiated copy carries: "X(Clone)" gives "X". Awake compares the result with SwitchName and
  // Hide closes the popup by it.
  std::string_view name = gameObject()->name();
  if (constexpr std::string_view clone = "(Clone)"; name.ends_with(clone)) name.remove_suffix(clone.size());
  return std::string(name);
}

void UI_PopUp_GameOption_Login::Awake() {
  engine::GameObject* root = gameObject();
  WireButton(root, "Panel/Button_Close", [this] { Hide(); });
  WireButton(root, "Panel/Button_Regist", [this] { Regist(); });
  WireButton(root, "Panel/Button_Login", [this] { Login(); });
  // The link and switch forms' kind buttons: an Enabled object starts its sign-in.
  const bool switching = OwnName() == SwitchName;
  // The role is captured by value here, so a form keeps the link or switch role its object's name
  // gave it during Awake. The field pointers let one loop wire all the kinds.
  const std::pair<engine::Ref<engine::GameObject>*, std::function<void()>> kinds[] = {
      {&FaceBook_Enabled, [this, switching] { switching ? LoginFaceBook() : RegistFaceBook(); }},
      {&Google_Enabled, [this, switching] { switching ? LoginGoogle() : RegistGoogle(); }},
      {&Apple_Enabled, [this, switching] { switching ? LoginApple() : RegistApple(); }},
      {&GameCenter_Enabled, [this, switching] { switching ? LoginGameCenter() : RegistGameCenter(); }}};
  // A null Enabled object is passed over, so a form without these buttons can share this Awake.
  for (const auto& [object, action] : kinds) WireButton(object->Get(), "", action);
}

void UI_PopUp_GameOption_Login::SetView() {
  SessionManager* session = SessionManager::FromCore();
  // Without a session manager the empty set shows the offered kinds as not linked.
  SetView(session ? session->GetConnectedSocialID() : SessionManager::SocialIDs{});
}

void UI_PopUp_GameOption_Login::SetView(const SessionManager::SocialIDs& connectedSocialID) {
  // Only the presence of the key counts: a kind stored with an empty id still shows as linked.
  const auto linked = [&](const char* kind) { return connectedSocialID.contains(kind); };
  // Android leaves out Apple and Game Center, the iPhone leaves out Google, and Windows shows all
  // four. Any other platform keeps the objects as they are.
  switch (platform::DeviceInfo::Instance().Platform()) {
    case platform::RuntimePlatform::Android:
      ShowByState(FaceBook_Enabled, FaceBook_Disabled, linked("Facebook"));
      ShowByState(Google_Enabled, Google_Disabled, linked("Google"));
      HideBoth(Apple_Enabled, Apple_Disabled);
      HideBoth(GameCenter_Enabled, GameCenter_Disabled);
      break;
    case platform::RuntimePlatform::IPhonePlayer:
      ShowByState(FaceBook_Enabled, FaceBook_Disabled, linked("Facebook"));
      HideBoth(Google_Enabled, Google_Disabled);
      ShowByState(Apple_Enabled, Apple_Disabled, linked("Apple"));
      ShowByState(GameCenter_Enabled, GameCenter_Disabled, linked("GameCenter"));
      break;
    case platform::RuntimePlatform::WindowsPlayer:
      ShowByState(FaceBook_Enabled, FaceBook_Disabled, linked("Facebook"));
      ShowByState(Google_Enabled, Google_Disabled, linked("Google"));
      ShowByState(Apple_Enabled, Apple_Disabled, linked("Apple"));
      ShowByState(GameCenter_Enabled, GameCenter_Disabled, linked("GameCenter"));
      break;
    default:
      break;
  }
}

void UI_PopUp_GameOption_Login::UpdateView(const std::string& sessionType, const std::string& sessionID) {
  SessionManager* session = SessionManager::FromCore();
  if (!session) return;
  // Edits a copy and writes the whole map back, so the other linked kinds survive and an earlier
  // id of the same kind is replaced. The key has to be spelled as in SetView, such as "Facebook",
  // or the button will not change to linked.
  SessionManager::SocialIDs ids = session->GetConnectedSocialID();
  ids[sessionType] = sessionID;
  session->SetConnectedSocialID(std::optional<SessionManager::SocialIDs>(ids));
  SetView(ids);
}

void UI_PopUp_GameOption_Login::Regist() {
  UIPopUpManagerLink* popUps = PopUps();
  // Opens this same class from the link template. Awake only wires buttons, so SetView has to be
  // called here for the form to show which kinds are linked.
  if (auto* form = popUps ? popUps->ShowAndGet<UI_PopUp_GameOption_Login>(ConnectName, true) : nullptr)
    form->SetView();
}

void UI_PopUp_GameOption_Login::Login() {
  UIPopUpManagerLink* popUps = PopUps();
  // Differs from Regist only in the name, but the new form's Awake reads that name and wires its
  // buttons to the switch methods.
  if (auto* form = popUps ? popUps->ShowAndGet<UI_PopUp_GameOption_Login>(SwitchName, true) : nullptr)
    form->SetView();
}

namespace {
// The wrapper's completion with the proof of the sign-in it just made.
template <class Manager>
SignInAction WithProof(Manager* manager, engine::Ref<UI_PopUp_GameOption_Login> self, bool switching) {
  // The manager and the popup are both held through Ref and checked when the sign-in completes,
  // because either may be gone by then. Without the popup the result is dropped.
  engine::Ref<Manager> from(manager);
  return [from, self, switching](const std::string& type, const std::string& id) {
    UI_PopUp_GameOption_Login* popup = self.Get();
    if (!popup) return;
    // Read inside the callback, not when LogIn starts, because the token belongs to the sign-in
    // that has just finished. It is empty if the manager has gone.
    const std::string token = from ? from->AccessToken() : std::string();
    if (switching)
      popup->SwitchSocialLogin(type, id, token);
    else
      popup->RegistSocialLogin(type, id, token);
  };
}
// Apple and Game Center sign-ins carry no proof of ours: they never answer.
template <class Manager>
SignInAction WithoutProof(engine::Ref<UI_PopUp_GameOption_Login> self, bool switching) {
  // Manager appears in no argument, so callers must name it explicitly. The token is left to the
  // default of the called method.
  return [self, switching](const std::string& type, const std::string& id) {
    if (UI_PopUp_GameOption_Login* popup = self.Get())
      switching ? popup->SwitchSocialLogin(type, id) : popup->RegistSocialLogin(type, id);
  };
}
}  // namespace

// This and the next seven methods share one pattern: do nothing without the platform's manager,
// otherwise start its sign-in with a completion callback. The last argument, false in the Regist
// methods and true in the Login ones, decides whether that callback ends in RegistAsync or
// SwitchAsync.
void UI_PopUp_GameOption_Login::RegistFaceBook() {
  Core* core = Core::Instance();
  if (core && core->facebookManager)
    core->facebookManager->LogIn(WithProof(core->facebookManager.Get(), engine::Ref(this), false));
}
void UI_PopUp_GameOption_Login::RegistGoogle() {
  Core* core = Core::Instance();
  if (core && core->googlePlayManager)
    core->googlePlayManager->LogIn(WithProof(core->googlePlayManager.Get(), engine::Ref(this), false));
}
// Uses WithoutProof, so no access token is read from the manager, unlike for Facebook and Google.
void UI_PopUp_GameOption_Login::RegistApple() {
  Core* core = Core::Instance();
  if (core && core->appleLoginManager)
    core->appleLoginManager->LogIn(WithoutProof<AppleLoginManager>(engine::Ref(this), false));
}
void UI_PopUp_GameOption_Login::RegistGameCenter() {
  Core* core = Core::Instance();
  if (core && core->gameCenterManager)
    core->gameCenterManager->LogIn(WithoutProof<GameCenterManager>(engine::Ref(this), false));
}
void UI_PopUp_GameOption_Login::LoginFaceBook() {
  Core* core = Core::Instance();
  if (core && core->facebookManager)
    core->facebookManager->LogIn(WithProof(core->facebookManager.Get(), engine::Ref(this), true));
}
void UI_PopUp_GameOption_Login::LoginGoogle() {
  Core* core = Core::Instance();
  if (core && core->googlePlayManager)
    core->googlePlayManager->LogIn(WithProof(core->googlePlayManager.Get(), engine::Ref(this), true));
}
void UI_PopUp_GameOption_Login::LoginApple() {
  Core* core = Core::Instance();
  if (core && core->appleLoginManager)
    core->appleLoginManager->LogIn(WithoutProof<AppleLoginManager>(engine::Ref(this), true));
}
void UI_PopUp_GameOption_Login::LoginGameCenter() {
  Core* core = Core::Instance();
  if (core && core->gameCenterManager)
    core->gameCenterManager->LogIn(WithoutProof<GameCenterManager>(engine::Ref(this), true));
}

void UI_PopUp_GameOption_Login::RegistSocialLogin(const std::string& sessionType,
                                                  const std::string& sessionID,
                                                  const std::string& sessionToken) {
  // The task is kept in a member, so the request has an owner while it waits for its answer. The
  // braces fill the session in the order type, id, token.
  pending_ = RegistAsync({sessionType, sessionID, sessionToken});
}

void UI_PopUp_GameOption_Login::SwitchSocialLogin(const std::string& sessionType,
                                                  const std::string& sessionID,
                                                  const std::string& sessionToken) {
  pending_ = SwitchAsync({sessionType, sessionID, sessionToken});
}

void UI_PopUp_GameOption_Login::ShowResult(std::string_view title, std::string_view text) {
  ShowConfirmation(title, text);
}

// The request header is filled from the session file, so the new session is stored before the
// request; an answer that does not take it puts the earlier one back, or the next start would log
// in as an account that is not the player's.
engine::Task<void> UI_PopUp_GameOption_Login::RegistAsync(SessionManager::Session session) {
  // The popup can be closed and destroyed while the request is out, so after the co_await only the
  // Refs and the coroutine's own copies are used, never this or the raw manager pointer.
  engine::Ref<UI_PopUp_GameOption_Login> self(this);
  SessionManager* manager = SessionManager::FromCore();
  if (!manager) co_return;
  engine::Ref<SessionManager> sessions(manager);
  // Has to be read before SetSession replaces it; it is what a refused link goes back to.
  const SessionManager::Session before = manager->GetSession();
  manager->SetSession(session);
  auto sending = SendAccountRequest<REQ_Account_SocialRegist, RES_Account_SocialRegist>(session.token);
  const auto [code, body] = co_await std::move(sending);
  // None stands for a failed call as well as a missing body. It is not among the accepted results,
  // so both cases lead to the restore below.
  const SocialResult result =
      code == NetworkDefine::ResponseCode::Success && body ? body->result : SocialResult::None;
  if (result != SocialResult::Success && result != SocialResult::AlreadyAdded_SameID) {
    // A refused link (another account's id, or no answer) keeps the player where they were.
    if (SessionManager* restore = sessions.Get()) restore->SetSession(before);
  }
  // Comes after the restore on purpose: a failed call must still put the old session back, though
  // it shows no dialog.
  if (code != NetworkDefine::ResponseCode::Success || !body) co_return;
  UI_PopUp_GameOption_Login* popup = self.Get();
  switch (result) {
    case SocialResult::Success:
      // The form is updated only while it is still alive. The dialog is reached through Core, so
      // the player sees the outcome even after closing the form.
      if (popup) popup->UpdateView(session.type, session.id);
      ShowConfirmation("UI_Popup_GameOption_Login", "UI_Popup_GameOption_Login_Regist_Success");
      break;
    case SocialResult::AlreadyAdded_SameID:
      if (popup) popup->UpdateView(session.type, session.id);
      ShowConfirmation("UI_Popup_GameOption_Login", "UI_Popup_GameOption_Login_Regist_AlreadyRegistered");
      break;
    // The earlier session is already back at this point, so only the message is left to show.
    case SocialResult::AlreadyAdded_AnotherID:
      ShowConfirmation("UI_Popup_GameOption_Login", "UI_Popup_GameOption_Login_Regist_AlreadyLoggedIn");
      break;
    default:
      break;
  }
}

// Follows RegistAsync step by step, including the restore before the early return. The difference
// lies in AlreadyAdded_AnotherID: there it brings the old session back, here it keeps the new one
// and restarts the game.
engine::Task<void> UI_PopUp_GameOption_Login::SwitchAsync(SessionManager::Session session) {
  engine::Ref<UI_PopUp_GameOption_Login> self(this);
  SessionManager* manager = SessionManager::FromCore();
  if (!manager) co_return;
  engine::Ref<SessionManager> sessions(manager);
  const SessionManager::Session before = manager->GetSession();
  manager->SetSession(session);
  auto sending = SendAccountRequest<REQ_Account_SocialLogin, RES_Account_SocialLogin>(session.token);
  const auto [code, body] = co_await std::move(sending);
  const auto result = code == NetworkDefine::ResponseCode::Success && body
                          ? body->result
                          : RES_Account_SocialLogin::ResultType::None;
  using Result = RES_Account_SocialLogin::ResultType;
  // Another account's id is the switch itself (the restart logs into it); anything but the
  // three answers keeps the session the player had.
  if (result != Result::Success && result != Result::AlreadyAdded_SameID &&
      result != Result::AlreadyAdded_AnotherID) {
    // Goes through the Ref because the manager may have gone during the wait.
    if (SessionManager* restore = sessions.Get()) restore->SetSession(before);
  }
  if (code != NetworkDefine::ResponseCode::Success || !body) co_return;
  UI_PopUp_GameOption_Login* popup = self.Get();
  switch (result) {
    case Result::AlreadyAdded_AnotherID:
      // The new session is already stored, so loading the start scene is enough. The view and a
      // dialog would be lost with the scene, so neither is touched.
      Restart();
      break;
    case Result::AlreadyAdded_SameID:
      // No restart here: the kind is marked as linked and the player stays in the running game.
      if (popup) popup->UpdateView(session.type, session.id);
      ShowConfirmation("UI_Popup_GameOption_Swith",
                       "UI_Popup_GameOption_Login_AlreadyRegistered_WithOtherAccount");
      break;
    case Result::Success:
      // Treated like a completed link, with the same dialog as in RegistAsync and no restart.
      if (popup) popup->UpdateView(session.type, session.id);
      ShowConfirmation("UI_Popup_GameOption_Login", "UI_Popup_GameOption_Login_Regist_Success");
      break;
    default:
      break;
  }
}

// Closes by the object's own name, because a fixed one would close the wrong popup when the
// chooser, link and switch forms are open together.
void UI_PopUp_GameOption_Login::Hide() { HidePopUp(OwnName()); }

// ---- logout and disconnect ----
void UI_PopUp_GameOption_Logout::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_OK(); });
  WireButton(gameObject(), "Panel/Button_Cancel", [this] { Click_Cancel(); });
}

void UI_PopUp_GameOption_Logout::Click_Cancel() { HidePopUp(PopUpName()); }

void UI_PopUp_GameOption_Logout::Click_OK() {
  Core* core = Core::Instance();
  // Written before LogoutProcess, which ends by leaving the scene. Without the data manager the
  // mark is skipped and the logout still goes on.
  if (core && core->userSecureDataManager)
    core->userSecureDataManager->SetData("ServerData_IsLogOut", base::Text(std::string("true")));
  LogoutProcess();
}

// Takes the same way out as the logout popup but does not store its "ServerData_IsLogOut" mark.
void UI_PopUp_InfoDisconnectAccount::Click_OK() { LogoutProcess(); }

void UI_PopUp_GameOption_Logout::ResumeGame() {
  // The skill timer is resumed only when a stage with a player exists; the time scale below goes
  // back to 1 in either case. Otherwise a pause made for the options screen could carry over into
  // the restarted game.
  if (InGameLink* inGame = InGameLink::Instance(); inGame && inGame->HasPlayer())
    inGame->PauseSkillCoolTimer(false, false);
  if (Core* core = Core::Instance()) core->SetTimeScale(GameDefine::TimeScaleType::OutGame, 1.0f);
}

// Restart comes last because the steps before it prepare what the next start finds: the unique id
// is set to 0 and the login menu flag goes into the preferences, which outlive the scene. The
// popups are closed by name first, this one through PopUpName, so a derived popup closes itself.
void UI_PopUp_GameOption_Logout::LogoutProcess() {
  ResumeGame();
  if (InstantDeviceID* identity = InstantDeviceID::FromCore()) identity->SetUniqueID(0);
  platform::Preferences::Instance().SetInt("IsShowLoginMenu", 1);
  HidePopUp(PopUpName());
  HidePopUp("UI_GameOption");
  Restart();
}

// ---- the link reminder ----
void UI_PopUp_RequestConnectAccount::Awake() {
  UI_PopUp_Request::Awake();
  WireButton(gameObject(), "Panel/Button_OK", [this] { OnConfirmButtonClicked(); });
  WireButton(gameObject(), "Panel/Button_Close", [this] { OnCloseButtonClicked(); });
}

void UI_PopUp_RequestConnectAccount::OnConfirmButtonClicked() {
  // The reminder closes before the options open, so it does not stay on top of them.
  Hide();
  engine::GameObject* options = ShowPopup("UI_GameOption");
  engine::Transform* contents = options ? options->transform()->Find("Rect_Contents") : nullptr;
  // Keeps x and sets y to the negated lower offset, which lifts the contents: an offsetMin().y of
  // -600 gives a y of 600. If the popup, the node or its rect is missing, the options stay at
  // their usual position.
  if (auto* rect = contents ? contents->GetComponent<engine::RectTransform>() : nullptr)
    rect->SetAnchoredPosition({rect->anchoredPosition().x, -rect->offsetMin().y});
}

// ---- the forced-logout notice ----
void UI_PopUp_RequestLogOut::Awake() {
  WireButton(gameObject(), "Panel/Button_OK", [this] { Click_OK(); });
}

void UI_PopUp_RequestLogOut::SetComments(const std::string& userID, const std::string& userNickName) {
  if (!textInfo) return;
  // The label's current text is the pattern, and the result overwrites it. A second call therefore
  // works on the filled-in text and not on the template's wording.
  textInfo->SetText(UI_PopUp_Notice::SetText_Replace(textInfo->text(), userID, userNickName));
}

// Ends the application; Awake wires no other button for this popup.
void UI_PopUp_RequestLogOut::Click_OK() { platform::DeviceInfo::Instance().Quit(); }

// ---- the badge ----
void Button_AccountChange::SetType() {
  // All icons go off first, so calling this again after a change of account cannot leave two of
  // them showing.
  for (engine::GameObject* icon :
       {iconFacebook.Get(), iconGoogle.Get(), iconGameCenter.Get(), iconGuest.Get()})
    if (icon) icon->SetActive(false);
  SessionManager* session = SessionManager::FromCore();
  const std::string type = session ? session->GetSessionType() : std::string(SessionManager::GuestType);
  // Without a session manager the guest type is used. A type with no icon in this list leaves them
  // all hidden.
  engine::GameObject* shown = type == "Guest"        ? iconGuest.Get()
                              : type == "Facebook"   ? iconFacebook.Get()
                              : type == "Google"     ? iconGoogle.Get()
                              : type == "GameCenter" ? iconGameCenter.Get()
                                                     : nullptr;
  if (shown) shown->SetActive(true);
}

// Ties the type and field names used in the templates to these classes and members. The strings
// must match the templates exactly, so renaming a member does not call for a new string, but
// changing a string means changing the templates. Game objects are linked with Reference,
// components with ComponentRef.
void RegisterAccountPopupTypes() {
  engine::ComponentTypes& types = engine::ComponentTypes::Global();
  types.Register<UI_SocialLogin>("UI_SocialLogin")
      .Reference("Button_Google", &UI_SocialLogin::Button_Google)
      .Reference("Button_GameCenter", &UI_SocialLogin::Button_GameCenter)
      .Reference("Button_Facebook", &UI_SocialLogin::Button_Facebook)
      .Reference("Button_Guest", &UI_SocialLogin::Button_Guest)
      .Reference("Button_Apple", &UI_SocialLogin::Button_Apple)
      .Reference("Button_Back", &UI_SocialLogin::Button_Back);
  // Has no fields to link, because its Awake finds the buttons by path.
  types.Register<UI_PopUp_GuestLogin>("UI_PopUp_GuestLogin");
  types.Register<UI_PopUp_GameOption_Login>("UI_PopUp_GameOption_Login")
      .Reference("FaceBook_Enabled", &UI_PopUp_GameOption_Login::FaceBook_Enabled)
      .Reference("FaceBook_Disabled", &UI_PopUp_GameOption_Login::FaceBook_Disabled)
      .Reference("Google_Enabled", &UI_PopUp_GameOption_Login::Google_Enabled)
      .Reference("Google_Disabled", &UI_PopUp_GameOption_Login::Google_Disabled)
      .Reference("Apple_Enabled", &UI_PopUp_GameOption_Login::Apple_Enabled)
      .Reference("Apple_Disabled", &UI_PopUp_GameOption_Login::Apple_Disabled)
      .Reference("GameCenter_Enabled", &UI_PopUp_GameOption_Login::GameCenter_Enabled)
      .Reference("GameCenter_Disabled", &UI_PopUp_GameOption_Login::GameCenter_Disabled);
  types.Register<UI_PopUp_GameOption_Logout>("UI_PopUp_GameOption_Logout");
  types.Register<UI_PopUp_InfoDisconnectAccount>("UI_PopUp_InfoDisconnectAccount");
  types.Register<UI_PopUp_RequestConnectAccount>("UI_PopUp_RequestConnectAccount");
  types.Register<UI_PopUp_RequestLogOut>("UI_PopUp_RequestLogOut")
      .ComponentRef("textComments", &UI_PopUp_RequestLogOut::textComments)
      .ComponentRef("textInfo", &UI_PopUp_RequestLogOut::textInfo);
  types.Register<Button_AccountChange>("Button_AccountChange")
      .Reference("iconFacebook", &Button_AccountChange::iconFacebook)
      .Reference("iconGoogle", &Button_AccountChange::iconGoogle)
      .Reference("iconGameCenter", &Button_AccountChange::iconGameCenter)
      .Reference("iconGuest", &Button_AccountChange::iconGuest);
}

}  // namespace halvane
