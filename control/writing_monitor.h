// Watches a run while it writes its system. On a terminal it answers
// Ctrl+C with the break ending, and once writing has taken about a second
// it shows a progress line on the cursor's row: what is being written, how
// far along it is and an estimate of the time left, e.g.
//   Writing sol.ssc: 1,234,567 of 3,000,000 asteroids, 41%, 0:07 left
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

// The progress line for what has been done, `elapsed` into the part under
// way (the planets, the asteroids or the rewrite). `bytesRead` and
// `bytesTotal` are the rewrite's, 0 before it starts.
std::string progressLine(const WritingProgress& plan, const output::BodyCounts& written,
                         std::uint64_t bytesRead, std::uint64_t bytesTotal,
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
  // The part of the writing under way: the planets, the asteroids, the
  // rewrite. Its start is what the estimate runs from.
  [[nodiscard]] int part() const;

  platform::Console& console_;
  platform::Clock& clock_;
  WritingProgress plan_;
  output::BodyCounts written_;
  std::uint64_t bytesRead_ = 0;
  std::uint64_t bytesTotal_ = 0;
  unsigned calls_ = 0;
  std::chrono::nanoseconds start_;
  std::chrono::nanoseconds partStart_;
  std::chrono::nanoseconds lastLook_;
  std::chrono::nanoseconds lastKeyLook_;
  int lastPart_ = 0;
  bool shown_ = false;
  std::optional<platform::WaitWatch> keysWatch_;  // at a terminal only
};

}  // namespace control
