// Told how the writing goes while a run writes its system, so the run can
// show its progress and answer Ctrl+C: after every record of the work file,
// and after every block the rewrite reads back. Called that often, an
// implementation must cost next to nothing until it chooses to look at the
// clock. Either call may end the run by throwing (the run's watch throws
// BreakRequest when Ctrl+C was typed).
#pragma once

#include <cstdint>

#include "output/record_sink.h"
#include "platform/files/file_layer.h"

namespace output {

// How far the catalog has got while the work file is still being written
// (alongside_rewrite.h): of the bytes of the work file so far, how many are
// converted into the catalog. Asked from the run's thread while the
// converting one goes on.
struct CatalogSoFar {
  std::uint64_t converted = 0;
  std::uint64_t workFile = 0;
};

class CatalogWatched {
 public:
  virtual ~CatalogWatched() = default;
  [[nodiscard]] virtual CatalogSoFar catalogSoFar() const = 0;
};

class WritingObserver : public platform::ReadProgress {
 public:
  // The records written to the work file so far.
  virtual void recordWritten(const BodyCounts& written) = 0;
};

}  // namespace output
