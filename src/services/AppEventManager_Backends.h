#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "services/AppEventParameters.h"

namespace halvane {

// The back-ends the analytics front owns, each a component on the front's boot object.

// The analytics service: events with their parameters as texts, the user id and the user
// properties (LocalAnalyticsService in this build).
class AppEventManager_Firebase : public engine::Component {
 public:
  // User id (the iOS UUID on iPhone, the real device id elsewhere), the "SystemLanguage"
  // property, then the service's login event through LogEvent (so phones send it in every
  // build).
  void Init();
  // Phones only; every parameter as its text, an absent value as the empty text; none sends
  // the bare event. A failure is logged and the event dropped.
  void LogEvent(std::string_view eventName, const std::optional<AppEventParameters>& parameters);
  // A user property, on every platform; a failure is logged.
  void SetUserProperty(std::string_view name, std::string_view value);
  void ForABTesting() {}
};

// The install-attribution service: its custom user id, then its start. Not in the editor.
class AppEventManager_Singular : public engine::Component {
 public:
  void Init();
};

// The social network's app-event service. Nothing in the game sends through it; on the phones
// it would hand the event on, and this build's service records nothing.
class AppEventManager_Facebook : public engine::Component {
 public:
  void LogEvent(std::string_view logEvent, const std::optional<AppEventParameters>& parameters,
                std::optional<float> valueToSum = std::nullopt);
};

// The device's id as the analytics and attribution services know it: the iOS UUID on iPhone,
// the real device id elsewhere.
std::string AnalyticsUserId();

}  // namespace halvane
