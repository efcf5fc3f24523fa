// Names in the work file's write lines, made safe for the catalog: a double
// quote, a backslash, an asterisk, a Ctrl-Z and every byte outside valid
// UTF-8 would end or break the catalog's quoted string (or end the rewrite
// early), so they go as the catalog format's escapes ("\"", "\\", "\u002a",
// "\u001a", and "\u" with the code page 437 glyph of a stray byte). Those
// escapes hold nothing the rewrite changes. Everything else stays as typed.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text_bytes.h"

namespace output {

// The code page 437 glyph of a byte: what the screen showed for it.
using GlyphOf = char32_t (*)(unsigned char byte);

// Length of the valid UTF-8 sequence that starts at `at`, 0 when the byte
// there starts none.
std::size_t utf8SequenceLength(std::string_view text, std::size_t at);

// Length of the character at `at` when a terminal and a picture show it as
// it is: printable ASCII, or valid UTF-8 that is neither a C1 control
// (U+0080 to U+009F, which a terminal may act on) nor U+FFFE or U+FFFF
// (which XML cannot hold). 0 for a control byte or one outside UTF-8.
std::size_t shownCharacterLength(std::string_view text, std::size_t at);

// "\uXXXX" (lower-case hexadecimal digits) into `out`, which holds 6 chars.
void unicodeEscape(char32_t codePoint, char* out);

// Hands `write` the name piece by piece: runs that need nothing as they are,
// each byte that does as its escape.
template <class Write>
void writeEscapedName(std::string_view name, GlyphOf glyph, Write&& write) {
  std::size_t plainStart = 0;
  std::size_t at = 0;
  while (at < name.size()) {
    const auto byte = static_cast<unsigned char>(name[at]);
    if (byte >= 0x80) {
      const std::size_t length = utf8SequenceLength(name, at);
      if (length != 0) {
        at += length;
        continue;
      }
    } else if (byte != '"' && byte != '\\' && byte != '*' && byte != base::kCtrlZ) {
      ++at;
      continue;
    }
    write(name.substr(plainStart, at - plainStart));
    if (byte == '"' || byte == '\\') {
      const char escape[2] = {'\\', static_cast<char>(byte)};
      write(std::string_view(escape, 2));
    } else {
      char escape[6];
      unicodeEscape(byte < 0x80 ? char32_t{byte} : glyph(byte), escape);
      write(std::string_view(escape, 6));
    }
    ++at;
    plainStart = at;
  }
  write(name.substr(plainStart));
}

}  // namespace output
