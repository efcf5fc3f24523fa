// Turns one typed answer line (0..255 bytes) into the value a prompt asks
// for, or says why the line is refused. Pure functions: no screen, no keys,
// no exceptions, so every rule can be checked from a table.
//
// A refused line is asked again by line entry; Overflow and TypeMismatch
// refusals show their message before "Redo from start", a plain refusal
// shows "Redo from start" alone.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace control {

enum class AnswerStatus : std::uint8_t {
  Accepted,
  Refused,       // something is left over after the one answer
  Overflow,      // the number is too large for single precision
  TypeMismatch,  // the number breaks the rule of its "%" or "&" mark
};

struct TextAnswer {
  AnswerStatus status = AnswerStatus::Refused;  // Accepted or Refused only
  std::string text;                             // empty unless accepted
};

struct NumberAnswer {
  AnswerStatus status = AnswerStatus::Refused;
  float value = 0.0F;  // 0 unless accepted
};

// Leading blanks are skipped. A leading double quote keeps everything up to
// the next one (or the end) exactly, and only blanks may follow it; otherwise
// the answer runs to the end with trailing blanks removed, and a comma is a
// second item, so the line is refused.
TextAnswer convertTextAnswer(std::string_view line);

// A decimal number (sign, digits, one point, an E or D exponent, blanks
// inside ignored), or &H hexadecimal / &O or & octal digits, then an optional
// type mark ! # % &, then blanks only. The value is the decimal's nearest
// double rounded to the nearest single.
//
// Choices where the rules leave it open: "&", "&H" or "&O" without digits is
// refused; hexadecimal or octal digits worth more than 32 bits are refused
// with Overflow. When a line both leaves characters over and breaks a value
// rule, the left-over characters decide: a plain refusal.
NumberAnswer convertNumberAnswer(std::string_view line);

}  // namespace control
