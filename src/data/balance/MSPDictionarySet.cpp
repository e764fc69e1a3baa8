#include "data/balance/MSPDictionarySet.h"

#include <array>
#include <exception>
#include <new>

namespace halvane {

namespace {

using Converter = SheetConversion (*)(const Sheet&);

// One converter per schema, in the fixed schema order.
constexpr std::array<Converter, SchemaCount> Converters() {
  std::array<Converter, SchemaCount> table{};
  std::size_t i = 0;
  ForEachSchemaType([&]<class T>() { table[i++] = &ConvertSheet<T>; });
  return table;
}

constexpr std::array<Converter, SchemaCount> kConverters = Converters();

}  // namespace

static_assert(MSPDictionarySet::ElementCount == 50);

SheetConversion MSPDictionarySet::ConvertData(const Sheet& sheet, std::string_view name) noexcept {
  const int index = SchemaIndex(name);
  if (index < 0) return SheetConversion::UnknownSchema();
  try {
    return kConverters[static_cast<std::size_t>(index)](sheet);
  } catch (const std::exception& e) {
    // Only running out of memory gets here; it fails the sheet like any other failure.
    return SheetConversion::Failed(
        SheetError{SheetErrorKind::EncodeFailed, std::string(name), "", "", e.what()});
  } catch (...) {
    return SheetConversion::Failed(
        SheetError{SheetErrorKind::EncodeFailed, std::string(name), "", "", "conversion failed"});
  }
}

}  // namespace halvane
