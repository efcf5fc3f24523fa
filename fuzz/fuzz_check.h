// The one check every fuzz target's properties go through. Not assert: the
// properties must hold in a build with NDEBUG as well, and a broken one
// aborts, which libFuzzer and the smoke driver both report.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzzing {

inline void check(bool holds, const char* what) {
  if (!holds) {
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
  }
}

}  // namespace fuzzing
