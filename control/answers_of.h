// --answers-of FILE.ssc [--system K]: the answers a catalog recorded for one
// of its systems (the last, or the K-th from the top), written as the
// answers file that makes that system again with the seed of its credit
// line. Nothing but that file goes to standard output; a catalog that cannot
// be read, a system past the last, or one whose answers are missing,
// incomplete or cannot be replayed as they stand is a line on standard
// error and status 1.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "output/recorded_answers.h"

namespace control {

// One system's recorded answers, and the seed its credit line names.
struct SystemAnswers {
  std::uint64_t number = 0;  // from the top, from 1
  std::optional<std::uint16_t> seed;
  output::RecordedAnswers answers;
};

// Reads the answers of the `system`-th system of the catalog (the last when
// none) in bounded memory, whatever the catalog holds. Nothing, after a line
// on `err` saying why, when the catalog cannot be read, holds no such
// system, or its answers are missing, incomplete or malformed (a line end or
// a NUL in an answer, an answer over 255 bytes): every answer returned is a
// line that line entry can have accepted.
std::optional<SystemAnswers> readAnswersOf(const std::string& catalogPath,
                                           std::optional<std::uint64_t> system, std::ostream& err);

// The answers file on `out`, byte for byte as the program reads it back.
// When `out` is a terminal (`toTerminal`), a byte it would act on or could
// not show (a control byte, a byte outside UTF-8) is shown instead as the
// header records it, "%" and two hexadecimal digits, and a line on `err`
// says so.
int printAnswersOf(const std::string& catalogPath, std::optional<std::uint64_t> system,
                   std::ostream& out, bool toTerminal, std::ostream& err);

// The answers file as a terminal shows it: as above.
std::string shownOnTerminal(std::string_view answersFile);

}  // namespace control
