#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace halvane {

// One action of a tutorial's script: its kind (a TutorialManager::ActionType value) and its
// arguments, whose meaning depends on the kind. A script written without "ActionData" has none
// (null), which readers tell apart from an empty list.
struct TutorialActionData {
  int32_t ActionType = 0;
  std::optional<std::vector<std::string>> ActionData;

  // The argument at index, none when the action has fewer.
  const std::string* Arg(size_t index) const {
    return ActionData && index < ActionData->size() ? &(*ActionData)[index] : nullptr;
  }
};

// A script as a balance row stores it: a JSON array of {"ActionType": int, "ActionData": [str]}
// in play order. A null element is an action that is absent (kept, so the index stays that of
// the row's list). None, with the reason, when the text is not such an array: a member of
// another type, an element that is neither an object nor null, or malformed JSON.
std::optional<std::vector<std::optional<TutorialActionData>>> ParseTutorialScript(std::string_view json,
                                                                                  std::string* error);

}  // namespace halvane
