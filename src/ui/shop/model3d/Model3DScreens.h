#pragma once

namespace halvane {

// The model-in-UI renderer in the running game: the lobby's diorama node gets a real
// UIObject3DSetter (its scene kept across hiding) in place of the recording stand-in, and the
// project's "UIObject3D" layer is named.
void InstallModel3DScreens();

}  // namespace halvane
