#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "boot/AddressableContentService.h"
#include "engine/Cancellation.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Subscription.h"
#include "engine/Task.h"
#include "engine/ui/Widgets.h"
#include "net/NetworkDefine.h"
#include "platform/Localization.h"

namespace halvane {

// The older entry path, built for start scenes of its own: the entry loader (storage permission,
// terms, login), the start menu, the start-up content downloader and an empty time keeper. The
// boot loader uses none of them; each ends its work by releasing the boot loader's wait when
// there is one, so that one placed in the start scene can gate a waiting boot step.

// Releases the wait of the running boot loader, if there is one.
void ReleaseBootWait();

// ---- the entry loader, on the object "DataLoader" ----
class DataLoader final : public engine::Component {
 public:
  static constexpr const char* ObjectName = "DataLoader";
  static constexpr const char* PermissionPopup = "UI_PopUp_AndroidPermission";
  static inline const std::string WRITE_EXTERNAL_STORAGE = "android.permission.WRITE_EXTERNAL_STORAGE";

  // Found on first use by the object name; null (logged when the object has no loader) when
  // there is none.
  static DataLoader* Instance();

  void OnDestroy() override;

  // Binds Instance and shows the title logo of the language (Korean or the English one).
  void Init();
  void LoginMenuCheck();
  void CheckPermission();
  static bool IsPermissionGranted_WRITE_EXTERNAL_STORAGE();
  void GrantPermission_WRITE_EXTERNAL_STORAGE();
  // The permission popup's confirm button.
  void OnPermissionPopupConfirm();
  void ShowGameTermsAndConditions();
  void CheckLogin();
  static bool IsLogin();

  engine::Ref<engine::GameObject> gameTitleLogo_Korean;
  engine::Ref<engine::GameObject> gameTitleLogo_English;
};

// ---- the start menu ----
class StartMenu final : public engine::Component {
 public:
  static constexpr const char* MainMenuScene = "05_MainMenu";

  static StartMenu* Instance();

  void Awake() override;
  void OnDestroy() override;

  void Call_SocialLogin();
  void Call_CheckVersion();
  void Protocol_VersionCheck_Complete(NetworkDefine::ResponseCode code, const std::string& text);
  void Call_MainMenu();

  engine::Ref<engine::GameObject> uiAgreement;
  engine::Ref<engine::GameObject> uiSocialLogin;
  engine::Ref<engine::GameObject> uiVersionCheck_Force;
  engine::Ref<engine::GameObject> uiVersionCheck_Recommend;
  engine::Ref<engine::GameObject> uiPopUpGuestLogin;
};

// ---- the start-up content downloader ----
// Asks the downloadable-content service what the boot content still needs, shows the size and
// downloads it (at once when there are 2 bytes or more), with a progress bar and a fail panel
// to retry or quit from. A failed size query or download keeps the boot waiting.
class StartDownloadManager final : public engine::Component {
 public:
  // A running download as the progress routine watches it. The service reports no fraction on
  // the way, so the completed fraction is 0 until the download ends and 1 after.
  struct DownloadOperation {
    bool done = false;
    bool succeeded = false;
    std::exception_ptr error;
    double PercentComplete() const { return done ? 1.0 : 0.0; }
  };

  // Builds its views as children (hidden panels, empty texts) and deactivates its object.
  void Awake() override;
  void OnDestroy() override;

  void Initialize();
  void GetDownloadSize();
  void ProcessDownloadSize();
  void StartDownload();
  void ClickButton_Download();
  void ClickButton_Retry();
  void ClickButton_Quit();

  // "{0:F2} {1}" of a byte count: bytes, KB, MB or GB by size.
  static std::pair<double, std::string> SizeForDisplay(int64_t bytes);

  // The service asked; the hub's asset manager's when unset.
  AddressableContentService* service = nullptr;

  std::vector<std::string> keyList;
  int64_t downloadSize = -1;
  std::exception_ptr downloadSizeException;
  float _size = 0;
  std::string _unit;
  std::shared_ptr<DownloadOperation> _handle;
  int32_t _forcedDownloadTime = 10;
  engine::Subscription _forcedDownloadtimer;

  engine::Ref<engine::GameObject> Panel_RequestDownload;
  engine::Ref<engine::GameObject> Panel_Downloading;
  engine::Ref<engine::GameObject> Panel_FailDownload;
  engine::Ref<engine::GameObject> _downloadCircle;
  platform::TextObject Text_DownloadSize;
  platform::TextObject Text_ProgressText;
  platform::TextObject _downloadCount;
  engine::Ref<engine::Slider> Slider;

 private:
  AddressableContentService* Service() const;
  std::string JoinedLabels() const;
  engine::Task<void> QuerySize(std::shared_ptr<bool> alive);
  engine::Task<void> Download(std::shared_ptr<DownloadOperation> operation, std::shared_ptr<bool> alive);
  engine::Task<void> UpdateDownloadProgress(std::shared_ptr<DownloadOperation> operation,
                                            engine::CancellationToken token);
  void StopRoutines();

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  engine::CancellationTokenSource routines_;
};

// ---- the time keeper: nothing to do ----
class TimeManager final : public engine::Component {
 public:
  void Start() override {}
  void Update() override {}
};

}  // namespace halvane
