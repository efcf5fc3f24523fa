#include "output/leftover_check.h"

#include <cstddef>
#include <vector>

#include "output/banner_lines.h"

namespace output {
namespace {

// The lines `text` ends with, each without its CR LF, the last first. The
// first of them may have begun before the bytes.
std::vector<std::string_view> linesFromTheEnd(std::string_view text) {
  std::vector<std::string_view> lines;
  if (!text.ends_with("\r\n")) {
    return lines;  // cut short within a line
  }
  std::size_t end = text.size() - 2;
  for (;;) {
    const std::size_t before = end == 0 ? std::string_view::npos : text.rfind("\r\n", end - 1);
    const std::size_t start = before == std::string_view::npos ? 0 : before + 2;
    lines.push_back(text.substr(start, end - start));
    if (before == std::string_view::npos) {
      return lines;
    }
    end = before;
  }
}

// The lines that close every moon record, before its empty last line.
constexpr std::string_view kMoonClosingLabel = "#   MOON MOON MOON MOON";
constexpr std::string_view kMoonClosingRule = "#--------------------------------";

bool isRule(std::string_view line) {
  return line == kRuleLine;
}

// "# This was created by ... #" in 84 characters, whatever its wording.
bool isCredit(std::string_view line) {
  return line.size() == kRuleLine.size() && line.starts_with("# ") && line.ends_with(" #") &&
         !isRule(line);
}

// A comment line of a header, beside the credit line: the answers it
// records.
bool isHeaderComment(std::string_view line) {
  return line.starts_with("#") && !isRule(line) && !isCredit(line);
}

// Whether the empty line `lines[at]` is a moon record's last, after the two
// comment lines that close every moon. The empty line that opens a header
// stands at the start, after a trailer or after a leftover passed over.
bool endsMoon(const std::vector<std::string_view>& lines, std::size_t at) {
  return at + 2 < lines.size() && lines[at + 1] == kMoonClosingRule &&
         lines[at + 2] == kMoonClosingLabel;
}

// Whether the lines from `at` on (the last first) end with a whole header
// of the credit line `credit`: an empty line, a rule, the credit line, a
// rule and the comment lines that record its answers, then its empty line.
// Before a trailer, it is a system of no records. A header without answers
// looks like a trailer after a moon, with the moon's empty line before it:
// that is a whole system, then a header cut short.
bool endsWholeHeader(const std::vector<std::string_view>& lines, std::size_t at,
                     std::string_view credit) {
  while (at < lines.size() && isHeaderComment(lines[at])) {
    ++at;
  }
  const std::size_t opening = at + 3;
  return opening < lines.size() && isRule(lines[at]) && lines[at + 1] == credit &&
         isRule(lines[at + 2]) && lines[opening].empty() && !endsMoon(lines, opening);
}

}  // namespace

bool endsWithWholeSystem(std::string_view lastBytes) {
  const std::vector<std::string_view> lines = linesFromTheEnd(lastBytes);
  if (lines.size() < 4 || !isRule(lines[0]) || !isCredit(lines[1]) || !isRule(lines[2])) {
    return false;
  }
  if (lines[3].empty()) {
    return endsWholeHeader(lines, 4, lines[1]) || endsMoon(lines, 3);
  }
  // A record's last line; a rule here would be a header's own.
  return !isRule(lines[3]);
}

}  // namespace output
