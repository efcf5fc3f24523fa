// The names of the stars Celestia knows, read from its files: the name
// list (starnames.dat: a line a star, its catalog number and then its
// names, each after a colon) and star catalogs (.stc: each entry's names,
// one string with the names parted by colons, before its braces). Celestia
// matches a star's name without regard to letter case, and so do these.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>

namespace control {

class KnownStars {
 public:
  // The names of a starnames.dat text.
  void addNameList(std::string_view text);
  // The names of a .stc text, its escapes read as Celestia reads them.
  void addStarCatalog(std::string_view text);
  void add(std::string_view name);

  // Whether a star of this name (as Celestia reads it) is known.
  [[nodiscard]] bool knows(std::string_view name) const;
  [[nodiscard]] bool empty() const { return names_.empty(); }

 private:
  std::unordered_set<std::string> names_;
};

// A quoted string's text, its escapes read (\" \\ \n \t and \uXXXX as
// UTF-8): the name Celestia gives a string the catalog writes.
std::string unescapedString(std::string_view quotedText);

}  // namespace control
