/*
 * Turns error traces into a LogEvent_TraceLog call on the analytics front. SimpleLog sends its one
 * text directly, while both DetailLog overloads reduce the source to a text and meet in
 * SendDetail, which also writes the trace to the log. Each path asks HubStarted first, so an early
 * trace is dropped and not queued. Awake registers the component in the cached reference and as
 * the boot's trace link, and OnDestroy takes it out of both.
 */
#include "services/KorvaErrorManager.h"

#include <nlohmann/json.hpp>

#include "common/GameUtilsLog.h"
#include "engine/GameObject.h"
#include "hub/Core.h"
#include "services/AppEventManager.h"

namespace halvane {

namespace {
engine::Ref<KorvaErrorManager>& Cached() {
  static engine::Ref<KorvaErrorManager> cached;
  return cached;
}
}  // namespace

KorvaErrorManager* KorvaErrorManager::Instance() { return Cached().Get(); }

void KorvaErrorManager::Awake() {
  if (!Cached()) {
    engine::GameObject* object = engine::GameObject::Find(ObjectName);
    KorvaErrorManager* found = object ? object->GetComponent<KorvaErrorManager>() : nullptr;
    // Falls back to this component when no object has that name or the named one lacks a reporter.
    Cached() = found ? found : this;
  }
  BootErrorTraceLink::SetInstance(this);
}

void KorvaErrorManager::OnDestroy() {
  // A reporter that was not the cached one leaves the cache alone when it goes.
  if (Cached().Get() == this) Cached().Reset();
  BootErrorTraceLink::ClearInstance(this);
}

bool KorvaErrorManager::HubStarted() {
  const Core* core = Core::Instance();
  return core && core->managedStartCompleted;
}

void KorvaErrorManager::SimpleLog(std::string_view log) {
  if (!HubStarted()) return;
  if (AppEventManager* events = AppEventManager::Instance())
    events->LogEvent_TraceLog({{"SimpleLog", std::string(log)}});
}

void KorvaErrorManager::DetailLog(ErrorTitle errorTitle, const std::optional<std::string>& errorLog,
                                  const std::optional<std::vector<std::optional<std::string>>>& errorHint) {
  SendDetail(EnumToString(errorTitle), errorLog, errorHint);
}

void KorvaErrorManager::DetailLog(const std::string& title, const std::string& text) {
  const std::optional<ErrorTitle> known = EnumFromString<ErrorTitle>(title);
  SendDetail(known ? EnumToString(*known) : title, text, std::nullopt);
}

void KorvaErrorManager::SendDetail(std::string title, const std::optional<std::string>& errorLog,
                                   const std::optional<std::vector<std::optional<std::string>>>& errorHint) {
  if (!HubStarted()) return;
  // A trace missing its text or a hint is dropped whole, without a line.
  if (!errorLog) return;
  AppEventParameters parameters{{"ErrorTitle", std::move(title)}, {"ErrorLog", *errorLog}};
  if (errorHint) {
    // Hints are numbered from 0, so {"a", "b"} gives ErrorHint_0 = a and ErrorHint_1 = b. Nothing
    // is logged or sent until the loop is through, so even a missing last hint leaves no partial
    // trace.
    for (size_t i = 0; i < errorHint->size(); ++i) {
      if (!(*errorHint)[i]) return;
      parameters.insert_or_assign("ErrorHint_" + std::to_string(i), *(*errorHint)[i]);
    }
  }
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  // Only present texts were put in above, so the dereference holds.
  for (const auto& [key, value] : parameters) json[key] = *value;
  GameUtils::Log("SendLog = " + json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  if (AppEventManager* events = AppEventManager::Instance()) events->LogEvent_TraceLog(parameters);
}

}  // namespace halvane
