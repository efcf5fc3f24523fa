// The console as the rest of Vornhelm sees it: the screen model, where keys
// come from, where the model is shown, and where standard output goes when it
// is not the console. The terminal, redirected input and the tests' scripted
// keyboard all plug in behind the three interfaces below.
#pragma once

#include <chrono>
#include <string_view>

#include "platform/screen/keys.h"
#include "platform/screen/screen.h"

namespace platform {

class KeySource {
 public:
  virtual ~KeySource() = default;
  // Never waits for the keyboard: Key::none() when nothing is waiting.
  // Redirected input waits for its next byte instead and gives
  // Key::endOfInput() at its end.
  virtual Key poll() = 0;
  // Waits for the next key (Key::endOfInput() at the end of redirected input).
  // Both end the run, throwing SignalEnding, when a signal is recorded
  // before a key comes, and a terminal that hangs up ends it as SIGHUP.
  virtual Key wait() = 0;
  // Drops every key typed ahead (the error report does this before its wait).
  virtual void discardTypeAhead() = 0;
  // Lets the time pass without taking a key; a signal that ends the run
  // ends the pause too.
  virtual void pause(std::chrono::milliseconds duration) = 0;
  // Looks, without waiting, at the keys typed since the last look: true
  // when Ctrl+C is among them; every other key is passed over. Redirected
  // input is never looked at: its bytes are answers, not keys.
  virtual bool breakTyped() = 0;
  // What breakTyped() reads, for a wait to watch: -1 when it reads nothing
  // that can be waited on.
  [[nodiscard]] virtual int breakDescriptor() const { return -1; }
};

enum class CursorShape : std::uint8_t { Hidden, Underline, HalfBlock };

class Display {
 public:
  virtual ~Display() = default;
  // Shows the model, with the terminal cursor where the model's cursor is.
  virtual void refresh(const Screen& screen) = 0;
  virtual void bell() = 0;
  virtual void setCursorShape(CursorShape shape) = 0;
  // Hands the terminal to a child program in its normal mode, with the cursor
  // visible at the model's cursor, and takes it back afterwards.
  virtual void suspend(const Screen& screen) = 0;
  virtual void resume() = 0;
  // A line of text on the cursor's row, outside the model: the model and
  // the cursor stay as they are, and clearStatus() shows the row as the
  // model has it again. For the progress of a long run; at most 79
  // characters are shown.
  virtual void showStatus(const Screen& screen, std::string_view text) = 0;
  virtual void clearStatus() = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual void write(std::string_view bytes) = 0;
};

class Console {
 public:
  Console(KeySource& keys, Display& display, ByteSink& standardOutput, bool inputIsConsole,
          bool outputIsConsole)
      : keys_(keys),
        display_(display),
        standardOutput_(standardOutput),
        inputIsConsole_(inputIsConsole),
        outputIsConsole_(outputIsConsole) {}

  [[nodiscard]] Screen& screen() { return screen_; }
  [[nodiscard]] const Screen& screen() const { return screen_; }

  void clearScreen() { screen_.clear(); }
  void setCursor(int row, int column) { screen_.setCursor(row, column); }
  void write(std::string_view text) { screen_.write(text); }
  // Writes the text and moves to column 1 of the next row.
  void showLine(std::string_view text) {
    screen_.write(text);
    screen_.newLine();
  }

  // Both show the screen before they look for a key.
  Key pollKey();
  Key waitKey();
  void discardTypeAhead() { keys_.discardTypeAhead(); }
  void pause(std::chrono::milliseconds duration) { keys_.pause(duration); }
  [[nodiscard]] bool breakTyped() { return keys_.breakTyped(); }
  [[nodiscard]] int breakDescriptor() const { return keys_.breakDescriptor(); }

  void bell() { display_.bell(); }
  void setCursorShape(CursorShape shape) { display_.setCursorShape(shape); }
  void refresh() { display_.refresh(screen_); }
  void suspend() { display_.suspend(screen_); }
  void resume() { display_.resume(); }
  void showStatus(std::string_view text) { display_.showStatus(screen_, text); }
  void clearStatus() { display_.clearStatus(); }

  [[nodiscard]] bool inputIsConsole() const { return inputIsConsole_; }
  [[nodiscard]] bool outputIsConsole() const { return outputIsConsole_; }
  // Bytes for standard output when it is not the console.
  void writeStandardOutput(std::string_view bytes) { standardOutput_.write(bytes); }

 private:
  Screen screen_;
  KeySource& keys_;
  Display& display_;
  ByteSink& standardOutput_;
  bool inputIsConsole_;
  bool outputIsConsole_;
};

}  // namespace platform
