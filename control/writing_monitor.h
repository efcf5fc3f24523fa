// Watches a run while it writes its system. On a terminal it answers
// Ctrl+C with the break ending, and once writing has taken about a second
// it shows a progress line on the cursor's row: what is being written, how
// far along the whole run is and an estimate of the time left, e.g.
//   Writing sol.ssc: 1,234,567 of 3,000,000 asteroids, 20%, 0:28 left
// The percentage is the share of the run's output that is in the catalog,
// so it follows whichever stage is slower, the generation or the rewrite
// beside it; it never goes back, and the time left is that of the recent
// rate (progress_estimate.h).
// The line is outside the screen model and goes when the monitor does, so
// the screen ends as that of a short run. The clock is read only every so
// many calls, the keys are looked at fifty times a second at most and the
// line ten times, so a record costs what it did; while the run waits for a
// slow disk, a key typed wakes the wait and is looked at there.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "control/break_status_line.h"
#include "control/progress_estimate.h"
#include "output/writing_observer.h"
#include "platform/files/descriptor_watch.h"
#include "platform/process/clock.h"
#include "platform/screen/console.h"

namespace control {

// How far along the writing is; what the progress line says.
struct WritingProgress {
  std::string catalogFileName;
  std::uint64_t planets = 0;    // the planets the run will write
  std::uint64_t asteroids = 0;  // the asteroids it will write
};

// How much of the whole run is done, from 0 to 1. `bytesRead` of the work
// file's `bytesTotal` so far are in the catalog (both 0 before the rewrite
// starts). When the rewrite follows the generation, the catalog's share of
// the run's output is that share of the work file, which holds the share of
// the records written (planets and asteroids, each planet with its moons):
// the product of the two. A rewrite that comes after the work file is the
// second half of the run, the records the first.
double runFraction(const WritingProgress& plan, const output::BodyCounts& written,
                   std::uint64_t bytesRead, std::uint64_t bytesTotal, bool following);

// The progress line for what has been done: the part under way in its own
// units (the records, or once they are all written the rewrite's bytes,
// `bytesTotal` not 0), then `fraction` of the whole run as a percentage and
// the time left, when it is known.
std::string progressLine(const WritingProgress& plan, const output::BodyCounts& written,
                         std::uint64_t bytesRead, std::uint64_t bytesTotal, double fraction,
                         std::optional<std::chrono::nanoseconds> left);

class WritingMonitor final : public output::WritingObserver {
 public:
  WritingMonitor(platform::Console& console, platform::Clock& clock, WritingProgress plan);
  WritingMonitor(const WritingMonitor&) = delete;
  WritingMonitor& operator=(const WritingMonitor&) = delete;

  // Both can end the run: BreakRequest when Ctrl+C was typed at the
  // terminal, looked for fifty times a second at most.
  void recordWritten(const output::BodyCounts& written) override;
  void blockRead(std::uint64_t bytesRead, std::uint64_t fileSize) override;

  // The rewrite beside the generation, asked how far it is whenever the
  // line is drawn while records are written; not called when the rewrite
  // comes after the work file. Nothing stops the asking, for a follower
  // that goes before the monitor: the run is measured as followed still.
  void followCatalog(const output::CatalogWatched* catalog) {
    catalog_ = catalog;
    following_ = following_ || catalog != nullptr;
  }

  // What the run hands down to the waits of its file layer, so that a key
  // typed while it waits for a slow disk is looked at at once (its check
  // throws BreakRequest for Ctrl+C); nothing when the keys are not a
  // terminal's.
  [[nodiscard]] platform::DescriptorWatch* keysWatch() { return status_.keysWatch(); }

 private:
  // Every this many calls the clock is read.
  static constexpr unsigned kCallsPerClockRead = 64;

  void look();

  BreakStatusLine status_;
  platform::Clock& clock_;
  WritingProgress plan_;
  output::BodyCounts written_;
  const output::CatalogWatched* catalog_ = nullptr;
  bool following_ = false;
  std::uint64_t bytesRead_ = 0;
  std::uint64_t bytesTotal_ = 0;
  bool rewriting_ = false;  // every record is written, the rewrite goes on
  unsigned calls_ = 0;
  std::chrono::nanoseconds start_;
  std::chrono::nanoseconds lastLook_;
  std::chrono::nanoseconds lastKeyLook_;
  ProgressEstimate estimate_;
};

}  // namespace control
