// The names a catalog already defines, looked for among those a run is
// about to write. A definition is a line that begins with a quoted name and
// a quoted parent ("Rock 7" "Vega"); the reader takes a second definition of
// a name around the same parent as a duplicate. The run's names are runs of
// a prefix and a counter ("Rock 1" to "Rock 200"), so each line is matched
// against a few patterns and nothing of the catalog is kept: a catalog of
// gigabytes is read at the speed of memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/catalog_escape.h"
#include "output/record_sink.h"

namespace output {

// A name or parent as the catalog holds it: escaped as the work file writes
// it, then converted as the rewrite converts a write line's names.
std::string catalogNameOf(std::string_view name, GlyphOf glyph);

// Names the run defines around one parent: prefix, a blank, and 1 to count.
struct NameRun {
  std::string parent;  // catalog forms
  std::string prefix;
  std::uint64_t count = 0;
  BodyKind kind = BodyKind::Planet;
};

// Names compare without regard to (ASCII) case, as the reader's do.
bool sameCatalogName(std::string_view a, std::string_view b);

class DefinitionScan {
 public:
  // `star`, the parent the run's bodies name (catalog form), is looked for
  // as well: whether a body has its first part's name (then it is no star),
  // and, for a path ("Sol/Terra 1"), whether the catalog defines the body
  // it leads to.
  explicit DefinitionScan(std::vector<NameRun> runs, const std::string& star = {});

  // The catalog's bytes in order, in blocks of any size.
  void feed(std::string_view bytes);
  // The end of the file.
  void finish();

  // What the catalog already holds of one run's names.
  struct Found {
    std::uint64_t names = 0;  // distinct counters met
    std::uint64_t lowest = 0;
    std::uint64_t highest = 0;
  };
  [[nodiscard]] const std::vector<Found>& found() const { return found_; }

  struct StarFound {
    bool baseIsBody = false;
    bool pathFound = false;
    std::uint64_t definitions = 0;  // of any name
  };
  [[nodiscard]] const StarFound& star() const { return starFound_; }

 private:
  void line(std::string_view text);
  void hit(std::size_t run, std::uint64_t counter);

  void starLine(std::string_view name, std::string_view parent);

  std::vector<NameRun> runs_;
  std::vector<Found> found_;
  std::string starBase_;
  std::string pathParent_;  // empty: the star is no path
  std::string pathName_;
  StarFound starFound_;
  std::vector<std::vector<bool>> seen_;  // per run, by counter, once one is met
  std::string open_;                     // a line the last block did not end
  bool atLineStart_ = true;
};

}  // namespace output
