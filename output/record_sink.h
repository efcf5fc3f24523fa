// Where the generators write their records: the work file writer in a run,
// an in-memory sink in tests. A print line is text pieces back to back with
// an optional number in print form at the end; a write line is two strings in
// double quotes joined by a comma. After the last line of each record the
// generator says which kind of body it was. A sink may end the run from any
// of its calls by throwing; the generators let it through.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace output {

enum class BodyKind : std::uint8_t { Planet, Moon, Asteroid };

// How many records of each kind were written.
struct BodyCounts {
  std::uint64_t planets = 0;
  std::uint64_t moons = 0;
  std::uint64_t asteroids = 0;

  [[nodiscard]] std::uint64_t total() const { return planets + moons + asteroids; }
  void add(BodyKind kind) {
    switch (kind) {
      case BodyKind::Planet:
        ++planets;
        break;
      case BodyKind::Moon:
        ++moons;
        break;
      case BodyKind::Asteroid:
        ++asteroids;
        break;
    }
  }
  friend bool operator==(const BodyCounts&, const BodyCounts&) = default;
};

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void printLine(std::initializer_list<std::string_view> pieces) = 0;
  virtual void printLine(std::initializer_list<std::string_view> pieces, float number) = 0;
  virtual void writeLine(std::string_view first, std::string_view second) = 0;
  // Ends a record; a sink that keeps no count can pass it over.
  virtual void endRecord(BodyKind /*kind*/) {}
};

}  // namespace output
