// Every suite builds parts of the game without the layers above them, so the links those layers
// would register answer with their recording stand-ins here (base/LinkStandIns.h); the game itself
// never allows them. halvane_test compiles this file into every suite.
#include "base/LinkStandIns.h"

namespace {
const bool standInsAllowed = (base::AllowLinkStandIns(true), true);
}  // namespace
