/*
 * Turns a tutorial script's JSON text into a list of actions, all or nothing. The first bad
 * element ends the parse, and the reason names its index in the array. Unknown members of an
 * action are ignored.
 */
#include "tutorial/TutorialActionData.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace halvane {

std::optional<std::vector<std::optional<TutorialActionData>>> ParseTutorialScript(std::string_view json,
                                                                                  std::string* error) {
  // The reason is written only when the caller passed a string, and a successful parse leaves that
  // string untouched.
  auto fail = [error](std::string why) -> std::optional<std::vector<std::optional<TutorialActionData>>> {
    if (error) *error = std::move(why);
    return std::nullopt;
  };
  // With exceptions turned off, malformed text comes back as a discarded value, which has to be
  // tested before the document is used.
  const nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded()) return fail("not well-formed JSON");
  if (!doc.is_array()) return fail("not a JSON array of actions");
  std::vector<std::optional<TutorialActionData>> actions;
  actions.reserve(doc.size());
  for (size_t i = 0; i < doc.size(); ++i) {
    const nlohmann::json& item = doc[i];
    const std::string where = "action " + std::to_string(i) + ": ";
    if (item.is_null()) {
      actions.emplace_back(std::nullopt);
      continue;
    }
    if (!item.is_object()) return fail(where + "not an object");
    TutorialActionData action;
    // A missing or null ActionType keeps the default 0.
    if (auto type = item.find("ActionType"); type != item.end() && !type->is_null()) {
      if (!type->is_number_integer()) return fail(where + "ActionType is not an integer");
      // Read into 64 bits so that 2147483648 is seen as too large and not wrapped to a negative
      // int32.
      const auto value = type->get<int64_t>();
      if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
        return fail(where + "ActionType is out of range");
      action.ActionType = static_cast<int32_t>(value);
    }
    if (auto data = item.find("ActionData"); data != item.end() && !data->is_null()) {
      if (!data->is_array()) return fail(where + "ActionData is not an array");
      std::vector<std::string> args;
      args.reserve(data->size());
      for (const nlohmann::json& arg : *data) {
        if (!arg.is_string()) return fail(where + "ActionData holds something other than text");
        args.push_back(arg.get<std::string>());
      }
      action.ActionData = std::move(args);
    }
    actions.emplace_back(std::move(action));
  }
  return actions;
}

}  // namespace halvane
