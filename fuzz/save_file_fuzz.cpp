// Save files are read back from the device's storage, where anything may have happened to
// them: any bytes must decode to entries or a clean Unreadable, never a crash. What decodes
// must encode and decode again to the same entries.
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/SaveFile.h"

HALVANE_FUZZ_TARGET(save_file) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto entries = platform::SaveFile::Decode(bytes);
  if (!entries) return 0;
  auto again = platform::SaveFile::Decode(platform::SaveFile::Encode(entries.value()));
  if (!again || again.value() != entries.value()) {
    std::fprintf(stderr, "save_file: decoded entries do not survive a round trip\n");
    std::abort();
  }
  return 0;
}
