#pragma once

namespace halvane {

// Puts the chat's store and connection into the hub's template (in place of their stand-ins)
// and registers the component types of the plaza chat panel's templates (content/templates/ui).
// Call before the hub is made.
void InstallChat();
void UninstallChat();

}  // namespace halvane
