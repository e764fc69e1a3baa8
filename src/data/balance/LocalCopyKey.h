#pragma once

namespace halvane {

// Starts deriving the key of the balance copies' configured password and salt on a thread of its
// own, so the first cipher made from them (the balance store's, some frames into the boot) takes
// the key ready instead of spending the derivation's thousand rounds on the main thread. Does
// nothing when the settings are missing or malformed (LocalCopyCipher::FromSettings reports that).
void PrepareLocalCopyKey();

}  // namespace halvane
