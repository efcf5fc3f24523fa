#include "output/leftover_check.h"

#include <cstddef>
#include <vector>

#include "output/work_file_writer.h"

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

}  // namespace

bool endsWithWholeSystem(std::string_view lastBytes) {
  const std::vector<std::string_view> lines = linesFromTheEnd(lastBytes);
  if (lines.size() < 4 || !isRule(lines[0]) || !isCredit(lines[1]) || !isRule(lines[2])) {
    return false;
  }
  if (lines[3].empty()) {
    // The header's empty line: a system of no records, when its whole
    // header stands before it: an empty line, a rule, the same credit line,
    // a rule and the comment lines that record its answers.
    std::size_t at = 4;
    while (at < lines.size() && isHeaderComment(lines[at])) {
      ++at;
    }
    return at + 3 < lines.size() && isRule(lines[at]) && lines[at + 1] == lines[1] &&
           isRule(lines[at + 2]) && lines[at + 3].empty();
  }
  // A record's last line; a rule here would be a header's own.
  return !isRule(lines[3]);
}

}  // namespace output
