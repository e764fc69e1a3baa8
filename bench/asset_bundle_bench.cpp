// Downloaded asset bundles run to megabytes and are decrypted on the main loop before they load:
// the cost per megabyte of the 256-bit-block cipher, without the one-off key derivation.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/Rijndael.h"

static void BM_AssetBundleDecrypt(benchmark::State& state) {
  const std::vector<uint8_t> key(32, 0x11), iv(32, 0x22);
  const auto cipher = *halvane::Rijndael::Create(key, 32);
  const std::vector<uint8_t> plain(static_cast<size_t>(state.range(0)), 0x33);
  const auto encrypted = cipher.EncryptCbc(plain, iv);
  for (auto _ : state) {
    auto out = cipher.DecryptCbc(encrypted, iv);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_AssetBundleDecrypt)->Arg(64 << 10)->Arg(1 << 20);
