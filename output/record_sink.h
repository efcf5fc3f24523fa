// Where the generators write their records: the work file writer in a run,
// an in-memory sink in tests. A print line is text pieces back to back with
// an optional number in print form at the end; a write line is two strings in
// double quotes joined by a comma.
#pragma once

#include <initializer_list>
#include <string_view>

namespace output {

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  virtual void printLine(std::initializer_list<std::string_view> pieces) = 0;
  virtual void printLine(std::initializer_list<std::string_view> pieces, float number) = 0;
  virtual void writeLine(std::string_view first, std::string_view second) = 0;
};

}  // namespace output
