/*
 * Looks for one star name in two text forms and stops at the first match. Both searches cut a text
 * into strings of names, which are split at colons and compared one at a time. A match stays set,
 * so one search can go through several texts in turn, and later calls return without scanning.
 */
#include "control/star_names.h"

#include <algorithm>

#include "control/same_name.h"
#include "platform/screen/cp437.h"

namespace control {
namespace {

int hexValue(char c) {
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

}  // namespace

std::string unescapedString(std::string_view quotedText) {
  std::string text;
  text.reserve(quotedText.size());
  for (std::size_t at = 0; at < quotedText.size(); ++at) {
    const char c = quotedText[at];
    // A backslash at the very end has nothing to escape and is kept as text.
    if (c != '\\' || at + 1 == quotedText.size()) {
      text += c;
      continue;
    }
    const char escaped = quotedText[++at];
    if (escaped == 'n') {
      text += '\n';
    } else if (escaped == 't') {
      text += '\t';
    } else if (escaped == 'u' && at + 4 < quotedText.size()) {
      char32_t code = 0;
      bool valid = true;
      for (std::size_t k = 1; k <= 4; ++k) {
        const int digit = hexValue(quotedText[at + k]);
        valid = valid && digit >= 0;
        code = code * 16 + static_cast<char32_t>(digit < 0 ? 0 : digit);
      }
      if (valid) {
        platform::appendUtf8(text, code);
        at += 4;
      } else {
        text += escaped;
      }
    } else {
      text += escaped;
    }
  }
  return text;
}

StarNameSearch::StarNameSearch(std::string_view name) : name_(name) {}

void StarNameSearch::consider(std::string_view candidate) {
  found_ = found_ || sameName(candidate, name_);
}

void StarNameSearch::considerNames(std::string_view names) {
  std::size_t start = 0;
  // The <= lets an empty last name through, as in "A:", and an empty text counts as one empty
  // name.
  while (!found_ && start <= names.size()) {
    std::size_t end = names.find(':', start);
    if (end == std::string_view::npos) {
      end = names.size();
    }
    consider(names.substr(start, end - start));
    start = end + 1;
  }
}

void StarNameSearch::searchNameList(std::string_view text) {
  std::size_t start = 0;
  while (!found_ && start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') {
      line.remove_suffix(1);
    }
    // The catalog number before the first colon is no name.
    if (const std::size_t colon = line.find(':'); colon != std::string_view::npos) {
      considerNames(line.substr(colon + 1));
    }
    start = end + 1;
  }
}

void StarNameSearch::searchStarCatalog(std::string_view text) {
  int depth = 0;
  std::size_t at = 0;
  while (!found_ && at < text.size()) {
    const char c = text[at];
    if (c == '#') {
      const std::size_t end = text.find('\n', at);
      at = end == std::string_view::npos ? text.size() : end + 1;
      continue;
    }
    // Strings are stepped over whole at any depth, so a brace or # inside one changes nothing.
    if (c == '"') {
      std::size_t end = at + 1;
      bool escaped = false;
      while (end < text.size() && text[end] != '"') {
        escaped = escaped || text[end] == '\\';
        end += text[end] == '\\' ? 2 : 1;
      }
      // A backslash as the text's last byte moves end one too far, so it is brought back.
      end = std::min(end, text.size());
      if (depth == 0) {
        const std::string_view quoted = text.substr(at + 1, end - at - 1);
        if (escaped) {
          considerNames(unescapedString(quoted));
        } else {
          considerNames(quoted);
        }
      }
      at = end + 1;
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && depth > 0) {
      // A stray closer at depth 0 is ignored; a negative depth would hide the names after it.
      --depth;
    }
    ++at;
  }
}

}  // namespace control
