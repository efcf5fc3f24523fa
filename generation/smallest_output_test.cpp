/*
 * Checks the lower bound from two sides: against text the generators really produce, and against a
 * banner total added up separately. The first test runs both generators into memory, rebuilds the
 * work and catalog bytes from the lines, and compares their sizes with the records' share of the
 * bound. The second leaves the counts at 0, so that only banners remain.
 */
#include "generation/smallest_output.h"

#include <gtest/gtest.h>

#include "generation/asteroid_generator.h"
#include "generation/memory_sink_test_support.h"
#include "generation/planet_generator.h"
#include "output/catalog_rewrite_reference_test_support.h"
#include "output/work_file_writer.h"

namespace generation {
namespace {

// The bound against what runs really write, for seeds and answers that make
// short numbers and long ones, moons and none.
TEST(SmallestOutput, NeverExceedsWhatARunWrites) {
  SystemSettings s;
  s.starName = "Sol";
  s.planetPrefix = "Terra";
  s.asteroidPrefix = "Rock";
  const output::RecordedAnswers answers{1, {"home", "Sol"}};
  struct Answers {
    float count;
    float small;
    float large;
    float moons;
  };
  for (const Answers a : {Answers{1, 0, 0, 0}, Answers{3, 1, 2, 0}, Answers{12, 1000, 5000, 3},
                          Answers{40, -1E6F, 1E20F, 1}}) {
    // 22756 is 0x58E4, the seed word of 12:00:00.05; a fresh source turns it into state 0x58E400.
    for (const std::uint16_t seed : {0, 7, 22756, 65535}) {
      s.planetCount = a.count;
      s.asteroidCount = a.count * 10;
      s.planetMinSize = s.asteroidMinSize = a.small;
      s.planetMaxSize = s.asteroidMaxSize = a.large;
      s.moonMax = s.moonMin = a.moons;
      s.systemSize = s.planetSpacing = 1;
      s.asteroidMinDistance = 1;
      s.asteroidMaxDistance = a.large;
      MemorySink sink;
      RandomSource random;
      random.seed(seed);
      generatePlanets(s, random, sink);
      generateAsteroids(s, random, sink);
      std::string work;
      std::string catalog;
      for (const std::string& line : sink.lines) {
        work += line + "\r\n";
        catalog += output::catalogFormOf(line) + "\r\n";
      }
      // With both flags false only the banners are counted, so subtracting them leaves the
      // records, which is all the sink holds. The 128 bytes taken off catalogGrowth cancel too,
      // provided the banners alone reach 128.
      const SmallestOutput banners = smallestOutput(s, false, false, seed, answers);
      const SmallestOutput least = smallestOutput(s, true, true, seed, answers);
      EXPECT_LE(least.workFile - banners.workFile, work.size()) << seed;
      EXPECT_LE(least.catalogGrowth - banners.catalogGrowth, catalog.size()) << seed;
      // Not far below either: the bound is of use.
      EXPECT_GE(least.workFile - banners.workFile, work.size() / 2) << seed;
    }
  }
}

TEST(SmallestOutput, HeaderAndTrailerAreCountedExactly) {
  SystemSettings s;
  const output::RecordedAnswers answers{3, {"home", "Sol", "Terra"}};
  std::uint64_t exact = 2 + 6 * (output::kRuleLine.size() + 2) + 2;
  for (const std::string& line : output::answerCommentLines(answers, 9)) {
    exact += line.size() + 2;
  }
  const SmallestOutput least = smallestOutput(s, true, true, 9, answers);
  // This needs exact to be at least 128: below that smallestOutput stops at 0, while the unsigned
  // subtraction here would wrap.
  EXPECT_EQ(least.workFile, exact);
  // Appending may write over up to 128 bytes from a Ctrl-Z on.
  EXPECT_EQ(least.catalogGrowth, exact - 128);
}

}  // namespace
}  // namespace generation
