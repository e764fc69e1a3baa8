// Another user's hero comes from the game server as the answer body of General_GetOtherPlayerData:
// any JSON text must read into the body or raise a clean JSON error, what reads must write text
// that reads back the same, and the hero data built from it (a costume key, grade and level of any
// value) must build without crashing.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "battle/heroes/OtherPlayerData.h"
#include "fuzz/FuzzTarget.h"
#include "net/ProtocolBodies.h"
#include "save/SaveJson.h"

HALVANE_FUZZ_TARGET(other_player_answer) {
  using namespace halvane;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::optional<RES_General_GetOtherPlayerData> body;
  try {
    body = SaveJson::Deserialize<RES_General_GetOtherPlayerData>(text);
  } catch (const SaveJson::JsonError&) {
    return 0;
  }
  if (!body) return 0;
  const std::string written = SaveJson::Serialize(*body);
  const std::optional<RES_General_GetOtherPlayerData> again =
      SaveJson::Deserialize<RES_General_GetOtherPlayerData>(written);
  if (!again || SaveJson::Serialize(*again) != written) {
    std::fprintf(stderr, "other_player_answer: the body does not survive a round trip\n");
    std::abort();
  }
  const OtherPlayerData hero(body->HeroKey, body->Grade, body->Level);
  (void)hero;
  return 0;
}
