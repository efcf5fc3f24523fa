// Where a run's seed word comes from. By default the time of day: the clock
// read once, before the menu, as seconds since midnight to the hundredth,
// whose double gives the seed word; a run handed a fixed seed takes that
// word instead.
#pragma once

#include <cstdint>

#include "platform/process/clock.h"

namespace generation {

class SeedSource {
 public:
  virtual ~SeedSource() = default;
  virtual std::uint16_t seedWord() = 0;
};

// A seed word given from outside (--seed N): the same system, run after
// run.
class FixedSeed final : public SeedSource {
 public:
  explicit FixedSeed(std::uint16_t seedWord) : seedWord_(seedWord) {}
  std::uint16_t seedWord() override { return seedWord_; }

 private:
  std::uint16_t seedWord_;
};

class ClockSeed final : public SeedSource {
 public:
  explicit ClockSeed(platform::Clock& clock) : clock_(clock) {}
  // Reads the clock now.
  std::uint16_t seedWord() override;

 private:
  platform::Clock& clock_;
};

}  // namespace generation
