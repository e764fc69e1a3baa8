#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/balance/GameBaseSchemas.h"
#include "data/serialization/Serializer.h"
#include "support/TestSupport.h"

using base::DateTime;
using base::DateTimeKind;
using halvane::serialization::DecodeSchema;
using halvane::serialization::EncodeSchema;
using halvane::serialization::SchemaPayload;
using testsupport::FromHex;
using testsupport::ToHex;

namespace {

using PayloadRow = halvane::MSP_Game_Base;

// Three rows out of alphabetical order, one of them nil: the order on the wire is the order
// of the dictionary, and a nil row stays a null record.
const std::string ThreeRows =
    "83"
    " a1 62  98 d6ff5fee6600 a1 62 01 ca3f800000 91 ff c0 90 a0"
    " a1 61  c0"
    " a1 63  98 d6ff5fee6600 a1 63 cd0100 ca00000000 c0 92 a0 c0 c0 a3 e4bda0";

std::string Hex(std::string_view spaced) { return ToHex(FromHex(spaced)); }

}  // namespace

TEST(SchemaPayload, MultiRowPayloadKeepsItsOrderAndReencodesToTheSameBytes) {
  const auto bytes = FromHex(ThreeRows);
  std::string error;
  const auto payload = DecodeSchema<PayloadRow>(bytes, &error);
  ASSERT_TRUE(payload) << error;
  EXPECT_FALSE(payload->isNull);
  std::vector<std::string> keys;
  for (const auto& [key, row] : payload->rows) keys.push_back(key);
  EXPECT_EQ((std::vector<std::string>{"b", "a", "c"}), keys);

  const auto& b = *payload->rows.at("b");
  EXPECT_EQ(DateTime(2021, 1, 1), b.Modified_Date);
  EXPECT_EQ("b", b.Key);
  EXPECT_EQ(1, b.Var_0);
  EXPECT_EQ(1.0f, b.Var_1);
  EXPECT_EQ((std::vector<int32_t>{-1}), *b.Var_2);
  EXPECT_FALSE(b.Var_3);
  EXPECT_TRUE(b.Var_4 && b.Var_4->empty());
  EXPECT_EQ("", b.Var_5);
  EXPECT_FALSE(b.Var_5.IsNull());
  EXPECT_EQ(nullptr, payload->rows.at("a"));
  const auto& c = *payload->rows.at("c");
  EXPECT_EQ(256, c.Var_0);
  EXPECT_EQ((std::vector<base::Text>{"", base::Text()}), *c.Var_3);
  EXPECT_EQ("\xe4\xbd\xa0", c.Var_5);

  EXPECT_EQ(ToHex(bytes), ToHex(EncodeSchema(payload->rows)));
  EXPECT_EQ(ToHex(bytes), ToHex(EncodeSchema(*payload)));
}

TEST(SchemaPayload, NilEmptyAndTrailingBytes) {
  const auto nil = DecodeSchema<PayloadRow>(FromHex("c0"));
  ASSERT_TRUE(nil);
  EXPECT_TRUE(nil->isNull);
  EXPECT_EQ("c0", ToHex(EncodeSchema(*nil)));

  const auto empty = DecodeSchema<PayloadRow>(FromHex("80"));
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->isNull);
  EXPECT_TRUE(empty->rows.empty());
  EXPECT_EQ("80", ToHex(EncodeSchema(empty->rows)));

  // Bytes after the payload (a decrypted copy's zero padding, say) are not part of it.
  const auto padded = DecodeSchema<PayloadRow>(FromHex(ThreeRows + "00 00 00 c1 ff"));
  ASSERT_TRUE(padded);
  EXPECT_EQ(Hex(ThreeRows), ToHex(EncodeSchema(padded->rows)));
}

TEST(SchemaPayload, EveryTruncationOfAValidPayloadFails) {
  const auto bytes = FromHex(ThreeRows);
  for (size_t n = 0; n < bytes.size(); ++n) {
    SCOPED_TRACE(n);
    std::string error;
    EXPECT_FALSE(DecodeSchema<PayloadRow>(std::span(bytes.data(), n), &error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(SchemaPayload, MalformedPayloadsFailWholeWithAClearError) {
  std::string deepHex;  // 10,000 one-element arrays, one inside the other
  for (size_t i = 0; i < 10'000; ++i) deepHex += "91";
  struct Case {
    const char* name;
    std::string hex;
    const char* says;
  };
  const Case cases[] = {
      // An element past the known ones is skipped, and its count checked like any other.
      {"huge array count", "81 a1 61 99 d6ff00000000 c0 00 00 c0 c0 c0 c0 dd ffffffff", "with 0 bytes left"},
      {"huge map count", "df ffffffff", "pairs with 0 bytes left"},
      {"huge record count", "81 a1 61 dd ffffffff", "elements with 0 bytes left"},
      {"huge key length", "81 db ffffffff", "bytes needed"},
      {"huge list count in a row", "81 a1 61 95 d6ff00000000 a1 61 00 00 dd 7fffffff", "elements with"},
      // Skipped without recursion all the way down to the bad byte at the bottom.
      {"deep nesting", "81 a1 61 99 d6ff00000000 c0 00 00 c0 c0 c0 c0 " + deepHex + "c1", "reserved byte"},
      {"deep nesting cut short", "81 a1 61 99 d6ff00000000 c0 00 00 c0 c0 c0 c0 " + deepHex,
       "elements with 0 bytes left"},
      {"key is not a string", "81 01 90", "str expected, found integer"},
      {"row is a map", "81 a1 61 80", "array expected, found map"},
      {"key column is an integer", "81 a1 61 92 d6ff00000000 05", "str expected, found integer"},
      {"foreign extension as the date", "81 a1 61 91 d6 02 00000000", "extension type 2"},
      {"timestamp of 16 bytes", "81 a1 61 91 d8 ff 00000000000000000000000000000000", "16 data bytes"},
      {"duplicate row key", "82 a1 61 c0 a1 61 c0", "[\"a\"]: duplicate dictionary key at byte 4"},
      {"reserved byte", "c1", "map expected, found reserved byte"},
      {"bin as a key", "81 c4 01 61 c0", "str expected, found bin"},
      {"nothing at all", "", "truncated"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(DecodeSchema<PayloadRow>(FromHex(c.hex), &error));
    EXPECT_NE(std::string::npos, error.find(c.says)) << error;
  }
  // The same row with a sound value in that element decodes, however deep the value.
  for (const std::string& element : {std::string("92 01 02"), deepHex + "c0"}) {
    std::string error;
    EXPECT_TRUE(
        DecodeSchema<PayloadRow>(FromHex("81 a1 61 99 d6ff00000000 c0 00 00 c0 c0 c0 c0 " + element), &error))
        << error;
  }
}

// A record that holds records of its own kind: however deep the input, the nesting guard
// ends the decode with an error long before the stack could.
namespace {
struct Node {
  base::List<std::shared_ptr<Node>> Children;
  static constexpr int ElementCount = 1;
  template <class V>
  void VisitMembers(V&& v) {
    v("Children", Children);
  }
  template <class V>
  void VisitMembers(V&& v) const {
    v("Children", Children);
  }
};
}  // namespace

TEST(SchemaPayload, NestingDeeperThanTheGuardFails) {
  auto nested = [](int levels) {
    std::string hex;
    for (int i = 0; i < levels; ++i) hex += "91 91 ";  // a node holding a list of one node
    return FromHex(hex + "90");
  };
  using halvane::serialization::Decode;
  // n levels are n nodes and n lists around one innermost node: 2n + 1 steps of the guard.
  const int fits = (platform::msgpack::Reader::DefaultMaxDepth - 1) / 2;
  EXPECT_TRUE(Decode<Node>(nested(fits)));
  for (int levels : {fits + 1, 10'000}) {
    std::string error;
    EXPECT_FALSE(Decode<Node>(nested(levels), &error));
    EXPECT_NE(std::string::npos, error.find("nesting deeper than 256")) << error;
  }
}

TEST(SchemaPayload, ErrorsNameTheRowAndTheColumn) {
  struct Case {
    std::string hex;
    const char* path;
  };
  const Case cases[] = {
      {"82 a1 61 c0 a2 6b32 95 d6ff00000000 a2 6b32 00 00 93 01 02 a1 78", "[\"k2\"].Var_2[2]"},
      {"81 a1 61 92 d6ff00000000 05", "[\"a\"].Key"},
      {"81 a1 61 91 d6 02 00000000", "[\"a\"].Modified_Date"},
      {"81 01 90", ""},  // the key itself is bad: no row to name yet
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hex);
    std::string error;
    EXPECT_FALSE(DecodeSchema<PayloadRow>(FromHex(c.hex), &error));
    if (*c.path) {
      EXPECT_EQ(0u, error.find(std::string(c.path) + ": ")) << error;
    } else {
      EXPECT_EQ(std::string::npos, error.find("]")) << error;
    }
  }
}

namespace {
void CheckRowsKeptOutliveTheirPayload(int rowCount) {
  auto makeRows = [rowCount](int salt) {
    halvane::SchemaDictionary<PayloadRow> rows;
    for (int i = 0; i < rowCount; ++i) {
      auto row = std::make_shared<PayloadRow>();
      row->Key = "Game_Base_Row_" + std::to_string(i);
      row->Var_0 = i * 7 + salt;
      row->Var_2 = std::vector<int32_t>{i, salt};
      row->Var_5 = "A text long enough to live on the heap " + std::to_string(i + salt);
      rows.emplace(*row->Key, std::move(row));
    }
    return rows;
  };
  const auto first = EncodeSchema(makeRows(1));
  const auto second = EncodeSchema(makeRows(2));

  std::vector<std::shared_ptr<PayloadRow>> kept;
  {
    auto payload = DecodeSchema<PayloadRow>(first);
    ASSERT_TRUE(payload);
    ASSERT_EQ(static_cast<size_t>(rowCount), payload->rows.size());
    for (int i = 0; i < rowCount; i += 211)
      kept.push_back(payload->rows.at("Game_Base_Row_" + std::to_string(i)));
    kept.push_back(payload->rows.at("Game_Base_Row_" + std::to_string(rowCount - 1)));
    payload = DecodeSchema<PayloadRow>(second);  // the next payload replaces it whole
    ASSERT_TRUE(payload);
    EXPECT_EQ((rowCount - 1) * 7 + 2,
              payload->rows.at("Game_Base_Row_" + std::to_string(rowCount - 1))->Var_0);
  }
  std::vector<uint8_t> cut(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(first.size() * 2 / 3));
  EXPECT_FALSE(DecodeSchema<PayloadRow>(cut));

  for (const auto& row : kept) {
    const int i = std::stoi(row->Key->substr(std::string("Game_Base_Row_").size()));
    SCOPED_TRACE(i);
    EXPECT_EQ(i * 7 + 1, row->Var_0);
    EXPECT_EQ((std::vector<int32_t>{i, 1}), *row->Var_2);
    EXPECT_EQ("A text long enough to live on the heap " + std::to_string(i + 1), row->Var_5.str());
  }
}
}  // namespace

// Rows of a payload share allocation blocks, each sized for the rows still to come: a row a
// reader keeps must stay whole after its payload is gone and the next one decoded, wherever in
// its block it sat (a full block, the last smaller one, the one block of a small payload), and
// a payload that fails half-way must leave nothing behind (the sanitizer build checks both).
TEST(SchemaPayload, RowsKeptFromALargePayloadOutliveIt) {
  for (const int rowCount : {1, 5, 3000}) {  // one small block, several blocks
    SCOPED_TRACE(rowCount);
    CheckRowsKeptOutliveTheirPayload(rowCount);
  }
}

// A row whose array stops early has every later member at its empty value, even where its
// room in the row blocks last held a full row of an earlier payload.
TEST(SchemaPayload, ShortRowsLeaveEveryLaterMemberEmpty) {
  const auto full = FromHex(
      "82"
      " a1 61  98 d6ff5fee6600 a1 61 07 ca3f800000 91 05 91 a1 78 90 b0 41414141414141414141414141414141"
      " a1 62  98 d6ff5fee6600 a1 62 08 ca40000000 92 01 02 c0 91 01 a3 616263");
  const auto shortRows = FromHex(
      "82"
      " a1 61  93 d6ff5fee6600 a1 61 07"
      " a1 62  90");
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(DecodeSchema<PayloadRow>(full));  // decoded and dropped: its room is free again
    const auto payload = DecodeSchema<PayloadRow>(shortRows);
    ASSERT_TRUE(payload);
    PayloadRow a;
    a.Modified_Date = DateTime(2021, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc);
    a.Key = "a";
    a.Var_0 = 7;
    EXPECT_EQ(a, *payload->rows.at("a"));
    EXPECT_EQ(PayloadRow{}, *payload->rows.at("b"));
  }
}
