/*
 * Checks how sheet rows are converted by schema name into the MessagePack payload that the game's
 * store loads. The tests start from FullRow, a row that converts as it stands, change one thing,
 * and run MSPDictionarySet::ConvertData. A conversion ends in one of three ways: a payload, a
 * failure with an error naming schema, row and column, or an unknown schema with neither. Payloads
 * are mostly decoded back into records through Rows; where the position of an element matters, a
 * MessagePack reader walks the raw bytes instead.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/LocalCopyCipher.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/balance/MSPManager.h"
#include "data/balance/SheetConverter.h"
#include "data/serialization/Serializer.h"
#include "platform/msgpack/MsgPackReader.h"
#include "support/TestSupport.h"

using namespace halvane;
using halvane::serialization::DecodeSchema;

namespace {

using List = SheetValue::List;

// A row holding every named column of T at its empty value, as a fresh sheet row does.
template <BalanceRecord T>
SheetColumns FullRow() {
  // The columns go in by declaration order, which the element order test relies on when it walks
  // the row backwards.
  SheetColumns row;
  for (int i = 0; i < T::ColumnCount; ++i) {
    // Elements without a name have no cell in a sheet, so the row must not offer one.
    if (T::ColumnIsUnnamed[i]) continue;
    SheetValue empty;
    switch (T::ColumnKinds[i]) {
      case ColumnKind::Int:
        empty = 0;
        break;
      case ColumnKind::Float:
        empty = 0.0f;
        break;
      case ColumnKind::Text:
        empty = "";
        break;
      default:
        // The remaining kinds are lists. An empty list suits any element type, whereas a null cell
        // would fail the sheet with MissingList.
        empty = List{};
    }
    row.emplace(std::string(T::ColumnNames[i]), empty);
  }
  return row;
}

// Records a failure without stopping the test, and then returns an empty dictionary, so callers
// check the row count before they use a row.
template <BalanceRecord T>
SchemaDictionary<T> Rows(const SheetConversion& conversion) {
  EXPECT_TRUE(conversion.HasPayload()) << (conversion.Error() ? conversion.Error()->Message() : "no payload");
  auto decoded = DecodeSchema<T>(conversion.Payload());
  EXPECT_TRUE(decoded && !decoded->isNull);
  return decoded ? decoded->rows : SchemaDictionary<T>{};
}

// A Game_Base sheet of one row whose one cell is replaced.
Sheet GameBaseSheet(const std::string& column, const SheetValue& cell) {
  SheetColumns row = FullRow<MSP_Game_Base>();
  // Overwrites the empty cell if the column exists; a name FullRow did not add becomes an extra
  // cell.
  row[column] = cell;
  Sheet sheet;
  sheet.emplace("Game_Base_Test", row);
  return sheet;
}

// Runs one cell through a whole sheet conversion and reads the column back from the decoded
// record. Returns nothing if the sheet fails, and then fills error when the caller passed one and
// the conversion has one.
std::optional<ColumnValue> ConvertCell(const std::string& column, const SheetValue& cell,
                                       SheetError* error = nullptr) {
  const SheetConversion c = MSPDictionarySet::ConvertData(GameBaseSheet(column, cell), "Game_Base");
  if (!c.HasPayload()) {
    if (error && c.Error()) *error = *c.Error();
    return std::nullopt;
  }
  auto rows = Rows<MSP_Game_Base>(c);
  if (rows.size() != 1) return std::nullopt;
  return GetColumn(*rows.begin()->second, column);
}

struct CellCase {
  const char* column;
  SheetValue cell;
  std::optional<ColumnValue> expected;  // none: the sheet fails
  // Compared only when expected is empty; for cells that convert, the default here means nothing.
  SheetErrorKind failure = SheetErrorKind::WrongKind;
};

// Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. The range is checked after
// rounding, so -2147483648.5 becomes INT32_MIN and passes, while 2147483647.5 becomes 2147483648
// and fails. Floats do not fail on size: 1e300 becomes infinity, and 16777217, which a float
// cannot hold, becomes 16777216. A null number cell is 0, but an empty text in an integer column
// is malformed. List elements are not converted, so even a 64-bit 2 in an integer list is refused.
const CellCase kCellCases[] = {
    // Integer column.
    {"Var_0", SheetValue(), int32_t{0}},
    {"Var_0", true, int32_t{1}},
    {"Var_0", false, int32_t{0}},
    {"Var_0", -17, int32_t{-17}},
    {"Var_0", int64_t{5}, int32_t{5}},
    {"Var_0", int64_t{3'000'000'000}, std::nullopt, SheetErrorKind::NumberOutOfRange},
    {"Var_0", 2.5, int32_t{2}},
    {"Var_0", 3.5, int32_t{4}},
    {"Var_0", -2.5, int32_t{-2}},
    {"Var_0", 2.5f, int32_t{2}},
    {"Var_0", 2.6f, int32_t{3}},
    {"Var_0", -2147483648.5, int32_t{INT32_MIN}},
    {"Var_0", 2147483647.5, std::nullopt, SheetErrorKind::NumberOutOfRange},
    {"Var_0", std::numeric_limits<double>::quiet_NaN(), std::nullopt, SheetErrorKind::NumberOutOfRange},
    {"Var_0", " 42 ", int32_t{42}},
    {"Var_0", "-7", int32_t{-7}},
    {"Var_0", "+8", int32_t{8}},
    {"Var_0", "99999999999", std::nullopt, SheetErrorKind::NumberOutOfRange},
    {"Var_0", "4.5", std::nullopt, SheetErrorKind::MalformedNumber},
    {"Var_0", "", std::nullopt, SheetErrorKind::MalformedNumber},
    {"Var_0", "12abc", std::nullopt, SheetErrorKind::MalformedNumber},
    {"Var_0", List{1}, std::nullopt, SheetErrorKind::WrongKind},
    // Float column.
    {"Var_1", SheetValue(), 0.0f},
    {"Var_1", true, 1.0f},
    {"Var_1", 3, 3.0f},
    {"Var_1", int64_t{16'777'217}, 16'777'216.0f},
    {"Var_1", 0.1, 0.1f},
    {"Var_1", 1e300, std::numeric_limits<float>::infinity()},
    {"Var_1", -1e300, -std::numeric_limits<float>::infinity()},
    {"Var_1", "1.5", 1.5f},
    {"Var_1", " -2.25e1 ", -22.5f},
    {"Var_1", "1,000.5", 1000.5f},
    {"Var_1", "1.5x", std::nullopt, SheetErrorKind::MalformedNumber},
    {"Var_1", List{}, std::nullopt, SheetErrorKind::WrongKind},
    // Text column: a null cell is the empty text, not a null one.
    {"Var_5", SheetValue(), base::Text("")},
    {"Var_5", true, base::Text("True")},
    {"Var_5", false, base::Text("False")},
    {"Var_5", -12, base::Text("-12")},
    {"Var_5", int64_t{-3'000'000'000}, base::Text("-3000000000")},
    {"Var_5", 0.1f, base::Text("0.1")},
    {"Var_5", 2.5, base::Text("2.5")},
    {"Var_5", "키 Key", base::Text("키 Key")},
    {"Var_5", List{1, "a\"b", SheetValue(), List{true}}, base::Text(R"([1,"a\"b",null,[true]])")},
    // Integer list: 32-bit integers only.
    {"Var_2", List{}, base::List<int32_t>(std::vector<int32_t>{})},
    {"Var_2", List{1, -2, 300}, base::List<int32_t>(std::vector<int32_t>{1, -2, 300})},
    {"Var_2", List{1, 2.0f}, std::nullopt, SheetErrorKind::WrongKind},
    {"Var_2", List{1, int64_t{2}}, std::nullopt, SheetErrorKind::WrongKind},
    {"Var_2", List{"1"}, std::nullopt, SheetErrorKind::WrongKind},
    {"Var_2", List{1, SheetValue()}, std::nullopt, SheetErrorKind::MissingValue},
    {"Var_2", SheetValue(), std::nullopt, SheetErrorKind::MissingList},
    {"Var_2", 5, std::nullopt, SheetErrorKind::MissingList},
    // Float list: 32-bit floats only.
    {"Var_4", List{1.5f, -0.25f}, base::List<float>(std::vector<float>{1.5f, -0.25f})},
    {"Var_4", List{1.5f, 1}, std::nullopt, SheetErrorKind::WrongKind},
    {"Var_4", List{1.5}, std::nullopt, SheetErrorKind::WrongKind},
    {"Var_4", List{SheetValue()}, std::nullopt, SheetErrorKind::MissingValue},
    {"Var_4", "1.5", std::nullopt, SheetErrorKind::MissingList},
    // Text list: texts, and nulls that stay null.
    {"Var_3", List{"a", SheetValue(), ""},
     base::List<base::Text>(std::vector<base::Text>{base::Text("a"), base::Text(), base::Text("")})},
    {"Var_3", List{"a", 1}, std::nullopt, SheetErrorKind::WrongKind},
    {"Var_3", SheetValue(), std::nullopt, SheetErrorKind::MissingList},
};

TEST(SheetConverterTest, CellsConvertByTheColumnType) {
  for (const CellCase& c : kCellCases) {
    // Names the column, the cell and its kind, since cells such as 2.5 and 2.5f look alike as text
    // but are separate cases.
    const std::string what = std::string(c.column) + " <- " + sheetcell::TextForm(c.cell) + " (" +
                             std::string(SheetKindName(c.cell.kind())) + ")";
    SheetError error;
    const std::optional<ColumnValue> got = ConvertCell(c.column, c.cell, &error);
    if (!c.expected) {
      EXPECT_FALSE(got) << what;
      // The error must also point at the exact place, so the schema, row key and column are
      // checked for each failing cell.
      EXPECT_EQ(error.kind, c.failure) << what << ": " << error.Message();
      EXPECT_EQ(error.schema, "Game_Base") << what;
      EXPECT_EQ(error.rowKey, "Game_Base_Test") << what;
      EXPECT_EQ(error.column, c.column) << what;
      continue;
    }
    ASSERT_TRUE(got) << what << ": " << error.Message();
    EXPECT_EQ(*got, *c.expected) << what;
    // Checks for null separately, so the rule that a null cell gives an empty text does not depend
    // on how text equality treats null.
    if (const auto* text = std::get_if<base::Text>(&*got)) {
      EXPECT_FALSE(text->IsNull()) << what;
    }
  }
}

// The single byte 80 is a map of no entries. A sheet without rows is therefore a valid payload and
// not a failure, which lets a schema be empty.
TEST(SheetConverterTest, EmptySheetIsAnEmptyMapForEverySchema) {
  for (std::string_view name : SchemaNames) {
    const SheetConversion c = MSPDictionarySet::ConvertData(Sheet{}, name);
    ASSERT_TRUE(c.HasPayload()) << name;
    EXPECT_EQ(testsupport::ToHex(c.Payload()), "80") << name;
  }
}

TEST(SheetConverterTest, RowsKeepSheetOrderKeysAndTheZeroDate) {
  Sheet sheet;
  // The keys are in neither text order (100, 2, 30) nor number order (2, 30, 100), so sorting
  // anywhere on the way would show.
  for (const char* key : {"Costume_30", "Costume_2", "Costume_100"})
    sheet.emplace(key, FullRow<MSP_Costume>());
  (*sheet["Costume_2"])["Grade"] = 4;
  // Entries the record does not declare are never read.
  (*sheet["Costume_2"])["Designer_Note"] = List{SheetValue()};

  const auto rows = Rows<MSP_Costume>(MSPDictionarySet::ConvertData(sheet, "Costume"));
  ASSERT_EQ(rows.size(), 3u);
  // Steps through the sheet alongside the decoded rows, which compares the order as well as the
  // set of keys.
  auto sheetRow = sheet.begin();
  for (const auto& [key, record] : rows) {
    EXPECT_EQ(key, sheetRow->first);
    // The row has no cell for the key; the record takes it from the sheet entry. The date has no
    // cell either and stays at zero.
    EXPECT_EQ(record->Key, base::Text(key));
    EXPECT_EQ(record->Modified_Date, base::DateTime());
    ++sheetRow;
  }
  EXPECT_EQ(rows.at("Costume_2")->Grade, 4);
}

// The bad row stands third of four, after two good ones, so the test also shows that rows already
// converted do not leave a partial payload behind.
TEST(SheetConverterTest, OneBadRowFailsTheWholeSheet) {
  struct Case {
    const char* name;
    // An empty optional stands for a row that is not a map at all.
    SheetRow badRow;
    SheetErrorKind kind;
    const char* column;
  } cases[] = {
      {"missing column",
       [] {
         auto r = FullRow<MSP_Game_Base>();
         // With the cell gone the error is MissingKey, unlike a cell that is present but null.
         r.erase("Var_4");
         return SheetRow(r);
       }(),
       SheetErrorKind::MissingKey, "Var_4"},
      {"row not a map", std::nullopt, SheetErrorKind::MissingValue, "Var_0"},
      {"null list",
       [] {
         auto r = FullRow<MSP_Game_Base>();
         // The key is still there, so this is MissingList and not MissingKey.
         r["Var_3"] = SheetValue();
         return SheetRow(r);
       }(),
       SheetErrorKind::MissingList, "Var_3"},
  };
  for (const Case& c : cases) {
    Sheet sheet;
    sheet.emplace("Game_Base_A", FullRow<MSP_Game_Base>());
    sheet.emplace("Game_Base_B", FullRow<MSP_Game_Base>());
    sheet.emplace("Game_Base_Bad", c.badRow);
    sheet.emplace("Game_Base_C", FullRow<MSP_Game_Base>());
    const SheetConversion conversion = MSPDictionarySet::ConvertData(sheet, "Game_Base");
    EXPECT_FALSE(conversion.HasPayload()) << c.name;
    // The payload can be asked for after a failure and is then empty.
    EXPECT_TRUE(conversion.Payload().empty()) << c.name;
    ASSERT_NE(conversion.Error(), nullptr) << c.name;
    EXPECT_EQ(conversion.Error()->kind, c.kind) << c.name;
    EXPECT_EQ(conversion.Error()->rowKey, "Game_Base_Bad") << c.name;
    EXPECT_EQ(conversion.Error()->column, c.column) << c.name;
    const std::string message = conversion.Error()->Message();
    // The message must let a person find the cell in the sheet, so it has to contain the row key
    // in quotes and the column name.
    for (const char* part : {"Game_Base", "\"Game_Base_Bad\"", c.column}) {
      EXPECT_NE(message.find(part), std::string::npos) << message;
    }
  }
}

// An unknown name is not an error of the sheet: Error() is null, and only IsUnknownSchema() tells
// the caller what happened. The record type's name, with its MSP_ prefix, is not a schema name
// either.
TEST(SheetConverterTest, NamesMatchExactlyAndOthersGiveNoPayload) {
  Sheet sheet;
  sheet.emplace("Costume_1", FullRow<MSP_Costume>());
  for (const char* name : {"ModeBase", "costume", "COSTUME", "Costume ", "MSP_Costume", ""}) {
    const SheetConversion c = MSPDictionarySet::ConvertData(sheet, name);
    EXPECT_TRUE(c.IsUnknownSchema()) << name;
    EXPECT_FALSE(c.HasPayload()) << name;
    EXPECT_EQ(c.Error(), nullptr) << name;
  }
  // The same sheet converts under the right name, so the refusals above come from the names alone.
  EXPECT_TRUE(MSPDictionarySet::ConvertData(sheet, "Costume").HasPayload());
  // Each name runs its own schema's converter: the Costume row lacks StatusEffect's columns.
  EXPECT_TRUE(MSPDictionarySet::ConvertData(sheet, "StatusEffect").IsFailure());
}

// The element order is the record's declaration order, whatever the order of the sheet's columns.
TEST(SheetConverterTest, ElementOrderIsDeclarationOrder) {
  struct Case {
    const char* schema;
    const char* lastColumn;
  } cases[] = {{"Costume", "MinVersion"}, {"StatusEffect", "LevelUpByLowLevel"}};
  for (const Case& c : cases) {
    SheetColumns full;
    int elements = 0;
    // Turns the schema name into its record type, so that one loop body can serve both schemas;
    // the row and element count are carried out through the captures.
    VisitSchemaType(c.schema, [&]<class T>() {
      full = FullRow<T>();
      elements = T::ElementCount;
    });
    // The same cells in reverse column order, the last declared column first.
    SheetColumns reversed;
    // Columns keep the order in which they were added, so walking backwards really gives a
    // reversed row.
    for (auto it = full.rbegin(); it != full.rend(); ++it) reversed.emplace(it->first, it->second);
    // Overwriting an existing cell keeps its place at the front. The value 77 differs from the
    // empty cells around it, so it can be recognised in the payload.
    reversed[c.lastColumn] = 77;
    ASSERT_EQ(reversed.begin()->first, c.lastColumn);
    Sheet sheet;
    sheet.emplace("Row", reversed);

    const SheetConversion conversion = MSPDictionarySet::ConvertData(sheet, c.schema);
    ASSERT_TRUE(conversion.HasPayload()) << c.schema;
    platform::msgpack::Reader reader(conversion.Payload());
    ASSERT_EQ(reader.ReadMapHeader(), 1u);
    EXPECT_EQ(reader.ReadString(), "Row");
    ASSERT_EQ(reader.ReadArrayHeader(), static_cast<uint32_t>(elements)) << c.schema;
    // The count includes the date and key that precede the columns. Skipping all but one element
    // leaves the reader at the last, which must hold the 77 although its cell came first in the
    // sheet.
    for (int i = 0; i < elements - 1; ++i) reader.Skip();
    EXPECT_EQ(reader.ReadInt32(), 77) << c.schema;
    // Nothing may follow the last element of the only row.
    EXPECT_TRUE(reader.AtEnd());
  }
}

// An element the game gives no column is no column of the sheet: a cell under its placeholder
// name is not read, and the element is written empty.
TEST(SheetConverterTest, UnnamedElementsAreNotColumns) {
  SheetColumns row = FullRow<MSP_Item_ETC>();
  // Confirms that FullRow left the placeholder out, so the cell added next is the only one under
  // that name.
  EXPECT_EQ(row.count("Unnamed_36"), 0u);
  row["Unnamed_36"] = 5;
  Sheet sheet;
  sheet.emplace("Item_ETC_Gold", row);
  const SheetConversion conversion = MSPDictionarySet::ConvertData(sheet, "Item_ETC");
  ASSERT_TRUE(conversion.HasPayload());
  platform::msgpack::Reader reader(conversion.Payload());
  reader.ReadMapHeader();
  reader.ReadString();
  ASSERT_EQ(reader.ReadArrayHeader(), static_cast<uint32_t>(MSP_Item_ETC::ElementCount));
  // Two base elements, the date and the key, plus 34 columns make 36 skipped elements, so the next
  // one read is element 36 counting from zero. It must be 0 and not the 5 from the sheet.
  for (int i = 0; i < MSPBase::BaseElementCount + 34; ++i) reader.Skip();
  EXPECT_EQ(reader.ReadInt32(), 0);
}

// Shop sheets made before the sale label have no sale columns: they convert with no sale. Any
// other column left out still fails the sheet.
TEST(SheetConverterTest, AShopSheetWithoutTheSaleColumnsConvertsWithoutASale) {
  SheetColumns row = FullRow<MSP_Shop>();
  // Erasing must remove exactly one cell; otherwise a renamed column would leave the row complete
  // and the test would prove nothing.
  ASSERT_EQ(1u, row.erase("InApp_Sale"));
  ASSERT_EQ(1u, row.erase("InApp_SaleDescription"));
  row["NameText_Key"] = "Name_Shop_Old";
  Sheet sheet;
  sheet.emplace("Shop_Old", row);
  const SheetConversion conversion = MSPDictionarySet::ConvertData(sheet, "Shop");
  const auto rows = Rows<MSP_Shop>(conversion);
  ASSERT_EQ(1u, rows.size());
  const MSP_Shop& shop = *rows.at("Shop_Old");
  // A missing sale column gives the same values as an empty cell would: 0 and an empty text.
  EXPECT_EQ(0.0f, shop.InApp_Sale);
  EXPECT_EQ(base::Text(""), shop.InApp_SaleDescription);
  EXPECT_EQ(base::Text("Name_Shop_Old"), shop.NameText_Key);

  // The row still lacks both sale columns, yet the error must name ShopType, which shows that
  // leaving out the sale columns is tolerated even in a sheet that fails.
  row.erase("ShopType");
  Sheet missing;
  missing.emplace("Shop_Old", row);
  const SheetConversion refused = MSPDictionarySet::ConvertData(missing, "Shop");
  ASSERT_FALSE(refused.HasPayload());
  ASSERT_TRUE(refused.Error());
  EXPECT_EQ(SheetErrorKind::MissingKey, refused.Error()->kind);
  EXPECT_EQ("ShopType", refused.Error()->column);
}

// Covers the whole path from sheet to store: the payload goes into SetData unchanged, under the
// same schema name that chose the converter.
TEST(SheetConverterTest, PayloadFillsTheStoreUnderTheSameName) {
  Sheet sheet;
  for (const char* key : {"Hero_EXP_2", "Hero_EXP_1"}) sheet.emplace(key, FullRow<MSP_Hero_EXP>());
  const SheetConversion conversion = MSPDictionarySet::ConvertData(sheet, "Hero_EXP");
  ASSERT_TRUE(conversion.HasPayload());

  const std::vector<uint8_t> key(16, 1);
  MSPManager store(nullptr, LocalCopyCipher("sheet test", key, key));
  ASSERT_TRUE(store.SetData("Hero_EXP", conversion.Payload()));
  ASSERT_EQ(store.Hero_EXP().size(), 2u);
  // Hero_EXP_2 was added first and sorts after Hero_EXP_1, so finding it at the front shows that
  // the store keeps the order of the sheet.
  EXPECT_EQ(store.Hero_EXP().begin()->first, "Hero_EXP_2");
  EXPECT_EQ(store.Hero_EXP().at("Hero_EXP_1")->Key, base::Text("Hero_EXP_1"));
}

}  // namespace
