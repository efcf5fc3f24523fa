// Watches a run while it writes its system. On a terminal it answers
// Ctrl+C with the break ending, and once writing has taken about a second
// it shows a progress line on the cursor's row: what is being written, how
// far along the whole run is and an estimate of the time left, e.g.
//   Writing sol.ssc: 1,234,567 of 3,000,000 asteroids, 20%, 0:28 left
// The percentage is one fraction of the whole run, the records and the
// rewrite's bytes together, whichever part is under way, and never goes
// back.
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

#include "output/writing_watch.h"
#include "platform/files/wait_watch.h"
#include "platform/process/clock.h"
#include "platform/screen/console.h"

namespace control {

// How far along the writing is; what the progress line says.
struct WritingProgress {
  std::string catalogFileName;
  std::uint64_t planets = 0;    // the planets the run will write
  std::uint64_t asteroids = 0;  // the asteroids it will write
};

// How much of the whole run is done, from 0 to 1: the records written
// (planets and asteroids, each planet with its moons) are one half, the
// bytes of the work file the rewrite has read the other. `bytesRead` and
// `bytesTotal` are the rewrite's, 0 before it starts. It grows with each
// record and each byte, whatever order the parts run in.
double runFraction(const WritingProgress& plan, const output::BodyCounts& written,
                   std::uint64_t bytesRead, std::uint64_t bytesTotal);

// The progress line for what has been done: the part under way in its own
// units, then `fraction` of the whole run as a percentage and the time left
// at the rate of the `elapsed` time so far.
std::string progressLine(const WritingProgress& plan, const output::BodyCounts& written,
                         std::uint64_t bytesRead, std::uint64_t bytesTotal, double fraction,
                         std::chrono::nanoseconds elapsed);

class WritingMonitor final : public output::WritingWatch {
 public:
  WritingMonitor(platform::Console& console, platform::Clock& clock, WritingProgress plan);
  // Takes the progress line away.
  ~WritingMonitor() override;
  WritingMonitor(const WritingMonitor&) = delete;
  WritingMonitor& operator=(const WritingMonitor&) = delete;

  // Both can end the run: BreakRequest when Ctrl+C was typed at the
  // terminal, looked for fifty times a second at most.
  void recordWritten(const output::BodyCounts& written) override;
  void blockRead(std::uint64_t bytesRead, std::uint64_t fileSize) override;

  // What the run hands down to the waits of its file layer, so that a key
  // typed while it waits for a slow disk is looked at at once (its check
  // throws BreakRequest for Ctrl+C); nothing when the keys are not a
  // terminal's.
  [[nodiscard]] platform::WaitWatch* keysWatch() { return keysWatch_ ? &*keysWatch_ : nullptr; }

 private:
  // Every this many calls the clock is read.
  static constexpr unsigned kCallsPerClockRead = 64;

  void look();
  // Throws BreakRequest, the line taken away, when Ctrl+C was typed.
  void breakIfTyped();

  platform::Console& console_;
  platform::Clock& clock_;
  WritingProgress plan_;
  output::BodyCounts written_;
  std::uint64_t bytesRead_ = 0;
  std::uint64_t bytesTotal_ = 0;
  unsigned calls_ = 0;
  std::chrono::nanoseconds start_;
  std::chrono::nanoseconds lastLook_;
  std::chrono::nanoseconds lastKeyLook_;
  double fraction_ = 0;  // the most of the run shown so far
  bool shown_ = false;
  std::optional<platform::WaitWatch> keysWatch_;  // at a terminal only
};

}  // namespace control
