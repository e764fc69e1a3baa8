/*
 * Builds the key texts from the settings, which are read again on each Load.
 */
#include "core/AESConfig.h"

#include "platform/Settings.h"

namespace halvane {

AESConfig AESConfig::Load() {
  const auto& settings = platform::Settings::Instance();
  return AESConfig(settings.GetOr("aes.password", ""), settings.GetOr("aes.salt", ""));
}

}  // namespace halvane
