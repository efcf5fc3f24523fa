// For the fuzz targets that touch files: one temporary folder for the whole
// fuzzing process, and the aborting check every property goes through.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "platform/files/temporary_folder_test_support.h"

namespace fuzzing {

inline void check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

// The one folder of this process, made on first use.
inline const platform::TemporaryFolder& folder() {
  static const platform::TemporaryFolder instance;
  return instance;
}

}  // namespace fuzzing
