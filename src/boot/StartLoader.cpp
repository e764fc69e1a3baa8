/*
 * Boots the app as one coroutine: Start launches Run, which awaits its steps in order and stops at
 * the first one that throws, asks for a restart or loses its loader. Server answers and popup
 * buttons arrive as ordinary calls and meet the coroutine through shared flags: waitAsyncTask,
 * which WaitForRelease polls once a frame, and answered_ and retryCheck_, which CheckAllInOneAsync
 * reads. A scene reload can destroy the loader while a step is still waiting, so coroutines that
 * use members after a wait hold their own share of alive_ and test it first. The order of the
 * steps matters: the hub is loaded and initialised before the steps that look it up through
 * Core::Instance, and those skip their work when it is missing.
 */
#include "boot/StartLoader.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <utility>

#include "boot/AddressableAssetManager.h"
#include "boot/BootServices.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "hub/Core.h"
#include "hub/GameSceneManager.h"
#include "net/InstantDeviceID.h"
#include "net/RequestBase.h"
#include "net/RequestRoot.h"
#include "net/SessionLink.h"
#include "net/SignalRManager.h"
#include "platform/CrashReporter.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

namespace {

using Flow = AppEventLink::UserFlowBeginningType;

// One slot shared by Instance, ClearInstanceCache and OnDestroy. It is returned by reference so
// that they can overwrite it.
StartLoader*& Cached() {
  static StartLoader* loader = nullptr;
  return loader;
}

// Gives null both when there is no hub and when the hub's client is of another type. A non-null
// result therefore also proves that core was not null.
SignalRManager* Client(Core* core) {
  return core ? dynamic_cast<SignalRManager*>(core->signalRManager.Get()) : nullptr;
}

}  // namespace

// Looks at root objects only and compares the name exactly. Objects already being destroyed are
// skipped, otherwise the clean-up loop in LoadResourceAsync could keep finding the one it has just
// destroyed.
engine::GameObject* StartLoader::FindServiceObject(std::string_view name) {
  for (engine::GameObject* root : engine::GameObject::AllRoots())
    if (root && !root->IsDestroying() && root->name() == name) return root;
  return nullptr;
}

// ---- the loader ----
const std::vector<std::string_view>& StartLoader::ConsentRegions() {
  // South Korea and the 27 EU member states, as upper-case two-letter codes. "kr" would not match.
  static const std::vector<std::string_view> regions = {
      "KR", "DE", "FR", "IT", "ES", "PL", "RO", "NL", "BE", "GR", "PT", "CZ", "HU", "SE",
      "AT", "BG", "DK", "FI", "SK", "IE", "LT", "HR", "LV", "SI", "LU", "EE", "CY", "MT"};
  return regions;
}

// Only a successful lookup is cached. After a null result the next call searches again, so calling
// this before the object exists does no lasting harm.
StartLoader* StartLoader::Instance() {
  if (StartLoader* loader = Cached()) return loader;
  engine::GameObject* object = engine::GameObject::Find(ObjectName);
  if (!object) return nullptr;
  StartLoader* loader = object->GetComponent<StartLoader>();
  if (!loader) {
    GameUtils::Log("StartLoader Instance Null");
    return nullptr;
  }
  Cached() = loader;
  return loader;
}

void StartLoader::ClearInstanceCache() { Cached() = nullptr; }

// The step timer starts with the loader, so "Total" counts from here.
std::function<void()>& StartLoader::DebugOptionsStartup() {
  static std::function<void()> startup;
  return startup;
}

StartLoader::StartLoader() : logger(std::string("StartLoader"), true, true) {
  // The default services look the hub up when they are called, not here: the loader is constructed
  // before its own "Core / Load" step has made the hub.
  services.connect = []() -> engine::Task<void> {
    if (SignalRManager* client = Client(Core::Instance())) {
      auto connecting = client->ConnectAsync();
      co_await std::move(connecting);
    }
  };
  services.sendAllInOne =
      [](std::function<void(ResponseCode, std::optional<RES_StartLoader_AllInOne>)> handler)
      -> engine::Task<void> {
    SignalRManager* client = Client(Core::Instance());
    // Ending without calling the handler leaves answered_ false, so CheckAllInOneAsync counts this
    // as a failed try. The same goes for a root that could not be made below.
    if (!client) co_return;
    auto request = RequestBase::GetRequest<REQ_StartLoader_AllInOne>();
    request.socialToken = SessionLink::Instance().GetSessionToken();
    const std::optional<RequestRoot> root = RequestRoot::GetRequestRoot(request);
    if (!root) co_return;
    auto sending = client->CallProtocolAsync<RES_StartLoader_AllInOne>(*root, std::move(handler),
                                                                       NetworkDefine::LoadingType::Semi);
    co_await std::move(sending);
  };
  services.getVCBalanceData = [](std::vector<std::string> names) -> engine::Task<bool> {
    SignalRManager* client = Client(Core::Instance());
    // A missing client reads as a failed download, which GetVCBalanceDataAsync repeats and finally
    // answers with a restart.
    if (!client) co_return false;
    auto fetching = client->GetVCBalanceDataAsync(std::move(names));
    const bool ok = co_await std::move(fetching);
    co_return ok;
  };
  services.reloadStartScene = [] {
    Core* core = Core::Instance();
    // A restart may be asked for when the hub or its scene manager is missing. The engine then
    // loads the same scene directly.
    if (core && core->gameSceneManager) {
      core->gameSceneManager->LoadScene(GameSceneManager::StartLoaderScene);
    } else if (engine::Engine* running = engine::Engine::Current()) {
      running->LoadScene(GameSceneManager::StartLoaderScene);
    }
  };
}

void StartLoader::Awake() {
  if (engine::Engine* running = engine::Engine::Current()) running->SetTimeScale(1);
  StartLoaderLink::SetInstance(this);
}

void StartLoader::Start() {
  runState_ = RunState::Running;
  // The flag is passed by value, so the coroutine shares ownership of it and can still read it
  // after the loader is gone.
  run_ = Run(alive_);
}

void StartLoader::OnDestroy() {
  *alive_ = false;
  // Both registrations are cleared only if they still point here. After a scene reload a newer
  // loader may already have registered itself, and an unconditional reset would wipe out its
  // entry.
  if (Cached() == this) Cached() = nullptr;
  if (StartLoaderLink::Instance() == this) StartLoaderLink::SetInstance(nullptr);
}

// Only changes state: the coroutine goes on when WaitForRelease next polls the flag, not inside
// this call. The popup itself is not hidden here, so the button handlers call HidePopup
// themselves.
void StartLoader::RunFirstSequence() {
  waitAsyncTask = false;
  shownPopup_.clear();
  problem_.clear();
}

bool StartLoader::IsObjectActive() const { return gameObject() && gameObject()->activeSelf(); }

Core* StartLoader::HubCore() const { return Core::Instance(); }

void StartLoader::StepProgressLog(std::string_view label) {
  // Counted before it is shown, so the first step appears as 1. The label is kept because Hold,
  // RequestRestart and the catch in Run put it in front of their reasons.
  ++currentStep;
  currentLabel_ = std::string(label);
  if (sequentialProgressBar) sequentialProgressBar->SetProgressText(currentStep, currentLabel_);
  if (onStep) onStep(currentStep, label);
}

// A step may outlive its loader (a reload of the scene during it): after each wait the loader is
// touched only when it is still there.
engine::Task<void> StartLoader::Step(std::string label, engine::Task<void> operation) {
  const std::shared_ptr<bool> alive = alive_;
  StepProgressLog(label);
  co_await std::move(operation);
  if (*alive) logger.Check(label);
}

// The label is set before the action runs, so an exception from the action is reported under this
// step's name. The frame waited afterwards lets the engine go on between two synchronous steps.
engine::Task<void> StartLoader::SyncStep(std::string label, std::function<void()> action) {
  const std::shared_ptr<bool> alive = alive_;
  StepProgressLog(label);
  if (action) action();
  co_await engine::NextFrame();
  if (*alive) logger.Check(label);
}

engine::Task<engine::GameObject*> StartLoader::LoadResourceAsync(std::string name) {
  // A fresh object every run: one left from an earlier run goes at once.
  while (engine::GameObject* old = FindServiceObject(name)) {
    old->SetActive(false);
    // The loop ends because FindServiceObject passes over objects that are being destroyed. It
    // also removes duplicates, should several roots carry this name.
    engine::Destroy(old);
  }
  co_await engine::NextFrame();
  engine::InstantiateOptions options;
  options.name = name;
  // The template path is the folder plus the name, so "EventSystem" is loaded from
  // "StartLoader/EventSystem". From the frame wait on, only the local name and static members are
  // used, which is why no alive test is needed here.
  engine::GameObject* object = engine::Instantiate(std::string(ResourceFolder) + name, options);
  if (!object) {
    const std::string path = std::string(ResourceFolder) + name;
    // A template that is there and does not build said why on the log as it failed.
    throw std::runtime_error(engine::TemplateRegistry::Global().Contains(path)
                                 ? "the template " + path + " does not build"
                                 : "no template " + path);
  }
  // Keeps the object across scene loads. That is also why a restarted run can meet objects of an
  // earlier one, to be replaced here or kept by LoadResourceReusableAsync.
  engine::DontDestroyOnLoad(object);
  co_return object;
}

engine::Task<engine::GameObject*> StartLoader::LoadResourceReusableAsync(std::string name) {
  // An object kept from an earlier run is returned as it is, even if inactive, and is not set up
  // again.
  if (engine::GameObject* kept = FindServiceObject(name)) co_return kept;
  auto loading = LoadResourceAsync(std::move(name));
  engine::GameObject* object = co_await std::move(loading);
  co_return object;
}

void StartLoader::Funnel(Flow type) {
  // Without an event link the funnel event is dropped and the boot goes on.
  if (AppEventLink* events = AppEventLink::Instance()) events->LogEvent_UserFlow_Beginning(type);
}

void StartLoader::ShowPopup(std::string name) {
  // The name is recorded even when there is no popup manager, so a headless driver can still read
  // from shownPopup() what the boot is waiting for.
  shownPopup_ = name;
  Core* core = HubCore();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Show(name);
}

void StartLoader::HidePopup(std::string_view name) {
  // Hiding some other popup must not clear the record of the one being waited on, hence the
  // comparison. The manager is asked to hide the name in either case.
  if (shownPopup_ == name) shownPopup_.clear();
  Core* core = HubCore();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Hide(name);
}

void StartLoader::RequestRestart(std::string reason) {
  // Makes ended() true in Run, so the current step becomes the last one even if the reload leaves
  // this loader alive. The flag is not reset, so a new run needs a new loader.
  restartRequested_ = true;
  runState_ = RunState::Restarted;
  problem_ = currentLabel_ + ": " + reason;
  GameUtils::Log("StartLoader / restart: " + problem_);
  // The reload may take this loader with it: nothing of it is touched afterwards.
  if (services.reloadStartScene) services.reloadStartScene();
}

// Only records the reason. What actually holds the boot is waitAsyncTask staying true.
void StartLoader::Hold(std::string reason) { problem_ = currentLabel_ + ": " + reason; }

// Also returns when the loader has been destroyed, so a caller that goes on to use members must
// test its alive flag first.
engine::Task<void> StartLoader::WaitForRelease() {
  const std::shared_ptr<bool> alive = alive_;
  while (*alive && waitAsyncTask) co_await engine::NextFrame();
}

// ---- the run ----
engine::Task<void> StartLoader::Run(std::shared_ptr<bool> alive) {
  const bool log = AppSwitch::IsLog();
  totalSteps = log ? 22 : 20;
  currentStep = 0;
  if (sequentialProgressBar) sequentialProgressBar->SetTotalCount(totalSteps);

  // Each step is awaited before the next is prepared; a step that restarts or a reload of the
  // scene during it (the loader is gone then) ends the run.
  const auto ended = [&] { return !*alive || restartRequested_; };
  // An exception from any step passes through its await and lands in the catch below, which ends
  // the run as Failed.
  try {
// The co_return has to leave Run itself, which a helper function could not do on its behalf.
// ended() tests alive before restartRequested_, because that member must not be read once the
// loader is gone.
#define HALVANE_BOOT_STEP_(label, operation) \
  {                                          \
    auto step_ = Step(label, operation);     \
    co_await std::move(step_);               \
    if (ended()) co_return;                  \
  }
#define HALVANE_BOOT_SYNC_STEP_(label, action) \
  {                                            \
    auto step_ = SyncStep(label, action);      \
    co_await std::move(step_);                 \
    if (ended()) co_return;                    \
  }
    HALVANE_BOOT_STEP_("StartLoader / Wait one frame",
                       []() -> engine::Task<void> { co_await engine::NextFrame(); }());
    // The loader is passed as a parameter instead of being captured. Parameters are copied into
    // the coroutine frame, while captures stay in the lambda object, a temporary that would be
    // gone before the coroutine resumes.
    HALVANE_BOOT_STEP_("EventSystem / Load", [](StartLoader* self) -> engine::Task<void> {
      auto loading = self->LoadResourceAsync("EventSystem");
      co_await std::move(loading);
    }(this));
    if (log) {
      HALVANE_BOOT_SYNC_STEP_("DebugOptions / Start", [] {
        GameUtils::Log("StartLoader / debug options on");
        if (const std::function<void()>& startup = DebugOptionsStartup()) startup();
      });
      // Reusable, so a counter left from an earlier run stays. The event system and the hub are
      // made anew each run.
      HALVANE_BOOT_STEP_("FPSCounter / Load", [](StartLoader* self) -> engine::Task<void> {
        auto loading = self->LoadResourceReusableAsync(std::string(FrameRateCounterName));
        co_await std::move(loading);
      }(this));
    }
    HALVANE_BOOT_STEP_("Core / Load", [](StartLoader* self) -> engine::Task<void> {
      auto loading = self->LoadResourceAsync(Core::ObjectName);
      co_await std::move(loading);
    }(this));
    HALVANE_BOOT_SYNC_STEP_("Core / Init", [] {
      engine::GameObject* object = FindServiceObject(Core::ObjectName);
      Core* core = object ? object->GetComponent<Core>() : nullptr;
      // A missing hub ends the boot here. Without this throw, later steps would find
      // Core::Instance() null and quietly skip their work.
      if (!core) throw std::runtime_error("the object \"Core\" has no hub");
      core->Init();
    });
    HALVANE_BOOT_SYNC_STEP_("Core / ManagedStart_0", [] {
      if (Core* core = Core::Instance()) core->ManagedStart_0();
    });
    // Has to come before the three start steps below, which do nothing when
    // BootAnalyticsLink::Instance() is null.
    HALVANE_BOOT_STEP_("AppEventManager / Load", [](StartLoader* self) -> engine::Task<void> {
      auto loading = self->LoadResourceReusableAsync(BootAnalyticsLink::ObjectName);
      co_await std::move(loading);
    }(this));
    HALVANE_BOOT_SYNC_STEP_("AppEventManager / Attribution.Init", [] {
      if (BootAnalyticsLink* events = BootAnalyticsLink::Instance()) events->StartAttribution();
    });
    HALVANE_BOOT_SYNC_STEP_("AppEventManager / appEventManager_Korva.Init", [] {
      if (BootAnalyticsLink* events = BootAnalyticsLink::Instance()) events->StartKorva();
    });
    HALVANE_BOOT_SYNC_STEP_("AppEventManager / Analytics.Init", [] {
      if (BootAnalyticsLink* events = BootAnalyticsLink::Instance()) events->StartAnalyticsService();
    });
    // The Complete events that follow are each sent after their step's macro, so a step that
    // throws, restarts or loses its loader sends none. The last two are sent from inside their own
    // steps.
    Funnel(Flow::StartLoader_Start);
    HALVANE_BOOT_STEP_("SignalRManager.StartConnect",
                       services.connect ? services.connect() : engine::Task<void>());
    Funnel(Flow::StartLoader_Complete_SignalR_Connect);
    HALVANE_BOOT_STEP_("StartLoader / ShowGameTermsAndConditions", ShowGameTermsAndConditions());
    Funnel(Flow::StartLoader_Complete_ShowGameTermsAndConditions);
    HALVANE_BOOT_STEP_(" StartLoader / CheckAllInOneAsync", CheckAllInOneAsync());
    Funnel(Flow::StartLoader_Complete_CheckAllInOneAsync);
    HALVANE_BOOT_STEP_("Core / AddressableAssetManager.InitializeAsync", []() -> engine::Task<void> {
      Core* core = Core::Instance();
      if (core && core->addressableAssetManager) {
        auto init = core->addressableAssetManager->InitializeAsync();
        co_await std::move(init);
      }
    }());
    Funnel(Flow::StartLoader_Complete_Addressable);
    HALVANE_BOOT_STEP_(" StartLoader / GetVCBalanceDataAsync", GetVCBalanceDataAsync());
    Funnel(Flow::StartLoader_Complete_GetVCBalanceData);
    HALVANE_BOOT_STEP_(" StartLoader / GetUserBalanceDataAsync", GetUserBalanceDataAsync());
    Funnel(Flow::StartLoader_Complete_GetUserBalanceData);
    HALVANE_BOOT_STEP_(" StartLoader / GetShopItemCountData", []() -> engine::Task<void> {
      Core* core = Core::Instance();
      SignalRManager* client = Client(core);
      // A non-null client implies a non-null core, so core needs no test of its own before its
      // member is read.
      if (!client || !core->mspManager) co_return;
      std::vector<std::string> keys;
      for (const auto& row : core->mspManager->Shop()) keys.push_back(row.first);
      auto counting = client->GetShopItemCountData(std::move(keys));
      co_await std::move(counting);
    }());
    Funnel(Flow::StartLoader_Complete_GetShopItemCountData);
    HALVANE_BOOT_STEP_("MainMenu / Load", [](StartLoader* self) -> engine::Task<void> {
      auto loading = self->LoadResourceReusableAsync(EmptyMainMenu::ObjectName);
      co_await std::move(loading);
    }(this));
    Funnel(Flow::StartLoader_Complete_MainMenuLoad);
    HALVANE_BOOT_STEP_("StartLoader / InitializeAsync_0", StartLoadingAsync_0());
    Funnel(Flow::StartLoader_Complete_StartLoading_0);
    // Runs while the loader's object is still active. The next step deactivates it and shows the
    // lobby.
    HALVANE_BOOT_SYNC_STEP_("Core / CheckContinuePlaying", [this] { CheckContinuePlaying(); });
    HALVANE_BOOT_STEP_("MainMenu / InitializeAsync 0", InitializeAsync_Chapter());
    HALVANE_BOOT_STEP_("MainMenu / InitializeAsync 1", InitializeAsync_AutoPlayTutorial());
#undef HALVANE_BOOT_STEP_
#undef HALVANE_BOOT_SYNC_STEP_
    runState_ = RunState::Completed;
  } catch (const std::exception& e) {
    // Without its loader the error has nowhere to be recorded: runState_, problem_ and
    // currentLabel_ went with it.
    if (!*alive) co_return;
    runState_ = RunState::Failed;
    // A missing hub, for example, gives: Core / Init: the object "Core" has no hub. Unlike
    // RequestRestart, a failure does not reload the scene.
    problem_ = currentLabel_ + ": " + e.what();
    GameUtils::Error("StartLoader / the boot ended at \"" + currentLabel_ + "\": " + e.what());
  }
}

// ---- terms ----
bool StartLoader::IsShowGameTermsAndConditions(std::string_view region) {
  const auto& regions = ConsentRegions();
  if (std::find(regions.begin(), regions.end(), region) == regions.end()) return false;
  // A preference never written counts as 0, not yet agreed. With nothing stored, "KR" gives true
  // and "US" gives false. Once OnAgreementStart has written 1, "KR" gives false too.
  return platform::Preferences::Instance().GetInt("IsAgreement", 0) == 0;
}

bool StartLoader::IsShowGameTermsAndConditions() const {
  return IsShowGameTermsAndConditions(platform::DeviceInfo::Instance().Region());
}

engine::Task<void> StartLoader::ShowGameTermsAndConditions() {
  // Raised before the popup is shown, so that an answer arriving at once is not overwritten. When
  // no terms are needed the flag stays true, but this method then returns without waiting.
  waitAsyncTask = true;
  if (!IsShowGameTermsAndConditions()) co_return;
  GameUtils::Log("게임이용약관 팝업출력");
  ShowPopup("UI_Agreement");
  auto waiting = WaitForRelease();
  co_await std::move(waiting);
}

void StartLoader::OnAgreementStart() {
  // Stored before the wait is released, so the next start already finds the agreement and does not
  // ask again.
  platform::Preferences::Instance().SetInt("IsAgreement", 1);
  RunFirstSequence();
  HidePopup("UI_Agreement");
}

// ---- the all-in-one check ----
engine::Task<void> StartLoader::CheckAllInOneAsync() {
  const std::shared_ptr<bool> alive = alive_;
  // The check logs in, and a login makes an account for an install id the server does not know:
  // without the identity kept on the disk the player would get an account no later start finds.
  if (Core* core = HubCore(); core && core->instantDeviceID) {
    // Thrown before anything is sent, so the run ends as Failed and no login takes place.
    if (std::string problem = core->instantDeviceID->FileProblem(); !problem.empty())
      throw std::runtime_error(problem);
  }
  // One pass is one complete check. A further pass happens only when the player pressed retry on
  // the error popup, and it starts again with all its tries.
  for (;;) {
    // All three flags are reset before sending, because the handler may set answered_ and release
    // the wait while the send is still being awaited. Resetting them later would lose that answer.
    waitAsyncTask = true;
    answered_ = false;
    retryCheck_ = false;
    int32_t tries = 0;
    while (tries < MaxAllInOneTries && !answered_) {
      if (!services.sendAllInOne) break;
      auto sending = services.sendAllInOne(
          [this, alive](ResponseCode code, std::optional<RES_StartLoader_AllInOne> body) {
            // The answer may come after the loader is gone, so the handler carries its own share
            // of the flag.
            if (*alive) OnAllInOneAnswer(code, body);
          });
      co_await std::move(sending);
      if (!*alive) co_return;
      // Only sends without a usable answer count. Five of them in a row lead to the restart below,
      // whereas an answer with bad news ends the loop at once.
      if (!answered_) ++tries;
    }
    if (!answered_) {
      RequestRestart("no answer to " + std::to_string(MaxAllInOneTries) + " checks");
      co_return;
    }
    // After a good answer the handler has already released the flag and this returns at once.
    // Otherwise it waits for a popup button.
    auto waiting = WaitForRelease();
    co_await std::move(waiting);
    if (!*alive || !retryCheck_) co_return;
  }
}

void StartLoader::OnAllInOneAnswer(ResponseCode code, const std::optional<RES_StartLoader_AllInOne>& body) {
  // A failed code or an empty body leaves answered_ false, so the loop in CheckAllInOneAsync sends
  // again.
  if (code != ResponseCode::Success || !body) return;
  const bool serverOk = ServerCheck(body->serverCheck);
  // The version is not looked at when the server check failed, so a second popup cannot replace
  // the one ServerCheck has just shown.
  const bool versionOk = serverOk && GameVersionCheck(body->gameVersionCheck);
  // The identity is stored also when the server is down for maintenance.
  const bool loginOk = body->login ? LoginOrCreateAccountCheck(*body->login) : true;
  // Set even when a check failed: the server did answer, so sending again would not help. The wait
  // flag then keeps the boot held.
  answered_ = true;
  if (serverOk && versionOk && loginOk) {
    problem_.clear();
    RunFirstSequence();
    return;
  }
  // The login error gives way to a popup already shown. If the server is under maintenance and the
  // login was refused as well, the maintenance notice stays.
  if (!loginOk && shownPopup_.empty()) {
    Hold("the login was refused");
    ShowPopup("UI_PopUp_Common_YesNo");
    Core* core = HubCore();
    if (core && core->uiPopUpManager) {
      if (CommonYesNoDialogLink* dialog = core->uiPopUpManager->ShowAndGetCommonYesNo()) {
        dialog->SetButtonMode(0)
            .SetData("UI_PopUp_Error_Title", "UI_PopUp_Login_Failed", false)
            .SetYesCallBack([this] { OnCheckErrorRetry(); });
      }
    }
  }
}

bool StartLoader::ServerCheck(const std::optional<RES_StartLoader_ServerCheck>& serverCheck) {
  // A missing section counts as state 0, which falls through to the unknown case. State 2 can
  // therefore only come from a section that is present, so its comments may be read.
  const int32_t state = serverCheck ? serverCheck->state : 0;
  if (state == 2) {
    GameUtils::Log("서버점검 : " + serverCheck->comments.str());
    Hold("the server is under maintenance: " + serverCheck->comments.str());
    ShowPopup("UI_PopUp_ServerState");
    Core* core = HubCore();
    if (auto* notice = core && core->uiPopUpManager
                           ? core->uiPopUpManager->Get<ServerStateNoticeLink>("UI_PopUp_ServerState")
                           : nullptr)
      notice->SetComments(serverCheck->comments.str());
    return false;
  }
  if (state == 1) {
    GameUtils::Log("서버정상");
    return true;
  }
  // A state this version does not know: tell the player and let them ask again.
  Hold("unknown server state " + std::to_string(state));
  ShowPopup("UI_PopUp_Common_YesNo");
  Core* core = HubCore();
  if (core && core->uiPopUpManager) {
    if (CommonYesNoDialogLink* dialog = core->uiPopUpManager->ShowAndGetCommonYesNo()) {
      dialog->SetButtonMode(0)
          .SetData("UI_PopUp_Error_Title", "UI_PopUp_ServerState_Unknown", false)
          .SetYesCallBack([this] { OnCheckErrorRetry(); });
    }
  }
  return false;
}

bool StartLoader::GameVersionCheck(const std::optional<RES_StartLoader_GameVersionCheck>& check) {
  // A missing section gives -1 and ends in the unknown case. updateType counts only when isUpdate
  // is set: false with type 2 gives 0 and passes, true with type 2 forces the update, and true
  // with type 3 is unknown.
  const int32_t type = !check ? -1 : check->isUpdate ? check->updateType : 0;
  switch (type) {
    case 0:
      GameUtils::Log("업데이트 없음");
      return true;
    // Unlike the recommended update, this popup has no closing handler in the loader, so the wait
    // is not released from here.
    case 2:
      GameUtils::Log("강제 업데이트");
      Hold("this version must be updated");
      ShowPopup("UI_VersionCheck_Force");
      return false;
    case 1:
      GameUtils::Log("권장 업데이트");
      Hold("an update is recommended");
      ShowPopup("UI_VersionCheck_Recommend");
      // A recommended update also counts as not passed. The boot is held until
      // OnRecommendedUpdateClose releases it.
      return false;
    default:
      break;
  }
  Hold("unknown update type " + std::to_string(type));
  ShowPopup("UI_PopUp_Common_YesNo");
  Core* core = HubCore();
  if (core && core->uiPopUpManager) {
    if (CommonYesNoDialogLink* dialog = core->uiPopUpManager->ShowAndGetCommonYesNo()) {
      dialog->SetButtonMode(0)
          .SetData("UI_PopUp_Error_Title", "UI_PopUp_VersionCheck_Unknown", false)
          .SetYesCallBack([this] { OnCheckErrorRetry(); });
    }
  }
  return false;
}

// A refused login returns before anything is stored. After a successful one, each receiver that is
// missing is skipped and the result is still true. An absent SocialID is passed on as an empty
// map.
bool StartLoader::LoginOrCreateAccountCheck(const RES_StartLoader_Login& login) {
  if (!login.isSuccess) return false;
  Core* core = HubCore();
  if (core && core->userSecureDataManager) core->userSecureDataManager->SetGameServer(login.ServerID);
  if (InstantDeviceID* identity = InstantDeviceID::FromCore()) identity->SetUniqueID(login.UniqueID);
  if (BootSessionLink* session = BootSessionLink::Instance())
    session->SetConnectedSocialID(login.SocialID.value_or(std::map<std::string, std::string>{}));
  if (core && core->userSecureDataManager) core->userSecureDataManager->SetCreateDate(login.CreateDateTime);
  if (BootAnalyticsLink* events = BootAnalyticsLink::Instance()) events->LogEvent_SessionStart();
  platform::CrashReporter::Instance().SetUserId(std::to_string(login.UniqueID));
  return true;
}

void StartLoader::OnRecommendedUpdateClose() {
  HidePopup("UI_VersionCheck_Recommend");
  problem_.clear();
  RunFirstSequence();
}

void StartLoader::OnCheckErrorRetry() {
  HidePopup("UI_PopUp_Common_YesNo");
  problem_.clear();
  // CheckAllInOneAsync reads this once its wait has ended. Set, it makes the loop ask the server
  // again; unset, the release would count as the end of the check.
  retryCheck_ = true;
  RunFirstSequence();
}

std::string StartLoader::GetRealDeviceID() {
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  return identity ? identity->GetRealDeviceID() : std::string();
}

// ---- downloads ----
engine::Task<void> StartLoader::GetVCBalanceDataAsync() {
  const std::shared_ptr<bool> alive = alive_;
  const std::vector<std::string> names(MSPManager::BootSchemaNames.begin(),
                                       MSPManager::BootSchemaNames.end());
  // Calls are counted from 1, so failures 1 to 4 fetch again and the fifth asks for the restart.
  // The alive test comes before the result is used, because RequestRestart writes to members.
  for (int32_t calls = 1;; ++calls) {
    if (!services.getVCBalanceData) co_return;
    auto fetching = services.getVCBalanceData(names);
    const bool ok = co_await std::move(fetching);
    if (!*alive) co_return;
    if (ok) co_return;
    if (calls >= MaxBalanceCalls) {
      RequestRestart("the balance data did not download in " + std::to_string(MaxBalanceCalls) + " calls");
      co_return;
    }
  }
}

// Takes the shop names from the Var_3 list of one balance row. A missing table, row or list gives
// an empty result, not an error.
std::vector<std::string> StartLoader::BootShopList(Core& core) {
  std::vector<std::string> list;
  if (!core.mspManager) return list;
  auto& rows = core.mspManager->Game_Base();
  const auto found = rows.find("Game_Base_Shop_CheckOpenDuration");
  if (found == rows.end() || !found->second || !found->second->Var_3) return list;
  for (const base::Text& key : *found->second->Var_3) list.push_back(key.str());
  return list;
}

// Builds the keys from the balance tables plus a fixed list: a costume row "A" gives
// "HeroAcquisitionCount_A" and a shop "B" gives "ShopItemBuyInfo_B". Nothing is filtered, so a
// shop list that names Shop_Starter_Package would repeat that key.
std::vector<std::string> StartLoader::BootUserDataKeys(Core& core) {
  std::vector<std::string> keys;
  if (core.mspManager)
    for (const auto& row : core.mspManager->Costume()) keys.push_back("HeroAcquisitionCount_" + row.first);
  keys.emplace_back("ShopItemBuyInfo_Shop_Starter_Package");
  for (const std::string& shop : BootShopList(core)) keys.push_back("ShopItemBuyInfo_" + shop);
  for (const char* key :
       {"AutoRewardChapter", "MaxClearedStage", "MaxClearedChapter", "SelectedHeroTeam", "CurrentHeroTeam_0",
        "UserLevel", "Item_ETC_Gold", "Item_ETC_Diamond", "Nickname", "UserProfileIcon",
        "DailyReward_Week_startDate", "DailyReward_Week_lastReceivedDate", "DailyReward_Week_receivedCount",
        "DailyReward_Month_startDate", "DailyReward_Month_lastReceivedDate",
        "DailyReward_Month_receivedCount", "ConnectionReward_lastReceivedDate"})
    keys.emplace_back(key);
  return keys;
}

void StartLoader::ApplyUserDataDefaults(UserSecureDataManager& store, int32_t uniqueID) {
  // Covers only some of the keys in BootUserDataKeys; the hero teams and the reward dates, for
  // instance, stay absent. Account number 42 gives the nickname "User_42". The icon default is the
  // four-letter text "null", not an absent value.
  const std::pair<const char*, std::string> defaults[] = {{"AutoRewardChapter", "1"},
                                                          {"MaxClearedStage", "0"},
                                                          {"MaxClearedChapter", "1"},
                                                          {"UserLevel", "1"},
                                                          {"Item_ETC_Gold", "0"},
                                                          {"Item_ETC_Diamond", "0"},
                                                          {"Nickname", "User_" + std::to_string(uniqueID)},
                                                          {"UserProfileIcon", "null"}};
  for (const auto& [key, value] : defaults) {
    // A stored empty text is a value of its own.
    if (store.GetData(key).IsNull()) store.SetData(key, base::Text(value));
  }
}

engine::Task<void> StartLoader::GetUserBalanceDataAsync() {
  const std::shared_ptr<bool> alive = alive_;
  Core* core = HubCore();
  if (!core || !core->userSecureDataManager) co_return;
  // Without a client the server read is skipped, but the defaults and the shop records below are
  // still handled.
  if (SignalRManager* client = Client(core)) {
    auto reading =
        client->GetUserDataAsync(BootUserDataKeys(*core), {}, 10, NetworkDefine::LoadingType::Semi);
    co_await std::move(reading);
    if (!*alive) co_return;
  }
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  // Without an identity the number is 0, and an absent nickname becomes "User_0".
  ApplyUserDataDefaults(*core->userSecureDataManager, identity ? identity->GetUniqueID() : 0);
  for (const std::string& shop : BootShopList(*core)) {
    auto reading = core->userSecureDataManager->GetData_JsonAsync<RES_OutGame_Shop_GetItemBuyInfoData>(
        UserSecureDataManager::GetDataFirstType::LocalDataFirst, "ShopItemBuyInfo_" + shop);
    std::optional<RES_OutGame_Shop_GetItemBuyInfoData> record = co_await std::move(reading);
    if (!*alive) co_return;
    // Replaces an entry left from an earlier run. A shop without a record keeps whatever entry it
    // already had.
    if (record) Core::Shop_serverData.insert_or_assign(shop, *record);
  }
}

// ---- the lobby and the hand-over ----
namespace {
MainMenuBootLink* Lobby() {
  // The lobby object is inactive from its initialisation until the hand-over.
  engine::GameObject* object = StartLoader::FindServiceObject(EmptyMainMenu::ObjectName);
  return object ? object->GetComponent<MainMenuBootLink>() : nullptr;
}
}  // namespace

engine::Task<void> StartLoader::StartLoadingAsync_0() {
  // The tasks are all created before the first one is awaited, then awaited in the order they were
  // added. No member is used after a wait, so there is no alive test.
  std::vector<engine::Task<void>> started;
  if (MainMenuBootLink* lobby = Lobby()) started.push_back(lobby->InitializeAsync());
  if (SignalRManager* client = Client(HubCore())) {
    started.push_back(client->Protocol_OutGame_InitItemDataSet());
    started.push_back(client->Protocol_OutGame_GetHeroDataset());
  }
  // Each goes on whatever it reports.
  for (engine::Task<void>& task : started) {
    // The try sits inside the loop, so one failed task is logged and the remaining ones are still
    // awaited. Outside it, the first failure would skip the rest and end the whole boot.
    try {
      co_await std::move(task);
    } catch (const std::exception& e) {
      GameUtils::Log(std::string("StartLoader / InitializeAsync_0: ") + e.what());
    }
  }
}

void StartLoader::CheckContinuePlaying() {
  BootProgressLink* progress = BootProgressLink::Instance();
  // Shows the popup without raising waitAsyncTask, so the boot goes on behind it. The touch-block
  // check below runs whether or not the popup was shown.
  if (progress && progress->CheckGameProgress()) ShowPopup("UI_Popup_ContinuePlaying");
  if (progress) progress->StartLoader_CheckTouchBlock();
}

engine::Task<void> StartLoader::InitializeAsync_Chapter() {
  const std::shared_ptr<bool> alive = alive_;
  if (semiLoading) semiLoading->SetActive(false);
  // Looked up by name among all roots, because the lobby is still inactive here and is only
  // activated a few lines below.
  MainMenuBootLink* lobby = Lobby();
  // From here the network and asset overlays work normally; the run goes on while inactive.
  if (gameObject()) gameObject()->SetActive(false);
  if (lobby && lobby->gameObject()) lobby->gameObject()->SetActive(true);
  if (lobby) {
    auto updating = lobby->DelayedUpdateViewAsync_Chapter();
    co_await std::move(updating);
  }
  // Stops a loader that went away during the view update from reporting the step as complete.
  if (!*alive) co_return;
  Funnel(Flow::StartLoader_Complete_MainMenu_Init0);
}

engine::Task<void> StartLoader::InitializeAsync_AutoPlayTutorial() {
  const std::shared_ptr<bool> alive = alive_;
  if (MainMenuBootLink* lobby = Lobby()) {
    auto updating = lobby->DelayedUpdateViewAsync_AutoPlayTutorial();
    co_await std::move(updating);
  }
  if (!*alive) co_return;
  Funnel(Flow::StartLoader_Complete_MainMenu_Init1);
  if (BootAnalyticsLink* events = BootAnalyticsLink::Instance()) events->LogEvent_FCMInfo();
  // Set as the last act of the last step, so loadCompleted() turns true shortly before runState()
  // becomes Completed.
  loadCompleted_ = true;
}

// Does the hand-over in one call, with a single view update and a single funnel event. Run takes
// the two-step path through InitializeAsync_Chapter and InitializeAsync_AutoPlayTutorial instead.
engine::Task<void> StartLoader::InitializeAsync() {
  const std::shared_ptr<bool> alive = alive_;
  if (semiLoading) semiLoading->SetActive(false);
  MainMenuBootLink* lobby = Lobby();
  if (gameObject()) gameObject()->SetActive(false);
  if (lobby && lobby->gameObject()) lobby->gameObject()->SetActive(true);
  if (lobby) {
    auto updating = lobby->DelayedUpdateViewAsync();
    co_await std::move(updating);
  }
  if (!*alive) co_return;
  Funnel(Flow::StartLoader_Complete_MainMenu_Init);
  if (BootAnalyticsLink* events = BootAnalyticsLink::Instance()) events->LogEvent_FCMInfo();
  loadCompleted_ = true;
}

}  // namespace halvane
