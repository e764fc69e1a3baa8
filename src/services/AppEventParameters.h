#pragma once

#include <optional>
#include <string>

#include "base/OrderedMap.h"
#include "common/GameUtilsLog.h"

namespace halvane {

// One analytics parameter value, already in the text form every back-end sends (texts as they
// are, integers in decimal, "True"/"False", enumerations by member name, doubles in their
// shortest decimal form); none is an absent value, which the analytics service receives as the
// empty text and the team-chat mirror as "null".
using AppEventValue = std::optional<std::string>;

// An event's parameters in the order they were added: the order every back-end receives them.
using AppEventParameters = base::OrderedMap<std::string, AppEventValue>;

template <class T>
AppEventValue AppEventText(const T& value) {
  return GameUtils::detail::ToText(value);
}

}  // namespace halvane
