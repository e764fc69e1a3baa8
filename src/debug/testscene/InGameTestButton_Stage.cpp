/*
 * Passes the stage panel's commands to the stage root, or logs the command's name when there is
 * none.
 */
#include "common/GameUtilsLog.h"
#include "debug/testscene/InGameTestButtons.h"
#include "world/stage/flow/InGame.h"

namespace halvane {

namespace {

InGame* StageRoot(const char* command) {
  InGame* root = InGame::Instance();
  if (!root) GameUtils::Log(std::string("InGameTestButton_Stage / ") + command + "() / no stage root");
  return root;
}

}  // namespace

void InGameTestButton_Stage::SetCompletelyTest() {
  if (InGame* root = StageRoot("SetCompletelyTest")) root->SetCompletelyTest();
}

void InGameTestButton_Stage::LoadStage() {
  if (InGame* root = StageRoot("LoadStage"))
    root->LoadStage_Test(GameDefine::StageType::Normal, chapter, level);
}

// Shares LoadStage_Test with LoadStage; the stage type tells whether the second argument is a
// chapter or a dungeon type.
void InGameTestButton_Stage::LoadDungeon() {
  if (InGame* root = StageRoot("LoadDungeon"))
    root->LoadStage_Test(GameDefine::StageType::Dungeon, DungeonType, level);
}

}  // namespace halvane
