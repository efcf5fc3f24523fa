// An open file or folder descriptor, owned: closed once, when the owner
// goes, moved but never copied. The one place a descriptor is closed.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace platform {

class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : descriptor_(std::exchange(other.descriptor_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  [[nodiscard]] int get() const { return descriptor_; }
  [[nodiscard]] bool valid() const { return descriptor_ >= 0; }
  void reset() noexcept {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
    }
    descriptor_ = -1;
  }
  // Closes it now, for a caller that must know the host kept every byte
  // (some file systems report a failed write only here); false with errno
  // set when the host reports a failure. Either way it is closed: a close
  // is never tried twice, as the number may be another file's by then.
  [[nodiscard]] bool close() noexcept {
    const int descriptor = std::exchange(descriptor_, -1);
    return descriptor < 0 || ::close(descriptor) == 0;
  }
  // Another descriptor of the same open file, sharing its offset and its
  // lock, closed on exec; one not valid, with errno set, when the host
  // gives none.
  [[nodiscard]] Descriptor duplicate() const {
    return Descriptor(::fcntl(descriptor_, F_DUPFD_CLOEXEC, 0));
  }

 private:
  int descriptor_ = -1;
};

}  // namespace platform
