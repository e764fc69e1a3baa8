#include "base/LinkStandIns.h"

#include <cstdio>

namespace base {

namespace {
bool standInsAllowed = false;
bool missingLinkReported = false;
}  // namespace

MissingLink::MissingLink(std::string_view link)
    : std::logic_error("no layer registered the link " + std::string(link)), link_(link) {}

void AllowLinkStandIns(bool allowed) {
  standInsAllowed = allowed;
  if (allowed) missingLinkReported = false;
}

bool LinkStandInsAllowed() { return standInsAllowed; }

bool MissingLinkReported() { return missingLinkReported; }

void ThrowMissingLink(std::string_view link) {
  const MissingLink missing(link);
  missingLinkReported = true;
  std::fprintf(stderr, "halvane: %s (a start-up fault: the layer that answers it did not install)\n",
               missing.what());
  std::fflush(stderr);
  throw missing;
}

}  // namespace base
