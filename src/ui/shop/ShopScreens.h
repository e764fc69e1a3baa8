#pragma once

namespace halvane {

// The shop's component types, for the UI templates that name them.
void RegisterShopComponentTypes();
// The shop screens answer the hub's shop rules through the popup manager: the shop window, the
// mini shop, the purchase popups and the box reveals. Idempotent.
void InstallShopScreens();

}  // namespace halvane
