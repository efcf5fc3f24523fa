// The number form at the speed a run sees it: over the numbers an asteroid
// run prints, in the order it prints them. A million values drawn once from
// a fixed seed do not repeat, so the branch predictor cannot learn them as it
// learns a short table cycled over and over. std::to_chars with seven
// significant digits formats the same values in the same run as a yardstick.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <system_error>
#include <vector>

#include "generation/asteroid_generator.h"
#include "generation/random_source.h"
#include "generation/system_settings.h"
#include "generation/worked_examples_test_support.h"
#include "output/number_text.h"
#include "output/number_text_bench.h"
#include "output/record_sink.h"

namespace generation {
namespace {

// The state the clock seed of 12:00:00.05 gives.
constexpr std::uint32_t kSeed = 0x58E400;
// Ten numbers per asteroid: a million values.
constexpr float kAsteroids = 100'000;

// Keeps the numbers of the print lines and drops the text.
class NumberCapture : public output::RecordSink {
 public:
  void printLine(std::initializer_list<std::string_view> /*pieces*/) override {}
  void printLine(std::initializer_list<std::string_view> /*pieces*/, float number) override {
    numbers.push_back(number);
  }
  void writeLine(std::string_view /*first*/, std::string_view /*second*/) override {}

  std::vector<float> numbers;
};

// The answers of the asteroid run that bench/generation_throughput.sh times.
const std::vector<float>& generatorValues() {
  static const std::vector<float> values = [] {
    const SystemSettings settings = workedAsteroidSettings(kAsteroids);
    RandomSource random;
    random.setState(kSeed);
    NumberCapture capture;
    capture.numbers.reserve(static_cast<std::size_t>(kAsteroids) * 10);
    generateAsteroids(settings, random, capture);
    return capture.numbers;
  }();
  return values;
}

void formatStrOverGeneratorValues(benchmark::State& state) {
  output::formatStrOver(state, generatorValues());
}
BENCHMARK(formatStrOverGeneratorValues);

void toCharsOverGeneratorValues(benchmark::State& state) {
  const std::vector<float>& values = generatorValues();
  char text[32];
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    for (const float value : values) {
      const std::to_chars_result result =
          std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7);
      benchmark::DoNotOptimize(text);
      benchmark::DoNotOptimize(result.ptr);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(values.size()));
}
BENCHMARK(toCharsOverGeneratorValues);

}  // namespace
}  // namespace generation
