// What the number-form benchmarks share: formatStr over a set of values, the
// whole set once per iteration, counted in values.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "output/number_text.h"

namespace output {

inline void formatStrOver(benchmark::State& state, const std::vector<float>& values) {
  NumberBuffer buffer{};
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    for (const float value : values) {
      formatStr(value, buffer);
      benchmark::DoNotOptimize(buffer);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}

}  // namespace output
