/*
 * Checks the lookup from a C++ type to the formatter that reads and writes it.
 * GeneratedResolverGetFormatterHelper owns a fixed, ordered table of types and builds a new
 * formatter on request, while GeneratedResolver keeps one per type and hands out the same pointer
 * each time. Types outside the table give null, which lets a CompositeResolver go on to the
 * standard resolver. The later tests encode and decode real rows through the formatters found this
 * way.
 */
#include "data/balance/GeneratedResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "data/balance/BalanceRecords.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/balance/MSP_Status.h"
#include "data/balance/MSP_TileDataSet.h"
#include "data/balance/StoreFixtures.h"
#include "data/serialization/FormatterResolver.h"
#include "data/serialization/Serializer.h"
#include "data/serialization/StandardResolver.h"
#include "support/TestSupport.h"

namespace halvane {
namespace {

using serialization::DecodeWith;
using serialization::EncodeWith;
using serialization::IFormatter;
using testsupport::FromHex;

// A type of its own to typeid, although it adds nothing: lookup is by exact type, so the base's
// formatter must not answer for it.
struct DerivedShop : MSP_Shop {};

TEST(GeneratedResolver, EachTypeOfTheTableHasOneKeptFormatter) {
  const std::vector<std::type_index> types = GeneratedResolverGetFormatterHelper::Types();
  ASSERT_EQ(134u, types.size());
  // These places pin the order as well as the content. A type added in the middle moves those
  // after it, so the count above and these positions change together.
  const std::pair<int, std::type_index> places[] = {
      {0, typeid(base::OrderedMap<int32_t, base::List<int32_t>>)},
      {49, typeid(SchemaDictionary<MSP_TileDataSet>)},
      {55, typeid(MSP_Status::StatusMap)},
      {65, typeid(serialization::StringGrid)},
      {110, typeid(MSP_Shop)},
      {117, typeid(MSP_Status)},
      {133, typeid(MSPDictionarySet)},
  };
  for (const auto& [index, type] : places)
    EXPECT_EQ(index, GeneratedResolverGetFormatterHelper::IndexOf(type));
  // A type listed twice would make the set smaller than the vector.
  EXPECT_EQ(types.size(), std::set<std::type_index>(types.begin(), types.end()).size());
  const GeneratedResolver& resolver = GeneratedResolver::Instance();
  for (size_t i = 0; i < types.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(static_cast<int>(i), GeneratedResolverGetFormatterHelper::IndexOf(types[i]));
    const IFormatter* kept = resolver.GetFormatter(types[i]);
    ASSERT_NE(nullptr, kept);
    EXPECT_EQ(types[i], kept->Type());
    EXPECT_TRUE(kept->CanBeAbsent());
    // Asking again must give the same object, so callers may compare formatters by pointer.
    EXPECT_EQ(kept, resolver.GetFormatter(types[i]));
    // The table itself builds a fresh object on every call; only the resolver keeps one.
    const std::unique_ptr<IFormatter> fresh = GeneratedResolverGetFormatterHelper::GetFormatter(types[i]);
    ASSERT_NE(nullptr, fresh);
    EXPECT_NE(kept, fresh.get());
  }
  // IndexOf gives -1 for a type it does not know, so 0 or more means present. Each schema needs
  // two entries, the record and its dictionary.
  ForEachSchemaType([&]<class T>() {
    EXPECT_GE(GeneratedResolverGetFormatterHelper::IndexOf(typeid(T)), 0) << T::SchemaName;
    EXPECT_GE(GeneratedResolverGetFormatterHelper::IndexOf(typeid(SchemaDictionary<T>)), 0) << T::SchemaName;
  });
}

TEST(GeneratedResolver, OtherTypesFallThroughToTheStandardResolver) {
  serialization::CompositeResolver chain;
  // Order matters: the generated table is asked first, the standard resolver only when that gives
  // null.
  ASSERT_TRUE(chain.Register({&GeneratedResolver::Instance(), &serialization::StandardResolver::Instance()}));
  struct Case {
    const char* name;
    std::type_index type;
    bool standard;  // answered by the standard resolver, else by nothing
  };
  const Case cases[] = {
      {"int", typeid(int32_t), true},
      {"float", typeid(float), true},
      {"text", typeid(base::Text), true},
      {"string", typeid(std::string), true},
      {"date-time", typeid(base::DateTime), true},
      {"bytes", typeid(std::vector<uint8_t>), true},
      {"subclass of a record", typeid(DerivedShop), false},
      {"list of a schema record", typeid(std::vector<RecordPtr<MSP_Shop>>), false},
      {"dictionary of another value form", typeid(base::OrderedMap<std::string, MSP_Shop>), false},
      {"nullable form of a table type", typeid(base::List<int32_t>), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(-1, GeneratedResolverGetFormatterHelper::IndexOf(c.type));
    EXPECT_EQ(nullptr, GeneratedResolverGetFormatterHelper::GetFormatter(c.type));
    EXPECT_EQ(nullptr, GeneratedResolver::Instance().GetFormatter(c.type));
    const IFormatter* answered = chain.GetFormatter(c.type);
    // The chain must hand on the standard resolver's own formatter, not an equal one.
    EXPECT_EQ(c.standard ? serialization::StandardResolver::Instance().GetFormatter(c.type) : nullptr,
              answered);
    EXPECT_EQ(c.standard, answered != nullptr);
  }
  // For a type in the table the chain answers with the generated formatter.
  EXPECT_EQ(GeneratedResolver::Instance().GetFormatter<MSP_Shop>(), chain.GetFormatter<MSP_Shop>());
}

TEST(GeneratedResolver, EverySchemaRoundTripsThroughItsFormatters) {
  ForEachSchemaType([&]<class T>() {
    SCOPED_TRACE(T::SchemaName);
    const IFormatter* formatter = GeneratedResolver::Instance().GetFormatter<SchemaDictionary<T>>();
    const IFormatter* record = GeneratedResolver::Instance().GetFormatter<T>();
    ASSERT_TRUE(formatter && record);
    // The keys are deliberately out of alphabetical order, so a formatter that sorted them would
    // fail the check below.
    const SchemaDictionary<T> rows = testing::Rows<T>({"B", "A"});
    const std::vector<uint8_t> bytes = EncodeWith(*formatter, std::any(rows));
    const std::optional<std::any> decoded = DecodeWith(*formatter, bytes);
    // Two layers: the optional says whether the bytes could be read, the any whether they held a
    // value or an absent one.
    ASSERT_TRUE(decoded && decoded->has_value());
    const auto& back = std::any_cast<const SchemaDictionary<T>&>(*decoded);
    EXPECT_EQ((std::vector<std::string>{"B", "A"}), testing::KeysOf(back));
    EXPECT_EQ(*rows.at("A"), *back.at("A"));

    // The map holds each row in the record's own form; given through a pointer, or absent.
    serialization::Writer writer;
    // This form takes a bare pointer to the record instead of an any. The bytes it writes must
    // appear unchanged inside the dictionary's bytes.
    record->Serialize(writer, static_cast<const void*>(rows.at("A").get()));
    const std::vector<uint8_t> row = writer.Take();
    EXPECT_NE(std::search(bytes.begin(), bytes.end(), row.begin(), row.end()), bytes.end());
    // An empty any is written as the single byte c0, and reading c0 back succeeds with an empty
    // any.
    EXPECT_EQ(FromHex("c0"), EncodeWith(*record, std::any()));
    EXPECT_FALSE(DecodeWith(*record, FromHex("c0"))->has_value());
  });
  // And the same bytes as the compiled formatters write.
  const SchemaDictionary<MSP_Shop> shops = testing::Rows<MSP_Shop>({"Shop_2", "Shop_1"});
  EXPECT_EQ(
      serialization::EncodeSchema(shops),
      EncodeWith(*GeneratedResolver::Instance().GetFormatter<SchemaDictionary<MSP_Shop>>(), std::any(shops)));
}

TEST(GeneratedResolver, ValuesOfAnotherTypeAreRefused) {
  const IFormatter* formatter = GeneratedResolver::Instance().GetFormatter<SchemaDictionary<MSP_Shop>>();
  ASSERT_NE(nullptr, formatter);
  std::string error;
  // A dictionary of another record is refused with an error text and no bytes at all, so nothing
  // half-written can be taken for a payload.
  EXPECT_TRUE(EncodeWith(*formatter, std::any(testing::Rows<MSP_Costume>({"A"})), &error).empty());
  EXPECT_FALSE(error.empty());
  // An empty any is not a value of another type: it is written as absent.
  EXPECT_EQ(FromHex("c0"), EncodeWith(*formatter, std::any()));
  // Bytes that do not have the dictionary's form give nullopt, not an empty dictionary.
  EXPECT_EQ(std::nullopt, DecodeWith(*formatter, FromHex("93 01 02 03"), &error));
}

}  // namespace
}  // namespace halvane
