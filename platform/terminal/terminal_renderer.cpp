#include "platform/terminal/terminal_renderer.h"

#include <sys/ioctl.h>

#include <algorithm>

#include "platform/screen/cp437.h"
#include "platform/terminal/standard_streams.h"
#include "platform/terminal/terminal_description.h"

namespace platform {
namespace {

// DECSCUSR, for terminals whose description has no Ss and Se.
constexpr const char* kSteadyUnderline = "\x1b[4 q";
constexpr const char* kSteadyBlock = "\x1b[2 q";
constexpr const char* kDefaultShape = "\x1b[0 q";
// Ss parameters: the same DECSCUSR shapes.
constexpr int kUnderlineShape = 4;
constexpr int kBlockShape = 2;

}  // namespace

TerminalSize terminalSize(int fd) {
  TerminalSize size;
  winsize window{};
  if (::ioctl(fd, TIOCGWINSZ, &window) == 0) {
    size.rows = window.ws_row;
    size.columns = window.ws_col;
  }
  if (size.rows <= 0) {
    size.rows = terminfo::number("lines");
  }
  if (size.columns <= 0) {
    size.columns = terminfo::number("cols");
  }
  if (size.rows <= 0) {
    size.rows = kTextRows;
  }
  if (size.columns <= 0) {
    size.columns = kColumns;
  }
  return size;
}

TerminalRenderer::TerminalRenderer(int fd, bool utf8, bool keypadMode, TerminalMode* mode)
    : fd_(fd), utf8_(utf8), keypadMode_(keypadMode), mode_(mode), size_(terminalSize(fd)) {
  if (keypadMode_) {
    std::string out;
    terminfo::append(out, "smkx");
    writeAll(fd_, out);
  }
}

void TerminalRenderer::appendGlyph(std::string& out, unsigned char byte) {
  const char32_t glyph = cp437CodePoint(byte);
  if (glyph < 0x80) {
    out.push_back(static_cast<char>(glyph));
  } else if (utf8_) {
    appendUtf8(out, glyph);
  } else {
    out.push_back(glyph == U'\u00A0' ? ' ' : '?');
  }
}

void TerminalRenderer::appendMove(std::string& out, int row, int column) {
  // A short gap of plain cells on the cursor's row is cheaper to write again
  // than to jump over.
  constexpr int kLongestRewrite = 6;
  if (row == cursorRow_ && column > cursorColumn_ && column - cursorColumn_ <= kLongestRewrite) {
    const auto& cells = shown_[row - 1];
    const bool plain =
        std::all_of(cells.begin() + (cursorColumn_ - 1), cells.begin() + (column - 1),
                    [](unsigned char byte) { return cp437CodePoint(byte) < 0x80; });
    if (plain) {
      for (int between = cursorColumn_; between < column; ++between) {
        out.push_back(static_cast<char>(cp437CodePoint(cells[between - 1])));
      }
      cursorColumn_ = column;
    }
  }
  if (row != cursorRow_ || column != cursorColumn_) {
    terminfo::append(out, "cup", row - 1, column - 1);
    cursorRow_ = row;
    cursorColumn_ = column;
  }
}

void TerminalRenderer::appendShape(std::string& out) {
  if (shape_ == CursorShape::Hidden) {
    terminfo::append(out, "civis");
    return;
  }
  terminfo::append(out, "cnorm");
  // There is no half block among the shapes a terminal offers; insert mode
  // shows the block, overtype the underline.
  const bool underline = shape_ == CursorShape::Underline;
  if (terminfo::has("Ss")) {
    terminfo::append(out, "Ss", underline ? kUnderlineShape : kBlockShape);
  } else {
    out += underline ? kSteadyUnderline : kSteadyBlock;
  }
}

void TerminalRenderer::appendNormalCursor(std::string& out) {
  if (shapeChanged_) {
    if (terminfo::has("Se")) {
      terminfo::append(out, "Se");
    } else {
      out += kDefaultShape;
    }
  }
  terminfo::append(out, "cnorm");
}

void TerminalRenderer::refresh(const Screen& screen) {
  if (finished_) {
    return;
  }
  const bool sameModel = &screen == last_ && screen.version() == shownVersion_;
  last_ = &screen;
  if (afterChild_ && screen.version() == versionAtSuspend_) {
    return;
  }
  if (sameModel && !redrawAll_ && !shapePending_ && !statusCleared_) {
    return;
  }
  statusCleared_ = false;
  std::string out;
  if (redrawAll_ || screen.clears() != shownClears_) {
    // Blanks the whole terminal, beyond the 80x25 area too, and homes it.
    terminfo::append(out, "clear");
    for (auto& row : shown_) {
      row.fill(' ');
    }
    cursorRow_ = 1;
    cursorColumn_ = 1;
    redrawAll_ = false;
    shownClears_ = screen.clears();
  }
  const int rows = std::min(kRows, size_.rows);
  const int columns = std::min(kColumns, size_.columns);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      appendCell(out, row, column, screen.cell(row, column));
    }
  }
  appendMove(out, std::min(screen.cursorRow(), size_.rows),
             std::min(screen.cursorColumn(), size_.columns));
  if (shapePending_) {
    appendShape(out);
    shapePending_ = false;
  }
  shownVersion_ = screen.version();
  afterChild_ = false;
  writeAll(fd_, out);
}

void TerminalRenderer::appendCell(std::string& out, int row, int column, unsigned char byte) {
  unsigned char& shown = shown_[row - 1][column - 1];
  if (byte == shown) {
    return;
  }
  appendMove(out, row, column);
  appendGlyph(out, byte);
  shown = byte;
  // A glyph outside ASCII may be drawn wider by some terminals, and the
  // last column leaves the cursor in the margin: the next cell moves there
  // explicitly.
  if (cp437CodePoint(byte) < 0x80 && column < size_.columns) {
    ++cursorColumn_;
  } else {
    cursorRow_ = cursorColumn_ = 0;
  }
}

void TerminalRenderer::showStatus(const Screen& screen, std::string_view text) {
  if (finished_ || afterChild_) {
    return;
  }
  last_ = &screen;
  // The cells it covers are noted as shown, so the next refresh after
  // clearStatus() draws the model's cells over it, and only those.
  const int row = std::min(screen.cursorRow(), size_.rows);
  const int width = std::min(kColumns, size_.columns) - 1;
  std::string out;
  for (int column = 1; column <= width; ++column) {
    const auto at = static_cast<std::size_t>(column - 1);
    appendCell(out, row, column, at < text.size() ? static_cast<unsigned char>(text[at]) : ' ');
  }
  appendMove(out, std::min(screen.cursorRow(), size_.rows),
             std::min(screen.cursorColumn(), size_.columns));
  statusShown_ = true;
  writeAll(fd_, out);
}

void TerminalRenderer::clearStatus() {
  if (!statusShown_ || last_ == nullptr) {
    return;
  }
  statusShown_ = false;
  statusCleared_ = true;
  refresh(*last_);
}

void TerminalRenderer::bell() {
  std::string out;
  terminfo::append(out, "bel");
  writeAll(fd_, out.empty() ? std::string_view("\a") : std::string_view(out));
}

void TerminalRenderer::setCursorShape(CursorShape shape) {
  if (shape != shape_ || !shapeChanged_) {
    shape_ = shape;
    shapePending_ = true;
    shapeChanged_ = true;
  }
}

void TerminalRenderer::suspend(const Screen& screen) {
  refresh(screen);
  std::string out;
  appendNormalCursor(out);
  if (keypadMode_) {
    terminfo::append(out, "rmkx");
  }
  writeAll(fd_, out);
  if (mode_ != nullptr) {
    mode_->restore();
  }
  afterChild_ = true;
  versionAtSuspend_ = screen.version();
}

void TerminalRenderer::resume() {
  if (mode_ != nullptr) {
    mode_->enterRaw();
  }
  std::string out;
  if (keypadMode_) {
    terminfo::append(out, "smkx");
  }
  writeAll(fd_, out);
  // The child moved the cursor; the shape is set again with the next drawing.
  cursorRow_ = cursorColumn_ = 0;
  shapePending_ = shapeChanged_;
}

void TerminalRenderer::redrawAfterResize() {
  size_ = terminalSize(fd_);
  if (afterChild_) {
    return;
  }
  redrawAll_ = true;
  shapePending_ = shapeChanged_;
  if (last_ != nullptr) {
    refresh(*last_);
  }
}

void TerminalRenderer::finish() noexcept {
  if (finished_) {
    return;
  }
  try {
    statusCleared_ = statusShown_;
    statusShown_ = false;
    if (last_ != nullptr) {
      refresh(*last_);
    }
    finished_ = true;
    std::string out;
    appendNormalCursor(out);
    if (keypadMode_) {
      terminfo::append(out, "rmkx");
    }
    writeAll(fd_, out);
  } catch (...) {
    // Out of memory while building the last bytes: the terminal keeps what
    // it has; the line discipline is still restored by its owner.
    finished_ = true;
  }
}

}  // namespace platform
