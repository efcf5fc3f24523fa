// What the reader makes of each body a run writes, judged as the records
// go to the work file from the values and names they were written with
// (record_watch.h): which bodies it drops, and which it loads amiss. A run
// passes millions of records through here, so each is a few comparisons,
// and a fault keeps a count and the first few names.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/record_sink.h"
#include "plot/record_watch.h"

namespace control {

enum class BodyFault : std::uint8_t {
  EccentricityBelowZero,  // the orbit is refused, the body dropped
  EccentricityOne,        // no parabolic orbits: dropped
  PeriodZero,             // dropped
  EccentricityAboveOne,   // an open orbit: loaded, with no position
  PeriodBelowZero,        // loaded amiss
  OrbitWithoutSize,       // an ellipse of a size at or below 0
  RadiusNotAboveZero,     // not drawn
  NameHoldsSlash,         // no body can name it as its parent
  NameHoldsColon,         // split into a name and another
  NameEmpty,              // the part before a ":" is empty
  ParentLost,             // a moon of a planet the reader drops or cannot find
  StarBaseIsBody,         // named like the star, so the star is no star
};
inline constexpr std::size_t kBodyFaults = 12;
inline constexpr std::size_t kNamesKept = 3;

struct FaultTally {
  std::uint64_t count = 0;
  std::vector<std::string> first;  // the first kNamesKept names
};

class WrittenBodies final : public plot::RecordWatch {
 public:
  // `star` as the records name it: its first part must be a star's name,
  // which no body may have (but a body named after the star it circles).
  explicit WrittenBodies(std::string star);

  void recordNoted(output::BodyKind kind, std::string_view name, std::string_view parent,
                   const plot::NotedValues& values) override;

  [[nodiscard]] const FaultTally& tally(BodyFault fault, output::BodyKind kind) const {
    return tallies_[static_cast<std::size_t>(fault)][static_cast<std::size_t>(kind)];
  }
  [[nodiscard]] const output::BodyCounts& counts() const { return counts_; }

 private:
  void add(BodyFault fault, output::BodyKind kind, std::string_view name);

  std::string starBase_;
  std::array<std::array<FaultTally, 3>, kBodyFaults> tallies_{};
  output::BodyCounts counts_;
  // Whether the moons that follow circle a planet the reader drops or
  // cannot find by its name.
  bool planetLost_ = false;
};

}  // namespace control
