/*
 * Tells whole UTF-8 characters from stray bytes, and spells a code point as a six-character
 * escape. The test for showable characters narrows the answer of the UTF-8 test. Both read the
 * byte at `at` unchecked, so it must lie inside the text.
 */
#include "output/catalog_escape.h"

namespace output {
namespace {

bool isContinuation(std::string_view text, std::size_t at) {
  return at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0U) == 0x80U;
}

bool inRange(std::string_view text, std::size_t at, unsigned char low, unsigned char high) {
  if (at >= text.size()) {
    return false;
  }
  const auto byte = static_cast<unsigned char>(text[at]);
  return byte >= low && byte <= high;
}

}  // namespace

std::size_t utf8SequenceLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    return 1;
  }
  // The second byte's range rules out overlong forms, surrogates and code
  // points above U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    low = lead == 0xE0 ? 0xA0 : 0x80;
    high = lead == 0xED ? 0x9F : 0xBF;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    low = lead == 0xF0 ? 0x90 : 0x80;
    high = lead == 0xF4 ? 0x8F : 0xBF;
  } else {
    // A continuation byte, C0 and C1 (overlong forms only) and F5 upwards start no sequence.
    return 0;
  }
  // A sequence cut off by the end of the text fails here or in the loop: both helpers refuse an
  // index past it.
  if (!inRange(text, at + 1, low, high)) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (!isContinuation(text, at + i)) {
      return 0;
    }
  }
  return length;
}

std::size_t shownCharacterLength(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) {
    return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  }
  const std::size_t length = utf8SequenceLength(text, at);
  // Empty when the length is 0: the tests below then fail and 0 is returned.
  const std::string_view sequence = text.substr(at, length);
  // U+0080 to U+009F are C2 80 to C2 9F; U+FFFE and U+FFFF are EF BF BE
  // and EF BF BF.
  if ((length == 2 && lead == 0xC2 && static_cast<unsigned char>(sequence[1]) <= 0x9F) ||
      sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF") {
    return 0;
  }
  return length;
}

void unicodeEscape(char32_t codePoint, char* out) {
  constexpr const char* kDigits = "0123456789abcdef";
  out[0] = '\\';
  out[1] = 'u';
  // Fills from the back: for U+002A, "a" goes to out[5], then "2" to out[4]. Only the low 16 bits
  // are written, with no closing NUL.
  for (int i = 0; i < 4; ++i) {
    out[5 - i] = kDigits[(codePoint >> (4U * static_cast<unsigned>(i))) & 0xFU];
  }
}

}  // namespace output
