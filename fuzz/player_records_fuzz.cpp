// The player's heroes, items and mails and the balance packages come from the game server and
// the download cache: any bytes must decode to a whole record (or list) or to an error, never
// crash, hang or allocate from an unchecked count. Every input is tried as each of them; what
// decodes must re-encode to bytes that decode and encode to the same bytes again.
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "data/balance/MSP_HeroData.h"
#include "data/balance/MSP_ItemData.h"
#include "data/balance/MSP_MailData.h"
#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "data/balance/MSP_PackageData_FloorMapData.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "data/balance/MSP_TileMonsterDataSet.h"
#include "data/serialization/Serializer.h"
#include "fuzz/FuzzTarget.h"

namespace {

[[noreturn]] void Mismatch(const char* kind, const char* what) {
  std::fprintf(stderr, "player_records (%s): %s\n", kind, what);
  std::abort();
}

template <class T>
void RoundTrip(const char* kind, std::span<const uint8_t> bytes) {
  namespace ser = halvane::serialization;
  const auto first = ser::Decode<T>(bytes);
  if (!first) return;
  // Values holding NaN floats compare unequal, so encodings are compared instead.
  std::string error;
  const auto encoded = ser::Encode(*first, &error);
  if (encoded.empty()) Mismatch(kind, "a decoded value does not encode");
  const auto second = ser::Decode<T>(encoded, &error);
  if (!second) Mismatch(kind, "a re-encoded value does not decode");
  if (ser::Encode(*second) != encoded) Mismatch(kind, "the second encoding differs from the first");
}

}  // namespace

HALVANE_FUZZ_TARGET(player_records) {
  using namespace halvane;
  const std::span<const uint8_t> bytes(data, size);
  RoundTrip<RecordPtr<MSP_HeroData>>("hero", bytes);
  RoundTrip<MSP_HeroDataList>("hero list", bytes);
  RoundTrip<MSP_ItemDataList>("item list", bytes);
  RoundTrip<MSP_ItemDataDictionary>("item dictionary", bytes);
  RoundTrip<MSP_MailDataList>("mail list", bytes);
  RoundTrip<MSP_MailDataDictionary>("mail dictionary", bytes);
  RoundTrip<RecordPtr<MSP_PackageData_StageBalanceData>>("stage package", bytes);
  RoundTrip<RecordPtr<MSP_PackageData_IngameHeroData>>("hero package", bytes);
  RoundTrip<RecordPtr<MSP_PackageData_ChapterMonsterData>>("chapter monster package", bytes);
  RoundTrip<RecordPtr<MSP_PackageData_FloorMapData>>("floor package", bytes);
  RoundTrip<RecordPtr<MSP_TileMonsterDataSet>>("map monster list", bytes);
  return 0;
}
