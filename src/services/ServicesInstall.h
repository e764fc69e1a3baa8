#pragma once

namespace halvane {

// Puts the platform services into the game: the analytics front's boot object
// ("StartLoader/AppEventManager", in place of the boot's recording one) and, in the hub's
// template, the iOS bridge, the four sign-in wrappers, the push messages, the reminders, the
// rewarded ads and the app's pause and focus. Call before RegisterBootTemplates and before the
// hub is made.
void InstallServices();
// Takes the hub's part out again (tests).
void UninstallServices();

}  // namespace halvane
