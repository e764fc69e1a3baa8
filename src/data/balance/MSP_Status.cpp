#include "data/balance/MSP_Status.h"

#include <cstdio>
#include <random>

namespace halvane {

namespace {

// A version-4 GUID written as 32 lowercase hexadecimal digits without dashes.
std::string NewStatusId() {
  static std::mt19937_64 generator = [] {
    std::random_device device;
    std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
    return std::mt19937_64(seed);
  }();
  uint64_t high = generator();
  uint64_t low = generator();
  high = (high & ~0xf000ULL) | 0x4000ULL;            // version 4
  low = (low & ~(0xc0ULL << 56)) | (0x80ULL << 56);  // RFC 4122 variant
  char text[33];
  std::snprintf(text, sizeof text, "%016llx%016llx", static_cast<unsigned long long>(high),
                static_cast<unsigned long long>(low));
  return std::string(text, 32);
}

}  // namespace

void MSP_Status::Init() { id = NewStatusId(); }

const MSP_Status::StatusMap& MSP_Status::Values() const {
  static const StatusMap empty;
  return statusData ? *statusData : empty;
}

}  // namespace halvane
