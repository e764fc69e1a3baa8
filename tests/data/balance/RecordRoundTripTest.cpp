#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "data/balance/BalanceRecords.h"
#include "data/serialization/Serializer.h"
#include "platform/msgpack/MsgPackWriter.h"
#include "support/TestSupport.h"

using namespace halvane;
using halvane::serialization::Decode;
using halvane::serialization::DecodeSchema;
using halvane::serialization::Encode;
using halvane::serialization::EncodeSchema;

namespace {

std::vector<uint8_t> ArrayHeader(int n) {
  if (n <= 15) return {static_cast<uint8_t>(0x90 + n)};
  return {0xdc, static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n & 0xff)};
}

void Append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// A value of every column that is not its default, varied so that the integer forms, negative
// numbers, empty lists, null list elements and multi-byte text all occur somewhere.
struct Filler {
  int n = 0;
  void operator()(const char*, int32_t& v) {
    ++n;
    const int32_t forms[] = {1, -1, 127, -33, 200, -129, 40000, -40000, 70000, INT32_MIN, INT32_MAX};
    v = forms[n % std::size(forms)];
  }
  void operator()(const char*, float& v) { v = 0.5f + static_cast<float>(++n); }
  void operator()(const char* name, base::Text& v) {
    ++n;
    v = n % 7 == 0 ? base::Text("") : base::Text(std::string(name) + (n % 2 ? "_값" : "_v"));
  }
  void operator()(const char*, base::List<int32_t>& v) {
    ++n;
    v = n % 3 == 0 ? std::vector<int32_t>{} : std::vector<int32_t>{n, -n, 10000};
  }
  void operator()(const char*, base::List<float>& v) {
    ++n;
    v = n % 3 == 0 ? std::vector<float>{} : std::vector<float>{-1.25f, static_cast<float>(n)};
  }
  void operator()(const char* name, base::List<base::Text>& v) {
    ++n;
    v = n % 3 == 0 ? std::vector<base::Text>{} : std::vector<base::Text>{base::Text(name), base::Text(), ""};
  }
  template <class K>
  void operator()(const char*, Unnamed<K>&) {}  // nothing to fill: the element is written empty
  void operator()(const char*, base::DateTime& v) {
    v = base::DateTime(2024, 2, 29, 13, 45, 7, 250, base::DateTimeKind::Utc);
  }
};

template <class T>
T FilledRecord() {
  T record;
  Filler filler;
  record.VisitMembers(filler);
  record.Key = std::string(T::SchemaName) + "_Filled";
  return record;
}

// The bytes of a fresh record: the zero date-time, nil key, and 0 / 0.0 / nil by column kind.
template <class T>
std::vector<uint8_t> DefaultRecordBytes() {
  std::vector<uint8_t> bytes = ArrayHeader(T::ElementCount);
  Append(bytes, Encode(base::DateTime{}));
  bytes.push_back(0xc0);
  for (ColumnKind kind : T::ColumnKinds) {
    switch (kind) {
      case ColumnKind::Int:
        bytes.push_back(0x00);
        break;
      case ColumnKind::Float:
        Append(bytes, {0xca, 0, 0, 0, 0});
        break;
      default:
        bytes.push_back(0xc0);
        break;
    }
  }
  return bytes;
}

}  // namespace

// A fresh record of every schema writes nil for every text and list and 0 for every number, and
// reads back equal, with its texts and lists still null rather than empty.
TEST(BalanceRecordWire, DefaultRecordsOfAllSchemasRoundTripWithNils) {
  ForEachSchemaType([]<class T>() {
    SCOPED_TRACE(std::string(T::SchemaName));
    const T fresh;
    const std::vector<uint8_t> bytes = Encode(fresh);
    EXPECT_EQ(testsupport::ToHex(DefaultRecordBytes<T>()), testsupport::ToHex(bytes));
    std::string error;
    const auto decoded = Decode<T>(bytes, &error);
    ASSERT_TRUE(decoded.has_value()) << error;
    EXPECT_EQ(fresh, *decoded);
    int nonNull = 0;
    decoded->VisitColumns([&](const char*, const auto& member) {
      using M = std::decay_t<decltype(member)>;
      if constexpr (std::is_same_v<M, base::Text>) nonNull += member.IsNull() ? 0 : 1;
      if constexpr (!std::is_same_v<M, base::Text> && !std::is_arithmetic_v<M> && !IsUnnamed<M>::value) {
        nonNull += member.has_value() ? 1 : 0;
      }
    });
    EXPECT_EQ(0, nonNull);
    EXPECT_TRUE(decoded->Key.IsNull());
  });
}

// A row with every column set reads back equal and writes the same bytes again; the elements
// the game gives no member go out empty of their kind.
TEST(BalanceRecordWire, FilledRecordsOfAllSchemasRoundTripToIdenticalBytes) {
  ForEachSchemaType([]<class T>() {
    SCOPED_TRACE(std::string(T::SchemaName));
    const T filled = FilledRecord<T>();
    EXPECT_NE(T{}, filled);
    const std::vector<uint8_t> bytes = Encode(filled);
    ASSERT_FALSE(bytes.empty());
    const std::vector<uint8_t> header = ArrayHeader(T::ElementCount);
    ASSERT_TRUE(std::equal(header.begin(), header.end(), bytes.begin()));
    std::string error;
    const auto decoded = Decode<T>(bytes, &error);
    ASSERT_TRUE(decoded.has_value()) << error;
    EXPECT_EQ(filled, *decoded);
    EXPECT_EQ(testsupport::ToHex(bytes), testsupport::ToHex(Encode(*decoded)));

    // As a one-row schema payload, keyed by the row key.
    SchemaDictionary<T> rows;
    rows.emplace(*filled.Key, std::make_shared<T>(filled));
    const auto payload = DecodeSchema<T>(EncodeSchema(rows), &error);
    ASSERT_TRUE(payload.has_value()) << error;
    ASSERT_EQ(1u, payload->rows.size());
    EXPECT_EQ(filled, *payload->rows.begin()->second);
  });
}

// Whatever the server puts into the unnamed elements (here maps and nested arrays), the row reads
// as if they held nil, and is written back with the empty value of each element's kind.
TEST(BalanceRecordWire, UnnamedElementsAreSkippedOnReadAndWrittenEmpty) {
  auto withJunk = []<class T>(const T& record) {
    platform::msgpack::Writer w;
    w.WriteArrayHeader(static_cast<uint32_t>(T::ElementCount));
    record.VisitMembers([&](const char*, const auto& member) {
      using M = std::decay_t<decltype(member)>;
      if constexpr (IsUnnamed<M>::value) {
        w.WriteMapHeader(1);
        w.WriteString("k");
        w.WriteArrayHeader(2);
        w.WriteInt(-5);
        w.WriteArrayHeader(0);
      } else {
        serialization::Formatter<M>::Serialize(w, member);
      }
    });
    return w.Take();
  };
  auto check = [&]<class T>(std::vector<int> unnamedElements) {
    SCOPED_TRACE(std::string(T::SchemaName));
    const T filled = FilledRecord<T>();
    const auto decoded = Decode<T>(withJunk(filled));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(filled, *decoded);
    EXPECT_EQ(Encode(filled), Encode(*decoded));
    for (int e : unnamedElements) EXPECT_TRUE(T::ColumnIsUnnamed[static_cast<size_t>(e - 2)]) << e;
  };
  check.template operator()<MSP_Shop>({24});
  check.template operator()<MSP_Item_ETC>({36, 37});

  // The bytes of the unnamed elements of a filled Item_ETC row: 0 then float 0.0 at the end.
  const std::vector<uint8_t> bytes = Encode(FilledRecord<MSP_Item_ETC>());
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ("00ca00000000", testsupport::ToHex(std::vector<uint8_t>(bytes.end() - 6, bytes.end())));
}

// A row written by a newer server (one element more) or an older one (the base elements only).
TEST(BalanceRecordWire, LongerAndShorterRowsOfTheLargestRecords) {
  auto check = []<class T>() {
    SCOPED_TRACE(std::string(T::SchemaName));
    const T filled = FilledRecord<T>();
    std::vector<uint8_t> longer = ArrayHeader(T::ElementCount + 1);
    const std::vector<uint8_t> bytes = Encode(filled);
    longer.insert(longer.end(), bytes.begin() + static_cast<long>(ArrayHeader(T::ElementCount).size()),
                  bytes.end());
    Append(longer, {0x81, 0xa1, 'x', 0x90});  // a map the record does not know
    auto decoded = Decode<T>(longer);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(filled, *decoded);

    std::vector<uint8_t> shorter = {0x92};
    Append(shorter, Encode(filled.Modified_Date));
    Append(shorter, Encode(filled.Key));
    decoded = Decode<T>(shorter);
    ASSERT_TRUE(decoded.has_value());
    T expected;
    expected.Modified_Date = filled.Modified_Date;
    expected.Key = filled.Key;
    EXPECT_EQ(expected, *decoded);
  };
  check.template operator()<MSP_MapTool_Mob>();
  check.template operator()<MSP_Item_Grade_Status>();
  check.template operator()<MSP_Costume>();
}
