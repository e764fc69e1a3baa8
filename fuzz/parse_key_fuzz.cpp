// Saved dictionaries keep their keys as text ("3", "Normal", "Item_ETC_Gold"), so a damaged save
// file hands the key reader any text. The first input byte picks the key type, the rest is the
// text: a key reads or is refused with the reader's error, and a key that reads writes back to a
// text that reads as the same key.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/GameDefine.h"
#include "fuzz/FuzzTarget.h"
#include "save/SaveJson.h"

namespace {

template <class K>
void RoundTrip(const std::string& text) {
  namespace json = halvane::SaveJson;
  try {
    const K key = json::ParseKey<K>(text);
    if (json::ParseKey<K>(json::KeyText(key)) != key) {
      std::fprintf(stderr, "parse_key: \"%s\" does not read back as the same key\n", text.c_str());
      std::abort();
    }
  } catch (const json::JsonError&) {
  }
}

}  // namespace

HALVANE_FUZZ_TARGET(parse_key) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 6) {
    case 0:
      RoundTrip<int32_t>(text);
      break;
    case 1:
      RoundTrip<int64_t>(text);
      break;
    case 2:
      RoundTrip<uint8_t>(text);
      break;
    case 3:
      RoundTrip<halvane::GameDefine::StageType>(text);
      break;
    case 4:
      RoundTrip<halvane::GameDefine::DifficultyType>(text);
      break;
    case 5:
      RoundTrip<std::string>(text);
      break;
  }
  return 0;
}
