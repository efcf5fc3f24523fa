/*
 * Brings the display up to date, then asks the key source.
 */
#include "platform/screen/console.h"

namespace platform {

Key Console::pollKey() {
  display_.refresh(screen_);
  return keys_.poll();
}

Key Console::waitKey() {
  display_.refresh(screen_);
  return keys_.wait();
}

}  // namespace platform
