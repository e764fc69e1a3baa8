/*
 * Supplies the boot's simple analytics, lobby, session, error trace and progress objects, and
 * registers the templates for its scene objects. Each current object sits in a static pointer slot
 * that owns nothing: the analytics manager fills its slot in Awake and empties it in OnDestroy,
 * while the links are set from outside through SetInstance. With no link set, the session, error
 * trace and progress lookups fall back to a static default, whereas the analytics lookups can
 * return null.
 */
#include "boot/BootServices.h"

#include <string>

#include "base/LinkStandIns.h"
#include "boot/StartLoader.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/ui/EventSystem.h"
#include "platform/Preferences.h"

namespace halvane {

namespace {
// Returns the slot by reference so that callers can assign to it. As a function-local static it is
// ready on first use, whatever the order in which other statics are initialized.
RecordingAppEventManager*& CurrentEvents() {
  static RecordingAppEventManager* events = nullptr;
  return events;
}
BootSessionLink*& CurrentSession() {
  static BootSessionLink* session = nullptr;
  return session;
}
BootErrorTraceLink*& CurrentErrorTrace() {
  static BootErrorTraceLink* trace = nullptr;
  return trace;
}
BootProgressLink*& CurrentProgress() {
  static BootProgressLink* progress = nullptr;
  return progress;
}
}  // namespace

// ---- the analytics front ----
BootAnalyticsLink* BootAnalyticsLink::Instance() {
  // Searches by object name on each call, so the result follows whichever object currently bears
  // the name.
  engine::GameObject* object = engine::GameObject::Find(ObjectName);
  return object ? object->GetComponent<BootAnalyticsLink>() : nullptr;
}

RecordingAppEventManager* RecordingAppEventManager::Instance() { return CurrentEvents(); }

void RecordingAppEventManager::Awake() {
  CurrentEvents() = this;
  AppEventLink::SetInstance(this);
}

void RecordingAppEventManager::OnDestroy() {
  // Cleared only while it still points here: if a second manager woke later, destroying the first
  // must not remove the second. The link below follows the same rule.
  if (CurrentEvents() == this) CurrentEvents() = nullptr;
  if (AppEventLink::Instance() == this) AppEventLink::SetInstance(nullptr);
}

void RecordingAppEventManager::StartKorva() {
  calls.emplace_back("StartKorva()");
  LogEvent_SessionStart();
  LogEvent_UserFlow_Beginning(UserFlowBeginningType::App_Start);
}

void RecordingAppEventManager::LogEvent_SessionStart() {
  // Once the count reaches 3, further calls neither count nor record anything.
  if (sessionStartsSent >= 3) return;
  ++sessionStartsSent;
  calls.emplace_back("LogEvent_SessionStart()");
}

void RecordingAppEventManager::LogEvent_UserFlow_Beginning(UserFlowBeginningType step) {
  // Each funnel step counts once per install, under the log client's own key.
  const std::string key = "UserFlow_Beginning_" + std::to_string(static_cast<int32_t>(step));
  platform::Preferences& preferences = platform::Preferences::Instance();
  // Any non-empty stored value marks the step as done. Step 2, for example, uses the key
  // "UserFlow_Beginning_2", and later calls for it return here without a record.
  if (!preferences.GetString(key).empty()) return;
  preferences.SetString(key, "1");
  preferences.Save();
  calls.push_back("UserFlow(" + std::to_string(static_cast<int32_t>(step)) + ")");
}

// ---- the empty lobby ----
engine::Task<void> EmptyMainMenu::InitializeAsync() {
  calls.emplace_back("InitializeAsync()");
  // Goes through the link, so the event reaches whichever manager is registered, and is skipped
  // when there is none.
  if (AppEventLink* events = AppEventLink::Instance())
    events->LogEvent_UserFlow_Beginning(AppEventLink::UserFlowBeginningType::MainMenu_Start);
  // The empty lobby hides its own object once started; the test covers a component that has no
  // object.
  if (gameObject()) gameObject()->SetActive(false);
  co_return;
}

engine::Task<void> EmptyMainMenu::DelayedUpdateViewAsync_Chapter() {
  calls.emplace_back("DelayedUpdateViewAsync_Chapter()");
  // With nothing to await, this co_return is what makes the function a coroutine and so yields its
  // Task.
  co_return;
}

engine::Task<void> EmptyMainMenu::DelayedUpdateViewAsync_AutoPlayTutorial() {
  calls.emplace_back("DelayedUpdateViewAsync_AutoPlayTutorial()");
  co_return;
}

engine::Task<void> EmptyMainMenu::DelayedUpdateViewAsync() {
  calls.emplace_back("DelayedUpdateViewAsync()");
  co_return;
}

// ---- session and progress ----
BootSessionLink* BootSessionLink::Instance() {
  static RecordingSession standIn;
  return CurrentSession() ? CurrentSession() : &base::StandInOf<BootSessionLink>("BootSessionLink", standIn);
}
void BootSessionLink::SetInstance(BootSessionLink* link) { CurrentSession() = link; }
// Ignores a link that has been replaced already, so a late clear by the old owner leaves the new
// one in place.
void BootSessionLink::ClearInstance(const BootSessionLink* link) {
  if (CurrentSession() == link) CurrentSession() = nullptr;
}

BootErrorTraceLink* BootErrorTraceLink::Instance() {
  static RecordingErrorTrace standIn;
  return CurrentErrorTrace() ? CurrentErrorTrace()
                             : &base::StandInOf<BootErrorTraceLink>("BootErrorTraceLink", standIn);
}
void BootErrorTraceLink::SetInstance(BootErrorTraceLink* link) { CurrentErrorTrace() = link; }
void BootErrorTraceLink::ClearInstance(const BootErrorTraceLink* link) {
  if (CurrentErrorTrace() == link) CurrentErrorTrace() = nullptr;
}

// The default here is a plain BootProgressLink, handed out directly and not through StandInOf as
// the two links above are.
BootProgressLink* BootProgressLink::Instance() {
  static BootProgressLink standIn;
  return CurrentProgress() ? CurrentProgress() : &standIn;
}
void BootProgressLink::SetInstance(BootProgressLink* link) { CurrentProgress() = link; }

void RegisterBootTemplates() {
  engine::TemplateRegistry& templates = engine::TemplateRegistry::Global();
  const auto add = [&](std::string path, engine::TemplateFactory factory) {
    // A template already registered at the path stays, so a second call adds nothing and an
    // earlier registration wins.
    if (!templates.Contains(path)) templates.Register(std::move(path), std::move(factory));
  };
  const std::string folder(StartLoader::ResourceFolder);
  // The engine's event system: screens take touches through it.
  add(folder + "EventSystem", [](engine::GameObject& root) { root.AddComponent<engine::EventSystem>(); });
  // The factory adds no components; the template only has to exist at this path.
  add(folder + std::string(StartLoader::FrameRateCounterName), [](engine::GameObject&) {});
  add(folder + BootAnalyticsLink::ObjectName,
      [](engine::GameObject& root) { root.AddComponent<RecordingAppEventManager>(); });
  add(folder + EmptyMainMenu::ObjectName,
      [](engine::GameObject& root) { root.AddComponent<EmptyMainMenu>(); });
}

}  // namespace halvane
