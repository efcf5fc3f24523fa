// What a progress line shows of a long stage of the run: how far along it is
// and the time left. It is fed the fraction done, 0 to 1, as the stage
// measures it, at the moments the line is drawn. What it shows never goes
// back, and after the line's first second it grows by at most
// kLargestStep between two showings, so a measure that catches up at once
// (a stage that was behind and is not any more) is seen to move, not to
// leap. The time left comes from the rate of the last kRecentSpan: a run
// whose pace changes (the disk's cache fills, another stage takes the
// cores) is told its new end, not the average of its old and new paces.
// Any stage can show itself with one, the catalog's writing as well as one
// that follows it.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>

namespace control {

class ProgressEstimate {
 public:
  static constexpr double kLargestStep = 0.10;
  static constexpr std::chrono::seconds kRecentSpan{10};

  // `start` is when the stage began.
  explicit ProgressEstimate(std::chrono::nanoseconds start);

  // The measure at `now`; returns what to show (see shown()).
  double sample(std::chrono::nanoseconds now, double measured);

  // The fraction to show.
  [[nodiscard]] double shown() const { return shown_; }
  // The time left at the recent rate, once there is one to go by.
  [[nodiscard]] std::optional<std::chrono::nanoseconds> left() const;

 private:
  struct Sample {
    std::chrono::nanoseconds at;
    double fraction;
  };

  std::chrono::nanoseconds start_;
  double shown_ = 0;
  bool showing_ = false;  // set after the first second's first showing
  std::deque<Sample> recent_;
};

}  // namespace control
