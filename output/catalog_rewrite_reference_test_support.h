// For tests and fuzzing: the rewrite pass as its rules read, slow and obvious
// on purpose: the work file cut into lines a byte at a time by the text-file
// rules (catalog_rewrite.h), and the character conversion of each line step
// by step. Beside them, the pass's own scan applied to a single line.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_bytes.h"
#include "output/catalog_rewrite.h"
#include "output/long_lines_test_support.h"

namespace output {

// The lines of a work file by the text-file rules as CatalogScan states
// them, a byte at a time.
inline std::vector<std::string> textLinesOf(std::string_view bytes) {
  const std::size_t end = std::min(bytes.find(base::kCtrlZ), bytes.size());
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < end) {
    std::string line;
    bool afterLoneLineFeed = false;
    while (at < end) {
      const char c = bytes[at++];
      if (c == '\0') {
        continue;
      }
      if (c == '\r' && !afterLoneLineFeed) {
        if (at < end && bytes[at] == '\n') {
          ++at;
        }
        break;
      }
      line.push_back(c);
      afterLoneLineFeed = c == '\n';
    }
    lines.push_back(line);
  }
  return lines;
}

// The catalog form of one line by the pass's own scan. The line must hold
// nothing the scan takes as its end or drops: no NUL, no Ctrl-Z, and no CR
// but one right after an LF.
inline std::string catalogFormOf(std::string_view workLine) {
  if (workLine.empty()) {
    return {};
  }
  std::string catalog;
  InMemoryLongLines longLines(workLine, catalog);
  CatalogScan scan(longLines);
  catalog += scan.feed(workLine);
  catalog += scan.finish();
  catalog.resize(catalog.size() - 2);  // its CR LF
  return catalog;
}

inline std::string convertStepByStep(const std::string& workLine) {
  std::string outputLine;
  const auto lineLength = static_cast<float>(workLine.size());
  for (float position = 1; !(position > lineLength); position += 1) {
    const auto at = static_cast<std::size_t>(std::lround(position)) - 1;
    std::string piece = workLine.substr(at, 1);
    const std::string pair = workLine.substr(at, 2);
    if (piece == " " && workLine.back() == '*') {
      piece = "";
    }
    if (piece == ",") {
      piece = " ";
    }
    if (piece == "*") {
      piece = "\"";
    }
    if (pair == " .") {
      piece = " 0";
    }
    outputLine += piece;
  }
  return outputLine;
}

}  // namespace output
