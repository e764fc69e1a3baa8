/*
 * Keeps the session store in use; while none is set, or after null, a shared guest answers.
 */
#include "net/SessionLink.h"

namespace halvane {

namespace {
SessionLink* current = nullptr;
}  // namespace

SessionLink& SessionLink::Instance() {
  static GuestSessionStandIn guest;
  return current ? *current : guest;
}

void SessionLink::SetInstance(SessionLink* session) { current = session; }

}  // namespace halvane
