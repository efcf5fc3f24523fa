#include "control/progress_estimate.h"

#include <algorithm>

namespace control {
namespace {

using std::chrono::nanoseconds;

// A rate taken over less than this is mostly the noise of one look.
constexpr nanoseconds kShortestSpan = std::chrono::seconds(1);
// The line's first second: what it shows then may come from anywhere.
constexpr nanoseconds kFirstSecond = std::chrono::seconds(1);

}  // namespace

ProgressEstimate::ProgressEstimate(nanoseconds start) : start_(start) {
  recent_.push_back({start, 0});
}

double ProgressEstimate::sample(nanoseconds now, double measured) {
  measured = std::clamp(measured, 0.0, 1.0);
  if (measured > shown_) {
    shown_ = showing_ ? std::min(measured, shown_ + kLargestStep) : measured;
  }
  if (now - start_ >= kFirstSecond) {
    showing_ = true;
  }
  recent_.push_back({now, shown_});
  // Keep one sample at or beyond the span, so the rate spans it all.
  while (recent_.size() > 2 && now - recent_[1].at >= kRecentSpan) {
    recent_.pop_front();
  }
  return shown_;
}

std::optional<nanoseconds> ProgressEstimate::left() const {
  const Sample& oldest = recent_.front();
  const Sample& newest = recent_.back();
  const nanoseconds span = newest.at - oldest.at;
  const double gained = newest.fraction - oldest.fraction;
  if (newest.fraction >= 1 || span < kShortestSpan || gained <= 0) {
    return std::nullopt;
  }
  const double seconds =
      std::chrono::duration<double>(span).count() * (1 - newest.fraction) / gained;
  return std::chrono::duration_cast<nanoseconds>(std::chrono::duration<double>(seconds));
}

}  // namespace control
