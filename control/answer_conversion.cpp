#include "control/answer_conversion.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <string>
#include <system_error>

#include "generation/extended.h"

namespace control {

namespace {

constexpr char kBlank = ' ';
constexpr char kQuote = '"';
constexpr char kComma = ',';

std::size_t skipBlanks(std::string_view line, std::size_t at) {
  while (at < line.size() && line[at] == kBlank) {
    ++at;
  }
  return at;
}

bool onlyBlanksFrom(std::string_view line, std::size_t at) {
  return skipBlanks(line, at) == line.size();
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

bool isTypeMark(char c) {
  return c == '!' || c == '#' || c == '%' || c == '&';
}

// The value of c as a digit of the given radix, or the radix itself when c is
// not one of its digits.
unsigned digitValue(char c, unsigned radix) {
  unsigned value = radix;
  if (c >= '0' && c <= '9') {
    value = static_cast<unsigned>(c - '0');
  } else if (c >= 'A' && c <= 'F') {
    value = static_cast<unsigned>(c - 'A') + 10U;
  } else if (c >= 'a' && c <= 'f') {
    value = static_cast<unsigned>(c - 'a') + 10U;
  }
  return value < radix ? value : radix;
}

// The rule a "%" or "&" mark sets on the number in front of it.
AnswerStatus checkMark(char mark, bool whole, double value) {
  if (mark == '%' && !(whole && value >= -32768.0 && value <= 32767.0)) {
    return AnswerStatus::TypeMismatch;
  }
  if (mark == '&' && !(whole && value >= -2147483648.0 && value <= 2147483647.0)) {
    return AnswerStatus::TypeMismatch;
  }
  return AnswerStatus::Accepted;
}

NumberAnswer toSingle(double value) {
  if (std::fabs(value) >= generation::kRoundsToInfinity) {  // infinity included
    return {AnswerStatus::Overflow, 0.0F};
  }
  return {AnswerStatus::Accepted, static_cast<float>(value)};
}

NumberAnswer finish(std::string_view line, std::size_t at, char mark, bool whole, double value) {
  if (!onlyBlanksFrom(line, at)) {
    return {AnswerStatus::Refused, 0.0F};
  }
  if (const AnswerStatus status = checkMark(mark, whole, value); status != AnswerStatus::Accepted) {
    return {status, 0.0F};
  }
  return toSingle(value);
}

// "&H" hexadecimal, "&O" or "&" octal; `at` stands on the "&".
NumberAnswer convertRadixForm(std::string_view line, std::size_t at) {
  ++at;
  unsigned radix = 8;
  if (at < line.size() && (line[at] == 'H' || line[at] == 'h')) {
    radix = 16;
    ++at;
  } else if (at < line.size() && (line[at] == 'O' || line[at] == 'o')) {
    ++at;
  }
  constexpr std::uint64_t kLargest = 0xFFFFFFFFU;
  std::uint64_t digits = 0;
  std::size_t count = 0;
  bool tooLarge = false;
  for (; at < line.size(); ++at, ++count) {
    const unsigned digit = digitValue(line[at], radix);
    if (digit == radix) {
      break;
    }
    digits = digits * radix + digit;
    if (digits > kLargest) {
      tooLarge = true;
      digits = kLargest;  // keeps the product from wrapping on later digits
    }
  }
  char mark = '\0';
  if (at < line.size() && isTypeMark(line[at])) {
    mark = line[at++];
  }
  if (count == 0 || !onlyBlanksFrom(line, at)) {
    return {AnswerStatus::Refused, 0.0F};
  }
  if (tooLarge) {
    return {AnswerStatus::Overflow, 0.0F};
  }
  // Up to 16 bits the digits are a signed 16-bit pattern, beyond that a
  // signed 32-bit one.
  const std::int32_t whole = digits <= 0xFFFFU
                                 ? static_cast<std::int16_t>(static_cast<std::uint16_t>(digits))
                                 : static_cast<std::int32_t>(static_cast<std::uint32_t>(digits));
  return finish(line, at, mark, true, static_cast<double>(whole));
}

// The decimal digits as from_chars takes them: optional "-", digits with at
// most one ".", optional "e", sign and digits. A nonzero magnitude lies in
// [10^(order-1), 10^order); `order` is kept only to tell an overflow from an
// underflow when the conversion reports the value out of range.
struct DecimalText {
  std::string text;
  bool hasDigit = false;
  bool whole = true;  // neither a point nor an exponent was written
  long order = 0;
};

// The exponent saturates here: it only has to stay far beyond the range of
// double in either direction.
constexpr long kExponentLimit = 100000;

double decimalValue(const DecimalText& decimal) {
  if (!decimal.hasDigit) {
    return 0.0;
  }
  double value = 0.0;
  const char* first = decimal.text.data();
  const char* last = first + decimal.text.size();
  const std::from_chars_result result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) {
    // Too large for double is an overflow; too small fades to zero.
    const bool negative = decimal.text.front() == '-';
    if (decimal.order > 0) {
      return negative ? -HUGE_VAL : HUGE_VAL;
    }
    return negative ? -0.0 : 0.0;
  }
  assert(result.ec == std::errc{} && result.ptr == last);
  return value;
}

NumberAnswer convertDecimalForm(std::string_view line, std::size_t at) {
  DecimalText decimal;
  auto next = [&]() {
    at = skipBlanks(line, at);
    return at < line.size() ? line[at] : '\0';
  };
  auto atEnd = [&]() { return at >= line.size(); };

  if (char c = next(); !atEnd() && (c == '+' || c == '-')) {
    if (c == '-') {
      decimal.text.push_back('-');
    }
    ++at;
  }

  // Mantissa: digits around at most one point; a second point is left over.
  bool point = false;
  bool significant = false;
  long integerPlaces = 0;
  long leadingFractionZeros = 0;
  for (char c = next(); !atEnd(); c = next()) {
    if (isDigit(c)) {
      decimal.text.push_back(c);
      decimal.hasDigit = true;
      if (!point && (significant || c != '0')) {
        ++integerPlaces;
      }
      if (point && !significant && c == '0') {
        ++leadingFractionZeros;
      }
      significant = significant || c != '0';
    } else if (c == '.' && !point) {
      decimal.text.push_back('.');
      point = true;
      decimal.whole = false;
    } else {
      break;
    }
    ++at;
  }
  decimal.order = integerPlaces > 0 ? integerPlaces : -leadingFractionZeros;

  if (char c = next(); !atEnd() && (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
    ++at;
    decimal.whole = false;
    bool negative = false;
    if (c = next(); !atEnd() && (c == '+' || c == '-')) {
      negative = c == '-';
      ++at;
    }
    long exponent = 0;
    for (c = next(); !atEnd() && isDigit(c); c = next()) {
      exponent = std::min(exponent * 10 + (c - '0'), kExponentLimit);
      ++at;
    }
    if (negative) {
      exponent = -exponent;
    }
    decimal.text += 'e';
    decimal.text += std::to_string(exponent);
    decimal.order += exponent;
  }

  char mark = '\0';
  if (char c = next(); !atEnd() && isTypeMark(c)) {
    mark = c;
    ++at;
  }
  return finish(line, at, mark, decimal.whole, decimalValue(decimal));
}

}  // namespace

TextAnswer convertTextAnswer(std::string_view line) {
  const std::size_t start = skipBlanks(line, 0);
  if (start < line.size() && line[start] == kQuote) {
    const std::size_t close = line.find(kQuote, start + 1);
    if (close == std::string_view::npos) {
      return {AnswerStatus::Accepted, std::string(line.substr(start + 1))};
    }
    if (!onlyBlanksFrom(line, close + 1)) {
      return {};
    }
    return {AnswerStatus::Accepted, std::string(line.substr(start + 1, close - start - 1))};
  }
  if (line.find(kComma, start) != std::string_view::npos) {
    return {};
  }
  std::string_view text = line.substr(start);
  while (!text.empty() && text.back() == kBlank) {
    text.remove_suffix(1);
  }
  return {AnswerStatus::Accepted, std::string(text)};
}

NumberAnswer convertNumberAnswer(std::string_view line) {
  const std::size_t start = skipBlanks(line, 0);
  if (start < line.size() && line[start] == '&') {
    return convertRadixForm(line, start);
  }
  return convertDecimalForm(line, start);
}

}  // namespace control
