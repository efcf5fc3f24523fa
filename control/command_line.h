// The program's arguments: it takes none in normal use. --help and
// --version answer and end the program; anything else is refused.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

namespace control {

inline constexpr int kExitUsage = 2;

// An exit status when the arguments end the program before it starts, else
// nothing: the dialogue runs.
std::optional<int> handleArguments(std::span<const std::string_view> arguments, std::ostream& out,
                                   std::ostream& err);

}  // namespace control
