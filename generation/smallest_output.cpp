#include "generation/smallest_output.h"

#include "generation/asteroid_generator.h"
#include "generation/count_loop.h"
#include "generation/planet_generator.h"
#include "output/work_file_writer.h"

namespace generation {
namespace {

// The shortest print form of a number: its sign position, one digit, the
// blank behind.
constexpr std::uint64_t kShortestPrintForm = 3;
// Bytes the rewrite may write over: from a Ctrl-Z in the catalog's last 128.
constexpr std::uint64_t kOverwritable = 128;

// Counts what a record's lines take at the least, in the work file and in
// the catalog. A run of digits in a piece may be a number's STR form and
// is counted as one digit; a line ending in "*" loses its blanks in the
// catalog, and no other line gets shorter there.
class SmallestSink final : public output::RecordSink {
 public:
  void printLine(std::initializer_list<std::string_view> pieces) override { line(pieces, 0); }
  void printLine(std::initializer_list<std::string_view> pieces, float /*number*/) override {
    line(pieces, kShortestPrintForm);
  }
  void writeLine(std::string_view first, std::string_view second) override {
    const std::uint64_t bytes = leastOf(first, false) + leastOf(second, false) + 5 + 2;
    work += bytes;
    catalog += bytes;
  }

  std::uint64_t work = 0;
  std::uint64_t catalog = 0;

 private:
  static std::uint64_t leastOf(std::string_view piece, bool dropBlanks) {
    std::uint64_t bytes = 0;
    bool inDigits = false;
    for (const char c : piece) {
      const bool digit = c >= '0' && c <= '9';
      if (!(digit && inDigits) && !(dropBlanks && c == ' ')) {
        ++bytes;
      }
      inDigits = digit;
    }
    return bytes;
  }

  void line(std::initializer_list<std::string_view> pieces, std::uint64_t number) {
    const bool starLine = number == 0 && pieces.size() > 0 &&
                          !std::data(pieces)[pieces.size() - 1].empty() &&
                          std::data(pieces)[pieces.size() - 1].back() == '*';
    std::uint64_t workBytes = number + 2;
    std::uint64_t catalogBytes = number + 2;
    for (const std::string_view piece : pieces) {
      workBytes += leastOf(piece, false);
      catalogBytes += leastOf(piece, starLine);
    }
    work += workBytes;
    catalog += catalogBytes;
  }
};

// A record of each kind, from settings whose numbers are all 0 and whose
// counts are 1: the shape of the records, nothing of their values.
SmallestSink oneRecord(const SystemSettings& settings, bool planet) {
  SystemSettings one;
  one.starName = settings.starName;
  one.planetPrefix = settings.planetPrefix;
  one.asteroidPrefix = settings.asteroidPrefix;
  RandomSource random;
  SmallestSink sink;
  if (planet) {
    one.planetCount = 1;
    generatePlanets(one, random, sink);
  } else {
    one.asteroidCount = 1;
    generateAsteroids(one, random, sink);
  }
  return sink;
}

}  // namespace

SmallestOutput smallestOutput(const SystemSettings& settings, bool planets, bool asteroids,
                              std::uint16_t seedWord, const output::RecordedAnswers& answers) {
  // Header and trailer, the same in both files.
  std::uint64_t banners =
      2 + 3 * (output::kRuleLine.size() + 2) + 3 * (output::kRuleLine.size() + 2);
  for (const std::string& line : output::answerCommentLines(answers, seedWord)) {
    banners += line.size() + 2;
  }
  banners += 2;
  SmallestOutput least{banners, banners};
  const auto add = [&least](const SmallestSink& record, std::uint64_t count) {
    least.workFile += record.work * count;
    least.catalogGrowth += record.catalog * count;
  };
  if (planets) {
    add(oneRecord(settings, true), passesOf(settings.planetCount));
  }
  if (asteroids) {
    add(oneRecord(settings, false), passesOf(settings.asteroidCount));
  }
  least.catalogGrowth =
      least.catalogGrowth > kOverwritable ? least.catalogGrowth - kOverwritable : 0;
  return least;
}

}  // namespace generation
