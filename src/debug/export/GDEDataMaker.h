#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "data/balance/ConsumableSchemas.h"
#include "data/balance/MSPBase.h"
#include "engine/Component.h"
#include "engine/Object.h"

namespace halvane {

struct MSP_Hero_Base;

// The balance workbook's baking settings, kept on a tool scene's object "GDEDataMaker": which
// workbook, and whether every sheet or only the named ones are baked. Sheets whose names begin
// with "Tool_" or "no_" are never baked. The baking itself is the content tool's (halvane-sheets).
class GDEDataMaker final : public engine::Component {
 public:
  static constexpr const char* ObjectName = "GDEDataMaker";

  bool makeAllSheetJSON = false;
  std::string comments = "Tool_ 또는 no_ 으로 이름을 시작하는 시트는 굽지 않는다.";
  std::string excelPath;
  bool makeSelectSheet = false;
  std::vector<std::string> makeSelectSheetNames;

  // The component on the object "GDEDataMaker", looked up once; none without that object.
  static GDEDataMaker* Instance();
  // Registers the balance store's MessagePack resolver (once per run).
  void InitMSP();

  // Whether a sheet of that name is baked under these settings.
  bool BakesSheet(const std::string& name) const;

 private:
  static inline engine::Ref<GDEDataMaker> instance_;
};

// A small data holder of tool scenes: the consumable item rows of the hub's balance store.
class GDEDataSubManager final : public engine::Component {
 public:
  RecordPtr<MSP_Hero_Base> GdeHeroBaseData;
  std::vector<RecordPtr<MSP_Item_ETC>> GdeETCItemDatas;

  void Init();
};

}  // namespace halvane
