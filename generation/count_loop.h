// The count loop every generator runs: a single-precision counter from 1 in
// steps of 1, the count read once, tested before every pass; the loop stops
// when the counter exceeds the count, so a count below 1 gives no pass and a
// fractional count is cut down. The count is never converted to an integer:
// any single, 3E+38 included, is a legal count.
#pragma once

#include <cstdint>

namespace generation {

// A single-precision counter cannot step past 2^24 (adding 1 leaves it
// unchanged), so the loop ends after the pass whose counter has reached it:
// no count can make a loop run forever.
inline constexpr float kLargestCount = 16777216.0F;

// How many passes forEachCount makes for the count.
inline std::uint64_t passesOf(const float count) {
  if (!(count >= 1.0F)) {
    return 0;  // below 1, or not a number
  }
  return static_cast<std::uint64_t>(count < kLargestCount ? count : kLargestCount);
}

// Calls body(counter) for counter = 1, 2, ... while counter <= count. The
// comparison is made on singles; a count that is not a number gives no pass.
template <typename Body>
void forEachCount(const float count, Body&& body) {
  const float limit = count;
  // The counter is a single on purpose: that is what bounds the loop.
  for (float counter = 1.0F; counter <= limit;  // NOLINT(clang-analyzer-security.FloatLoopCounter)
       counter += 1.0F) {
    body(counter);
    if (counter >= kLargestCount) {
      break;
    }
  }
}

}  // namespace generation
