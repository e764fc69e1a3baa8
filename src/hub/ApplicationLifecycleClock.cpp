// Play-time accounting: the seconds the app spent in front are gathered on the clock and handed
// to every play-time reward record at once, so each reward set counts the same foreground time.
#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "core/GameUtilsTime.h"
#include "hub/ConnectionRewardDataset.h"
#include "hub/Core.h"
#include "hub/HubLinks.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

void ApplicationLifecycleClock::UpdateFocusTime() {
  totalFocusSec += GameUtils::GetCompareBeforeTimeTotalSeconds(onFocusTime);
  onFocusTime = GameUtils::GetGameTime();
  GameUtils::Log(base::Format("총시간 : {0}", totalFocusSec));
}

void ApplicationLifecycleClock::UpdateConnectionTime() {
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  if (core && store) {
    for (const auto& [key, set] : core->connectionRewardDatasetList) {
      if (!set) continue;
      GameUtils::Log(base::Format("총시간더해짐 + {0}", totalFocusSec));
      store->AddTimeConnectionRewardData(key, set->EventPeriodIndex, totalFocusSec);
    }
  }
  totalFocusSec = 0;
}

}  // namespace halvane
