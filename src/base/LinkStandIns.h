#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// A link is the least interface a lower layer calls and a layer above registers the real object
// of at start-up (a `*Links.h`). Many keep a recording stand-in, for the suites that build a part
// of the game without the layers that register the real object. In the running game a link no
// layer registered is a fault of the start-up, not a neutral answer: the call that finds it empty
// writes a line naming the link on the error stream and throws MissingLink. Only the suites allow
// the stand-ins (tests/support does, for every suite); no code of the game does.
//
// The switch is a process-wide setting made before anything runs and read on the main thread.
namespace base {

class MissingLink : public std::logic_error {
 public:
  explicit MissingLink(std::string_view link);
  const std::string& link() const { return link_; }

 private:
  std::string link_;
};

// Off (the default): an empty link throws MissingLink. On: it answers with its stand-in, and no
// empty link found before counts any more (a suite that refused them for a case allows them again).
void AllowLinkStandIns(bool allowed);
bool LinkStandInsAllowed();

// Writes "no layer registered the link LINK" on the error stream and throws MissingLink. The
// engine catches what a component's callback throws (it logs it and goes on), so the program also
// asks afterwards whether any link was found empty, and fails.
[[noreturn]] void ThrowMissingLink(std::string_view link);
bool MissingLinkReported();

// The stand-in of the empty link `link` where stand-ins are allowed; else ThrowMissingLink.
template <class Link>
Link& StandInOf(std::string_view link, Link& standIn) {
  if (!LinkStandInsAllowed()) ThrowMissingLink(link);
  return standIn;
}

}  // namespace base
