// The terminal's own description, read once through terminfo, and the few
// things the renderer and the key reader ask of it. Only this unit includes
// the terminfo header (its capability macros clash with ordinary names).
//
// Capabilities used: cup clear civis cnorm bel smkx rmkx (strings), Ss Se
// (extended: cursor shape and its reset), lines cols (numbers), and the key
// strings kcub1 kcuf1 kcuu1 kcud1 khome kend kich1 kdch1 kpp knp kf1..kf12 kbs
// plus the extended kLFT5 kRIT5 kEND5 kHOM5 kNXT5 kPRV5.
#pragma once

#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace platform::terminfo {

// Loads the description of the terminal type (nullptr: $TERM) for the
// terminal on fd; false when there is none. Loading again replaces it.
bool load(const char* type, int fd);

// Whether the description has this string capability.
[[nodiscard]] bool has(const char* name);
// Appends the capability (with its padding worked out), or nothing when the
// description lacks it.
void append(std::string& out, const char* name);
// The same with one or two numeric parameters (Ss, cup).
void append(std::string& out, const char* name, int first);
void append(std::string& out, const char* name, int first, int second);
// A numeric capability, or -1.
[[nodiscard]] int number(const char* name);

// The key strings the description gives, mapped to this program's keys.
[[nodiscard]] std::vector<KeyString> keyStrings();

}  // namespace platform::terminfo
