// Fuzz target for the names written to the catalog: two names of any bytes
// (any the line editor can hand over: everything but CR and LF, which end or
// never enter an answer) go through the work file writer's write line, then
// the rewrite pass. The catalog must hold the header, exactly one line made
// of two valid quoted strings of the catalog format with one blank between
// them, and the trailer: nothing a name holds may split a line, end the copy
// early, or break a string. A valid string starts and ends with a double
// quote, holds no other unescaped double quote or backslash, is valid UTF-8,
// and every backslash starts \" \\ or \uXXXX. Read back, each string is the
// name as the rewrite shows it: NUL dropped, a comma a blank, a blank before
// a full stop " 0", a byte outside valid UTF-8 its code page 437 glyph.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "output/catalog_rewrite.h"
#include "output/work_file_writer.h"
#include "platform/files/disk_files.h"
#include "platform/screen/cp437.h"

namespace {

using fuzzing::check;

// Length of the valid UTF-8 sequence at `at` (Unicode's table of
// well-formed byte sequences), 0 when there is none.
std::size_t validSequence(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) {
    return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0x100U;
  };
  const unsigned lead = byte(0);
  const auto between = [](unsigned b, unsigned low, unsigned high) {
    return b >= low && b <= high;
  };
  if (lead < 0x80) {
    return 1;
  }
  if (between(lead, 0xC2, 0xDF)) {
    return between(byte(1), 0x80, 0xBF) ? 2 : 0;
  }
  if (between(lead, 0xE0, 0xEF)) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : 0xBF;
    return between(byte(1), low, high) && between(byte(2), 0x80, 0xBF) ? 3 : 0;
  }
  if (between(lead, 0xF0, 0xF4)) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
    return between(byte(1), low, high) && between(byte(2), 0x80, 0xBF) &&
                   between(byte(3), 0x80, 0xBF)
               ? 4
               : 0;
  }
  return 0;
}

bool isValidUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = validSequence(text, at);
    if (length == 0) {
      return false;
    }
    at += length;
  }
  return true;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  return -1;
}

// Reads one quoted string of the catalog format from `at` and returns its
// value, or nothing when it is not one; `at` ends behind the closing quote.
std::optional<std::string> quotedString(std::string_view line, std::size_t& at) {
  if (at >= line.size() || line[at] != '"') {
    return std::nullopt;
  }
  const std::size_t open = ++at;
  std::string value;
  while (at < line.size() && line[at] != '"') {
    const char c = line[at++];
    if (c != '\\') {
      value += c;
      continue;
    }
    if (at >= line.size()) {
      return std::nullopt;
    }
    const char kind = line[at++];
    if (kind == '"' || kind == '\\') {
      value += kind;
    } else if (kind == 'u') {
      char32_t codePoint = 0;
      for (int i = 0; i < 4; ++i) {
        const int digit = at < line.size() ? hexDigit(line[at]) : -1;
        if (digit < 0) {
          return std::nullopt;
        }
        codePoint = codePoint * 16 + static_cast<char32_t>(digit);
        ++at;
      }
      platform::appendUtf8(value, codePoint);
    } else {
      return std::nullopt;
    }
  }
  if (at >= line.size() || !isValidUtf8(line.substr(open, at - open))) {
    return std::nullopt;
  }
  ++at;
  return value;
}

// The name as the catalog should show it, from the name as typed.
std::string shownName(std::string_view name) {
  std::string text;
  for (std::size_t at = 0; at < name.size();) {
    const auto byte = static_cast<unsigned char>(name[at]);
    const std::size_t length = validSequence(name, at);
    if (length == 0) {
      platform::appendUtf8(text, platform::cp437CodePoint(byte));
      ++at;
    } else {
      if (byte != 0) {
        text.append(name.substr(at, length));
      }
      at += length;
    }
  }
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ' && i + 1 < text.size() && text[i + 1] == '.') {
      shown += " 0";
    } else if (text[i] == ',') {
      shown += ' ';
    } else {
      shown += text[i];
    }
  }
  return shown;
}

std::vector<std::string> linesOf(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    check(end != std::string_view::npos, "the catalog does not end in CR LF");
    lines.emplace_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  std::string bytes;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] != '\r' && data[i] != '\n') {
      bytes += static_cast<char>(data[i]);
    }
  }
  const std::size_t split = bytes.empty() ? 0 : data[0] % (bytes.size() + 1);
  const std::string first = bytes.substr(0, split);
  const std::string second = bytes.substr(split);

  const platform::TemporaryFolder& folder = fuzzing::folder();
  folder.remove(output::kWorkFileName);
  folder.remove("names.ssc");
  {
    platform::DiskFiles channels(folder.path());
    output::WorkFileWriter writer(channels, platform::cp437CodePoint);
    writer.openWorkFile(0);
    writer.writeLine(first, second);
    writer.writeTrailer();
    output::rewriteCatalog(writer, channels, "names");
  }
  const std::vector<std::string> lines = linesOf(folder.read("names.ssc"));
  check(lines.size() == 9, "a name split a line or ended the copy early");
  check(lines[0].empty() && lines[1] == output::kRuleLine && lines[4].empty() &&
            lines[3] == output::kRuleLine && lines[6] == output::kRuleLine &&
            lines[8] == output::kRuleLine,
        "the banners around the names changed");

  const std::string_view line = lines[5];
  std::size_t at = 0;
  const std::optional<std::string> shownFirst = quotedString(line, at);
  check(shownFirst.has_value(), "the first name is no valid quoted string");
  check(at < line.size() && line[at] == ' ', "no blank between the two names");
  ++at;
  const std::optional<std::string> shownSecond = quotedString(line, at);
  check(shownSecond.has_value(), "the second name is no valid quoted string");
  check(at == line.size(), "something follows the second name");
  check(*shownFirst == shownName(first), "the first name reads back otherwise");
  check(*shownSecond == shownName(second), "the second name reads back otherwise");
  return 0;
}
