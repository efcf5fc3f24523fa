// Whether Celestia's files name a star: its name list (starnames.dat: a
// line a star, its catalog number and then its names, each after a colon)
// and star catalogs (.stc: each entry's names, one string with the names
// parted by colons, before its braces). Celestia matches a star's name
// without regard to letter case, and so does the search. It looks for one
// name and keeps none of the others, so reading all of Celestia's data
// costs no more memory than its largest file.
#pragma once

#include <string>
#include <string_view>

namespace control {

class StarNameSearch {
 public:
  // `name` as Celestia reads it (escapes undone).
  explicit StarNameSearch(std::string_view name);

  // Looks through a starnames.dat text.
  void searchNameList(std::string_view text);
  // Looks through a .stc text, its escapes read as Celestia reads them.
  void searchStarCatalog(std::string_view text);

  [[nodiscard]] bool found() const { return found_; }

 private:
  void consider(std::string_view candidate);
  // Each name of a string of names parted by colons.
  void considerNames(std::string_view names);

  std::string name_;
  bool found_ = false;
};

// A quoted string's text, its escapes read (\" \\ \n \t and \uXXXX as
// UTF-8): the name Celestia gives a string the catalog writes.
std::string unescapedString(std::string_view quotedText);

}  // namespace control
