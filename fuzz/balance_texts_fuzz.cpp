// Balance rows carry texts that are decoded again after the payload: JSON lists of versions,
// chapter elements, server ranges and shop values, the drop presentation tables, the reward
// schedules and their dates. Balance data comes from the game server, so any text may arrive.
// The first input byte picks the reader, the rest is the text: nothing may crash or throw out of
// a reader, which answers its neutral value for a text it cannot use.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/AppSwitch.h"
#include "core/GameUtilsTime.h"
#include "data/balance/DropBasePresentation.h"
#include "data/balance/MSPManager.h"
#include "engine/GameObject.h"
#include "engine/TestHost.h"
#include "fuzz/FuzzTarget.h"
#include "hub/BattlePassDataSet.h"
#include "hub/ConnectionRewardDataset.h"
#include "hub/Core.h"
#include "hub/DailyBonusDataset.h"
#include "hub/EventRewardDataset.h"
#include "hub/RewardSchedule.h"
#include "hub/ShopRules.h"
#include "platform/CrashReporter.h"

namespace {

using namespace halvane;
using namespace halvane::RewardSchedule;

// A hub with only its balance store, in an engine of its own, made once (a hub per input would
// leave few inputs a second): the queries read the store through the hub.
struct Hub {
  engine::TestHost host;
  MSPManager* store = nullptr;
  Core* core = nullptr;
  Hub() {
    engine::GameObject* object = engine::GameObject::Create("Core");
    store = object->AddComponent<MSPManager>(nullptr);
    core = object->AddComponent<Core>();
    core->mspManager = store;
  }
};

void SetGameBaseTexts(Hub& hub, const char* key, const std::string& text) {
  auto row = std::make_shared<MSP_Game_Base>();
  row->Key = key;
  row->Var_3 = std::vector<base::Text>{text, text};
  hub.store->SetRow<MSP_Game_Base>(key, row);
}

class Draws final : public IRandomSource {
 public:
  double NextDouble() override { return 0.5; }
  int32_t Next(int32_t min, int32_t max) override { return min + (max - min) / 2; }
};

template <class Entry>
void Schedule(const std::string& text) {
  try {
    const std::vector<Entry> list = ParseList<Entry>("Reward_Base_Fuzz", base::Text(text));
    (void)PickEntry(list, "2026-04");
  } catch (const RewardScheduleError&) {
  }
  try {
    (void)ParseEntry<Entry>(text);
  } catch (const RewardScheduleError&) {
  }
}

}  // namespace

HALVANE_FUZZ_TARGET(balance_texts) {
  if (size == 0) return 0;
  AppSwitch::Scoped switches(false);
  AppSwitch::SetCurrentDBType(AppSwitch::DBType::Server);  // no local copies behind the rows
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  static Hub& hub = *new Hub;  // kept to the end of the process
  // A refused text is reported to the crash reporter; each input starts from an empty one, so the
  // reports of earlier inputs neither pile up nor slow the later ones.
  platform::CrashReporter::Instance().Reset();
  switch (data[0] % 9) {
    case 0:
      (void)Core::GetVersionData(text, 181);
      break;
    case 1:
      SetGameBaseTexts(hub, "Game_Base_NormalStage_Info_Elemental", text);
      for (int32_t chapter : {0, 1, 2, 7}) (void)hub.core->GetElementaltypesOfNormalChapter(chapter);
      break;
    case 2:
      SetGameBaseTexts(hub, "Game_Base_ServerChange", text);
      for (int32_t server : {0, 1, 1000, -1, INT32_MAX}) (void)hub.core->GetRegion(server);
      break;
    case 3:
      (void)shoprules::ParseIntArray(text);
      break;
    case 4: {
      for (const char* key :
           {"Drop_Base_EXP_FXCount_Min", "Drop_Base_EXP_FXCount_Max", "Drop_Base_Gold_FXCount_Min",
            "Drop_Base_Gold_FXCount_Max", "Drop_Base_ItemGrade_FX", "Drop_Base_ItemGrade_InGameTextColor"}) {
        auto row = std::make_shared<MSP_Drop_Base>();
        row->Key = key;
        row->Var_0 = std::vector<base::Text>{text, text, text};
        hub.store->SetRow<MSP_Drop_Base>(key, row);
      }
      Draws draws;
      for (int32_t grade : {0, 1, 2, 3}) {
        (void)DrawDropPickupEffectCount(*hub.store, DropPickupKind::Exp, grade, draws);
        (void)DrawDropPickupEffectCount(*hub.store, DropPickupKind::Gold, grade, draws);
        (void)DropItemGradeEffect(*hub.store, grade);
        (void)DropItemGradeInGameTextColor(*hub.store, grade);
      }
      break;
    }
    case 5:
      Schedule<DailyBonusDataset>(text);
      Schedule<ConnectionRewardDataset>(text);
      break;
    case 6:
      Schedule<EventRewardDataset>(text);
      Schedule<BattlePassDataSet>(text);
      break;
    case 7:
      (void)ParseSeasonStartDate(text);
      break;
    case 8: {
      int32_t yyMMdd = 0;
      std::memcpy(&yyMMdd, text.data(), std::min(text.size(), sizeof yyMMdd));
      (void)GameUtils::ParsePeriodDate(yyMMdd);
      break;
    }
  }
  return 0;
}
