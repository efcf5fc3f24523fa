/*
 * Gives a key its text form according to its kind.
 */
#include "platform/screen/keys.h"

namespace platform {

std::string Key::text() const {
  switch (kind) {
    case KeyKind::Character:
      return std::string(1, static_cast<char>(code));
    case KeyKind::Scan:
      // Built from a list, because a C string would end at the NUL.
      return std::string{'\0', static_cast<char>(code)};
    case KeyKind::None:
    case KeyKind::EndOfInput:
      break;
  }
  return {};
}

}  // namespace platform
