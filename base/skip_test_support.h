// For tests: skipping one for what this machine lacks says so on one line,
// except where CI is set. A CI run must run every test, so there the skip
// is a failure.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace base {

inline bool ciIsSet() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace base

// In a test body (or SetUp): skips, or fails under CI, saying why.
#define VORNHELM_SKIP_UNLESS_CI(why)        \
  do {                                      \
    if (base::ciIsSet()) {                  \
      FAIL() << (why) << ", and CI is set"; \
    }                                       \
    GTEST_SKIP() << (why);                  \
  } while (false)
