// What else sees each record as the notes take it: its kind, its name and
// parent as written, and the values its lines were noted as, when the
// record ends. The run judges from these what the reader makes of the
// bodies it writes.
#pragma once

#include <string_view>

#include "output/record_sink.h"
#include "plot/noted_values.h"

namespace plot {

class RecordWatch {
 public:
  virtual ~RecordWatch() = default;
  virtual void recordNoted(output::BodyKind kind, std::string_view name, std::string_view parent,
                           const NotedValues& values) = 0;
};

}  // namespace plot
