// The stand-alone test scene's stage set-ups: the stage comes from the saved Normal progress or
// from the test panel's choice, without the resume state a lobby entry would read.
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>

#include "base/Format.h"
#include "common/GameUtilsLog.h"
#include "world/stage/data/StageDataSet.h"
#include "world/stage/flow/InGame.h"
#include "world/stage/flow/StageManager.h"

namespace halvane {

engine::Task<bool> StageManager::InitTest() {
  const bool done =
      co_await InitTestStage(GameDefine::StageType::Normal, normalChapterLevel(), normalStageLevel());
  co_return done;
}

engine::Task<bool> StageManager::InitTestStage(GameDefine::StageType type, int32_t chapter, int32_t level) {
  try {
    Reset_DropItem();
    if (InGame* root = InGame::Instance()) root->StageType = type;
    std::shared_ptr<StageDataSet> next = type == GameDefine::StageType::Normal
                                             ? StageDataSet::LoadNormalStage(type, chapter, level)
                                             : StageDataSet::LoadStage(type, chapter, level);
    if (!next)
      throw std::runtime_error(base::Format("the test stage {0}-{1} cannot be built", chapter, level));
    co_await UpdateStageData(next);
    co_return true;
  } catch (const std::exception& e) {
    GameUtils::Error(std::string("StageManager InitTestStage: ") + e.what());
  }
  co_return false;
}

}  // namespace halvane
