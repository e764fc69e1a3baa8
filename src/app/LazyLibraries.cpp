// The resolver behind the program's stubs for the libraries it opens at their first use (see
// cmake/LazyLibraries.cmake): the first call of a function opens its library by soname, looks the
// function up and stores it in the function's slot, so every later call jumps straight to it.
#include <dlfcn.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#define HALVANE_LAZY_HIDDEN __attribute__((visibility("hidden")))

extern "C" {
HALVANE_LAZY_HIDDEN extern const char* const halvane_lazy_names[];
HALVANE_LAZY_HIDDEN extern const unsigned char halvane_lazy_owner[];
HALVANE_LAZY_HIDDEN extern const char* const halvane_lazy_sonames[];
HALVANE_LAZY_HIDDEN extern void* halvane_lazy_handles[];
HALVANE_LAZY_HIDDEN extern void* halvane_lazy_slots[];
HALVANE_LAZY_HIDDEN void* halvane_lazy_resolve(std::size_t index);
}

void* halvane_lazy_resolve(std::size_t index) {
  // Two threads may call into a library for the first time together: one opens it.
  static std::mutex opening;
  const std::lock_guard<std::mutex> lock(opening);
  const unsigned owner = halvane_lazy_owner[index];
  void*& handle = halvane_lazy_handles[owner];
  // Global, as a library linked at start would be: the libraries SDL opens for itself find it.
  if (!handle) handle = dlopen(halvane_lazy_sonames[owner], RTLD_NOW | RTLD_GLOBAL);
  void* function = handle ? dlsym(handle, halvane_lazy_names[index]) : nullptr;
  if (!function) {
    // A library missing now would have stopped the start before: it is just as fatal here.
    const char* why = dlerror();
    std::fprintf(stderr, "halvane: %s from %s: %s\n", halvane_lazy_names[index], halvane_lazy_sonames[owner],
                 why ? why : "not found");
    std::abort();
  }
  __atomic_store_n(&halvane_lazy_slots[index], function, __ATOMIC_RELEASE);
  return function;
}
