/*
 * Turns the calls made for each record written and each block read into a progress line and a
 * regular look at the keyboard. The two callbacks store the latest counts and share one call
 * counter; every 64th call goes on to look(), which reads the clock and decides what is due. There
 * the counts become a fraction of the whole run, the estimate takes that as a sample, and the line
 * is built from both. A typed Ctrl+C leaves through look() as an exception, so either callback can
 * end the run.
 */
#include "control/writing_monitor.h"

#include <algorithm>
#include <cmath>

namespace control {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// How often the keys and the line are looked at, and how long writing goes
// on before the line shows.
constexpr milliseconds kKeyInterval{20};
constexpr milliseconds kLookInterval{100};
constexpr milliseconds kQuietStart{1000};
// The line never reaches the last column, so it cannot wrap.
constexpr std::size_t kWidestLine = 79;

// 1234567 as "1,234,567".
std::string grouped(std::uint64_t value) {
  std::string digits = std::to_string(value);
  // The position is signed because it goes below zero for short numbers: "12" starts at -1 and
  // gets no comma. For 1234567 commas go in at 4 and then at 1; stopping above 0 keeps "123" from
  // becoming ",123".
  for (auto at = static_cast<std::ptrdiff_t>(digits.size()) - 3; at > 0; at -= 3) {
    digits.insert(static_cast<std::size_t>(at), 1, ',');
  }
  return digits;
}

// 7 seconds as "0:07", an hour and more as "1:02:03".
std::string clockTime(std::uint64_t seconds) {
  const std::uint64_t hours = seconds / 3600;
  const std::uint64_t minutes = seconds / 60 % 60;
  const std::uint64_t rest = seconds % 60;
  // The leading unit has no padding, the later ones have two digits: 3723 seconds give "1:02:03".
  std::string text = std::to_string(hours > 0 ? hours : minutes);
  const auto appendTwoDigits = [&text](std::uint64_t n) {
    text.push_back(':');
    text.push_back(static_cast<char>('0' + n / 10));
    text.push_back(static_cast<char>('0' + n % 10));
  };
  if (hours > 0) {
    appendTwoDigits(minutes);
  }
  appendTwoDigits(rest);
  return text;
}

}  // namespace

double runFraction(const WritingProgress& plan, const output::BodyCounts& written,
                   std::uint64_t bytesRead, std::uint64_t bytesTotal, bool following) {
  const std::uint64_t planned = plan.planets + plan.asteroids;
  // Each kind is capped by itself, so a surplus of one cannot hide what is missing of the other.
  const std::uint64_t done =
      std::min(written.planets, plan.planets) + std::min(written.asteroids, plan.asteroids);
  // A plan with no records counts as done, which also avoids dividing by zero.
  const double records =
      planned == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(planned);
  const double bytes = bytesTotal == 0 ? 0.0
                                       : static_cast<double>(std::min(bytesRead, bytesTotal)) /
                                             static_cast<double>(bytesTotal);
  // With half the records written and 40% of the work file in the catalog, a following rewrite
  // gives 0.5 * 0.4 = 0.2. A rewrite that comes afterwards, with all records written, gives (1 +
  // 0.4) / 2 = 0.7.
  return following ? records * bytes : (records + bytes) / 2;
}

std::string progressLine(const WritingProgress& plan, const output::BodyCounts& written,
                         std::uint64_t bytesRead, std::uint64_t bytesTotal, double fraction,
                         std::optional<nanoseconds> left) {
  std::uint64_t done = bytesRead;
  std::uint64_t total = bytesTotal;
  std::string what = "bytes";
  if (bytesTotal == 0) {
    // Planets are counted until the first asteroid is written, then asteroids; a plan without
    // planets starts with asteroids.
    if (written.asteroids > 0 || plan.planets == 0) {
      done = written.asteroids;
      total = plan.asteroids;
      what = "asteroids";
    } else {
      done = written.planets;
      total = plan.planets;
      what = "planets";
    }
  }
  done = std::min(done, total);
  std::string line = "Writing ";
  line.append(plan.catalogFileName).append(": ").append(grouped(done)).append(" of ");
  line.append(grouped(total)).append(" ").append(what);
  fraction = std::clamp(fraction, 0.0, 1.0);
  // The cast cuts off the decimals, so 99.9% shows as 99% and 100% appears only when the fraction
  // reaches 1.
  line.append(", ").append(std::to_string(static_cast<int>(fraction * 100))).append("%");
  if (left && fraction < 1) {
    // To the nearest second: a short run's last second is not "0:00".
    const auto seconds =
        static_cast<std::uint64_t>(std::llround(std::chrono::duration<double>(*left).count()));
    line.append(", ").append(clockTime(seconds)).append(" left");
  }
  if (line.size() > kWidestLine) {
    line.resize(kWidestLine);
  }
  return line;
}

// The later times are copied from start_, which works because the class declares start_ before
// them; members are initialised in that order.
WritingMonitor::WritingMonitor(platform::Console& console, platform::Clock& clock,
                               WritingProgress plan)
    : status_(console),
      clock_(clock),
      plan_(std::move(plan)),
      start_(clock.monotonic()),
      lastLook_(start_),
      lastKeyLook_(start_),
      estimate_(start_) {}

void WritingMonitor::recordWritten(const output::BodyCounts& written) {
  // The counts are running totals, so they replace the old ones.
  written_ = written;
  if (++calls_ % kCallsPerClockRead == 0) {
    look();
  }
}

void WritingMonitor::blockRead(std::uint64_t bytesRead, std::uint64_t fileSize) {
  bytesRead_ = bytesRead;
  bytesTotal_ = fileSize;
  // Never reset: from here on look() leaves the byte counts to this method, and the line speaks of
  // bytes.
  rewriting_ = true;
  if (++calls_ % kCallsPerClockRead == 0) {
    look();
  }
}

void WritingMonitor::look() {
  const nanoseconds now = clock_.monotonic();
  if (now - lastKeyLook_ >= kKeyInterval) {
    // Set before the keys are looked at, since that call may throw.
    lastKeyLook_ = now;
    status_.breakIfTyped();
  }
  if (now - lastLook_ < kLookInterval) {
    return;
  }
  lastLook_ = now;
  // While records are still written, a following rewrite is asked for its position; its figures
  // feed the fraction only.
  if (catalog_ != nullptr && !rewriting_) {
    const output::CatalogSoFar soFar = catalog_->catalogSoFar();
    bytesRead_ = soFar.converted;
    bytesTotal_ = soFar.workFile;
  }
  // Sampled even while the line is still hidden, so the estimate already has a history when the
  // line first shows.
  const double fraction =
      estimate_.sample(now, runFraction(plan_, written_, bytesRead_, bytesTotal_, following_));
  if (now - start_ >= kQuietStart) {
    // Zeros while records are written make progressLine count records, even when a following
    // rewrite has set the byte counts.
    status_.show(progressLine(plan_, written_, rewriting_ ? bytesRead_ : 0,
                              rewriting_ ? bytesTotal_ : 0, fraction, estimate_.left()));
  }
}

}  // namespace control
