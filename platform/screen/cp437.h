// The glyph each byte of code page 437 shows on the screen, as a Unicode code
// point: one table serves the renderer and anything that writes a byte's
// glyph as text. Control bytes have glyphs too (1 is a smiling face), so no
// byte maps to a control code point; 0x00, 0x20 and 0xFF are blanks.
#pragma once

#include <string>

namespace platform {

[[nodiscard]] char32_t cp437CodePoint(unsigned char byte);

// Appends the code point's UTF-8 form (1 to 4 bytes).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace platform
