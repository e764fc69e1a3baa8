#include "hub/SystemOpenInfo.h"

#include "hub/Core.h"
#include "save/UserSecureDataManager.h"

namespace halvane {

bool SystemOpenInfo::CheckToOpen() const {
  if (!data) return false;
  Core* core = Core::Instance();
  UserSecureDataManager* store = core ? core->userSecureDataManager.Get() : nullptr;
  // A new player has reached chapter 1 and cleared no stage of it, at hero level 1.
  if (!store) return CheckToOpen(1, 0, 1);
  return CheckToOpen(store->GetData_Int("MaxClearedChapter", 1), store->GetData_Int("MaxClearedStage", 0),
                     store->GetHeroLevel());
}

bool SystemOpenInfo::CheckToOpen(int32_t clearedChapter, int32_t clearedStage, int32_t heroLevel) const {
  if (!data) return false;
  const std::vector<int32_t>& stageLV = base::Items(data->StageLV);
  const bool hasStage = stageLV.size() >= 2;
  // A later chapter opens whatever its stage; the chapter itself from the stage on.
  const bool stageOpen = hasStage && (clearedChapter > stageLV[0] ||
                                      (clearedChapter == stageLV[0] && clearedStage >= stageLV[1]));
  // The level must be passed, not only reached.
  const bool levelOpen = heroLevel > data->HeroLV;
  switch (openCheckType) {
    case GameDefine::SystemOpenCheckType::StageLevel:
      return stageOpen;
    case GameDefine::SystemOpenCheckType::HeroLevel:
      return levelOpen;
    case GameDefine::SystemOpenCheckType::StageAndHeroLevel:
      return hasStage && stageOpen && levelOpen;
    case GameDefine::SystemOpenCheckType::StageOrHeroLevel:
      // Without its stage the rule is malformed: the level alone does not open it.
      return hasStage && (stageOpen || levelOpen);
    default:
      return false;
  }
}

}  // namespace halvane
