// A record sink for the generator tests: keeps every line in work-file form
// (print form numbers, write lines with a comma), without line ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "generation/random_source.h"
#include "output/number_forms_test_support.h"
#include "output/number_text.h"
#include "output/record_sink.h"

namespace generation {

class MemorySink : public output::RecordSink {
 public:
  void printLine(std::initializer_list<std::string_view> pieces) override {
    lines.emplace_back(joined(pieces));
  }
  void printLine(std::initializer_list<std::string_view> pieces, float number) override {
    lines.emplace_back(joined(pieces) + output::printForm(number));
  }
  void writeLine(std::string_view first, std::string_view second) override {
    std::string line = "\"";
    line.append(first).append("\",\"").append(second).append("\"");
    lines.push_back(line);
  }
  // Where each record ended: the number of lines written by then.
  void endRecord(output::BodyKind kind) override {
    bodies.add(kind);
    recordEnds.push_back(lines.size());
  }

  // The lines from index first on, count of them.
  [[nodiscard]] std::vector<std::string> slice(std::size_t first, std::size_t count) const {
    return {lines.begin() + static_cast<std::ptrdiff_t>(first),
            lines.begin() + static_cast<std::ptrdiff_t>(first + count)};
  }

  // Every line that starts with the label, as written.
  [[nodiscard]] std::vector<std::string> linesStartingWith(std::string_view label) const {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
      if (line.starts_with(label)) {
        found.push_back(line);
      }
    }
    return found;
  }

  // The numbers of those lines, read back.
  [[nodiscard]] std::vector<float> valuesOf(std::string_view label) const {
    std::vector<float> values;
    for (const std::string& line : linesStartingWith(label)) {
      values.push_back(std::stof(line.substr(label.size())));
    }
    return values;
  }

  std::vector<std::string> lines;
  output::BodyCounts bodies;
  std::vector<std::size_t> recordEnds;

 private:
  static std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string line;
    for (std::string_view piece : pieces) {
      line.append(piece);
    }
    return line;
  }
};

// A random source in the given state, advanced by the given number of draws:
// the state a generator must leave behind after taking that many.
inline std::uint32_t stateAfter(std::uint32_t start, int draws) {
  RandomSource reference;
  reference.setState(start);
  for (int i = 0; i < draws; ++i) {
    reference.draw();
  }
  return reference.state();
}

}  // namespace generation
