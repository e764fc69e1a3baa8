// Boot decodes every balance payload, and the real balance set is many times the sample's size.
// This program measures our schema codec side by side with Debian's msgpack-cxx, in one run, on
// two inputs:
//   - a generated payload of 20,000 rows of eleven elements (a timestamp, numbers, short texts,
//     short lists);
//   - the whole sample set: every payload the sheet converter writes into the build tree's
//     content/balance (or the folder named by HALVANE_SAMPLE_PAYLOADS), decoded and encoded
//     through the generated resolver's formatters as the balance store does it.
// Ours: DecodeSchema / EncodeSchema. Theirs (balance_codec_msgpack.cpp): msgpack-cxx's unpack
// alone, unpack plus conversion into equivalent MSGPACK_DEFINE structs, and pack of those.
//
// After the runs it prints the ratios the codec is held to (medians of the repetitions):
//   decode vs unpack + convert   at least 3 (three times faster)
//   decode vs bare unpack        at least 0.5 (no slower than half its speed)
//   encode vs pack               at least 1 (at least as fast)
// Recommended: --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <dlfcn.h>

#include <algorithm>
#include <any>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "balance_codec_bench_data.h"
#include "data/balance/BalanceRecords.h"
#include "data/balance/GeneratedResolver.h"
#include "data/balance/Record.h"
#include "data/serialization/FormatterResolver.h"
#include "data/serialization/Serializer.h"

namespace codecbench {

namespace ser = halvane::serialization;

HALVANE_BALANCE_RECORD(GeneratedRow, "Generated", CODECBENCH_GENERATED_COLUMNS);

namespace {

halvane::SchemaDictionary<GeneratedRow> MakeGeneratedRows() {
  static const char* const statusTypes[] = {"Status_Type_ATK", "Status_Type_DEF", "Status_Type_HP",
                                            "Status_Type_CriticalRate"};
  halvane::SchemaDictionary<GeneratedRow> rows;
  for (int i = 0; i < GeneratedRows; ++i) {
    auto row = std::make_shared<GeneratedRow>();
    char key[32];
    std::snprintf(key, sizeof key, "Stage_Reward_%05d", i);
    row->Modified_Date =
        base::DateTime(2021, 1 + i % 12, 1 + i % 28, i % 24, i % 60, 0, 0, base::DateTimeKind::Utc);
    row->Key = key;
    row->Index = 1000 + i;
    row->Rate = static_cast<float>(i % 100) * 0.25f + 0.125f;
    row->Grade = i % 6;
    row->NameText_Key = "Name_" + std::string(key);
    row->Icon = i % 9 == 0 ? base::Text() : base::Text("Icon_" + std::to_string(i % 50));
    row->Levels = std::vector<int32_t>{i % 10, 10 + i % 90, 1000 + i};
    if (i % 7 != 0) row->StatusTypes = std::vector<base::Text>{statusTypes[i % 4], base::Text()};
    row->StatusRates = std::vector<float>{0.5f, 1.5f + static_cast<float>(i % 3)};
    row->Price = i % 5 == 0 ? -(i * 13) : i * 131;
    rows.emplace(key, std::move(row));
  }
  return rows;
}

std::filesystem::path SampleFolder() {
  if (const char* folder = std::getenv("HALVANE_SAMPLE_PAYLOADS")) return folder;
  return HALVANE_SAMPLE_PAYLOADS_DEFAULT;
}

// Each schema's payload formatter, in the schemas' fixed order.
const std::vector<const ser::IFormatter*>& SampleFormatters() {
  static const std::vector<const ser::IFormatter*> formatters = [] {
    std::vector<const ser::IFormatter*> all;
#define CODECBENCH_FORMATTER_(name)                    \
  all.push_back(halvane::GeneratedResolver::Instance() \
                    .GetFormatter<halvane::SchemaDictionary<halvane::MSP_##name>>());
    HALVANE_BALANCE_SCHEMAS(CODECBENCH_FORMATTER_)
    return all;
  }();
  return formatters;
}

}  // namespace

const std::vector<uint8_t>& GeneratedBytes() {
  static const std::vector<uint8_t> bytes = ser::EncodeSchema(MakeGeneratedRows());
  return bytes;
}

const std::vector<std::vector<uint8_t>>& SampleBytes() {
  static const std::vector<std::vector<uint8_t>> samples = [] {
    std::vector<std::vector<uint8_t>> all;
#define CODECBENCH_READ_SAMPLE_(name)                                                       \
  {                                                                                         \
    std::ifstream in(SampleFolder() / #name ".bytes", std::ios::binary);                    \
    all.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()); \
  }
    HALVANE_BALANCE_SCHEMAS(CODECBENCH_READ_SAMPLE_)
    return all;
  }();
  return samples;
}

size_t SampleTotalBytes() {
  size_t total = 0;
  for (const auto& bytes : SampleBytes()) total += bytes.size();
  return total;
}

bool SamplesReady(benchmark::State& state) {
  const auto& samples = SampleBytes();
  if (std::none_of(samples.begin(), samples.end(), [](const auto& bytes) { return bytes.empty(); }))
    return true;
  state.SkipWithError(("sample payloads missing in " + SampleFolder().string()).c_str());
  return false;
}

namespace {

// Both codecs allocate through the process's allocator, which the build may replace (the
// HALVANE_MIMALLOC option): the figures are only comparable between runs on the same one.
std::string AllocatorInUse() {
  using Version = int (*)();
  if (auto version = reinterpret_cast<Version>(dlsym(RTLD_DEFAULT, "mi_version"))) {
    return "mimalloc " + std::to_string(version());
  }
  return "the C library's malloc";
}

void Generated_Decode_Ours(benchmark::State& state) {
  const auto& bytes = GeneratedBytes();
  for (auto _ : state) {
    auto payload = ser::DecodeSchema<GeneratedRow>(bytes);
    if (!payload || payload->rows.size() != GeneratedRows) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(payload);
  }
  SetBytes(state, bytes.size());
}

void Generated_Encode_Ours(benchmark::State& state) {
  const auto payload = ser::DecodeSchema<GeneratedRow>(GeneratedBytes());
  for (auto _ : state) {
    auto bytes = ser::EncodeSchema(payload->rows);
    benchmark::DoNotOptimize(bytes);
  }
  SetBytes(state, GeneratedBytes().size());
}

std::vector<std::any> DecodeSamples(bool& ok) {
  const auto& samples = SampleBytes();
  const auto& formatters = SampleFormatters();
  std::vector<std::any> decoded;
  decoded.reserve(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    std::optional<std::any> rows = ser::DecodeWith(*formatters[i], samples[i]);
    ok = ok && rows.has_value();
    decoded.push_back(rows ? std::move(*rows) : std::any());
  }
  return decoded;
}

void Samples_Decode_Ours(benchmark::State& state) {
  if (!SamplesReady(state)) return;
  for (auto _ : state) {
    bool ok = true;
    std::vector<std::any> decoded = DecodeSamples(ok);
    if (!ok) state.SkipWithError("a sample payload did not decode");
    benchmark::DoNotOptimize(decoded);
  }
  SetBytes(state, SampleTotalBytes());
}

void Samples_Encode_Ours(benchmark::State& state) {
  if (!SamplesReady(state)) return;
  bool ok = true;
  const std::vector<std::any> decoded = DecodeSamples(ok);
  const auto& formatters = SampleFormatters();
  for (auto _ : state) {
    for (size_t i = 0; i < decoded.size(); ++i) {
      auto bytes = ser::EncodeWith(*formatters[i], decoded[i]);
      benchmark::DoNotOptimize(bytes);
    }
  }
  SetBytes(state, SampleTotalBytes());
}

BENCHMARK(Generated_Decode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Generated_Encode_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(Samples_Decode_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(Samples_Encode_Ours)->Unit(benchmark::kMicrosecond);

// The console report, with every plain run's time per iteration kept for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        times_[run.run_name.function_name].push_back(run.real_accumulated_time /
                                                     static_cast<double>(run.iterations));
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void PrintRatios() const {
    std::printf("\nRatios, theirs / ours (median time per iteration; above 1 ours is faster)\n");
    for (const std::string set : {"Generated", "Samples"}) {
      Ratio(set + " decode vs msgpack-cxx unpack + convert (goal >= 3)  ",
            set + "_Decode_MsgpackUnpackConvert", set + "_Decode_Ours");
      Ratio(set + " decode vs msgpack-cxx bare unpack      (goal >= 0.5)", set + "_Decode_MsgpackUnpack",
            set + "_Decode_Ours");
      Ratio(set + " encode vs msgpack-cxx pack             (goal >= 1)  ", set + "_Encode_MsgpackPack",
            set + "_Encode_Ours");
    }
  }

 private:
  double Median(const std::string& name) const {
    auto found = times_.find(name);
    if (found == times_.end() || found->second.empty()) return 0;
    std::vector<double> v = found->second;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
  }
  void Ratio(const std::string& label, const std::string& theirs, const std::string& ours) const {
    const double t = Median(theirs);
    const double o = Median(ours);
    if (t <= 0 || o <= 0) {
      std::printf("  %s: not measured\n", label.c_str());
      return;
    }
    std::printf("  %s: %5.2f  (theirs %8.3f ms, ours %8.3f ms)\n", label.c_str(), t / o, t * 1e3, o * 1e3);
  }
  std::map<std::string, std::vector<double>> times_;
};

}  // namespace
}  // namespace codecbench

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  std::printf("generated payload: %d rows, %zu bytes; sample set: %zu schemas, %zu bytes\n",
              codecbench::GeneratedRows, codecbench::GeneratedBytes().size(),
              codecbench::SampleBytes().size(), codecbench::SampleTotalBytes());
  std::printf("allocator: %s\n", codecbench::AllocatorInUse().c_str());
  codecbench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
