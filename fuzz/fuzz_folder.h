// For the fuzz targets that touch files: one temporary folder for the whole
// fuzzing process, beside the check every property goes through.
#pragma once

#include "fuzz/fuzz_check.h"
#include "platform/files/temporary_folder_test_support.h"

namespace fuzzing {

// The one folder of this process, made on first use.
inline const platform::TemporaryFolder& folder() {
  static const platform::TemporaryFolder instance;
  return instance;
}

}  // namespace fuzzing
