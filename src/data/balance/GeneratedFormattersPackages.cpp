// The balance packages, and the set of all schemas.
#include <any>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "data/balance/GeneratedFormatterBuild.h"
#include "data/balance/GeneratedResolver.h"
#include "data/balance/MSPDictionarySet.h"
#include "data/balance/MSP_PackageData_ChapterMonsterData.h"
#include "data/balance/MSP_PackageData_IngameHeroData.h"
#include "data/balance/MSP_PackageData_StageBalanceData.h"
#include "platform/msgpack/MsgPackError.h"

namespace halvane::generated {

// Instantiates the builders of the three package records and supplies a hand-written formatter for
// the set of all schemas. That formatter holds no row layout: for each member it asks the shared
// resolver for the formatter of the member's map type and hands the reader or writer on to it. The
// dependency runs both ways, since the resolver's table names the builder at the end and the
// formatter it builds looks its maps up in that same table.
HALVANE_GENERATED_FORMATTER(MSP_PackageData_ChapterMonsterData)
HALVANE_GENERATED_FORMATTER(MSP_PackageData_IngameHeroData)
HALVANE_GENERATED_FORMATTER(MSP_PackageData_StageBalanceData)

namespace {

using serialization::IFormatter;
using serialization::Reader;
using serialization::Writer;

template <class Rows>
const IFormatter& MapFormatter() {
  // The member's wrapper type is not in the table; the map type inside it is, so the lookup uses
  // value_type.
  const IFormatter* formatter = GeneratedResolver::Instance().GetFormatter<typename Rows::value_type>();
  if (!formatter) throw std::logic_error("a schema map without a formatter");
  return *formatter;
}

// The fifty maps in declaration order, each nil or its payload map. Reading takes element i
// into member i, leaves members without an element absent and skips elements past the fiftieth.
class DictionarySetFormatter final : public IFormatter {
 public:
  std::type_index Type() const noexcept override { return typeid(MSPDictionarySet); }
  bool CanBeAbsent() const noexcept override { return true; }

  void Serialize(Writer& writer, const std::any& value) const override {
    if (!value.has_value()) return writer.WriteNil();
    const MSPDictionarySet* set = std::any_cast<MSPDictionarySet>(&value);
    if (!set) throw std::invalid_argument("value of another type given to the formatter of MSPDictionarySet");
    Write(writer, *set);
  }
  void Serialize(Writer& writer, const void* value) const override {
    if (!value) return writer.WriteNil();
    Write(writer, *static_cast<const MSPDictionarySet*>(value));
  }
  std::any Deserialize(Reader& reader) const override {
    if (reader.TryReadNil()) return {};
    platform::msgpack::NestingScope nesting(reader);
    const uint32_t count = reader.ReadArrayHeader();
    MSPDictionarySet set;
    uint32_t index = 0;
    set.VisitMembers([&](const char* name, auto& member) {
      using Rows = std::decay_t<decltype(member)>;
      // The index advances even when the member is passed over, so it ends at the number of
      // members, not at count. With 3 elements, members 0 to 2 are read and the rest keep their
      // fresh, absent state.
      if (index++ >= count) return;
      try {
        std::any rows = MapFormatter<Rows>().Deserialize(reader);
        if (rows.has_value()) {
          member = std::move(std::any_cast<typename Rows::value_type&>(rows));
        } else {
          member.reset();
        }
      } catch (const platform::msgpack::DecodeError& e) {
        // Rethrown with the member's name, so that the error tells which schema map did not
        // decode.
        throw e.Within(name);
      }
    });
    // Runs only for a longer array: with 52 elements and 50 members, two are skipped, which leaves
    // the reader just behind the array.
    for (uint32_t i = index; i < count; ++i) reader.Skip();
    return std::any(std::move(set));
  }

 private:
  static void Write(Writer& writer, const MSPDictionarySet& set) {
    // Must equal the number of members visited below, because absent maps still take an element.
    writer.WriteArrayHeader(static_cast<uint32_t>(MSPDictionarySet::ElementCount));
    set.VisitMembers([&](const char*, const auto& member) {
      using Rows = std::decay_t<decltype(member)>;
      // A null pointer makes an absent map nil; a present one is passed by address, without a copy
      // into std::any.
      MapFormatter<Rows>().Serialize(writer, member ? static_cast<const void*>(&*member) : nullptr);
    });
  }
};

}  // namespace

template <>
std::unique_ptr<IFormatter> MakeFormatter<MSPDictionarySet>() {
  // The constructor looks nothing up. Map formatters are fetched during reading and writing, so
  // building this one does not re-enter the resolver.
  return std::make_unique<DictionarySetFormatter>();
}

}  // namespace halvane::generated
