#include "platform/process/usable_cores.h"

#include <sched.h>

#include <cerrno>
#include <cstddef>
#include <thread>

namespace platform {

unsigned usableCores() {
  // A mask for this many processors covers every machine Vornhelm meets;
  // a larger one is asked for when the host says so.
  for (int processors = 1024; processors <= 1 << 16; processors *= 2) {
    cpu_set_t* const mask = CPU_ALLOC(processors);
    if (mask == nullptr) {
      break;
    }
    const std::size_t size = CPU_ALLOC_SIZE(processors);
    const bool got = sched_getaffinity(0, size, mask) == 0;
    const int count = got ? CPU_COUNT_S(size, mask) : 0;
    CPU_FREE(mask);
    if (got) {
      return count > 0 ? static_cast<unsigned>(count) : 1;
    }
    if (errno != EINVAL) {
      break;
    }
  }
  const unsigned machine = std::thread::hardware_concurrency();
  return machine > 0 ? machine : 1;
}

}  // namespace platform
