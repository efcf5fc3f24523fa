#include "platform/terminal/given_keys.h"

#include "platform/signals/signals.h"

namespace platform {

Key GivenKeys::wait() {
  // A signal ends the run at its next key, as a wait on a pipe would.
  checkSignals();
  while (next_ < bytes_.size()) {
    if (auto key = decoder_.take(static_cast<unsigned char>(bytes_[next_++]))) {
      return *key;
    }
  }
  return Key::endOfInput();
}

}  // namespace platform
