#pragma once

// What the two halves of balance_codec_bench share: the payload bytes both codecs read, and the
// generated record's column list, from which each half declares its own record type.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "base/Nullable.h"

namespace codecbench {

#define CODECBENCH_GENERATED_COLUMNS(X)  \
  X(int32_t, Index)                      \
  X(float, Rate)                         \
  X(int32_t, Grade)                      \
  X(base::Text, NameText_Key)            \
  X(base::Text, Icon)                    \
  X(base::List<int32_t>, Levels)         \
  X(base::List<base::Text>, StatusTypes) \
  X(base::List<float>, StatusRates)      \
  X(int32_t, Price)

inline constexpr int GeneratedRows = 20000;

// 20,000 rows of eleven elements: the row's timestamp and key, then the columns above.
const std::vector<uint8_t>& GeneratedBytes();

// Every sample payload, in the schemas' fixed order.
const std::vector<std::vector<uint8_t>>& SampleBytes();
size_t SampleTotalBytes();
// False, with the run marked skipped, when the sample payloads are not there.
bool SamplesReady(benchmark::State& state);

inline void SetBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

}  // namespace codecbench
