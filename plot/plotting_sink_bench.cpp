// What noting the records costs a run, per asteroid: the worked asteroid
// answers generated into a sink that drops every line, straight, through
// the plotting sink in front of it with the belt placed on the same thread,
// and with the placing left out (as when it runs beside the run, on a
// thread of its own). The differences are the picture's share of a run's
// time on its generating thread.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string_view>
#include <vector>

#include "generation/asteroid_generator.h"
#include "generation/random_source.h"
#include "generation/system_settings.h"
#include "generation/worked_examples_test_support.h"
#include "output/record_sink.h"
#include "plot/plotting_sink.h"

namespace plot {
namespace {

constexpr std::uint32_t kSeed = 0x58E400;
constexpr float kAsteroids = 100'000;

// Drops every line, but not so that the calls can be left out.
class DroppingSink final : public output::RecordSink {
 public:
  void printLine(std::initializer_list<std::string_view> pieces) override {
    benchmark::DoNotOptimize(pieces.begin());
  }
  void printLine(std::initializer_list<std::string_view> pieces, float number) override {
    benchmark::DoNotOptimize(pieces.begin());
    benchmark::DoNotOptimize(number);
  }
  void writeLine(std::string_view first, std::string_view second) override {
    benchmark::DoNotOptimize(first.data());
    benchmark::DoNotOptimize(second.data());
  }
};

void asteroidsStraight(benchmark::State& state) {
  const generation::SystemSettings settings = generation::workedAsteroidSettings(kAsteroids);
  DroppingSink sink;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    generation::RandomSource random;
    random.setState(kSeed);
    generation::generateAsteroids(settings, random, sink);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAsteroids));
}
BENCHMARK(asteroidsStraight)->Unit(benchmark::kMillisecond);

void asteroidsThroughThePlottingSink(benchmark::State& state) {
  const generation::SystemSettings settings = generation::workedAsteroidSettings(kAsteroids);
  DroppingSink sink;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    PlottingSink<DroppingSink> plotting(sink);
    generation::RandomSource random;
    random.setState(kSeed);
    generation::generateAsteroids(settings, random, plotting);
    benchmark::DoNotOptimize(plotting.notes().system().belt.placed());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAsteroids));
}
BENCHMARK(asteroidsThroughThePlottingSink)->Unit(benchmark::kMillisecond);

// Takes the batches and places nothing: what is left is the noting.
class NotPlacing final : public BeltPlacer {
 public:
  void hand(std::vector<NotedValues>& batch) override {
    benchmark::DoNotOptimize(batch.data());
    batch.clear();
  }
  PlacedBelt finish() override { return {}; }
};

void asteroidsNotedOnly(benchmark::State& state) {
  const generation::SystemSettings settings = generation::workedAsteroidSettings(kAsteroids);
  DroppingSink sink;
  for (auto _ : state) {  // NOLINT(clang-analyzer-deadcode.DeadStores): the loop idiom
    PlottingSink<DroppingSink> plotting(sink, std::make_unique<NotPlacing>());
    generation::RandomSource random;
    random.setState(kSeed);
    generation::generateAsteroids(settings, random, plotting);
    benchmark::DoNotOptimize(plotting.notes().system().counts.asteroids);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kAsteroids));
}
BENCHMARK(asteroidsNotedOnly)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plot
