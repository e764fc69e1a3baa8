#include <cstdio>

#include "core/StaticSet.h"

int main() {
  std::printf("Halvane %.*s (%d)\n", static_cast<int>(halvane::StaticSet::AppVersion.size()),
              halvane::StaticSet::AppVersion.data(), halvane::StaticSet::AppVersionCode);
  return 0;
}
