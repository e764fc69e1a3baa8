/*
 * Holds the one registered identity pointer in a function-local static, so readers get null until
 * SetInstance stores one.
 */
#include "core/AccountIdentityLink.h"

namespace halvane {

namespace {
AccountIdentityLink*& Current() {
  static AccountIdentityLink* identity = nullptr;
  return identity;
}
}  // namespace

AccountIdentityLink* AccountIdentityLink::Instance() { return Current(); }
void AccountIdentityLink::SetInstance(AccountIdentityLink* identity) { Current() = identity; }

}  // namespace halvane
