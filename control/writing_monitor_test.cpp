#include "control/writing_monitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "control/break_request.h"
#include "platform/process/fake_clock_test_support.h"
#include "platform/screen/screen_text_test_support.h"
#include "platform/screen/scripted_console_test_support.h"

namespace control {
namespace {

using platform::rowTrimmed;

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(WritingMonitor, ProgressLineSaysWhatHowFarAndTimeLeft) {
  const WritingProgress plan{"sol.ssc", 10000, 3000000};
  struct Case {
    output::BodyCounts written;
    std::uint64_t bytesRead;
    std::uint64_t bytesTotal;
    double fraction;
    std::optional<seconds> left;
    const char* line;
  };
  const Case cases[] = {
      {{0, 0, 0}, 0, 0, 0, std::nullopt, "Writing sol.ssc: 0 of 10,000 planets, 0%"},
      {{2500, 9000, 0},
       0,
       0,
       0.25,
       seconds(9),
       "Writing sol.ssc: 2,500 of 10,000 planets, 25%, 0:09 left"},
      {{10000, 90000, 1234567},
       0,
       0,
       0.2,
       seconds(28),
       "Writing sol.ssc: 1,234,567 of 3,000,000 asteroids, 20%, 0:28 left"},
      {{10000, 0, 3000000},
       600,
       2400,
       0.625,
       seconds(3),
       "Writing sol.ssc: 600 of 2,400 bytes, 62%, 0:03 left"},
      {{0, 0, 1},
       1,
       3600,
       1.0 / 3601,
       seconds(3600),
       "Writing sol.ssc: 1 of 3,600 bytes, 0%, 1:00:00 left"},
      {{0, 0, 3000000}, 2400, 2400, 1, seconds(0), "Writing sol.ssc: 2,400 of 2,400 bytes, 100%"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progressLine(plan, c.written, c.bytesRead, c.bytesTotal, c.fraction, c.left), c.line);
  }
  // A long name is cut, so the line never wraps.
  const WritingProgress longName{std::string(100, 'n') + ".ssc", 1, 0};
  EXPECT_EQ(progressLine(longName, {}, 0, 0, 0, seconds(1)).size(), 79U);
}

// A rewrite after the work file is the run's second half; one beside the
// generation has the catalog's share of what the records wrote so far.
TEST(WritingMonitor, RunFractionIsTheCatalogsShare) {
  const WritingProgress plan{"sol.ssc", 10, 30};
  EXPECT_DOUBLE_EQ(runFraction(plan, {0, 0, 0}, 0, 0, false), 0);
  EXPECT_DOUBLE_EQ(runFraction(plan, {10, 25, 0}, 0, 0, false), 0.125);
  EXPECT_DOUBLE_EQ(runFraction(plan, {10, 0, 30}, 0, 0, false), 0.5);
  EXPECT_DOUBLE_EQ(runFraction(plan, {10, 0, 30}, 300, 1200, false), 0.625);
  EXPECT_DOUBLE_EQ(runFraction(plan, {10, 0, 30}, 1200, 1200, false), 1);
  // No record to write: the records' half is done from the start.
  EXPECT_DOUBLE_EQ(runFraction({"sol.ssc", 0, 0}, {}, 0, 0, false), 0.5);
  // Beside the generation: half the records written, three quarters of
  // their bytes converted.
  EXPECT_DOUBLE_EQ(runFraction(plan, {5, 0, 15}, 900, 1200, true), 0.375);
  EXPECT_DOUBLE_EQ(runFraction(plan, {5, 0, 15}, 0, 0, true), 0);
  EXPECT_DOUBLE_EQ(runFraction(plan, {10, 0, 30}, 600, 1200, true), 0.5);
  EXPECT_DOUBLE_EQ(runFraction(plan, {10, 0, 30}, 1200, 1200, true), 1);
}

struct Watched {
  platform::ScriptedConsole fake;
  platform::FakeClock clock;
  // One look's worth of records, the clock moved on by `step` first.
  void records(WritingMonitor& monitor, milliseconds step) {
    clock.advance(step);
    for (int i = 0; i < 64; ++i) {
      monitor.recordWritten(written);
    }
  }
  output::BodyCounts written{0, 0, 10};
};

TEST(WritingMonitor, LineShowsAfterASecondAtMostTenTimesASecondAndGoes) {
  Watched w;
  {
    WritingMonitor monitor(w.fake.console, w.clock, {"a.ssc", 0, 100});
    w.records(monitor, milliseconds(500));
    EXPECT_TRUE(w.fake.display.statuses.empty());  // a short run shows nothing
    w.records(monitor, milliseconds(600));
    ASSERT_EQ(w.fake.display.statuses.size(), 1U);
    EXPECT_EQ(w.fake.display.status.rfind("Writing a.ssc: 10 of 100 asteroids", 0), 0U);
    w.records(monitor, milliseconds(50));  // too soon for another
    EXPECT_EQ(w.fake.display.statuses.size(), 1U);
    w.records(monitor, milliseconds(60));
    EXPECT_EQ(w.fake.display.statuses.size(), 2U);
  }
  EXPECT_EQ(w.fake.display.status, "");
  // The screen model never held the line.
  EXPECT_EQ(rowTrimmed(w.fake.console.screen(), 1), "");
}

TEST(WritingMonitor, CtrlCOnATerminalIsTheBreakAfterTheLineIsGone) {
  Watched w;
  w.fake.keys.breakAtLook = 2;
  WritingMonitor monitor(w.fake.console, w.clock, {"a.ssc", 0, 100});
  w.records(monitor, milliseconds(1100));
  EXPECT_NE(w.fake.display.status, "");
  EXPECT_THROW(w.records(monitor, milliseconds(200)), BreakRequest);
  EXPECT_EQ(w.fake.display.status, "");
}

// The percentage the line shows, across the records and the rewrite.
int percentOf(const std::string& line) {
  const std::size_t percent = line.find('%');
  std::size_t digits = percent;
  while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9') {
    --digits;
  }
  return std::stoi(line.substr(digits, percent - digits));
}

// The line of a long run goes on from the records into the rewrite without
// starting again, and the time left is the whole run's.
TEST(WritingMonitor, PercentageNeverGoesBackAcrossTheParts) {
  Watched w;
  WritingMonitor monitor(w.fake.console, w.clock, {"a.ssc", 100, 3000});
  for (std::uint64_t planets = 10; planets <= 100; planets += 10) {
    w.written = {planets, 0, 0};
    w.records(monitor, milliseconds(200));
  }
  for (std::uint64_t asteroids = 300; asteroids <= 3000; asteroids += 300) {
    w.written = {100, 0, asteroids};
    w.records(monitor, milliseconds(200));
  }
  for (std::uint64_t read = 51200; read <= 512000; read += 51200) {
    w.clock.advance(milliseconds(200));
    for (int i = 0; i < 64; ++i) {
      monitor.blockRead(read, 512000);
    }
  }
  const std::vector<std::string>& lines = w.fake.display.statuses;
  ASSERT_GE(lines.size(), 20U);
  int before = 0;
  for (const std::string& line : lines) {
    EXPECT_GE(percentOf(line), before) << line;
    before = percentOf(line);
  }
  EXPECT_NE(lines.front().find("planets"), std::string::npos);
  EXPECT_NE(lines.back().find("bytes, 100%"), std::string::npos) << lines.back();
  // Halfway, at the end of the records, the time left is the time so far.
  bool halfway = false;
  for (const std::string& line : lines) {
    if (line.find("3,000 of 3,000 asteroids, 50%, 0:04 left") != std::string::npos) {
      halfway = true;
    }
  }
  EXPECT_TRUE(halfway);
}

// A rewrite beside the generation, as the run's thread sees it.
struct FakeFollower final : output::CatalogWatched {
  [[nodiscard]] output::CatalogSoFar catalogSoFar() const override { return soFar; }
  output::CatalogSoFar soFar;
};

// A large run whose rewrite follows its generation, simulated in steps of
// 10 ms: 2,000,000 asteroids of 560 bytes generated at `generated` a
// second, converted at `converting` a second while records come and
// `caughtUp` a second once they are all written (the rewrite then has the
// cores). Every line it shows is kept with the time it showed.
struct Shown {
  milliseconds at;
  int percent;
  std::optional<milliseconds> left;
};
struct SimulatedRun {
  std::vector<Shown> lines;
  milliseconds end{0};
};
SimulatedRun simulateFollowedRun(double generated, double converting, double caughtUp) {
  constexpr std::uint64_t kAsteroids = 2'000'000;
  constexpr double kRecordBytes = 560;
  constexpr milliseconds kStep{10};
  platform::ScriptedConsole fake;
  platform::FakeClock clock;
  FakeFollower follower;
  SimulatedRun run;
  std::size_t seen = 0;
  const auto keep = [&] {
    for (; seen < fake.display.statuses.size(); ++seen) {
      const std::string& line = fake.display.statuses[seen];
      Shown shown{std::chrono::duration_cast<milliseconds>(clock.monotonic()), 0, std::nullopt};
      const std::size_t percent = line.find('%');
      std::size_t digits = percent;
      while (digits > 0 && line[digits - 1] >= '0' && line[digits - 1] <= '9') {
        --digits;
      }
      shown.percent = std::stoi(line.substr(digits, percent - digits));
      if (const std::size_t left = line.find(" left"); left != std::string::npos) {
        const std::size_t colon = line.rfind(':', left);
        const std::size_t comma = line.rfind(", ", colon);
        shown.left =
            milliseconds(1000 * (std::stoi(line.substr(comma + 2, colon - comma - 2)) * 60 +
                                 std::stoi(line.substr(colon + 1, 2))));
      }
      run.lines.push_back(shown);
    }
  };
  WritingMonitor monitor(fake.console, clock, {"rocks.ssc", 0, kAsteroids});
  monitor.followCatalog(&follower);
  double records = 0;
  double converted = 0;
  while (records < kAsteroids) {
    clock.advance(kStep);
    records = std::min<double>(kAsteroids, records + generated * 0.01);
    converted = std::min(records * kRecordBytes, converted + converting * kRecordBytes * 0.01);
    follower.soFar = {static_cast<std::uint64_t>(converted),
                      static_cast<std::uint64_t>(records * kRecordBytes)};
    for (int i = 0; i < 64; ++i) {
      monitor.recordWritten({0, 0, static_cast<std::uint64_t>(records)});
    }
    keep();
  }
  const double total = kAsteroids * kRecordBytes;
  while (converted < total) {
    clock.advance(kStep);
    converted = std::min(total, converted + caughtUp * kRecordBytes * 0.01);
    for (int i = 0; i < 64; ++i) {
      monitor.blockRead(static_cast<std::uint64_t>(converted), static_cast<std::uint64_t>(total));
    }
    keep();
  }
  run.end = std::chrono::duration_cast<milliseconds>(clock.monotonic());
  return run;
}

// The line follows the slower stage, never goes back, moves by at most 10
// points between two showings after its first second, and once past 10 %
// puts the end within a quarter of the run's length of the real one.
TEST(WritingMonitor, AFollowedRunsLineTellsItsEnd) {
  struct Case {
    const char* what;
    double generated, converting, caughtUp;
  };
  const Case cases[] = {
      {"the rewrite keeps up", 100'000, 100'000, 100'000},
      {"the rewrite is the slower", 100'000, 60'000, 60'000},
      {"the rewrite falls behind, and gains once the records are written", 100'000, 80'000,
       120'000},
      {"the generation is the slower", 50'000, 150'000, 150'000},
  };
  for (const Case& c : cases) {
    const SimulatedRun run = simulateFollowedRun(c.generated, c.converting, c.caughtUp);
    ASSERT_GT(run.lines.size(), 100U) << c.what;
    int before = 0;
    milliseconds beforeAt{0};
    int predicted = 0;
    for (const Shown& shown : run.lines) {
      EXPECT_GE(shown.percent, before) << c.what << " at " << shown.at.count();
      if (beforeAt >= seconds(2)) {
        EXPECT_LE(shown.percent - before, 10) << c.what << " at " << shown.at.count();
      }
      if (shown.percent > 10 && shown.percent < 100) {
        ASSERT_TRUE(shown.left.has_value()) << c.what << " at " << shown.at.count();
        const milliseconds end = shown.at + *shown.left;
        EXPECT_LE(std::chrono::abs(end - run.end), run.end / 4)
            << c.what << " at " << shown.at.count() << " ms, " << shown.percent << "%";
        ++predicted;
      }
      before = shown.percent;
      beforeAt = shown.at;
    }
    EXPECT_GT(predicted, 50) << c.what;
  }
}

// Redirected keys are answers, never looked at for Ctrl+C.
TEST(WritingMonitor, RedirectedInputIsNotLookedAt) {
  platform::ScriptedConsole redirected(false, true);
  platform::FakeClock clock;
  redirected.keys.breakAtLook = 1;
  WritingMonitor monitor(redirected.console, clock, {"a.ssc", 0, 100});
  for (int look = 0; look < 5; ++look) {
    clock.advance(milliseconds(200));
    for (int i = 0; i < 64; ++i) {
      monitor.blockRead(512, 51200);
    }
  }
  EXPECT_EQ(redirected.keys.looks, 0);
}

}  // namespace
}  // namespace control
