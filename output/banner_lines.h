// The lines that open and close every system in the catalog: a rule of
// number signs, the credit line, a rule again. What reads a catalog back
// (the leftover check, the recorded answers) knows a system by them.
#pragma once

#include <string_view>

namespace output {

// 84 number signs, and the credit line of the same length between them.
inline constexpr std::string_view kRuleLine =
    "####################################################################################";

// What every credit line begins with.
inline constexpr std::string_view kCreditStart = "# This was created by VornhelmVer1.2";

}  // namespace output
