// Keeps a bench on the one core it started on: a run moved to another core mid-way starts again
// from cold caches, and its frames are not spread over a loaded machine.
#pragma once

#include <sched.h>

namespace halvane::bench {

inline void PinToOneCore() {
  const int cpu = sched_getcpu();
  if (cpu < 0) return;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(cpu, &one);
  sched_setaffinity(0, sizeof one, &one);
}

}  // namespace halvane::bench
