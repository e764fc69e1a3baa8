#pragma once

namespace halvane {

// A screen slot is answered by a chain: each family of screens wraps the slot's current link and
// hands on what it does not answer itself. The families install in any order and any number of
// times (the app's start runs more than once in one process under test), so a family already in
// the chain stays where it is: wrapping it a second time would close the chain into a loop.
template <class Link>
class ChainedLink : public Link {
 public:
  Link* inner = nullptr;
};

template <class Link>
bool IsInLinkChain(Link* head, const Link* wanted) {
  while (head) {
    if (head == wanted) return true;
    auto* chained = dynamic_cast<ChainedLink<Link>*>(head);
    head = chained ? chained->inner : nullptr;
  }
  return false;
}

// Puts the wrapper in front of the slot's chain unless it is in the chain already.
template <class Link>
void WrapLinkSlot(Link*& slot, ChainedLink<Link>& wrapper) {
  if (IsInLinkChain<Link>(slot, &wrapper)) return;
  wrapper.inner = slot;
  slot = &wrapper;
}

}  // namespace halvane
