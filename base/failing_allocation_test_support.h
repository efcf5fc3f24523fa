// For tests: the allocations of a thread counted, and one of them made to
// fail with std::bad_alloc, as when memory runs out. Linking it replaces the
// global operator new and delete of the binary (every form of them, so a
// sanitizer's own are not mixed in); they take their memory from malloc.
// Other threads' allocations are counted apart and never fail.
#pragma once

#include <cstdint>

namespace base {

// The allocations made on this thread so far.
std::uint64_t allocationsSoFar();

// While one lives, the `nth` allocation of this thread from its making on
// (1: the next) throws std::bad_alloc; every other one succeeds.
class FailingAllocation {
 public:
  explicit FailingAllocation(std::uint64_t nth);
  ~FailingAllocation();
  FailingAllocation(const FailingAllocation&) = delete;
  FailingAllocation& operator=(const FailingAllocation&) = delete;

  // Whether that allocation has been asked for, and failed.
  [[nodiscard]] bool failed() const;
};

}  // namespace base
