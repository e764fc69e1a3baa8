// Downloaded asset bundles are decrypted before anything reads them: any bytes must give the
// plain bytes or a clean failure, never a crash or a read past the input. What decrypts must
// encrypt back to the very same bytes (CBC with PKCS #7 padding is canonical).
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/Rijndael.h"
#include "fuzz/FuzzTarget.h"

namespace {
// A fixed key and IV stand in for the derived ones: the derivation is not what is fuzzed.
const halvane::Rijndael& Cipher() {
  static const halvane::Rijndael cipher = [] {
    std::vector<uint8_t> key(32);
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 7 + 1);
    return *halvane::Rijndael::Create(key, 32);
  }();
  return cipher;
}
const std::vector<uint8_t>& Iv() {
  static const std::vector<uint8_t> iv(32, 0x5a);
  return iv;
}
}  // namespace

HALVANE_FUZZ_TARGET(asset_bundle) {
  const std::span<const uint8_t> bytes(data, size);
  auto plain = Cipher().DecryptCbc(bytes, Iv());
  if (!plain) return 0;
  const auto again = Cipher().EncryptCbc(*plain, Iv());
  if (again.size() != size || !std::equal(again.begin(), again.end(), bytes.begin())) {
    std::fprintf(stderr, "asset_bundle: decrypted bytes do not encrypt back\n");
    std::abort();
  }
  return 0;
}
