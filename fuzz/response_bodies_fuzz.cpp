// Answer bodies come from the game server as JSON text: the first byte picks the body type, the
// rest is the text. Any text must read into the body or raise a clean JSON error, and what
// reads must write text that reads back to the same text.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/save/SaveJson.h"
#include "fuzz/FuzzTarget.h"
#include "net/ProtocolBodies.h"

namespace {

template <class T>
void RoundTrip(std::string_view text) {
  using namespace halvane;
  std::optional<T> body;
  try {
    body = SaveJson::Deserialize<T>(text);
  } catch (const SaveJson::JsonError&) {
    return;
  }
  if (!body) return;
  const std::string written = SaveJson::Serialize(*body);
  const std::optional<T> again = SaveJson::Deserialize<T>(written);
  if (!again || SaveJson::Serialize(*again) != written) {
    std::fprintf(stderr, "response_bodies: a body does not survive a round trip\n");
    std::abort();
  }
}

}  // namespace

HALVANE_FUZZ_TARGET(response_bodies) {
  using namespace halvane;
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 13) {
    case 0:
      RoundTrip<RES_StartLoader_ServerCheck>(text);
      break;
    case 1:
      RoundTrip<RES_StartLoader_GameVersionCheck>(text);
      break;
    case 2:
      RoundTrip<RES_StartLoader_Login>(text);
      break;
    case 3:
      RoundTrip<RES_StartLoader_CreateAccount>(text);
      break;
    case 4:
      RoundTrip<RES_StartLoader_AllInOne>(text);
      break;
    case 5:
      RoundTrip<RES_General_GetVCBalanceData>(text);
      break;
    case 6:
      RoundTrip<RES_InGame_EnterStage>(text);
      break;
    case 7:
      RoundTrip<RES_GetPackageData_StageBalanceData>(text);
      break;
    case 8:
      RoundTrip<RES_GetPackageData_FloorMapData>(text);
      break;
    case 9:
      RoundTrip<RES_GetPackageData_IngameHeroData>(text);
      break;
    case 10:
      RoundTrip<RES_GetPackageData_ChapterMonsterData>(text);
      break;
    case 11:
      RoundTrip<RES_General_GetVCBalanceDataSchema>(text);
      break;
    default:
      RoundTrip<RES_GetPackageData>(text);
      break;
  }
  return 0;
}
