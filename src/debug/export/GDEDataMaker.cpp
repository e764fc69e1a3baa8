/*
 * Decides which workbook sheets are to be baked, and fills a list with the consumable rows of the
 * hub's balance store. The two components work independently; Init can be called again, as it
 * empties its list before refilling it.
 */
#include "debug/export/GDEDataMaker.h"

#include <algorithm>
#include <chrono>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "hub/Core.h"

namespace halvane {

GDEDataMaker* GDEDataMaker::Instance() {
  if (GDEDataMaker* cached = instance_.Get()) return cached;
  engine::GameObject* object = engine::GameObject::Find(ObjectName);
  GDEDataMaker* found = object ? object->GetComponent<GDEDataMaker>() : nullptr;
  // A failed lookup is stored as null, so a later call searches the scene again.
  instance_ = found;
  return found;
}

void GDEDataMaker::InitMSP() { MSPManager::Initialize(); }

bool GDEDataMaker::BakesSheet(const std::string& name) const {
  // Tested before both switches: "Tool_X" is refused even when makeAllSheetJSON is set or the name
  // is in the selected list.
  if (name.starts_with("Tool_") || name.starts_with("no_")) return false;
  if (makeAllSheetJSON) return true;
  if (makeSelectSheet)
    return std::find(makeSelectSheetNames.begin(), makeSelectSheetNames.end(), name) !=
           makeSelectSheetNames.end();
  return false;
}

void GDEDataSubManager::Init() {
  const auto started = std::chrono::steady_clock::now();
  // (The skill records are read from the store on every ask: there is no skill list to clear.)
  GdeETCItemDatas.clear();
  Core* hub = Core::Instance();
  // Without a hub or its store the list stays empty.
  if (MSPManager* balance = hub ? hub->mspManager.Get() : nullptr)
    for (const auto& [key, row] : balance->Item_ETC()) GdeETCItemDatas.push_back(row);
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  GameUtils::Log(base::Format("GDEDataSubManager / Init() / 로딩속도 / {0}밀리초", elapsed.count()));
}

}  // namespace halvane
