#include "control/star_names.h"

#include <algorithm>

namespace control {
namespace {

std::string folded(std::string_view name) {
  std::string key(name);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return key;
}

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

void appendUtf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The names of one string, parted at its colons.
template <class Add>
void eachName(std::string_view names, Add&& add) {
  std::size_t start = 0;
  while (start <= names.size()) {
    std::size_t end = names.find(':', start);
    if (end == std::string_view::npos) {
      end = names.size();
    }
    if (end > start) {
      add(names.substr(start, end - start));
    }
    start = end + 1;
  }
}

}  // namespace

std::string unescapedString(std::string_view quotedText) {
  std::string text;
  text.reserve(quotedText.size());
  for (std::size_t at = 0; at < quotedText.size(); ++at) {
    const char c = quotedText[at];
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
        appendUtf8(text, code);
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

void KnownStars::add(std::string_view name) {
  names_.insert(folded(name));
}

bool KnownStars::knows(std::string_view name) const {
  return names_.contains(folded(name));
}

void KnownStars::addNameList(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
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
      eachName(line.substr(colon + 1), [this](std::string_view name) { add(name); });
    }
    start = end + 1;
  }
}

void KnownStars::addStarCatalog(std::string_view text) {
  int depth = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (c == '#') {
      const std::size_t end = text.find('\n', at);
      at = end == std::string_view::npos ? text.size() : end + 1;
      continue;
    }
    if (c == '"') {
      std::size_t end = at + 1;
      while (end < text.size() && text[end] != '"') {
        end += text[end] == '\\' ? 2 : 1;
      }
      end = std::min(end, text.size());
      if (depth == 0) {
        const std::string names = unescapedString(text.substr(at + 1, end - at - 1));
        eachName(names, [this](std::string_view name) { add(name); });
      }
      at = end + 1;
      continue;
    }
    if (c == '{' || c == '[') {
      ++depth;
    } else if ((c == '}' || c == ']') && depth > 0) {
      --depth;
    }
    ++at;
  }
}

}  // namespace control
