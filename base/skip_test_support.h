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

// In a test body: the rest needs root (giving files to another user), and
// this run is a user's, such as the Debian package's build, which builds as
// one. It is skipped, under CI too: CI runs the suite as root as well.
#define VORNHELM_SKIP_AS_USER(why) GTEST_SKIP() << (why) << ", which a user cannot"
