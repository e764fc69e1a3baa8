// Balance sheets are files content designers write by hand: any text must read as a sheet or
// give a reason, and a sheet must convert to a whole payload or fail with a reason, never crash.
// What converts must decode back through the record formatter to one record per row.
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "data/balance/BalanceRecords.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/serialization/Serializer.h"
#include "fuzz/FuzzTarget.h"
#include "halvane-sheets/SheetJson.h"

HALVANE_FUZZ_TARGET(balance_sheet) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<halvane::Sheet> sheet = halvane::sheets::ReadSheetJson(text, &error);
  if (!sheet) {
    if (error.empty()) std::abort();
    return 0;
  }
  // Game_Base holds every column kind; Costume and MapTool_Mob are the wide records.
  halvane::ForEachSchemaType([&]<class T>() {
    const std::string_view name = T::SchemaName;
    if (name != "Game_Base" && name != "Costume" && name != "MapTool_Mob") return;
    const halvane::SheetConversion conversion = halvane::MSPDictionarySet::ConvertData(*sheet, name);
    if (conversion.IsFailure()) {
      if (conversion.Error()->Message().empty()) std::abort();
      return;
    }
    const auto decoded = halvane::serialization::DecodeSchema<T>(conversion.Payload());
    if (!decoded || decoded->rows.size() != sheet->size()) {
      std::fprintf(stderr, "balance_sheet: a converted %s sheet does not decode back\n",
                   T::SchemaName.data());
      std::abort();
    }
  });
  return 0;
}
