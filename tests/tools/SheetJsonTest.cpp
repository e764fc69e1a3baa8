/*
 * Pins down how sheet JSON is read into cells and how the result fits the converter behind it.
 * Small literal documents go through ReadSheetJson, which either gives a Sheet or refuses the file
 * with a reason that the tests search for key words. Where a schema is involved, the sheet
 * continues through MSPDictionarySet::ConvertData and DecodeSchema, so reader, converter and
 * record types are checked against each other. The skeleton that SkeletonJson writes serves both
 * as a starting document and as a subject of its own.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "data/balance/BalanceRecords.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/serialization/Serializer.h"
#include "halvane-sheets/SheetJson.h"

using namespace halvane;
using halvane::sheets::ReadSheetJson;
using halvane::sheets::SkeletonJson;

namespace {

using List = SheetValue::List;

// The written form decides the kind of a number. 2147483647 still fits 32 bits while 2147483648
// widens to 64, and 1e2 becomes a float although it is whole. A number beyond the signed 64-bit or
// the float range is refused rather than clamped, as is an object, even inside a list.
TEST(SheetJsonTest, JsonValuesBecomeTheirCellKinds) {
  struct Case {
    const char* json;
    std::optional<SheetValue> cell;  // none: the file is refused
  } cases[] = {
      {"null", SheetValue()},
      {"true", true},
      {"-5", -5},
      {"2147483647", INT32_MAX},
      {"2147483648", int64_t{2147483648}},
      {"-2147483649", int64_t{-2147483649}},
      {"9223372036854775807", INT64_MAX},
      {"18446744073709551615", std::nullopt},
      {"2.5", 2.5f},
      {"1e2", 100.0f},
      {"3.0", 3.0f},
      {"1e39", std::nullopt},
      // The usual text of the largest float lies just above it and rounds to it.
      {"3.4028235e38", FLT_MAX},
      {"-3.4028235e38", -FLT_MAX},
      {"3.4028236e38", std::nullopt},  // rounds to infinity
      {"\"Item_ETC_Gold\"", "Item_ETC_Gold"},
      {"[1, 2.5, null, \"a\", [true]]", List{1, 2.5f, SheetValue(), "a", List{true}}},
      {"[]", List{}},
      {"{\"a\": 1}", std::nullopt},
      {"[{\"a\": 1}]", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    // Wraps the value as the only cell of a one-row sheet, so a refusal can come only from that
    // value and the message must name its column.
    const std::optional<Sheet> sheet =
        ReadSheetJson(std::string(R"({"Row": {"Cell": )") + c.json + "}}", &error);
    if (!c.cell) {
      EXPECT_FALSE(sheet) << c.json;
      EXPECT_NE(error.find("\"Cell\""), std::string::npos) << c.json << ": " << error;
      continue;
    }
    ASSERT_TRUE(sheet) << c.json << ": " << error;
    const SheetValue& got = sheet->at("Row")->at("Cell");
    EXPECT_EQ(got, *c.cell) << c.json;
    // The kind is compared as well as the value, so that a number arriving in the wrong width or
    // type is caught.
    EXPECT_EQ(got.kind(), c.cell->kind()) << c.json;
  }
}

// Neither keys nor columns may be sorted on the way: Row_9 stays ahead of Row_10 and Row_1, and
// "b" ahead of "a".
TEST(SheetJsonTest, RowsAndColumnsKeepFileOrder) {
  std::string error;
  auto sheet = ReadSheetJson(R"({"Row_9": {"b": 1, "a": 2}, "Row_10": {}, "Row_1": 5})", &error);
  ASSERT_TRUE(sheet) << error;
  std::vector<std::string> keys;
  for (const auto& [key, row] : *sheet) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"Row_9", "Row_10", "Row_1"}));
  EXPECT_EQ(sheet->at("Row_9")->begin()->first, "b");
  EXPECT_FALSE(sheet->at("Row_1"));  // not a row: the converter refuses it at its first column
}

TEST(SheetJsonTest, ASchemasSheetIgnoresEntriesThatAreNoneOfItsColumns) {
  // Every column of the schema, plus entries that are none of its columns.
  nlohmann::ordered_json document = nlohmann::ordered_json::parse(*SkeletonJson("Game_Base"));
  nlohmann::ordered_json& row = document["Game_Base_1"];
  // Counted before the extras go in. Var_0 is a real column, so setting it changes no count, while
  // Note, Old and Gone are unknown names whose values would each be refused as a cell: an object,
  // a list holding an object, and a number too large for a float.
  const size_t columns = row.size();
  row["Var_0"] = 3;
  row["Note"] = {{"by", "design"}};
  row["Old"] = nlohmann::ordered_json::array({{{"x", 1}}});
  row["Gone"] = 1e300;
  const std::string json = document.dump();

  std::string error;
  EXPECT_FALSE(ReadSheetJson(json, &error));  // read as a sheet of no schema, an object is no cell
  const std::optional<Sheet> sheet = ReadSheetJson(json, &error, "Game_Base");
  ASSERT_TRUE(sheet) << error;
  // The extras are dropped while reading, before the converter sees the sheet.
  EXPECT_EQ(columns, sheet->at("Game_Base_1")->size());
  const SheetConversion conversion = MSPDictionarySet::ConvertData(*sheet, "Game_Base");
  ASSERT_TRUE(conversion.HasPayload()) << conversion.Error()->Message();
  auto decoded = serialization::DecodeSchema<MSP_Game_Base>(conversion.Payload());
  ASSERT_TRUE(decoded);
  EXPECT_EQ(3, decoded->rows.at("Game_Base_1")->Var_0);
}

// A name written twice is an error at row and column level alike; it is not settled by quietly
// keeping one of the two values.
TEST(SheetJsonTest, MalformedFilesAreRefusedWithTheReason) {
  struct Case {
    const char* json;
    const char* mentions;
  } cases[] = {
      {R"({"Row": {"a": 1}, "Row": {"a": 2}})", "\"Row\" is written twice"},
      {R"({"Row": {"a": 1, "a": 2}})", "column \"a\" is written twice"},
      {R"([{"a": 1}])", "one JSON object"},
      {R"({"Row": {"a": 1})", "not valid JSON"},
      {"", "not valid JSON"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadSheetJson(c.json, &error)) << c.json;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.json << ": " << error;
  }
}

// A new sheet starts from the skeleton: it must convert as it stands, for every schema, into one
// record with every column at its empty value.
TEST(SheetJsonTest, SkeletonOfEverySchemaConverts) {
  // Runs the body once for each schema type. An ASSERT inside the lambda returns from that call
  // only, so one broken schema does not hide the others.
  ForEachSchemaType([]<class T>() {
    const std::optional<std::string> json = SkeletonJson(T::SchemaName);
    ASSERT_TRUE(json) << T::SchemaName;
    std::string error;
    // Read without naming the schema, so no entry is skipped and each cell of the skeleton must be
    // valid by itself.
    const std::optional<Sheet> sheet = ReadSheetJson(*json, &error);
    ASSERT_TRUE(sheet) << T::SchemaName << ": " << error;
    const SheetConversion conversion = MSPDictionarySet::ConvertData(*sheet, T::SchemaName);
    ASSERT_TRUE(conversion.HasPayload()) << conversion.Error()->Message();
    auto decoded = serialization::DecodeSchema<T>(conversion.Payload());
    ASSERT_TRUE(decoded && decoded->rows.size() == 1) << T::SchemaName;
    const T& record = *decoded->rows.begin()->second;
    EXPECT_EQ(record.Key, base::Text(std::string(T::SchemaName) + "_1"));
    // What counts as empty depends on the member's type: "" for text, zero for numbers, and for
    // the remaining named columns a list that is present but has no entries. Members of an unnamed
    // type are passed over.
    record.VisitColumns([&](std::string_view column, const auto& member) {
      using M = std::remove_cvref_t<decltype(member)>;
      if constexpr (std::is_same_v<M, base::Text>) {
        EXPECT_EQ(member, base::Text("")) << column;
      } else if constexpr (std::is_arithmetic_v<M>) {
        EXPECT_EQ(member, M{}) << column;
      } else if constexpr (!IsUnnamed<M>::value) {
        EXPECT_TRUE(member && member->empty()) << column;
      }
    });
  });
  EXPECT_FALSE(SkeletonJson("ModeBase"));
  EXPECT_FALSE(SkeletonJson("costume"));
}

}  // namespace
