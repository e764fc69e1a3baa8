#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/Color.h"
#include "boot/AddressableContentService.h"
#include "common/MemberEnum.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/SpriteRenderer.h"
#include "engine/Task.h"
#include "engine/ui/Widgets.h"

namespace halvane {

// Every use of the downloadable-content service goes through here: a time-out in real seconds,
// the retry panel after a failure, a bounded number of attempts, the manager's own overlay,
// and two queues that load sprites onto images and templates for callers one at a time.
// One component on the hub's object (Core::addressableAssetManager).
class AddressableAssetManager final : public engine::Component {
 public:
  HALVANE_MEMBER_ENUM(LoadingType, None = 0, Semi = 1, Full = 2)
  HALVANE_MEMBER_ENUM(AddressableQueueType, Image = 0, SpriteRenderer = 1)

  static constexpr int32_t LoadAttempts = 6;
  static constexpr int32_t DownloadAttempts = 30;
  static constexpr double RetryWaitSeconds = 1.0;
  static constexpr double VisualDelaySeconds = 0.1;
  // The marker a queued picture carries while it loads: a pooled piece of the hub's pool, its
  // look the content's template.
  static constexpr const char* LoadingMarkerName = "AddressableLoadingUI";
  static constexpr const char* LoadingMarkerTemplate = "PopUpPools/AddressableLoadingUI";
  static constexpr const char* CheckerPrefix = "ThreadSafeChecker_";
  // The folder under the data folder the running game downloads its content into.
  static constexpr std::string_view DownloadFolderName = "Addressables";

  explicit AddressableAssetManager(std::shared_ptr<AddressableContentService> service);
  // The running game's manager: the hub's template gets one over the local content service
  // (the catalogue file, downloads into downloadDir).
  static void Install(std::filesystem::path catalogue, std::filesystem::path downloadDir);
  // The catalogue under a content folder.
  static std::filesystem::path CatalogueIn(const std::filesystem::path& contentDir) {
    return contentDir / "addressables" / "catalog.json";
  }
  // Builds the overlay's objects (hidden) under the manager's object.
  void Awake() override;

  // ---- loading ----
  engine::Task<void> InitializeAsync();
  // T is platform::Sprite or GameObjectTemplate; none after Cancel or the last attempt.
  template <class T>
  engine::Task<std::shared_ptr<const T>> LoadAsync(std::string key, double timeout, LoadingType loadingType);
  engine::Task<std::shared_ptr<const platform::Sprite>> LoadSpriteAsync(std::string key, double timeout,
                                                                        LoadingType loadingType);
  engine::Task<bool> DownloadDependenciesAsync(std::vector<std::string> key, double timeout,
                                               LoadingType loadingType);
  // The bytes still to download for the keys; a failure reaches the caller.
  engine::Task<int64_t> GetDownloadSizeAsync(std::vector<std::string> keys);

  void LoadAndAttachSpriteQueuing(engine::Image* image, std::string key, double timeout);
  void LoadAndAttachSpriteQueuing(engine::SpriteRenderer* spriteRenderer, std::string key, double timeout);
  void LoadGameObjectQueuing(std::string key,
                             std::function<void(std::shared_ptr<const GameObjectTemplate>)> callBack,
                             LoadingType loadingType, double timeout);
  // The same; onFailed runs instead of callBack when the load ends without a template (its
  // attempts used up, cancelled, or nothing at the address), so a caller waiting for the model
  // is told.
  void LoadGameObjectQueuing(std::string key,
                             std::function<void(std::shared_ptr<const GameObjectTemplate>)> callBack,
                             LoadingType loadingType, double timeout, std::function<void()> onFailed);
  engine::Task<void> LoadAndAttachImageAsync(engine::Image* image, std::string key, double timeout,
                                             base::Color color);
  engine::Task<void> LoadAndAttachSpriteAsync(engine::SpriteRenderer* spriteRenderer, std::string key,
                                              double timeout);

  // ---- overlay and retry panel ----
  void StartLoading(LoadingType loadingType, const std::string& requestKey);
  void CompleteLoading(LoadingType loadingType, const std::string& requestKey);
  void UpdateLoadingUI();
  void ShowFullLoadingUI();
  void ShowSemiLoadingUI();
  void HideLoadingUI();
  engine::Task<bool> ShowRetryUI();
  void Retry_OnClick_Retry();
  void Retry_OnClick_Cancel();
  void SetCustomFullLoading(bool inValue);
  static void SetThreadSafeChecker(engine::Transform* tr, const std::string& key);
  static bool IsThreadSafeChecker(const engine::Transform* tr, const std::string& key);

  // ---- state ----
  LoadingType currentLoadingType = LoadingType::None;
  bool NowLoading() const { return currentLoadingType != LoadingType::None; }
  bool retryFlag_selected = false;
  bool retryFlag_retry = false;
  std::set<std::string, std::less<>> noneLoadingRequestSet;
  std::set<std::string, std::less<>> semiLoadingRequestSet;
  std::set<std::string, std::less<>> fullLoadingRequestSet;
  std::function<void()> delayedAction;
  bool addressableLoadingTaskFlag = false;
  bool addressableLoadingTaskFlag_GameObject = false;

  // The overlay's objects (children of the manager's object).
  engine::Ref<engine::GameObject> UI;
  engine::Ref<engine::GameObject> fullLoading;
  engine::Ref<engine::GameObject> semiLoading;
  engine::Ref<engine::GameObject> RetryUI;
  engine::Ref<engine::GameObject> _custom_fullLoading;

  size_t spriteQueueSize() const { return addressableLoadingTaskQueue.size(); }
  size_t templateQueueSize() const { return addressableLoadingTaskQueue_GameObject.size(); }
  AddressableContentService& service() { return *service_; }

 private:
  struct SpriteItem {
    engine::Ref<engine::Component> target;
    std::string key;
    double timeout = 10;
    LoadingType loadingType = LoadingType::None;
    engine::Ref<engine::GameObject> marker;
    base::Color color;
    AddressableQueueType targetType = AddressableQueueType::Image;
  };
  struct TemplateItem {
    std::function<void(std::shared_ptr<const GameObjectTemplate>)> callBack;
    std::string key;
    LoadingType loadingType = LoadingType::Semi;
    double timeout = 10;
    std::function<void()> onFailed;
  };

  // Boot loader's object still active: the overlay registers nothing.
  static bool BootRunning();
  std::set<std::string, std::less<>>* SetOf(LoadingType loadingType);
  void ShowVisual(LoadingType type, engine::Ref<engine::GameObject> visual);
  void EnqueueSprite(engine::Component* target, engine::Transform* tr, AddressableQueueType type,
                     std::string key, double timeout);
  engine::Task<void> StartLoadAndAttachSpriteWithQueuingInternal();
  engine::Task<void> StartLoadGameObjectQueuingInternal();
  // The loading marker out of the hub's pool onto parent; null (logged) when the hub has no pool
  // or the content no marker. ReturnMarker gives it back to the pool.
  static engine::GameObject* SpawnMarker(engine::Transform* parent);
  static void ReturnMarker(const engine::Ref<engine::GameObject>& marker);
  void ReportLatency(int64_t startTicks);
  template <class T>
  engine::Task<std::shared_ptr<const T>> ServiceLoad(const std::string& key);

  std::shared_ptr<AddressableContentService> service_;
  std::deque<SpriteItem> addressableLoadingTaskQueue;
  std::deque<TemplateItem> addressableLoadingTaskQueue_GameObject;
};

}  // namespace halvane
