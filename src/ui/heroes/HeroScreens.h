#pragma once

namespace halvane {

// The shared hero cell and row of five behind their "PopUpPools/" templates, and the temple
// card's hero cells answered by them. Safe to run more than once.
void InstallHeroScreens();

}  // namespace halvane
