#include "plot/picture_text.h"

#include "output/catalog_escape.h"
#include "plot/svg_document.h"

namespace plot {
namespace {

constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// The length of the character that starts at `at`: a UTF-8 sequence, or a
// byte alone.
std::size_t characterLength(std::string_view text, std::size_t at) {
  const std::size_t length = output::utf8SequenceLength(text, at);
  return length == 0 ? 1 : length;
}

// How many bytes of the text's front fit in `width`.
std::size_t fittingBytes(std::string_view text, double width, double size) {
  std::size_t at = 0;
  double used = 0;
  while (at < text.size()) {
    const std::size_t length = characterLength(text, at);
    const double w = textWidth(text.substr(at, length), size);
    if (used + w > width) {
      break;
    }
    used += w;
    at += length;
  }
  return at;
}

}  // namespace

std::string clipped(std::string_view text, double width, double size) {
  if (textWidth(text, size) <= width) {
    return std::string(text);
  }
  const double room = width - textWidth(kEllipsis, size);
  if (room <= 0) {
    return {};
  }
  return std::string(text.substr(0, fittingBytes(text, room, size))) + std::string(kEllipsis);
}

std::vector<std::string> wrapped(std::string_view text, double width, double size) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t blank = text.find(' ', at);
    std::string_view word = text.substr(at, blank == std::string_view::npos ? blank : blank - at);
    at = blank == std::string_view::npos ? text.size() : blank + 1;
    if (word.empty()) {
      continue;
    }
    while (!word.empty()) {
      const std::string joined = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (textWidth(joined, size) <= width) {
        line = joined;
        word = {};
        break;
      }
      if (!line.empty()) {
        lines.push_back(line);
        line.clear();
        continue;
      }
      // A word wider than a whole line: as much of it as fits, then on.
      std::size_t fits = fittingBytes(word, width, size);
      if (fits == 0) {
        fits = characterLength(word, 0);
      }
      lines.emplace_back(word.substr(0, fits));
      word.remove_prefix(fits);
    }
  }
  if (!line.empty()) {
    lines.push_back(line);
  }
  return lines;
}

}  // namespace plot
