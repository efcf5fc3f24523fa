// Ctrl-Z, the byte that ends the text of a text file: reading stops at it,
// appending starts at one in a file's last 128 bytes, and the key Ctrl+Z
// types it into an answer.
#pragma once

namespace base {

inline constexpr char kCtrlZ = 0x1A;

}  // namespace base
