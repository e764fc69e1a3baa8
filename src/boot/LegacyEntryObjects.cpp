/*
 * Carries out the older start-up steps around one shared outcome: the boot loader's wait is either
 * released or left held behind a popup or panel. The entry loader's permission, terms and login
 * checks each decide this on the spot or through a later answer from the player. The downloader
 * goes from size query to download, and releases the wait when nothing is needed or the download
 * succeeds. Its coroutines can outlive it, so they share a life flag and an operation object with
 * it and test the flag after waiting, before they touch its members again.
 */
#include "boot/LegacyEntryObjects.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "boot/AddressableAssetManager.h"
#include "boot/BootServices.h"
#include "boot/StartLoader.h"
#include "common/AppSwitch.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsText.h"
#include "core/LocalizationDataManager.h"
#include "core/StartLoaderLink.h"
#include "core/TimeLogger.h"
#include "hub/Core.h"
#include "hub/GameSceneManager.h"
#include "net/InstantDeviceID.h"
#include "platform/DeviceInfo.h"
#include "platform/Preferences.h"
#include "platform/RuntimePermissions.h"

namespace halvane {

namespace {

// Returns a reference to the static pointer, so callers both read and assign through it. The
// pointer owns nothing; OnDestroy has to clear it or it would dangle.
DataLoader*& CachedDataLoader() {
  static DataLoader* loader = nullptr;
  return loader;
}

StartMenu*& CurrentStartMenu() {
  static StartMenu* menu = nullptr;
  return menu;
}

void ShowPopup(std::string_view name) {
  Core* core = Core::Instance();
  if (core && core->uiPopUpManager) core->uiPopUpManager->Show(name);
}

// Lets callers pass views that were never assigned: an empty reference is skipped.
void SetActive(const engine::Ref<engine::GameObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// Two decimals whatever the unit, so 512 bytes reads "512.00" and 1.5 reads "1.50". The buffer
// holds the largest 64-bit byte count with room to spare.
std::string Fixed2(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// An exception_ptr can be read only by rethrowing it, hence the local try. Null gives an empty
// text, and something not derived from std::exception gives a fixed one.
std::string MessageOf(const std::exception_ptr& error) {
  if (!error) return {};
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// The game's own language setting goes before the device's, which serves only until the
// localization manager exists.
platform::SystemLanguage CurrentLanguage() {
  Core* core = Core::Instance();
  if (core && core->localizationDataManager) return core->localizationDataManager->language;
  return platform::DeviceInfo::Instance().Language();
}

}  // namespace

// Does nothing without a boot loader, so the callers need not check for one.
void ReleaseBootWait() {
  if (StartLoaderLink* loader = StartLoaderLink::Instance()) loader->RunFirstSequence();
}

// ---- DataLoader ----
DataLoader* DataLoader::Instance() {
  // Only a successful search is cached. While the loader is missing, each call searches by name
  // again, so one created later is still found.
  if (DataLoader* loader = CachedDataLoader()) return loader;
  engine::GameObject* object = engine::GameObject::Find(ObjectName);
  if (!object) return nullptr;
  DataLoader* loader = object->GetComponent<DataLoader>();
  if (!loader) {
    GameUtils::Log("DataLoader Instance Null");
    return nullptr;
  }
  CachedDataLoader() = loader;
  return loader;
}

void DataLoader::OnDestroy() {
  // The comparison keeps a second loader's destruction from clearing the pointer to the one in
  // use.
  if (CachedDataLoader() == this) CachedDataLoader() = nullptr;
}

void DataLoader::Init() {
  CachedDataLoader() = this;
  const bool korean = CurrentLanguage() == platform::SystemLanguage::Korean;
  SetActive(gameTitleLogo_Korean, korean);
  SetActive(gameTitleLogo_English, !korean);
}

void DataLoader::LoginMenuCheck() { ReleaseBootWait(); }

// Without the permission the wait stays held: the popup's confirm button leads to the system
// request, and its answer either releases the wait or shows the popup again.
void DataLoader::CheckPermission() {
  if (!IsPermissionGranted_WRITE_EXTERNAL_STORAGE()) {
    GameUtils::Log("외부저장장치 권한없음");
    ShowPopup(PermissionPopup);
    return;
  }
  GameUtils::Log("외부저장장치 권한있음");
  ReleaseBootWait();
}

bool DataLoader::IsPermissionGranted_WRITE_EXTERNAL_STORAGE() {
  // Platforms other than Android count as granted, so no popup or request arises there.
  if (platform::DeviceInfo::Instance().Platform() != platform::RuntimePlatform::Android) return true;
  return platform::RuntimePermissions::Instance().HasUserAuthorizedPermission(WRITE_EXTERNAL_STORAGE);
}

void DataLoader::GrantPermission_WRITE_EXTERNAL_STORAGE() {
  // The callback captures nothing and calls only free functions and statics, so it does not depend
  // on this loader still existing when the answer comes.
  platform::RuntimePermissions::Instance().RequestUserPermission(
      WRITE_EXTERNAL_STORAGE, [](const std::string& permission, bool granted) {
        GameUtils::Log("Permission granted: " + permission + ": " + (granted ? "Yes" : "No"));
        // Both the name and the grant must match; a refusal falls through to the popup, which
        // starts another round.
        if (permission == WRITE_EXTERNAL_STORAGE && granted) {
          ReleaseBootWait();
          return;
        }
        GameUtils::Log("권한이 없음");
        ShowPopup(PermissionPopup);
      });
}

void DataLoader::OnPermissionPopupConfirm() {
  Core* core = Core::Instance();
  // Hidden before the request, because a refusal shows the same popup again. In the reverse order,
  // an answer arriving within the request call would have its popup closed at once.
  if (core && core->uiPopUpManager) core->uiPopUpManager->Hide(PermissionPopup);
  if (DataLoader* loader = Instance()) loader->GrantPermission_WRITE_EXTERNAL_STORAGE();
}

void DataLoader::ShowGameTermsAndConditions() {
  GameUtils::Log("ShowGameTermsAndConditions()");
  if (StartLoader::IsShowGameTermsAndConditions(platform::DeviceInfo::Instance().Region())) {
    // The terms popup's start buttons release the wait.
    GameUtils::Log("게임이용약관 팝업출력");
    ShowPopup("UI_Agreement");
    return;
  }
  GameUtils::Log("게임이용약관 동의 완료함");
  ReleaseBootWait();
}

// A player with an identity passes straight through. Without one, a GameStartUpCount of exactly 1
// makes a guest session and goes on; other counts, including the 0 read when the preference is
// missing, show the sign-in popup and keep the wait held.
void DataLoader::CheckLogin() {
  GameUtils::Log("CheckLogin()");
  if (!IsLogin()) {
    if (platform::Preferences::Instance().GetInt("GameStartUpCount", 0) != 1) {
      ShowPopup("UI_SocialLogin");
      return;
    }
    if (BootSessionLink* session = BootSessionLink::Instance()) {
      session->SetSessionID("");
      session->SetSessionType("Guest");
    }
  }
  ReleaseBootWait();
}

bool DataLoader::IsLogin() {
  // A unique id of 0 means not logged in, as does having no identity object.
  InstantDeviceID* identity = InstantDeviceID::FromCore();
  return identity && identity->GetUniqueID() != 0;
}

// ---- StartMenu ----
StartMenu* StartMenu::Instance() { return CurrentStartMenu(); }

// Registers the menu found under this object's name rather than this pointer directly. A failed
// search leaves null, so the next menu to wake searches again; once one is registered, later ones
// change nothing.
void StartMenu::Awake() {
  if (CurrentStartMenu()) return;
  engine::GameObject* named = engine::GameObject::Find(name());
  StartMenu* found = named ? named->GetComponent<StartMenu>() : nullptr;
  if (!found) GameUtils::Log("StartMenu Instance Null");
  CurrentStartMenu() = found;
}

void StartMenu::OnDestroy() {
  if (CurrentStartMenu() == this) CurrentStartMenu() = nullptr;
}

void StartMenu::Call_SocialLogin() { SetActive(uiSocialLogin, true); }

void StartMenu::Call_CheckVersion() { GameUtils::Log("Call_CheckVersion ()"); }

void StartMenu::Protocol_VersionCheck_Complete(NetworkDefine::ResponseCode code, const std::string& text) {
  (void)text;
  // Only Fail is acted on, by sending a trace line; other codes pass silently.
  if (code != NetworkDefine::ResponseCode::Fail) return;
  if (BootErrorTraceLink* trace = BootErrorTraceLink::Instance())
    trace->DetailLog("DataLoader", "Protocol_VersionCheck_Complete () / Fail");
}

void StartMenu::Call_MainMenu() {
  // The single-scene game has no lobby scene: the scene manager logs that there is none and
  // takes its loading view down again.
  Core* core = Core::Instance();
  if (core && core->gameSceneManager) core->gameSceneManager->LoadScene(MainMenuScene);
}

// ---- StartDownloadManager ----
void StartDownloadManager::Awake() {
  engine::GameObject* self = gameObject();
  const auto child = [self](const char* childName) { return engine::GameObject::Create(childName, self); };
  Panel_RequestDownload = child("Panel_RequestDownload");
  Panel_Downloading = child("Panel_Downloading");
  Panel_FailDownload = child("Panel_FailDownload");
  _downloadCircle = child("_downloadCircle");
  Slider = child("Slider")->AddComponent<engine::Slider>();
  Panel_Downloading->SetActive(false);
  Panel_FailDownload->SetActive(false);
  // The request panel keeps its active state, so it appears as soon as this object is activated by
  // an answered size query.
  self->SetActive(false);
}

// Suspended routines hold their own share of the flag and leave when they see it cleared.
// Cancelling stops only the progress routine; a running download takes no token and may still
// finish later.
void StartDownloadManager::OnDestroy() {
  *alive_ = false;
  StopRoutines();
  _forcedDownloadtimer.Dispose();
}

// An explicitly set service goes before the hub's. The result may be null, which callers turn into
// an ordinary failure.
AddressableContentService* StartDownloadManager::Service() const {
  if (service) return service;
  Core* core = Core::Instance();
  return core && core->addressableAssetManager ? &core->addressableAssetManager->service() : nullptr;
}

// For log lines only; each key is followed by a separator, so one key gives "BalanceData, ".
std::string StartDownloadManager::JoinedLabels() const {
  std::string labels;
  for (const std::string& key : keyList) labels += key + ", ";
  return labels;
}

// A cancelled source stays cancelled, so a fresh one is needed before the next routine takes its
// token.
void StartDownloadManager::StopRoutines() {
  routines_.Cancel();
  routines_ = engine::CancellationTokenSource();
}

void StartDownloadManager::Initialize() {
  downloadSizeException = nullptr;
  // Negative means no answer yet. A failed query leaves it so, and ProcessDownloadSize then
  // reports the failure instead of using a size from an earlier run.
  downloadSize = -1;
  keyList = {"BalanceData"};
  SetActive(Panel_FailDownload, false);
  SetActive(Panel_Downloading, false);
  Text_DownloadSize.text.clear();
  Text_ProgressText.text.clear();
  if (Slider) Slider->SetValueWithoutNotify(0);
  GetDownloadSize();
}

void StartDownloadManager::GetDownloadSize() { QuerySize(alive_).Forget(); }

engine::Task<void> StartDownloadManager::QuerySize(std::shared_ptr<bool> alive) {
  TimeLogger logger(std::string("StartDownloadManager/GetDownloadSize()"), false, true);
  _downloadCount.text = std::to_string(_forcedDownloadTime);
  logger.Check("GetDownloadSizeAsync");
  std::exception_ptr error;
  int64_t size = 0;
  bool answered = false;
  if (AddressableContentService* content = Service()) {
    try {
      auto asking = content->GetDownloadSizeAsync(keyList);
      size = co_await std::move(asking);
      answered = true;
    } catch (...) {
      error = std::current_exception();
    }
  } else {
    error = std::make_exception_ptr(std::runtime_error("no downloadable-content service"));
  }
  // The object may have been destroyed during the query; the members below must not be touched
  // then.
  if (!*alive) co_return;
  logger.Check("Completed");
  if (answered) {
    gameObject()->SetActive(true);
    downloadSize = size;
    // By size: 0 downloads nothing and is released by ProcessDownloadSize, 1 only shows the panel
    // and waits for the button, and 2 or more starts here.
    if (downloadSize > 1) ClickButton_Download();
  } else {
    downloadSizeException = error;
  }
  logger.Check("ProcessDownloadSize");
  ProcessDownloadSize();
  logger.Check("Release");
}

// Units step at powers of 1024: 1023 stays in bytes, 1536 gives 1.5 KB and 1073741824 gives 1 GB.
// One byte less than that is still MB and displays as "1024.00 MB" after rounding.
std::pair<double, std::string> StartDownloadManager::SizeForDisplay(int64_t bytes) {
  const double size = static_cast<double>(bytes);
  if (bytes < 1024) return {size, "bytes"};
  if (bytes < 1048576) return {size / 1024.0, "KB"};
  if (bytes <= 1073741823) return {size / 1048576.0, "MB"};
  return {size / 1073741824.0, "GB"};
}

void StartDownloadManager::ProcessDownloadSize() {
  const std::string labels = JoinedLabels();
  if (downloadSize < 0) {
    GameUtils::Error("다운로드실패! 어드레서블 에셋이 정상적으로 빌드되었는지 확인할 것!");
    GameUtils::Error("StartDownloadManager.GetDownloadSize() / Error / key: " + labels +
                     " / Msg: " + MessageOf(downloadSizeException));
    return;
  }
  GameUtils::Log("StartDownloadManager.GetDownloadSize() / Success / key: " + labels +
                 ", value: " + Fixed2(_size) + " " + _unit);
  // Negative sizes have already returned, so this is the case of 0: all content is present and the
  // boot can go on.
  if (downloadSize <= 0) {
    gameObject()->SetActive(false);
    SetActive(Panel_Downloading, false);
    SetActive(Panel_FailDownload, false);
    ReleaseBootWait();
    return;
  }
  const auto [size, unit] = SizeForDisplay(downloadSize);
  _size = static_cast<float>(size);
  _unit = unit;
  GameUtils::I2SetLocalizeParam(&Text_DownloadSize, {Fixed2(size) + " " + unit});
  gameObject()->SetActive(true);
}

void StartDownloadManager::StartDownload() {
  TimeLogger logger(std::string("StartDownloadManager/Download()"), false, true);
  const std::string labels = JoinedLabels();
  _handle.reset();
  // Ends the progress routine of an earlier attempt, so that two do not write to the same bar
  // after a retry.
  StopRoutines();
  Core* core = Core::Instance();
  // A test switch, effective only with logging on. It shows the fail panel without creating an
  // operation, so _handle stays empty.
  if (AppSwitch::IsLog() && core && core->Test_ForceFail_StartDownload) {
    GameUtils::Error("StartDownloadManager / DownLoad() / Test_ForceFail / key: " + labels);
    SetActive(Panel_FailDownload, true);
    return;
  }
  // Owned jointly by the handle and both routines, so it stays valid for whichever ends last.
  // Download writes the outcome and the progress routine polls it.
  auto operation = std::make_shared<DownloadOperation>();
  _handle = operation;
  UpdateDownloadProgress(operation, routines_.Token()).Forget();
  Download(operation, alive_).Forget();
}

engine::Task<void> StartDownloadManager::Download(std::shared_ptr<DownloadOperation> operation,
                                                  std::shared_ptr<bool> alive) {
  const std::string labels = JoinedLabels();
  AddressableContentService* content = Service();
  try {
    // Thrown inside the try so that a missing service takes the same path as a failed download.
    if (!content) throw std::runtime_error("no downloadable-content service");
    auto downloading = content->DownloadDependenciesAsync(keyList);
    co_await std::move(downloading);
    operation->succeeded = true;
  } catch (...) {
    operation->error = std::current_exception();
  }
  // Set on success and failure alike, and before the life check, since the progress loop ends on
  // it and the operation does not belong to this object.
  operation->done = true;
  if (!*alive) co_return;
  if (operation->succeeded) {
    GameUtils::Log("StartDownloadManager / DownLoad() / Success / key: " + labels);
    gameObject()->SetActive(false);
    ReleaseBootWait();
  } else {
    GameUtils::Error("StartDownloadManager / DownLoad() / Error / key: " + labels +
                     " / Msg: " + MessageOf(operation->error));
    // The wait is not released here; the player leaves this state by retrying or quitting.
    SetActive(Panel_FailDownload, true);
  }
}

engine::Task<void> StartDownloadManager::UpdateDownloadProgress(std::shared_ptr<DownloadOperation> operation,
                                                                engine::CancellationToken token) {
  const std::shared_ptr<bool> alive = alive_;
  try {
    while (!operation->done) {
      const double fraction = std::clamp(operation->PercentComplete(), 0.0, 1.0);
      if (Slider) Slider->SetValueWithoutNotify(static_cast<float>(fraction));
      char text[32];
      std::snprintf(text, sizeof text, "%.1f %%", fraction * 100.0);
      Text_ProgressText.text = text;
      GameUtils::Log(Text_ProgressText.text);
      // Yields once per frame; cancelling the token surfaces here as the exception caught below.
      co_await engine::EndOfFrame(token);
      if (!*alive) co_return;
    }
  } catch (const engine::OperationCanceledException&) {
    // Cancelled: leave without writing 100 %, because the bar may already belong to a newer
    // attempt.
    co_return;
  }
  if (!*alive) co_return;
  if (Slider) Slider->SetValueWithoutNotify(1);
  Text_ProgressText.text = "100.0 %";
  GameUtils::Log(Text_ProgressText.text);
  // A retry may have stored its own operation meanwhile, so only this routine's own handle is
  // cleared.
  if (_handle == operation) _handle.reset();
}

void StartDownloadManager::ClickButton_Download() {
  _forcedDownloadtimer.Dispose();
  SetActive(Panel_Downloading, true);
  SetActive(Panel_FailDownload, false);
  StartDownload();
}

void StartDownloadManager::ClickButton_Retry() {
  SetActive(Panel_Downloading, true);
  SetActive(Panel_FailDownload, false);
  StartDownload();
}

void StartDownloadManager::ClickButton_Quit() { platform::DeviceInfo::Instance().Quit(); }

}  // namespace halvane
