/*
 * Checks how a formatter is found for a type and which bytes the standard formatters write. A
 * composite asks its resolvers in order and uses the first non-null answer; stub resolvers that
 * know one type each make the answer recognisable by its address. The standard resolver is then
 * run through a table of formatters, values and MessagePack bytes, encoded and decoded through
 * std::any.
 */
#include "data/serialization/FormatterResolver.h"

#include <gtest/gtest.h>

#include "base/DateTime.h"
#include "base/Nullable.h"
#include "data/serialization/StandardResolver.h"
#include "support/TestSupport.h"

namespace halvane::serialization {
namespace {

using testsupport::FromHex;

// Answers one type with its own formatter object.
template <class T>
class OneTypeResolver final : public IFormatterResolver {
 public:
  // Hands out the address of the member below, so the pointer is valid only while this resolver
  // lives.
  const IFormatter* GetFormatter(std::type_index type) const override {
    return type == typeid(T) ? &formatter : nullptr;
  }
  using IFormatterResolver::GetFormatter;
  TypedFormatter<T, true> formatter;
};

TEST(CompositeResolver, FirstAnswerWinsAndTheChainFreezesOnUse) {
  OneTypeResolver<int32_t> first;
  OneTypeResolver<int32_t> second;
  OneTypeResolver<float> third;
  CompositeResolver chain;
  EXPECT_EQ(nullptr, chain.GetFormatter<int32_t>());
  CompositeResolver fresh;
  ASSERT_TRUE(fresh.Register({&third}));
  // Null entries are allowed and passed over. Both first and second know int32_t, and the earlier
  // one must answer.
  ASSERT_TRUE(fresh.Register({&first, nullptr, &second, &third}));  // replaced before any use
  EXPECT_EQ(&first.formatter, fresh.GetFormatter<int32_t>());
  EXPECT_EQ(&third.formatter, fresh.GetFormatter<float>());
  EXPECT_EQ(nullptr, fresh.GetFormatter<double>());
  // The lookups above froze the chain, so this is refused and the old list keeps answering.
  EXPECT_FALSE(fresh.Register({&second}));
  EXPECT_EQ(&first.formatter, fresh.GetFormatter<int32_t>());
}

TEST(StandardResolver, AnswersTheWireKinds) {
  const StandardResolver& standard = StandardResolver::Instance();
  struct Case {
    const char* name;
    const IFormatter* formatter;
    std::any value;
    const char* hex;
  };
  // Numbers take the shortest integer form: -33 is just below the one-byte range, which ends at
  // -32, so it needs the d0 prefix. An empty std::any stands for an absent value.
  const Case cases[] = {
      {"bool", standard.GetFormatter<bool>(), std::any(true), "c3"},
      {"int", standard.GetFormatter<int32_t>(), std::any(int32_t{-33}), "d0df"},
      {"long", standard.GetFormatter<int64_t>(), std::any(int64_t{1} << 40), "cf0000010000000000"},
      {"float", standard.GetFormatter<float>(), std::any(1.5f), "ca3fc00000"},
      {"double", standard.GetFormatter<double>(), std::any(1.5), "cb3ff8000000000000"},
      {"null text", standard.GetFormatter<base::Text>(), std::any(base::Text()), "c0"},
      {"string", standard.GetFormatter<std::string>(), std::any(std::string("값")), "a3eab092"},
      {"absent string", standard.GetFormatter<std::string>(), std::any(), "c0"},
      {"bytes", standard.GetFormatter<std::vector<uint8_t>>(), std::any(std::vector<uint8_t>{7}), "c40107"},
      {"date-time", standard.GetFormatter<base::DateTime>(),
       std::any(base::DateTime(1970, 1, 1, 0, 0, 1, 0, base::DateTimeKind::Utc)), "d6ff00000001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(nullptr, c.formatter);
    const std::vector<uint8_t> bytes = EncodeWith(*c.formatter, c.value);
    EXPECT_EQ(FromHex(c.hex), bytes);
    const std::optional<std::any> back = DecodeWith(*c.formatter, bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(c.value.has_value(), back->has_value());
    if (c.value.has_value()) {
      // Catches a formatter that decodes the right number into another C++ type, which a later
      // std::any_cast would reject.
      EXPECT_EQ(c.value.type(), back->type());
    }
  }
  // A number cannot be absent.
  std::string error;
  // The failed write yields no bytes at all, not a nil.
  EXPECT_TRUE(EncodeWith(*standard.GetFormatter<int32_t>(), std::any(), &error).empty());
  EXPECT_EQ(std::nullopt, DecodeWith(*standard.GetFormatter<int32_t>(), FromHex("c0"), &error));
  // Containers and records are not the standard resolver's.
  EXPECT_EQ(nullptr, standard.GetFormatter<std::vector<int32_t>>());
}

}  // namespace
}  // namespace halvane::serialization
