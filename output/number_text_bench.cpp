// Throughput of the number text forms over values like those of the records:
// angles, radii, small fractions and values in exponential notation. The
// 7,168 values are cycled over, so the branch predictor learns them: this is
// the best case, and the gap between formatStr and the string forms is what
// building a std::string costs. What a run sees, values that do not repeat,
// is measured in generation/asteroid_numbers_bench.cpp.
#include "output/number_text_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "output/number_forms_test_support.h"
#include "output/number_text.h"

namespace {

std::vector<float> recordValues() {
  std::vector<float> values;
  std::uint32_t state = 0x58E400;
  const auto draw = [&state] {
    state =
        static_cast<std::uint32_t>((std::uint64_t{state} * 16'598'013U + 12'820'163U) & 0xFFFFFFU);
    return static_cast<float>(state) / 16'777'216.0F;
  };
  for (int i = 0; i < 1024; ++i) {
    values.push_back(draw() * 360);                    // angles
    values.push_back(draw() * 9990 + 10);              // radii
    values.push_back(draw() * 0.1F);                   // albedos such as 3.637832E-02
    values.push_back(draw() * 0.2F);                   // eccentricities
    values.push_back(draw() * 1e9F + 1e7F);            // large values in exponential form
    values.push_back((draw() - 0.5F) * 20);            // signed inclinations
    values.push_back(static_cast<float>(i % 28 + 1));  // texture numbers and indexes
  }
  return values;
}

void formatStrOverRecordValues(benchmark::State& state) {
  output::formatStrOver(state, recordValues());
}
BENCHMARK(formatStrOverRecordValues);

void strFormOverRecordValues(benchmark::State& state) {
  const std::vector<float> values = recordValues();
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    for (const float value : values) {
      benchmark::DoNotOptimize(output::strForm(value));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(strFormOverRecordValues);

void printFormOverRecordValues(benchmark::State& state) {
  const std::vector<float> values = recordValues();
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    for (const float value : values) {
      benchmark::DoNotOptimize(output::printForm(value));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(printFormOverRecordValues);

}  // namespace
