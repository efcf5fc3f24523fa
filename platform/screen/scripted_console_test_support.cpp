/*
 * Plays scripted keys back in first-in, first-out order, and neither poll() nor wait() blocks when
 * the script runs out.
 */
#include "platform/screen/scripted_console_test_support.h"

namespace platform {

void ScriptedKeys::type(std::string_view text) {
  for (char c : text) {
    keys_.push_back(Key::character(static_cast<std::uint8_t>(c)));
  }
}

Key ScriptedKeys::poll() {
  if (keys_.empty()) {
    return Key::endOfInput();
  }
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

Key ScriptedKeys::wait() {
  // Runs before the queue is looked at, so keys added by atWait are returned by this same wait.
  if (atWait) {
    atWait();
  }
  return poll();
}

}  // namespace platform
