// Downloaded bundle files are read with every count and length checked: any bytes give a
// bundle or a clean refusal, never a crash or a read past the input. What reads writes back to
// the very same bytes (the layout has one form).
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "boot/AssetBundleArchive.h"
#include "fuzz/FuzzTarget.h"

HALVANE_FUZZ_TARGET(bundle_archive) {
  const std::span<const uint8_t> bytes(data, size);
  const auto bundle = halvane::AssetBundle::Read(bytes);
  if (!bundle) return 0;
  const std::vector<uint8_t> again = bundle->Write();
  if (again.size() != size || !std::equal(again.begin(), again.end(), bytes.begin())) {
    std::fprintf(stderr, "bundle_archive: a bundle read does not write back\n");
    std::abort();
  }
  return 0;
}
