// The msgpack-cxx half of balance_codec_bench: unpack alone, unpack and convert into
// MSGPACK_DEFINE structs equivalent to our records (row key to shared record, what a user of
// that library writes), and pack of those structs.
#define MSGPACK_NO_BOOST
#include <msgpack.hpp>

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "balance_codec_bench_data.h"
#include "data/balance/BalanceRecords.h"

namespace codecbench {
namespace {

// Maps a column's declared type to one msgpack-cxx can convert into. Numbers pass through
// unchanged and the specialisations below handle the rest, so base::List<base::Text> becomes an
// optional vector of optional strings.
template <class T>
struct Mirror {
  using Type = T;  // int32_t, float
};
// The optional lets a nil element convert to an empty value; a plain std::string would throw
// msgpack::type_error on nil.
template <>
struct Mirror<base::Text> {
  using Type = std::optional<std::string>;
};
template <class T>
struct Mirror<base::List<T>> {
  using Type = std::optional<std::vector<typename Mirror<T>::Type>>;
};
// An element the game gives no member: kept as msgpack-cxx's own object, whatever it holds.
template <class T>
struct Mirror<halvane::Unnamed<T>> {
  using Type = msgpack::object;
};

// msgpack-cxx's own timestamp type without Boost (its std::chrono adaptor needs Boost).
using TimePoint = timespec;

// The empty braces zero the numbers, so a member the payload's array is too short to reach holds a
// defined value.
#define CODECBENCH_MIRROR_MEMBER_(type, name) typename Mirror<type>::Type name{};
// The comma leads so that the names can follow Key directly in MSGPACK_DEFINE, even when the
// column list is empty.
#define CODECBENCH_MIRROR_NAME_(type, name) , name
// The record as a msgpack-cxx user declares it: the same elements in the same order.
#define CODECBENCH_MIRROR_RECORD(Mirrored, COLUMNS)                     \
  struct Mirrored {                                                     \
    TimePoint Modified_Date{};                                          \
    std::optional<std::string> Key;                                     \
    COLUMNS(CODECBENCH_MIRROR_MEMBER_)                                  \
    MSGPACK_DEFINE(Modified_Date, Key COLUMNS(CODECBENCH_MIRROR_NAME_)) \
  };

template <class Row>
using MirrorDictionary = std::unordered_map<std::string, std::shared_ptr<Row>>;

// MSGPACK_DEFINE reads and writes an array by position, not by name, so the column order is the
// wire order: timestamp, key, then the nine columns make the eleven elements.
CODECBENCH_MIRROR_RECORD(MirrorGenerated, CODECBENCH_GENERATED_COLUMNS)

using namespace halvane;  // the column lists name their types as seen from inside halvane
#define CODECBENCH_SAMPLE_MIRROR_(name) CODECBENCH_MIRROR_RECORD(Mirror_##name, MSP_##name##_COLUMNS)
HALVANE_BALANCE_SCHEMAS(CODECBENCH_SAMPLE_MIRROR_)

msgpack::object_handle Unpack(const std::vector<uint8_t>& bytes) {
  // With no reference callback given, msgpack-cxx copies string data into the handle's zone, so
  // the result does not depend on bytes staying alive. Malformed or truncated input throws.
  return msgpack::unpack(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

#define CODECBENCH_CONVERTED_(name) MirrorDictionary<Mirror_##name> name;
// A msgpack::object is a shallow view, so the handles must live as long as the dictionaries are
// read.
struct SampleConverted {
  std::vector<msgpack::object_handle> handles;  // what the unnamed elements point into
  HALVANE_BALANCE_SCHEMAS(CODECBENCH_CONVERTED_)
};

SampleConverted ConvertSamples() {
  const auto& samples = SampleBytes();
  SampleConverted converted;
  converted.handles.reserve(samples.size());
  size_t index = 0;
// Payloads are matched to schemas by position alone: SampleBytes fills its vector from the same
// schema list, so index advances in step with it. The handle is stored before converting so that
// its zone outlives the call.
#define CODECBENCH_CONVERT_(name)                        \
  converted.handles.push_back(Unpack(samples[index++])); \
  converted.name = converted.handles.back().get().as<MirrorDictionary<Mirror_##name>>();
  HALVANE_BALANCE_SCHEMAS(CODECBENCH_CONVERT_)
  return converted;
}

// The handle dies inside the loop, so freeing the object tree is timed along with building it.
void Generated_Decode_MsgpackUnpack(benchmark::State& state) {
  const auto& bytes = GeneratedBytes();
  for (auto _ : state) {
    auto handle = Unpack(bytes);
    benchmark::DoNotOptimize(handle.get());
  }
  SetBytes(state, bytes.size());
}

void Generated_Decode_MsgpackUnpackConvert(benchmark::State& state) {
  const auto& bytes = GeneratedBytes();
  for (auto _ : state) {
    auto handle = Unpack(bytes);
    auto rows = handle.get().as<MirrorDictionary<MirrorGenerated>>();
    // Rows with equal keys would collapse into one map entry, so the size check also catches a
    // lost row.
    if (rows.size() != GeneratedRows) state.SkipWithError("convert failed");
    benchmark::DoNotOptimize(rows);
  }
  SetBytes(state, bytes.size());
}

void Generated_Encode_MsgpackPack(benchmark::State& state) {
  // The temporary handle is gone after this statement. That is fine here because the generated
  // columns convert to types that own their data.
  const auto rows = Unpack(GeneratedBytes()).get().as<MirrorDictionary<MirrorGenerated>>();
  for (auto _ : state) {
    // A new buffer per pass keeps its allocation and growth in the measured cost.
    msgpack::sbuffer buffer;
    msgpack::pack(buffer, rows);
    benchmark::DoNotOptimize(buffer.data());
  }
  // Throughput is counted on the shared payload's size, as in our encoder's run, not on what was
  // packed here.
  SetBytes(state, GeneratedBytes().size());
}

void Samples_Decode_MsgpackUnpack(benchmark::State& state) {
  if (!SamplesReady(state)) return;
  for (auto _ : state) {
    // Only one payload's tree is alive at a time, whereas the convert run holds them all until the
    // pass ends.
    for (const auto& bytes : SampleBytes()) {
      auto handle = Unpack(bytes);
      benchmark::DoNotOptimize(handle.get());
    }
  }
  SetBytes(state, SampleTotalBytes());
}

void Samples_Decode_MsgpackUnpackConvert(benchmark::State& state) {
  if (!SamplesReady(state)) return;
  for (auto _ : state) {
    SampleConverted converted = ConvertSamples();
    benchmark::DoNotOptimize(converted);
  }
  SetBytes(state, SampleTotalBytes());
}

void Samples_Encode_MsgpackPack(benchmark::State& state) {
  if (!SamplesReady(state)) return;
  // Converted once, outside the timing. Its handles stay alive through the loop because packing an
  // unnamed element reads back into their zones.
  const SampleConverted converted = ConvertSamples();
  for (auto _ : state) {
// The braces give each schema's expansion its own scope, so the name buffer can repeat.
#define CODECBENCH_PACK_(name)               \
  {                                          \
    msgpack::sbuffer buffer;                 \
    msgpack::pack(buffer, converted.name);   \
    benchmark::DoNotOptimize(buffer.data()); \
  }
    HALVANE_BALANCE_SCHEMAS(CODECBENCH_PACK_)
  }
  SetBytes(state, SampleTotalBytes());
}

// The ratio report finds these runs by function name, such as "Generated" +
// "_Decode_MsgpackUnpack"; after a rename its line would read "not measured".
BENCHMARK(Generated_Decode_MsgpackUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(Generated_Decode_MsgpackUnpackConvert)->Unit(benchmark::kMillisecond);
BENCHMARK(Generated_Encode_MsgpackPack)->Unit(benchmark::kMillisecond);
BENCHMARK(Samples_Decode_MsgpackUnpack)->Unit(benchmark::kMicrosecond);
BENCHMARK(Samples_Decode_MsgpackUnpackConvert)->Unit(benchmark::kMicrosecond);
BENCHMARK(Samples_Encode_MsgpackPack)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace codecbench
