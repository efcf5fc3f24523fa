// Shows the screen model on a terminal at its top-left: only the cells that
// changed since the last refresh, each as its code page 437 glyph (UTF-8 on a
// UTF-8 terminal, else "?" for a glyph outside ASCII), all of one refresh in
// a single write, the terminal cursor where the model's cursor is. It never
// switches to the alternate screen, so what it drew stays after the end.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen/console.h"
#include "platform/terminal/terminal_mode.h"

namespace platform {

struct TerminalSize {
  int rows = 0;
  int columns = 0;
};

// The size of the terminal on fd (its description's when the terminal does
// not say; 80x24 when neither does).
[[nodiscard]] TerminalSize terminalSize(int fd);

class TerminalRenderer : public Display {
 public:
  // keypadMode: the terminal sends the keys (smkx now, rmkx at the end);
  // mode, when given, is switched to normal and back around a child program.
  TerminalRenderer(int fd, bool utf8, bool keypadMode, TerminalMode* mode);
  ~TerminalRenderer() override { finish(); }
  TerminalRenderer(const TerminalRenderer&) = delete;
  TerminalRenderer& operator=(const TerminalRenderer&) = delete;

  void refresh(const Screen& screen) override;
  void bell() override;
  void setCursorShape(CursorShape shape) override;
  // The screen drawn, the cursor visible at the model's cursor in its
  // normal shape, keypad and line discipline back to normal.
  void suspend(const Screen& screen) override;
  void showStatus(const Screen& screen, std::string_view text) override;
  void clearStatus() override;
  // Raw and keypad mode again. What the child printed stays: nothing is
  // drawn until the model changes, and then only the cells that changed.
  void resume() override;

  // The terminal changed size: blanks it and draws the last screen again.
  void redrawAfterResize();
  // Draws the last screen and gives the terminal back its normal cursor and
  // keypad mode, leaving the cursor at the model's cursor. Runs once.
  void finish() noexcept;

 private:
  void appendGlyph(std::string& out, unsigned char byte);
  // The byte at the cell, when the terminal shows another one there.
  void appendCell(std::string& out, int row, int column, unsigned char byte);
  void appendMove(std::string& out, int row, int column);
  void appendShape(std::string& out);
  void appendNormalCursor(std::string& out);

  int fd_;
  bool utf8_;
  bool keypadMode_;
  TerminalMode* mode_;
  TerminalSize size_;
  bool finished_ = false;

  // What the terminal shows, as far as this renderer drew it.
  std::array<std::array<unsigned char, kColumns>, kRows> shown_{};
  bool redrawAll_ = true;
  std::uint64_t shownClears_ = 0;
  std::uint64_t shownVersion_ = 0;
  const Screen* last_ = nullptr;
  // Where the terminal cursor is; 0 when not known.
  int cursorRow_ = 0;
  int cursorColumn_ = 0;

  CursorShape shape_ = CursorShape::Hidden;
  bool shapePending_ = false;
  bool shapeChanged_ = false;

  // A status line shows, or was just taken away and its cells are still to
  // be drawn from the model.
  bool statusShown_ = false;
  bool statusCleared_ = false;

  // After a child program ran: the model version it was handed over with.
  bool afterChild_ = false;
  std::uint64_t versionAtSuspend_ = 0;
};

}  // namespace platform
