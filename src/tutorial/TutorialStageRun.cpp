#include "tutorial/TutorialStageRun.h"

#include "tutorial/TutorialManager.h"
#include "world/stage/flow/StageRunLinks.h"

namespace halvane {

namespace {
// Read from the director's field, not IsShowTutorial, which logs each time it is asked.
class TutorialStageRun final : public StageRunTutorialLink {
 public:
  bool TutorialPlays() const override {
    const TutorialManager* director = TutorialManager::Instance();
    return director && director->currentPlayTutorialType != TutorialManager::TutorialType::None;
  }
};
}  // namespace

void InstallTutorialStageRun() {
  static TutorialStageRun link;
  if (!StageRunLinks::tutorial) StageRunLinks::tutorial = &link;
}

}  // namespace halvane
