// Fuzz entry point for the catalog's lines. Any bytes but the NUL, CR and
// Ctrl-Z that the pass takes for line ends or drops, as a work-file line,
// convert through the pass's scan exactly as the step-by-step conversion
// does. The same bytes as a name (cut to 255), written into a write line
// with its escapes and converted,
// give a catalog line whose first quoted string reads back as the name with
// the catalog's substitutions (comma to blank, blank before a full stop to
// " 0", a stray byte as its code page 437 glyph) and whose text is valid
// UTF-8, followed by the second string untouched.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_bytes.h"
#include "fuzz/fuzz_check.h"
#include "output/catalog_escape.h"
#include "output/catalog_rewrite.h"
#include "output/catalog_rewrite_reference_test_support.h"
#include "platform/screen/cp437.h"

namespace {

using fuzzing::check;

bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = output::utf8SequenceLength(text, at);
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

// The quoted string at the start of `line` with its escapes read; `rest`
// gets what follows the closing quote.
std::string readQuoted(std::string_view line, std::string_view& rest) {
  check(!line.empty() && line.front() == '"', "the line does not open with a quote");
  std::string text;
  std::size_t at = 1;
  for (;;) {
    check(at < line.size(), "the quoted string is not closed");
    const char c = line[at];
    if (c == '"') {
      rest = line.substr(at + 1);
      return text;
    }
    if (c != '\\') {
      text.push_back(c);
      ++at;
      continue;
    }
    check(at + 1 < line.size(), "a backslash ends the line");
    const char kind = line[at + 1];
    if (kind == '"' || kind == '\\') {
      text.push_back(kind);
      at += 2;
      continue;
    }
    check(kind == 'u' && at + 5 < line.size(), "an escape that is none of the catalog's");
    char32_t codePoint = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const int digit = hexValue(line[at + 2 + i]);
      check(digit >= 0, "a \\u escape with a digit that is not hexadecimal");
      codePoint = codePoint * 16 + static_cast<char32_t>(digit);
    }
    platform::appendUtf8(text, codePoint);
    at += 6;
  }
}

// The name as the catalog's reader should give it back.
std::string expectedName(std::string_view name) {
  std::string text;
  for (std::size_t at = 0; at < name.size();) {
    const std::size_t length = output::utf8SequenceLength(name, at);
    if (length == 0) {
      platform::appendUtf8(text, platform::cp437CodePoint(static_cast<unsigned char>(name[at])));
      ++at;
      continue;
    }
    const char c = name[at];
    if (c == ',') {
      text.push_back(' ');
    } else if (c == ' ' && at + 1 < name.size() && name[at + 1] == '.') {
      text.append(" 0");
    } else {
      text.append(name.substr(at, length));
    }
    at += length;
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) {
    const auto c = static_cast<char>(data[i]);
    if (c != '\0' && c != '\r' && c != base::kCtrlZ) {
      bytes.push_back(c);
    }
  }

  check(output::catalogFormOf(bytes) == output::convertStepByStep(bytes),
        "the line converts otherwise than step by step");

  const std::string_view name = std::string_view(bytes).substr(0, 255);
  std::string line = "\"";
  output::writeEscapedName(name, platform::cp437CodePoint,
                           [&](std::string_view piece) { line.append(piece); });
  line.append("\",\"Sol\"");
  const std::string catalogLine = output::catalogFormOf(line);
  check(isValidUtf8(catalogLine), "the catalog line is not valid UTF-8");
  std::string_view rest;
  check(readQuoted(catalogLine, rest) == expectedName(name), "the name reads back otherwise");
  check(rest == " \"Sol\"", "the second string changed");
  return 0;
}
