#pragma once

// A fuzz target is written once and serves two builds: with clang's libFuzzer it is the
// program's LLVMFuzzerTestOneInput; in the normal build it registers itself by name so the
// corpus replay test can feed it every committed corpus file.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace fuzz {

using TargetFn = int (*)(const uint8_t* data, size_t size);

inline std::map<std::string, TargetFn>& Targets() {
  static std::map<std::string, TargetFn> targets;
  return targets;
}

inline bool Register(const char* name, TargetFn fn) {
  Targets()[name] = fn;
  return true;
}

}  // namespace fuzz

#if defined(HALVANE_FUZZ_REPLAY)
#define HALVANE_FUZZ_TARGET(name)                                            \
  static int name##_FuzzOne(const uint8_t* data, size_t size);               \
  [[maybe_unused]] static const bool name##_registered =                     \
      ::fuzz::Register(#name, name##_FuzzOne);                               \
  static int name##_FuzzOne(const uint8_t* data, size_t size)
#else
#define HALVANE_FUZZ_TARGET(name) \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#endif
