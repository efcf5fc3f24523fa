// A console without a terminal: keys from a script, a display that records
// what was asked of it. Tests drive line entry, the menu and the error report
// through it against the real screen model.
#pragma once

#include <deque>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen/console.h"

namespace platform {

// Keys in the order given; after the last one, end of input.
class ScriptedKeys : public KeySource {
 public:
  ScriptedKeys() = default;
  ScriptedKeys(std::initializer_list<Key> keys) : keys_(keys) {}
  // Each byte of the text as the key with that character code.
  void type(std::string_view text);
  void push(Key key) { keys_.push_back(key); }
  [[nodiscard]] std::size_t pending() const { return keys_.size(); }

  Key poll() override;
  // Calls atWait first, when set: a test ends the wait from there as the
  // run's ending would, say as a signal does (SignalEnding).
  Key wait() override;
  std::function<void()> atWait;
  void discardTypeAhead() override { discarded_ += keys_.size(), keys_.clear(); }
  [[nodiscard]] std::size_t discarded() const { return discarded_; }
  // Takes no time: the pauses are added up for the test to read.
  void pause(std::chrono::milliseconds duration) override { paused += duration; }
  std::chrono::milliseconds paused{0};
  // Ctrl+C shows at the look that brings `looks` to breakAtLook (0: never).
  bool breakTyped() override { return ++looks == breakAtLook; }
  int looks = 0;
  int breakAtLook = 0;

 private:
  std::deque<Key> keys_;
  std::size_t discarded_ = 0;
};

class RecordingDisplay : public Display {
 public:
  void refresh(const Screen& screen) override {
    ++refreshes;
    shown = screen;
  }
  void bell() override { ++bells; }
  void setCursorShape(CursorShape s) override { shape = s; }
  void suspend(const Screen& /*screen*/) override { ++suspensions; }
  void resume() override { ++resumptions; }
  void showStatus(const Screen& /*screen*/, std::string_view text) override {
    status = text;
    statuses.emplace_back(text);
  }
  void clearStatus() override { status.clear(); }

  int refreshes = 0;
  Screen shown;  // as the last refresh showed it
  int bells = 0;
  int suspensions = 0;
  int resumptions = 0;
  CursorShape shape = CursorShape::Hidden;
  std::string status;                 // the progress line showing now
  std::vector<std::string> statuses;  // every one shown
};

class StringSink : public ByteSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// Everything a test needs in one object; the console starts as both input and
// output being the console unless told otherwise.
struct ScriptedConsole {
  explicit ScriptedConsole(bool inputIsConsole = true, bool outputIsConsole = true)
      : console(keys, display, standardOutput, inputIsConsole, outputIsConsole) {}
  ScriptedKeys keys;
  RecordingDisplay display;
  StringSink standardOutput;
  Console console;
};

}  // namespace platform
