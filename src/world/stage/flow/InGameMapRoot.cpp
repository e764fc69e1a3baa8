/*
 * Forwards calls from the map side to InGame. The battle pause and the line distance need a root
 * instance and look it up on each call, so no pointer is kept here; the others go to InGame's
 * static members.
 */
#include "world/stage/flow/InGameMapRoot.h"

#include "world/stage/flow/InGame.h"

namespace halvane {

bool InGameMapRoot::CheckPlayer(const AIActor* actor) const { return InGame::CheckPlayer(actor); }

void InGameMapRoot::SetLayerRecursively(engine::GameObject* object) {
  InGame::SetLayerRecursively(object, false);
}

void InGameMapRoot::PauseInGameBattle(bool pause) {
  // Without a root the pause request is dropped.
  if (InGame* root = InGame::Instance()) root->PauseInGameBattle(pause);
}

void InGameMapRoot::InGameLog(const std::string& text) { InGame::InGameLog(text); }

float InGameMapRoot::LineDistance() const {
  const InGame* root = InGame::Instance();
  return root ? root->LineDistance : 13.0f;  // the root's default
}

int32_t InGameMapRoot::BaseObstacleTag() const { return InGame::BaseObstacleTag; }

void InGameMapRoot::SetObstacleLayerRecursively(engine::GameObject* object) {
  InGame::SetObstacleLayerRecursively(object);
}

}  // namespace halvane
