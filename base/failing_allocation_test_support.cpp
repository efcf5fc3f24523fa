/*
 * Routes the replaced operator new forms through one counting allocator that can throw at a chosen
 * count, and the operator delete forms straight to free. The counters are thread-local, so a
 * FailingAllocation acts only on the thread that makes it. Its constructor writes a target count,
 * the allocator clears the target on reaching it, and the destructor clears a target not yet
 * reached.
 */
#include "base/failing_allocation_test_support.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace base {
namespace {

// A request that fails is counted too, since the count goes up before the test.
thread_local std::uint64_t made = 0;
thread_local std::uint64_t failing = 0;  // the count that fails; 0: none
// Kept apart from the target, which is already cleared when the failure is thrown.
thread_local bool hasFailed = false;

void* allocate(std::size_t size, std::size_t alignment) {
  ++made;
  if (made == failing) {
    // Disarmed before the throw, so allocations made while the error is handled go through.
    failing = 0;
    hasFailed = true;
    throw std::bad_alloc();
  }
  void* memory = nullptr;
  // malloc(0) may return null, which would read as exhaustion below, so a request for nothing
  // takes one byte.
  const std::size_t bytes = size == 0 ? 1 : size;
  if (alignment <= alignof(std::max_align_t)) {
    memory = std::malloc(bytes);
  } else if (::posix_memalign(&memory, alignment, bytes) != 0) {
    memory = nullptr;
  }
  if (memory == nullptr) {
    throw std::bad_alloc();
  }
  return memory;
}

// The nothrow forms share the count, and a chosen failure reaches their callers as null.
void* allocateOrNull(std::size_t size, std::size_t alignment) noexcept {
  try {
    return allocate(size, alignment);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

constexpr std::size_t kPlain = alignof(std::max_align_t);

}  // namespace

std::uint64_t allocationsSoFar() {
  return made;
}

FailingAllocation::FailingAllocation(std::uint64_t nth) {
  // With 10 made so far, nth 1 sets the target to 11, the very next request. There is one target
  // per thread, so a second instance replaces the first one's.
  failing = made + nth;
  hasFailed = false;
}

FailingAllocation::~FailingAllocation() {
  failing = 0;
}

bool FailingAllocation::failed() const {
  return hasFailed;
}

}  // namespace base

// The replaced forms, all of them.
void* operator new(std::size_t size) {
  return base::allocate(size, base::kPlain);
}
void* operator new[](std::size_t size) {
  return base::allocate(size, base::kPlain);
}
void* operator new(std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return base::allocateOrNull(size, base::kPlain);
}
void* operator new[](std::size_t size, const std::nothrow_t& /*tag*/) noexcept {
  return base::allocateOrNull(size, base::kPlain);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return base::allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return base::allocate(size, static_cast<std::size_t>(alignment));
}
void* operator new(std::size_t size, std::align_val_t alignment,
                   const std::nothrow_t& /*tag*/) noexcept {
  return base::allocateOrNull(size, static_cast<std::size_t>(alignment));
}
void* operator new[](std::size_t size, std::align_val_t alignment,
                     const std::nothrow_t& /*tag*/) noexcept {
  return base::allocateOrNull(size, static_cast<std::size_t>(alignment));
}
// Memory from malloc and from posix_memalign is both released by free, so the forms below can
// ignore size and alignment.
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t /*size*/) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t& /*tag*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, const std::nothrow_t& /*tag*/) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t /*alignment*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t /*alignment*/) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t /*size*/, std::align_val_t /*alignment*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t /*size*/,
                       std::align_val_t /*alignment*/) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t /*alignment*/,
                     const std::nothrow_t& /*tag*/) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t /*alignment*/,
                       const std::nothrow_t& /*tag*/) noexcept {
  std::free(memory);
}
