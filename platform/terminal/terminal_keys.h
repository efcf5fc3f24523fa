// Keys from a terminal in raw mode, decoded by its own key strings. Waits in
// poll(2) on the terminal, the signal pipe and the resize pipe: SIGTERM and
// SIGHUP end a wait (checkSignals throws), and so does the terminal hanging
// up (SignalEnding for SIGHUP); a resize has the screen redrawn.
#pragma once

#include <functional>

#include "platform/screen/console.h"
#include "platform/signals/signals.h"
#include "platform/terminal/key_decoder.h"

namespace platform {

// How long the bytes of one key sequence may lie apart; an ESC with nothing
// after it for this long is the Esc key.
inline constexpr int kEscapeDelayMilliseconds = 25;

class TerminalKeys : public KeySource {
 public:
  TerminalKeys(int fd, KeyDecoder decoder, std::function<void()> onResize);

  // Waits for a key rather than spin (the menu calls it once per pass);
  // gives Key::none() after a resize, once the screen is drawn again.
  Key poll() override;
  Key wait() override;
  // Drops what the terminal holds and any part of a sequence read already.
  void discardTypeAhead() override;
  void pause(std::chrono::milliseconds duration) override { pauseUnlessSignalled(duration); }
  bool breakTyped() override;
  [[nodiscard]] int breakDescriptor() const override { return ended_ ? -1 : fd_; }

 private:
  Key next(bool noneAfterResize);

  int fd_;
  KeyDecoder decoder_;
  std::function<void()> onResize_;
  bool ended_ = false;
};

}  // namespace platform
