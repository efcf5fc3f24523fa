// The statuses the program ends with. Every way out takes its status from
// here, so the table in the README, --help and the manual has one source.
#pragma once

namespace control {

// A normal end, option 4, the end of redirected input at the menu, --help
// and --version.
inline constexpr int kExitSuccess = 0;
// A run-time error report, or a terminal the program cannot draw on.
inline constexpr int kExitError = 1;
// Arguments the program does not take.
inline constexpr int kExitUsage = 2;
// The break ending (Ctrl+C at a prompt): what a shell shows for a program
// that SIGINT ended, 128 + 2.
inline constexpr int kExitBreak = 130;

// Ended by a terminating signal, the shell's way: 128 + its number.
constexpr int exitStatusForSignal(int signal) {
  return 128 + signal;
}

}  // namespace control
