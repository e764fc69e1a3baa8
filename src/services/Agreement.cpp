/*
 * Saves the player's agreement as a preference before leaving the terms screen, and separately
 * turns a balance text into a list of version records.
 */
#include "services/Agreement.h"

#include <exception>
#include <nlohmann/json.hpp>

#include "common/GameUtilsLog.h"
#include "hub/Core.h"
#include "hub/GameSceneManager.h"
#include "platform/JsonNumbers.h"
#include "platform/Preferences.h"

namespace halvane {

void Agreement::Start() { GameUtils::Log("Loaded Agreement"); }

void Agreement::OnClickAgree() {
  platform::Preferences& preferences = platform::Preferences::Instance();
  preferences.SetInt(ConsentKey, 1);
  // Consent is kept at once: a run that ends on the next screen must not ask again.
  preferences.Save();
  Core* core = Core::Instance();
  // The consent is already stored here, so a missing core or scene manager only skips the scene
  // change.
  if (core && core->gameSceneManager) core->gameSceneManager->LoadScene(GameSceneManager::DataLoaderScene);
}

std::optional<std::vector<VersionJsonData>> VersionJsonData::ParseList(std::string_view text) {
  try {
    const nlohmann::json list = nlohmann::json::parse(text);
    if (!list.is_array()) return std::nullopt;
    std::vector<VersionJsonData> records;
    for (const nlohmann::json& entry : list) {
      // One entry that is not an object rejects the whole list; an empty array still gives an
      // empty list, not nullopt.
      if (!entry.is_object()) return std::nullopt;
      VersionJsonData record;
      // A missing field keeps its default: {"Version":3} gives version 3 with no Datas.
      if (const auto version = entry.find("Version"); version != entry.end())
        record.Version = platform::JsonInteger<int32_t>(*version);
      if (const auto datas = entry.find("Datas"); datas != entry.end() && !datas->is_null())
        record.Datas = platform::JsonIntegers<int32_t>(*datas);
      records.push_back(std::move(record));
    }
    return records;
  } catch (const std::exception& e) {
    GameUtils::LogException(e);
    return std::nullopt;
  }
}

}  // namespace halvane
