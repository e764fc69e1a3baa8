#pragma once

namespace halvane {

// Tells a stage run in this process whether a tutorial plays (StageRunLinks::tutorial).
void InstallTutorialStageRun();

}  // namespace halvane
