// Every base reader of outside text takes the same bytes: none may crash, and what reads
// back must write out the same way.
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/Base64.h"
#include "base/Color.h"
#include "base/DateTime.h"
#include "base/Format.h"
#include "base/Guid.h"
#include "base/NumberFormat.h"
#include "base/TextEncoding.h"
#include "fuzz/FuzzTarget.h"

// Passes one input, as a view with no terminating zero, through each reader in turn, sharing no
// results between the steps except the UTF-8 verdict near the end. Most round trips compare
// values, not texts, so input spelled differently from the writer's form still passes. A mismatch
// aborts; calls whose results are dropped are there to expose crashes.
HALVANE_FUZZ_TARGET(base_text) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto bytes = base::Base64Decode(text)) {
    if (base::Base64Decode(base::Base64Encode(*bytes)) != bytes) std::abort();
  }
  if (const auto t = base::DateTime::ParseIso8601(text, base::TimeSpan::FromHours(9))) {
    if (base::DateTime::ParseIso8601(t->ToRoundTripString(base::TimeSpan::FromHours(9)),
                                     base::TimeSpan::FromHours(9)) != t)
      std::abort();
  }
  base::DateTime::ParseExact(text, "yyMMdd");
  // Here the input is the pattern instead of the date, and next the output format for a leap day.
  base::DateTime::ParseExact("240229", text);
  base::DateTime(2024, 2, 29, 13, 5, 9).ToString(text);
  if (const auto span = base::TimeSpan::Parse(text)) {
    if (base::TimeSpan::Parse(span->ToString()) != span) std::abort();
  }
  if (const auto g = base::Guid::Parse(text)) {
    if (base::Guid::Parse(g->ToString('N')) != g) std::abort();
  }
  base::ParseInt32(text);
  base::ParseInt64(text);
  base::ParseFloat(text);
  // NaN never equals itself, so it is left out; infinities stay in and must survive the round
  // trip.
  if (const auto d = base::ParseDouble(text); d && *d == *d) {
    if (base::ParseDouble(base::ToString(*d)) != d) std::abort();
  }
  base::ParseBool(text);
  base::Color::ParseHtmlString(text);
  // Localised lines are format strings from outside, and so are their number formats.
  base::Format(text, 1234.5, -7, "x", base::DateTime(), true);
  base::ToString(-1234.5678, text);
  base::ToString(int64_t{-42}, text);

  const bool valid = base::IsValidUtf8(text);
  if (base::IsValidUtf8(base::SanitizeUtf8(text)) != true) std::abort();
  // Conversion must succeed exactly when the validator accepts: a lone 0xFF byte must fail both.
  if (const auto utf16 = base::Utf8ToUtf16(text)) {
    if (!valid || base::Utf16ToUtf8(*utf16) != std::string(text)) std::abort();
  } else if (valid) {
    std::abort();
  }
  base::EucKrToUtf8(text);
  base::Utf8ToEucKr(text);
  return 0;
}
