#pragma once

namespace halvane {

// The box reveals' popups on the content's templates: the equipment-box reveal, the reveal card,
// the new-hero showcase and its skill sub-popup, with their back-key operations. The purchase's
// reveal and the showcase callers find them by name through the popup manager.
void InstallRevealScreens();

}  // namespace halvane
