/*
 * Loads sprites and object templates by key through a content service, adding a time-out, repeated
 * attempts and a retry prompt for the player. Sprite and template loads, queued or direct, end in
 * LoadAsync. Each of the two queues is drained by one coroutine guarded by its own flag, so a
 * queued sprite and a queued template can load at the same time, but two items of one queue
 * cannot. StartLoading and CompleteLoading edit three sets of request keys, from which
 * UpdateLoadingUI decides what the overlay shows. The manager or a target can be destroyed during
 * a wait, so references are tested again afterwards.
 */
#include "boot/AddressableAssetManager.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "common/GameUtilsLog.h"
#include "core/StartLoaderLink.h"
#include "engine/DeviceClock.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Subscription.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "hub/Core.h"
#include "hub/CoreTemplate.h"
#include "hub/HubLinks.h"

namespace halvane {

namespace {

// Exact comparison is enough, because the colour looked for is the clear one that the attach
// methods assign themselves. Callers swap it for white so that a picture is not left invisible.
bool IsClear(const base::Color& c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }

// "icons/shop/gold" gives "gold", a path without a slash comes back whole, and one ending in a
// slash gives an empty string.
std::string LastSegment(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Rethrowing is how the standard library gives access to a stored exception. The pointer must not
// be null, and the text is copied out before the handler ends.
std::string ErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

// LoadAsync uses this to tell a key that does not exist from a failure that another attempt might
// cure.
bool IsUnknownAddress(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const UnknownAddressError&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Null while there is no hub or the hub has no pop-up manager, so callers test the result on each
// use.
UIPopUpManagerLink* PopUps() {
  Core* core = Core::Instance();
  return core ? core->uiPopUpManager.Get() : nullptr;
}

const char* KindName(AddressableAssetManager::LoadingType type) {
  switch (type) {
    case AddressableAssetManager::LoadingType::None:
      return "None";
    case AddressableAssetManager::LoadingType::Semi:
      return "Semi";
    case AddressableAssetManager::LoadingType::Full:
      return "Full";
  }
  // Reached only by a value outside the enum; the switch has no default, which lets a compiler
  // warn when a new kind is added without a name.
  return "?";
}

engine::GameObject* MakeHiddenChild(const char* name, engine::GameObject* parent) {
  engine::GameObject* child = engine::GameObject::Create(name, parent);
  child->SetActive(false);
  return child;
}

}  // namespace

AddressableAssetManager::AddressableAssetManager(std::shared_ptr<AddressableContentService> service)
    : service_(std::move(service)) {}

void AddressableAssetManager::Awake() {
  // The overlay, its two visuals and the retry panel, and the separate full-screen overlay.
  engine::GameObject* ui = MakeHiddenChild("AddressableLoadingUI_Root", gameObject());
  UI = ui;
  fullLoading = MakeHiddenChild("FullLoading", ui);
  semiLoading = MakeHiddenChild("SemiLoading", ui);
  RetryUI = MakeHiddenChild("RetryUI", ui);
  // Placed beside UI and not under it, so HideLoadingUI does not affect this overlay;
  // SetCustomFullLoading switches it alone.
  _custom_fullLoading = MakeHiddenChild("CustomFullLoading", gameObject());
  delayedAction = nullptr;
}

void AddressableAssetManager::Install(std::filesystem::path catalogue, std::filesystem::path downloadDir) {
  auto service =
      std::make_shared<LocalAddressableContentService>(std::move(catalogue), std::move(downloadDir));
  // No manager is created here. The stored function adds one when it is run on a hub's root, and
  // as it captures the shared service, each manager it makes uses the same catalogue and download
  // folder.
  CoreTemplateAddressableAssetManager() = [service](engine::GameObject& root, Core& core) {
    core.addressableAssetManager = root.AddComponent<AddressableAssetManager>(service);
  };
}

// ---- loading ----

engine::Task<void> AddressableAssetManager::InitializeAsync() {
  // Drops a visual still waiting for its delay. A failure of the service's own start is not caught
  // here and goes to whoever awaits this task.
  delayedAction = nullptr;
  co_await service_->InitializeAsync();
}

// LoadAsync passes the time at which its first attempt began, so a report after a retry also
// covers the failed attempts, the player's thinking time and the pause before the new attempt.
void AddressableAssetManager::ReportLatency(int64_t startTicks) {
  if (AppEventLink* events = AppEventLink::Instance())
    events->AddMaxAddresablePing(startTicks, engine::Clock().UtcNow().Ticks());
}

template <class T>
engine::Task<std::shared_ptr<const T>> AddressableAssetManager::ServiceLoad(const std::string& key) {
  // The two service calls return different types, so the choice must be made at compile time: with
  // an ordinary if, both returns would have to fit one T.
  if constexpr (std::is_same_v<T, platform::Sprite>) {
    return service_->LoadSpriteAsync(key);
  } else {
    return service_->LoadTemplateAsync(key);
  }
}

template <class T>
engine::Task<std::shared_ptr<const T>> AddressableAssetManager::LoadAsync(std::string key, double timeout,
                                                                          LoadingType loadingType) {
  // Stands in for this across the waits below. Once the component is destroyed it tests false, and
  // the coroutine must then leave without touching a member.
  const engine::Ref<AddressableAssetManager> self(this);
  const int64_t start = engine::Clock().UtcNow().Ticks();
  GameUtils::Log("#Addressable# LoadAsync / " + key);
  std::shared_ptr<const T> result;
  // Six attempts allow at most five retry prompts, since a failure of the sixth leaves the loop
  // before the panel. Attempts that complete with none also use up the count, but without a prompt
  // or a pause.
  for (int32_t attempt = 0; attempt < LoadAttempts; ++attempt) {
    StartLoading(loadingType, key);
    // The exception is carried out of the handler because C++ forbids co_await inside a catch
    // block, and the retry panel has to be awaited.
    std::exception_ptr failure;
    try {
      // Two levels of emptiness: no optional means that the time ran out, while an optional
      // holding a null pointer means that the service finished and had nothing to give.
      std::optional<std::shared_ptr<const T>> loaded =
          co_await engine::WithTimeout(ServiceLoad<T>(key), timeout, engine::TimeKind::Unscaled);
      if (!loaded) throw std::runtime_error("time-out after " + std::to_string(timeout) + " s: " + key);
      if (!self) co_return nullptr;
      ReportLatency(start);
      // The key leaves its set even when the result is null, so the next attempt registers it
      // anew. After an exception it stays registered, and the overlay remains up behind the retry
      // panel.
      CompleteLoading(loadingType, key);
      result = std::move(*loaded);
      if (result) co_return result;
      continue;  // completed with none: straight on to the next attempt
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return nullptr;
    GameUtils::Log("#Addressable# LoadFailed: " + ErrorText(failure));
    ReportLatency(start);
    // The last attempt ends here: a Retry offered now would not retry.
    if (attempt + 1 >= LoadAttempts) break;
    // Nothing at the address: no retry can bring it, and a panel waiting for the player's answer
    // would hold up every queued load behind this one (the lobby's portrait among them).
    // A content fault a player meets as a blank picture: named in every build, not only in log ones.
    if (IsUnknownAddress(failure)) {
      engine::WriteLog(engine::LogLevel::Error, "#Addressable# " + ErrorText(failure));
      break;
    }
    const bool retry = co_await ShowRetryUI();
    if (!self) co_return nullptr;
    if (!retry) {
      CompleteLoading(loadingType, key);
      co_return nullptr;
    }
    // The pause uses unscaled time, so it passes even while game time is stopped.
    co_await engine::Delay(RetryWaitSeconds, engine::TimeKind::Unscaled);
    if (!self) co_return nullptr;
  }
  // Reached after the last attempt or an unknown address, with a null result. If the last attempt
  // completed with none, the key is already gone and this call does nothing.
  CompleteLoading(loadingType, key);
  co_return result;
}

// The template's body is in this source file, so code elsewhere can link only to the types
// instantiated here. A further T needs its own line, and a branch in ServiceLoad.
template engine::Task<std::shared_ptr<const platform::Sprite>>
AddressableAssetManager::LoadAsync<platform::Sprite>(std::string, double, LoadingType);
template engine::Task<std::shared_ptr<const GameObjectTemplate>>
AddressableAssetManager::LoadAsync<GameObjectTemplate>(std::string, double, LoadingType);

engine::Task<std::shared_ptr<const platform::Sprite>> AddressableAssetManager::LoadSpriteAsync(
    std::string key, double timeout, LoadingType loadingType) {
  return LoadAsync<platform::Sprite>(std::move(key), timeout, loadingType);
}

engine::Task<bool> AddressableAssetManager::DownloadDependenciesAsync(std::vector<std::string> key,
                                                                      double timeout,
                                                                      LoadingType loadingType) {
  const engine::Ref<AddressableAssetManager> self(this);
  std::string requestKey;
  // Joins the keys into one name for the whole request: "a" and "b" give "a, b, ". The same keys
  // in another order count as a different request in the sets.
  for (const std::string& k : key) requestKey += k + ", ";
  GameUtils::Log("#Addressable# DownloadDependenciesAsync / " + requestKey);
  // Thirty attempts mean at most 29 prompts. Unlike LoadAsync, an unknown key gets no special case
  // here and leads to the retry panel like other failures.
  for (int32_t attempt = 1; attempt <= DownloadAttempts; ++attempt) {
    StartLoading(loadingType, requestKey);
    std::exception_ptr failure;
    try {
      // The list is passed without moving it, because a later attempt needs it again. A false
      // result means that the time ran out; failures of the download itself arrive as exceptions.
      const bool done = co_await engine::WithTimeout(service_->DownloadDependenciesAsync(key), timeout,
                                                     engine::TimeKind::Unscaled);
      if (!done) throw std::runtime_error("time-out after " + std::to_string(timeout) + " s: " + requestKey);
      if (!self) co_return false;
      CompleteLoading(loadingType, requestKey);
      co_return true;
    } catch (...) {
      failure = std::current_exception();
    }
    if (!self) co_return false;
    GameUtils::Log("#Addressable# LoadFailed: " + ErrorText(failure));
    // The last attempt ends here: a Retry offered now would not retry.
    if (attempt >= DownloadAttempts) break;
    const bool retry = co_await ShowRetryUI();
    if (!self) co_return false;
    if (!retry) {
      CompleteLoading(loadingType, requestKey);
      co_return false;
    }
    co_await engine::Delay(RetryWaitSeconds, engine::TimeKind::Unscaled);
    if (!self) co_return false;
  }
  CompleteLoading(loadingType, requestKey);
  co_return false;
}

engine::Task<int64_t> AddressableAssetManager::GetDownloadSizeAsync(std::vector<std::string> keys) {
  // Goes straight to the service, with no time-out, overlay entry or retry panel.
  co_return co_await service_->GetDownloadSizeAsync(std::move(keys));
}

// ---- overlay ----

bool AddressableAssetManager::BootRunning() {
  // No loader at all counts as boot being over, so the overlay then works normally.
  const StartLoaderLink* loader = StartLoaderLink::Instance();
  return loader && loader->IsObjectActive();
}

std::set<std::string, std::less<>>* AddressableAssetManager::SetOf(LoadingType loadingType) {
  switch (loadingType) {
    case LoadingType::Full:
      return &fullLoadingRequestSet;
    case LoadingType::Semi:
      return &semiLoadingRequestSet;
    case LoadingType::None:
      return &noneLoadingRequestSet;
  }
  // A value outside the enum has no set; StartLoading and CompleteLoading test for null and ignore
  // such a request.
  return nullptr;
}

void AddressableAssetManager::StartLoading(LoadingType loadingType, const std::string& requestKey) {
  if (BootRunning()) return;
  auto* set = SetOf(loadingType);
  // A key already present changes nothing, which is what a repeated attempt after a failure meets:
  // the overlay is not restarted. Two loads with the same type and key share one entry, and the
  // first to complete removes it.
  if (!set || !set->insert(requestKey).second) return;
  GameUtils::Log(std::string("#Addressable# StartLoading / ") + KindName(loadingType) + " / " + requestKey +
                 " / None " + std::to_string(noneLoadingRequestSet.size()) + ", Semi " +
                 std::to_string(semiLoadingRequestSet.size()) + ", Full " +
                 std::to_string(fullLoadingRequestSet.size()));
  UpdateLoadingUI();
}

void AddressableAssetManager::CompleteLoading(LoadingType loadingType, const std::string& requestKey) {
  auto* set = SetOf(loadingType);
  // A load begun while the boot loader was active was not registered, so there is nothing to erase
  // and the overlay is left alone. There is no boot test here, so an entry made earlier can still
  // be removed.
  if (!set || set->erase(requestKey) == 0) return;
  GameUtils::Log(std::string("#Addressable# CompleteLoading / ") + KindName(loadingType) + " / " +
                 requestKey + " / None " + std::to_string(noneLoadingRequestSet.size()) + ", Semi " +
                 std::to_string(semiLoadingRequestSet.size()) + ", Full " +
                 std::to_string(fullLoadingRequestSet.size()));
  UpdateLoadingUI();
}

void AddressableAssetManager::UpdateLoadingUI() {
  // Full outranks Semi, and None requests are tracked and logged without showing anything. With
  // one Full and two Semi requests the full visual is chosen; when the Full one completes, the
  // same test picks the semi visual, and after both Semi ones the overlay is hidden.
  if (!fullLoadingRequestSet.empty())
    ShowFullLoadingUI();
  else if (semiLoadingRequestSet.empty())
    HideLoadingUI();
  else
    ShowSemiLoadingUI();
}

// The type and the overlay's root change at once, so NowLoading() is already true during the
// delay. Both visuals are switched off first, so a change from Semi to Full does not leave the two
// showing together.
void AddressableAssetManager::ShowVisual(LoadingType type, engine::Ref<engine::GameObject> visual) {
  currentLoadingType = type;
  if (UI) UI->SetActive(true);
  if (fullLoading) fullLoading->SetActive(false);
  if (semiLoading) semiLoading->SetActive(false);
  delayedAction = [visual] {
    if (visual) visual->SetActive(true);
  };
  // The visual shows only when the request outlives the delay; a pending timer runs whatever
  // activation is current when it fires.
  const engine::Ref<AddressableAssetManager> self(this);
  // Earlier timers are not cancelled. If a Semi request starts at 0 s and a Full one at 0.06 s,
  // the timer due at 0.1 s shows the full visual, and the one due at 0.16 s finds no action left.
  engine::Timer(
      VisualDelaySeconds,
      [self] {
        if (!self || !self->delayedAction) return;
        // Taken out and cleared before it runs, so one activation is carried out once however many
        // timers are pending.
        const std::function<void()> action = std::move(self->delayedAction);
        self->delayedAction = nullptr;
        action();
      },
      engine::TimeKind::Unscaled)
      .AddTo(this);
}

void AddressableAssetManager::ShowFullLoadingUI() { ShowVisual(LoadingType::Full, fullLoading); }
void AddressableAssetManager::ShowSemiLoadingUI() { ShowVisual(LoadingType::Semi, semiLoading); }

void AddressableAssetManager::HideLoadingUI() {
  currentLoadingType = LoadingType::None;
  if (UI) UI->SetActive(false);
  if (fullLoading) fullLoading->SetActive(false);
  if (semiLoading) semiLoading->SetActive(false);
  // Turns a pending timer into a no-op: a request that completes after 0.05 s leaves nothing to
  // show when its timer fires at 0.1 s.
  delayedAction = nullptr;
}

engine::Task<bool> AddressableAssetManager::ShowRetryUI() {
  const engine::Ref<AddressableAssetManager> self(this);
  // Clears the previous answer, or the wait below would end at once. retryFlag_retry needs no
  // reset, because both click handlers write it together with this flag.
  retryFlag_selected = false;
  // The panel is a child of this root, which may be hidden when a None request fails, so both have
  // to be activated.
  if (UI) UI->SetActive(true);
  if (RetryUI) RetryUI->SetActive(true);
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->SetPause("");
  // Captured by reference: the frame outlives the wait, and the predicate stays trivially copied.
  co_await engine::WaitUntil([&self] { return !self || self->retryFlag_selected; });
  if (!self) co_return false;
  // Looked up again after the wait and not kept from before it, since the hub or its pop-up
  // manager may have changed while the player was deciding.
  if (UIPopUpManagerLink* popUps = PopUps()) popUps->CheckResume();
  if (RetryUI) RetryUI->SetActive(false);
  co_return retryFlag_retry;
}

void AddressableAssetManager::Retry_OnClick_Retry() {
  // Setting this flag is what ends the wait in ShowRetryUI; the other one becomes its result.
  retryFlag_selected = true;
  retryFlag_retry = true;
}

// Ends the whole request and not just one attempt: LoadAsync then returns null and
// DownloadDependenciesAsync returns false.
void AddressableAssetManager::Retry_OnClick_Cancel() {
  retryFlag_selected = true;
  retryFlag_retry = false;
}

void AddressableAssetManager::SetCustomFullLoading(bool inValue) {
  // Acts only on a real change, so callers may repeat the same value freely.
  if (_custom_fullLoading && _custom_fullLoading->activeSelf() != inValue)
    _custom_fullLoading->SetActive(inValue);
}

// ---- the checker child ----

void AddressableAssetManager::SetThreadSafeChecker(engine::Transform* tr, const std::string& key) {
  // Records on the target which key was asked for last, in the name of a child object. After
  // "gold" the child is "ThreadSafeChecker_gold"; a request for "gem" renames it, and when the
  // gold load finishes IsThreadSafeChecker no longer finds its name and the late sprite is not put
  // on. It is a marker for overlapping requests and does no locking between threads.
  if (!tr) return;
  const std::string name = CheckerPrefix + key;
  for (int32_t i = 0; i < tr->childCount(); ++i) {
    engine::GameObject* child = tr->GetChild(i)->gameObject();
    // Searches for the common part of the name, whatever the key, so that an existing child is
    // renamed instead of a second one being added. An old name left beside the new one would let
    // an outdated load pass the check.
    if (child->name().find("ThreadSafeChecker") != std::string::npos) {
      child->SetName(name);
      return;
    }
  }
  engine::GameObject* checker = engine::GameObject::Create(name, tr->gameObject());
  checker->transform()->SetLocalScale(engine::Vector3(1, 1, 1));
  checker->transform()->SetLocalPosition(engine::Vector3(0, 0, 0));
}

// Compares the complete name, so the answer is true only while this key is the last one recorded.
// A null transform gives false.
bool AddressableAssetManager::IsThreadSafeChecker(const engine::Transform* tr, const std::string& key) {
  if (!tr) return false;
  const std::string name = CheckerPrefix + key;
  for (int32_t i = 0; i < tr->childCount(); ++i)
    if (tr->GetChild(i)->gameObject()->name() == name) return true;
  return false;
}

// ---- the sprite queue ----

namespace {
InGamePoolsLink* Pools() {
  Core* core = Core::Instance();
  return core ? core->inGamePools.Get() : nullptr;
}
}  // namespace

engine::GameObject* AddressableAssetManager::SpawnMarker(engine::Transform* parent) {
  InGamePoolsLink* pools = Pools();
  // The marker is optional: on null the load goes on, and ReturnMarker later ignores the empty
  // reference.
  engine::Transform* marker = pools ? pools->OutGameSpawn(LoadingMarkerName, true, parent) : nullptr;
  if (!marker) {
    GameUtils::Log("InGamePools Spawn Fail : " + std::string(LoadingMarkerName));
    return nullptr;
  }
  return marker->gameObject();
}

void AddressableAssetManager::ReturnMarker(const engine::Ref<engine::GameObject>& marker) {
  // A marker whose picture went first went with it.
  engine::GameObject* object = marker.Get();
  if (!object) return;
  // Without a pool to take the marker back it is destroyed, so that it does not stay on the
  // picture.
  if (InGamePoolsLink* pools = Pools()) {
    pools->Despawn(object->transform());
  } else {
    engine::Destroy(object);
  }
}

void AddressableAssetManager::LoadAndAttachSpriteQueuing(engine::Image* image, std::string key,
                                                         double timeout) {
  GameUtils::Log("#Addressable# LoadAndAttachSpriteQueuing / Image / " + key);
  if (!image) return;
  // Skips the load when the picture is already there: sprite "icons/gold" matches key "gold". A
  // key that itself contains a slash cannot match, because the last segment holds none, and so it
  // is loaded again.
  if (!image->sprite().empty() && LastSegment(image->sprite()) == key) {
    if (IsClear(image->color)) image->color = base::Color::white();
    if (!image->enabled()) image->SetEnabled(true);  // as an attached load would leave it
    return;
  }
  EnqueueSprite(image, image->transform(), AddressableQueueType::Image, std::move(key), timeout);
}

void AddressableAssetManager::LoadAndAttachSpriteQueuing(engine::SpriteRenderer* spriteRenderer,
                                                         std::string key, double timeout) {
  GameUtils::Log("#Addressable# LoadAndAttachSpriteQueuing / SpriteRenderer / " + key);
  if (!spriteRenderer) return;
  // There is no check for a sprite already shown, so each call with a renderer goes through the
  // queue.
  EnqueueSprite(spriteRenderer, spriteRenderer->transform(), AddressableQueueType::SpriteRenderer,
                std::move(key), timeout);
}

namespace {
// The casts are unchecked: type must describe the real class of target, as the two
// LoadAndAttachSpriteQueuing overloads ensure. The result refers to the target's own colour, so
// assigning to it changes the picture.
base::Color& ColorOf(engine::Component* target, AddressableAssetManager::AddressableQueueType type) {
  if (type == AddressableAssetManager::AddressableQueueType::Image)
    return static_cast<engine::Image*>(target)->color;
  return static_cast<engine::SpriteRenderer*>(target)->color;
}
void PutSprite(engine::Component* target, AddressableAssetManager::AddressableQueueType type,
               const std::string& path) {
  if (type == AddressableAssetManager::AddressableQueueType::Image)
    static_cast<engine::Image*>(target)->SetSprite(path);
  else
    static_cast<engine::SpriteRenderer*>(target)->sprite = path;
}
}  // namespace

void AddressableAssetManager::EnqueueSprite(engine::Component* target, engine::Transform* tr,
                                            AddressableQueueType type, std::string key, double timeout) {
  SpriteItem item;
  item.marker = SpawnMarker(tr);
  base::Color& color = ColorOf(target, type);
  // The tint is saved before the target is made transparent for the wait. A second request on a
  // target still waiting saves the clear colour, which the drain later turns into white.
  item.color = color;
  color = base::Color::clear();
  // Must come before the key is moved into the item below.
  SetThreadSafeChecker(tr, key);
  item.target = target;
  item.key = std::move(key);
  item.timeout = timeout;
  item.loadingType = LoadingType::None;
  item.targetType = type;
  addressableLoadingTaskQueue.push_back(std::move(item));
  // Called for every item; if a drain is already running, the new coroutine returns at its flag
  // test and the running loop reaches the item later.
  StartLoadAndAttachSpriteWithQueuingInternal().Forget();
}

engine::Task<void> AddressableAssetManager::StartLoadAndAttachSpriteWithQueuingInternal() {
  // Lets one loop at a time work through the queue, in order of arrival. Items added during a wait
  // are picked up because the loop tests the queue again.
  if (addressableLoadingTaskFlag) co_return;
  addressableLoadingTaskFlag = true;
  const engine::Ref<AddressableAssetManager> self(this);
  while (!addressableLoadingTaskQueue.empty()) {
    // Moved into the coroutine's frame, so the item does not depend on the queue while the load is
    // awaited.
    SpriteItem item = std::move(addressableLoadingTaskQueue.front());
    addressableLoadingTaskQueue.pop_front();
    std::shared_ptr<const platform::Sprite> sprite =
        co_await LoadSpriteAsync(item.key, item.timeout, LoadingType::None);
    if (!self) co_return;
    // An exception escaping here would end the loop with the flag still set, and later requests
    // would be queued but not drained.
    try {
      if (engine::Component* target = item.target.Get()) {
        // Fails when a newer request has renamed the checker. The target is then left as it is,
        // still transparent, for the newer item to finish.
        if (IsThreadSafeChecker(target->transform(), item.key)) {
          // Without a sprite the previous picture stays, and the saved tint below makes it visible
          // again.
          if (sprite) PutSprite(target, item.targetType, sprite->path);
          base::Color& color = ColorOf(target, item.targetType);
          color = item.color;
          if (IsClear(color)) color = base::Color::white();
          if (!target->enabled()) target->SetEnabled(true);
        }
      }
    } catch (...) {
      GameUtils::Log("StartLoadAndAttachSpriteWithQueuingInternal / 무시해도 되는 이슈");
    }
    // Runs for outdated requests and destroyed targets too, since each item has its own marker.
    ReturnMarker(item.marker);
  }
  addressableLoadingTaskFlag = false;
}

// ---- the template queue ----

void AddressableAssetManager::LoadGameObjectQueuing(
    std::string key, std::function<void(std::shared_ptr<const GameObjectTemplate>)> callBack,
    LoadingType loadingType, double timeout) {
  LoadGameObjectQueuing(std::move(key), std::move(callBack), loadingType, timeout, nullptr);
}

void AddressableAssetManager::LoadGameObjectQueuing(
    std::string key, std::function<void(std::shared_ptr<const GameObjectTemplate>)> callBack,
    LoadingType loadingType, double timeout, std::function<void()> onFailed) {
  GameUtils::Log("#Addressable# LoadGameObjectQueuing / " + key);
  addressableLoadingTaskQueue_GameObject.push_back(
      TemplateItem{std::move(callBack), std::move(key), loadingType, timeout, std::move(onFailed)});
  StartLoadGameObjectQueuingInternal().Forget();
}

engine::Task<void> AddressableAssetManager::StartLoadGameObjectQueuingInternal() {
  // Same scheme as the sprite drain, with a separate flag. A callback that queues another template
  // just appends it, and this loop loads it after the callback returns.
  if (addressableLoadingTaskFlag_GameObject) co_return;
  addressableLoadingTaskFlag_GameObject = true;
  const engine::Ref<AddressableAssetManager> self(this);
  while (!addressableLoadingTaskQueue_GameObject.empty()) {
    TemplateItem item = std::move(addressableLoadingTaskQueue_GameObject.front());
    addressableLoadingTaskQueue_GameObject.pop_front();
    std::shared_ptr<const GameObjectTemplate> loaded =
        co_await LoadAsync<GameObjectTemplate>(item.key, item.timeout, item.loadingType);
    // If the manager is destroyed during the load, neither callback runs, for this item or for
    // those still queued.
    if (!self) co_return;
    // A load ends in one of the two callbacks: a template goes to callBack, null to onFailed.
    // Either may be empty, and then that outcome passes silently.
    if (item.callBack && loaded) item.callBack(loaded);
    if (!loaded && item.onFailed) item.onFailed();
  }
  addressableLoadingTaskFlag_GameObject = false;
}

// ---- unqueued loads onto a target ----

engine::Task<void> AddressableAssetManager::LoadAndAttachImageAsync(engine::Image* image, std::string key,
                                                                    double timeout, base::Color color) {
  if (!image) co_return;
  // The raw pointer may dangle after the wait, so from there on only this reference is used.
  const engine::Ref<engine::Image> target(image);
  SetThreadSafeChecker(image->transform(), key);
  image->color = base::Color::clear();
  const engine::Ref<engine::GameObject> marker(SpawnMarker(image->transform()));
  std::shared_ptr<const platform::Sprite> sprite = co_await LoadSpriteAsync(key, timeout, LoadingType::None);
  // A null sprite skips the whole block, and the image keeps the clear colour set above.
  if (sprite && target) {
    if (IsThreadSafeChecker(target->transform(), key)) target->SetSprite(sprite->path);
    // A fully clear argument counts as no tint given and becomes white; any other colour is used
    // as passed.
    target->color = IsClear(color) ? base::Color::white() : color;
  }
  // ReturnMarker is static, so it works even if the manager was destroyed during the load.
  ReturnMarker(marker);
}

engine::Task<void> AddressableAssetManager::LoadAndAttachSpriteAsync(engine::SpriteRenderer* spriteRenderer,
                                                                     std::string key, double timeout) {
  // Works like LoadAndAttachImageAsync but takes no colour: the renderer ends up white whatever
  // its tint was before.
  if (!spriteRenderer) co_return;
  const engine::Ref<engine::SpriteRenderer> target(spriteRenderer);
  SetThreadSafeChecker(spriteRenderer->transform(), key);
  spriteRenderer->color = base::Color::clear();
  const engine::Ref<engine::GameObject> marker(SpawnMarker(spriteRenderer->transform()));
  std::shared_ptr<const platform::Sprite> sprite = co_await LoadSpriteAsync(key, timeout, LoadingType::None);
  if (sprite && target) {
    if (IsThreadSafeChecker(target->transform(), key)) target->sprite = sprite->path;
    target->color = base::Color::white();
  }
  ReturnMarker(marker);
}

}  // namespace halvane
