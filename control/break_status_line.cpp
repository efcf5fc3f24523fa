/*
 * Keeps a long step's status line and turns a typed break into an exception, whether the step asks
 * for it or the descriptor watch calls back.
 */
#include "control/break_status_line.h"

#include <new>

#include "control/break_request.h"

namespace control {

BreakStatusLine::BreakStatusLine(platform::Console& console) : console_(console) {
  if (console_.inputIsConsole() && console_.breakDescriptor() >= 0) {
    keysWatch_.emplace(console_.breakDescriptor(), [this] { breakIfTypedAtTheTerminal(); });
  }
}

BreakStatusLine::~BreakStatusLine() {
  if (shown_) {
    try {
      console_.clearStatus();
    } catch (const std::bad_alloc&) {
      // Memory has run out: the line stays, and the run ends as it would.
    }
  }
}

void BreakStatusLine::show(const std::string& line) {
  console_.showStatus(line);
  shown_ = true;
}

void BreakStatusLine::breakIfTyped() {
  if (console_.inputIsConsole()) {
    breakIfTypedAtTheTerminal();
  }
}

void BreakStatusLine::breakIfTypedAtTheTerminal() {
  if (!console_.breakTyped()) {
    return;
  }
  // Marked as gone before the throw, so the destructor, run while the exception unwinds, does not
  // clear the line again.
  if (shown_) {
    console_.clearStatus();
    shown_ = false;
  }
  throw BreakRequest();
}

}  // namespace control
