#include "platform/terminal/session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <optional>

#include "platform/signals/resize_signal.h"
#include "platform/terminal/given_keys.h"
#include "platform/terminal/redirected_keys.h"
#include "platform/terminal/standard_streams.h"
#include "platform/terminal/terminal_description.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/terminal_mode.h"
#include "platform/terminal/terminal_renderer.h"

namespace platform {
namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

// No terminal to show the screen on: the run goes on, unseen.
class NullDisplay : public Display {
 public:
  void refresh(const Screen& /*screen*/) override {}
  void bell() override {}
  void setCursorShape(CursorShape /*shape*/) override {}
  void suspend(const Screen& /*screen*/) override {}
  void resume() override {}
  void showStatus(const Screen& /*screen*/, std::string_view /*text*/) override {}
  void clearStatus() override {}
};

// Whether the user's locale writes characters as UTF-8. The locale is put
// back afterwards, so character classes stay those of plain bytes.
bool localeIsUtf8() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  bool utf8 = false;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const char* codeset = nl_langinfo(CODESET);
    utf8 = codeset != nullptr &&
           (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return utf8;
}

// A descriptor the Session opened (/dev/tty), closed with it.
struct OwnedDescriptor {
  int fd = -1;
  OwnedDescriptor() = default;
  explicit OwnedDescriptor(int opened) : fd(opened) {}
  ~OwnedDescriptor() {
    if (fd >= 0) {
      ::close(fd);
    }
  }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;
};

std::string describeType() {
  const char* type = ::getenv("TERM");
  return type != nullptr && *type != '\0' ? type : "(unset)";
}

}  // namespace

TerminalTooSmall::TerminalTooSmall(int rows, int columns)
    : TerminalUnusable(
          "Vornhelm needs a terminal of at least 80 columns and 24 rows; this one has " +
          std::to_string(columns) + " columns and " + std::to_string(rows) + " rows.") {}

// The renderer's last drawing reads the console's screen, and the console,
// declared last, is the first member to go. So the body of ~Parts has the
// renderer finish (draw the last screen, give back cursor and keypad) while
// every member still stands; after that the members go in reverse order,
// the line discipline after the renderer and the /dev/tty descriptor last.
struct Session::Parts {
  OwnedDescriptor ownTerminal;
  std::optional<TerminalMode> mode;
  std::optional<TerminalRenderer> renderer;
  NullDisplay nothingShown;
  std::optional<TerminalKeys> terminalKeys;
  std::optional<RedirectedKeys> redirectedKeys;
  std::optional<GivenKeys> givenKeys;
  DescriptorSink standardOutput{kStandardOutput};
  std::optional<Console> console;

  ~Parts() {
    if (renderer) {
      renderer->finish();
    }
  }
};

Session::Session(std::optional<std::string> givenKeys) : parts_(std::make_unique<Parts>()) {
  Parts& parts = *parts_;
  const bool inputIsTerminal = !givenKeys && isTerminal(kStandardInput);
  const bool outputIsTerminal = isTerminal(kStandardOutput);

  // Keys from a terminal keep the screen on it wherever the output goes; a
  // run with neither end on a terminal is a script's, and draws nowhere.
  int displayFd = -1;
  if (outputIsTerminal) {
    displayFd = kStandardOutput;
  } else if (inputIsTerminal) {
    parts.ownTerminal.fd = ::open("/dev/tty", O_RDWR | O_CLOEXEC | O_NOCTTY);
    displayFd = parts.ownTerminal.fd;
  }

  if (displayFd >= 0 || inputIsTerminal) {
    if (!terminfo::load(nullptr, displayFd >= 0 ? displayFd : kStandardInput)) {
      throw TerminalUnusable("Vornhelm does not know the terminal type " + describeType() +
                             "; set TERM to the type of this terminal.");
    }
  }
  if (displayFd >= 0) {
    if (!terminfo::has("cup")) {
      throw TerminalUnusable("Vornhelm cannot move the cursor on the terminal type " +
                             describeType() + "; set TERM to the type of this terminal.");
    }
    const TerminalSize size = terminalSize(displayFd);
    if (size.rows < kTextRows || size.columns < kColumns) {
      throw TerminalTooSmall(size.rows, size.columns);
    }
  }

  if (inputIsTerminal) {
    parts.mode.emplace(kStandardInput);
  }
  Display* display = &parts.nothingShown;
  if (displayFd >= 0) {
    installResizeRecorder();
    parts.renderer.emplace(displayFd, localeIsUtf8(), inputIsTerminal,
                           parts.mode ? &*parts.mode : nullptr);
    display = &*parts.renderer;
  }
  KeySource* keys = nullptr;
  if (inputIsTerminal) {
    parts.mode->enterRaw();
    TerminalRenderer* renderer = parts.renderer ? &*parts.renderer : nullptr;
    parts.terminalKeys.emplace(kStandardInput, KeyDecoder(terminfo::keyStrings()), [renderer] {
      if (renderer != nullptr) {
        renderer->redrawAfterResize();
      }
    });
    keys = &*parts.terminalKeys;
  } else if (givenKeys) {
    parts.givenKeys.emplace(std::move(*givenKeys));
    keys = &*parts.givenKeys;
  } else {
    parts.redirectedKeys.emplace(kStandardInput);
    keys = &*parts.redirectedKeys;
  }
  parts.console.emplace(*keys, *display, parts.standardOutput, inputIsTerminal, outputIsTerminal);
}

Session::~Session() = default;

Console& Session::console() {
  return *parts_->console;
}

}  // namespace platform
