// Boot decodes every schema payload; these measure a payload of a few thousand rows shaped
// like a typical balance record (numbers, short texts, short lists).
#include <benchmark/benchmark.h>

#include <string>

#include "data/balance/Record.h"
#include "data/serialization/Serializer.h"

namespace {

// Each X pairs a column's type with its name. Modified_Date and Key, which MakeRows also sets, are
// not listed here: they come with the record macro.
#define BenchRow_COLUMNS(X)                                                                                  \
  X(int32_t, Var_0)                                                                                          \
  X(float, Var_1) X(base::List<int32_t>, Var_2) X(base::List<base::Text>, Var_3) X(base::List<float>, Var_4) \
      X(base::Text, Var_5)
HALVANE_BALANCE_RECORD(BenchRow, "BenchRow", BenchRow_COLUMNS);

halvane::SchemaDictionary<BenchRow> MakeRows(int count) {
  halvane::SchemaDictionary<BenchRow> rows;
  for (int i = 0; i < count; ++i) {
    auto row = std::make_shared<BenchRow>();
    // The remainder keeps the seconds within 0 to 59: row 61 gets second 1.
    row->Modified_Date = base::DateTime(2021, 1, 1, 0, 0, i % 60, 0, base::DateTimeKind::Utc);
    row->Key = "Row_" + std::to_string(i);
    row->Var_0 = i * 37;
    row->Var_1 = static_cast<float>(i) * 0.25f;
    row->Var_2 = std::vector<int32_t>{i, i + 1, 1000 + i};
    row->Var_3 = std::vector<base::Text>{"Status_Type_ATK", base::Text()};
    row->Var_4 = std::vector<float>{0.5f, 1.5f};
    // Only 17 different texts, repeating down the rows: row 20 gets "Effect_3".
    row->Var_5 = "Effect_" + std::to_string(i % 17);
    // std::move is only a cast here, so the key is still read through a live row whichever
    // argument is evaluated first. Keys differ by i, so no row is lost as a duplicate.
    rows.emplace(*row->Key, std::move(row));
  }
  return rows;
}

void BM_DecodeSchema(benchmark::State& state) {
  // Built and encoded once, outside the timed loop, so only decoding is measured.
  const auto bytes = halvane::serialization::EncodeSchema(MakeRows(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    auto payload = halvane::serialization::DecodeSchema<BenchRow>(bytes);
    benchmark::DoNotOptimize(payload);
  }
  // Throughput counts encoded bytes, not decoded size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeSchema)->Arg(100)->Arg(5000);

void BM_EncodeSchema(benchmark::State& state) {
  // Every iteration encodes these same rows; building them is not timed.
  const auto rows = MakeRows(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    auto bytes = halvane::serialization::EncodeSchema(rows);
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_EncodeSchema)->Arg(100)->Arg(5000);

}  // namespace
