#include "output/catalog_definitions.h"

#include <algorithm>
#include <cstring>

#include "output/catalog_rewrite.h"

namespace output {
namespace {

// The end of the quoted string that starts after the quote at `text[0]`:
// the index of its closing quote, passing over the catalog's escapes
// ("\"" and "\\"); npos when the line ends first.
std::size_t closingQuote(std::string_view text) {
  for (std::size_t at = 1; at < text.size(); ++at) {
    if (text[at] == '\\') {
      ++at;
    } else if (text[at] == '"') {
      return at;
    }
  }
  return std::string_view::npos;
}

// The counter a name of the run ends in: prefix, a blank, then the digits
// of a whole number from 1 on (the form a counter's STR form takes below
// ten million); 0 when the name is not of that form.
std::uint64_t counterOf(std::string_view name, std::string_view prefix) {
  if (name.size() < prefix.size() + 2 || !sameCatalogName(name.substr(0, prefix.size()), prefix) ||
      name[prefix.size()] != ' ') {
    return 0;
  }
  const std::string_view digits = name.substr(prefix.size() + 1);
  if (digits.size() > 8 || digits.front() == '0') {
    return 0;
  }
  std::uint64_t value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') {
      return 0;
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return value;
}

// A name held whole in memory, read again from there should it be longer
// than the scan keeps (no name is), its catalog form to `form`.
class NameLongLines final : public LongLines {
 public:
  NameLongLines(std::string_view name, std::string& form) : name_(name), form_(form) {}
  std::size_t readAgain(std::uint64_t offset, char* into, std::size_t size) override {
    const std::string_view rest = offset < name_.size() ? name_.substr(offset) : "";
    return rest.copy(into, size);
  }
  void put(std::string_view catalogBytes) override { form_.append(catalogBytes); }

 private:
  std::string_view name_;
  std::string& form_;
};

}  // namespace

bool sameCatalogName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  const auto folded = [](char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (folded(a[i]) != folded(b[i])) {
      return false;
    }
  }
  return true;
}

std::string catalogNameOf(std::string_view name, GlyphOf glyph) {
  std::string escaped;
  writeEscapedName(name, glyph, [&escaped](std::string_view piece) { escaped.append(piece); });
  if (escaped.empty()) {
    return escaped;
  }
  // Inside a write line, which never ends in "*", the conversion of the
  // line is that of each of its parts; an escaped name holds no line end
  // and does not end in "*" either, so it converts as a line of its own.
  std::string form;
  NameLongLines longLines(escaped, form);
  CatalogScan scan(longLines);
  form += scan.feed(escaped);
  form += scan.finish();
  form.resize(form.size() - 2);  // its CR LF
  return form;
}

DefinitionScan::DefinitionScan(std::vector<NameRun> runs, const std::string& star)
    : runs_(std::move(runs)), found_(runs_.size()), seen_(runs_.size()) {
  const std::size_t slash = star.find('/');
  starBase_ = star.substr(0, slash);
  if (slash != std::string::npos) {
    const std::size_t last = star.rfind('/');
    pathParent_ = star.substr(0, last);
    pathName_ = star.substr(last + 1);
  }
}

// A definition, held against the star's name: each of its names (split at
// ":") may be the star's first part or the body the star's path leads to.
void DefinitionScan::starLine(std::string_view name, std::string_view parent) {
  ++starFound_.definitions;
  const bool underStar = parent.find('/') == std::string_view::npos;
  const bool atPath = !pathParent_.empty() && sameCatalogName(parent, pathParent_);
  for (;;) {
    const std::size_t end = name.find(':');
    const std::string_view part = name.substr(0, end);
    if (!starBase_.empty() && sameCatalogName(part, starBase_) &&
        !(underStar && sameCatalogName(part, parent))) {
      starFound_.baseIsBody = true;
    }
    if (atPath && !part.empty() && sameCatalogName(part, pathName_)) {
      starFound_.pathFound = true;
    }
    if (end == std::string_view::npos) {
      return;
    }
    name.remove_prefix(end + 1);
  }
}

void DefinitionScan::hit(std::size_t run, std::uint64_t counter) {
  std::vector<bool>& seen = seen_[run];
  if (seen.empty()) {
    seen.resize(runs_[run].count + 1);
  }
  if (seen[counter]) {
    return;
  }
  seen[counter] = true;
  Found& found = found_[run];
  if (found.names == 0 || counter < found.lowest) {
    found.lowest = counter;
  }
  if (counter > found.highest) {
    found.highest = counter;
  }
  ++found.names;
}

void DefinitionScan::line(std::string_view text) {
  if (text.empty() || text.front() != '"') {
    return;
  }
  const std::size_t nameEnd = closingQuote(text);
  if (nameEnd == std::string_view::npos || nameEnd + 2 >= text.size() || text[nameEnd + 1] != ' ' ||
      text[nameEnd + 2] != '"') {
    return;
  }
  const std::string_view afterName = text.substr(nameEnd + 2);
  const std::size_t parentEnd = closingQuote(afterName);
  if (parentEnd == std::string_view::npos) {
    return;
  }
  const std::string_view name = text.substr(1, nameEnd - 1);
  const std::string_view parent = afterName.substr(1, parentEnd - 1);
  starLine(name, parent);
  for (std::size_t run = 0; run < runs_.size(); ++run) {
    if (!sameCatalogName(parent, runs_[run].parent)) {
      continue;
    }
    const std::uint64_t counter = counterOf(name, runs_[run].prefix);
    if (counter >= 1 && counter <= runs_[run].count) {
      hit(run, counter);
    }
  }
}

void DefinitionScan::feed(std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  // The line the last block left open, ended by this one's first LF.
  if (!atLineStart_) {
    const void* end = std::memchr(bytes.data(), '\n', bytes.size());
    if (end == nullptr) {
      // Only a line that may be a definition is worth keeping.
      if (!open_.empty() && open_.size() < 4096) {
        open_.append(bytes.substr(0, 4096));
      }
      return;
    }
    const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data());
    if (!open_.empty()) {
      open_.append(bytes.substr(0, length));
      line(open_);
      open_.clear();
    }
    bytes.remove_prefix(length + 1);
    atLineStart_ = true;
    if (bytes.empty()) {
      return;
    }
  }
  // Definitions are the lines that begin with a quote. Quotes are few (a
  // record has some ten), so the library's fast search for one byte finds
  // them, and the byte before says whether a line begins there.
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  const char* at = begin;
  for (;;) {
    const void* quote = std::memchr(at, '"', static_cast<std::size_t>(end - at));
    if (quote == nullptr) {
      break;
    }
    const char* const start = static_cast<const char*>(quote);
    if (start == begin ? !atLineStart_ : start[-1] != '\n') {
      at = start + 1;
      continue;
    }
    const void* lineEnd = std::memchr(start, '\n', static_cast<std::size_t>(end - start));
    if (lineEnd == nullptr) {
      // A definition the next block ends.
      open_.assign(start, std::min<std::size_t>(static_cast<std::size_t>(end - start), 4096));
      atLineStart_ = false;
      return;
    }
    line(std::string_view(start,
                          static_cast<std::size_t>(static_cast<const char*>(lineEnd) - start)));
    at = static_cast<const char*>(lineEnd);
  }
  // Whether the next block begins a line.
  atLineStart_ = bytes.empty() || bytes.back() == '\n';
}

void DefinitionScan::finish() {
  if (!open_.empty()) {
    line(open_);
    open_.clear();
  }
}

}  // namespace output
