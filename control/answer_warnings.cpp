/*
 * Turns a finished run's tallies into text lines that say which bodies the catalog reader will
 * drop or misread and which typed answer to change. The star's line and the fault lines quote
 * answers through one small lookup object, and the wording and advice come from two tables matched
 * by kind of fault and kind of body. The check against names already in the catalog runs apart
 * from this: one function lists the names a run defines, and a second pairs that list with the
 * scan's findings by position. Nothing is printed here; callers get strings without line ends.
 */
#include "control/answer_warnings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "control/prompt_sequence.h"
#include "generation/count_loop.h"
#include "output/number_text.h"
#include "platform/screen/cp437.h"

namespace control {

using generation::SystemSettings;
namespace {

constexpr std::string_view kWarning = "vornhelm: warning: ";

using NumberField = float SystemSettings::*;
using TextField = std::string SystemSettings::*;

// A name or an answer in double quotes. Not named `quoted`, which argument
// lookup would take for std::quoted.
std::string inQuotes(std::string_view text) {
  std::string quote;
  // Room for the text and its two quote marks. A quote inside the text is kept as it is, without
  // an escape.
  quote.reserve(text.size() + 2);
  quote.append(1, '"').append(text).append(1, '"');
  return quote;
}

// Strips spaces only, so a tab stays part of the answer: " -0.3" becomes "-0.3". The result points
// into the caller's text and must not outlive it.
std::string_view trimmedAnswer(std::string_view text) {
  while (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  while (!text.empty() && text.back() == ' ') {
    text.remove_suffix(1);
  }
  return text;
}

// What a run's warnings are made of: the mode's typed answers and the
// settings they gave.
struct Answers {
  RunMode mode;
  // Held by reference, like the typed answers below, so an Answers must not outlive the arguments
  // of the call that builds it.
  const SystemSettings& settings;
  const std::vector<std::string>& typed;

  // "the answer -0.3 to "QUESTION"", the answer as it was typed; a name in
  // double quotes.
  [[nodiscard]] std::string of(std::string_view prompt, bool name) const {
    // The position of an answer depends on the mode, because modes differ in the prompts they ask.
    // The same mode that collected the typed lines must be passed, or the wrong answer is quoted.
    const std::optional<std::size_t> at = askedAt(mode, prompt);
    const std::string answer =
        at && *at < typed.size() ? std::string(trimmedAnswer(typed[*at])) : "";
    // Three cases end here alike: the mode never asks this prompt, the typed list is too short to
    // hold it, or the line was blank.
    if (answer.empty()) {
      return "the empty answer to " + inQuotes(prompt);
    }
    return "the answer " + (name ? inQuotes(answer) : answer) + " to " + inQuotes(prompt);
  }
  // The type of the member pointer picks the overload: a number is quoted bare, as in the answer
  // -0.3, while the text overload below puts the answer in double quotes.
  [[nodiscard]] std::string of(NumberField field) const { return of(promptOf(field), false); }
  [[nodiscard]] std::string of(TextField field) const { return of(promptOf(field), true); }
};

const char* pluralOf(output::BodyKind kind) {
  switch (kind) {
    case output::BodyKind::Planet:
      return "planets";
    case output::BodyKind::Moon:
      return "moons";
    case output::BodyKind::Asteroid:
      return "asteroids";
  }
  // Reached only by a value outside the enumerators. A new kind of body needs a case here and in
  // countOf, a place in the kind loops below, and rows in the remedy table.
  return "";
}

std::uint64_t countOf(const output::BodyCounts& counts, output::BodyKind kind) {
  switch (kind) {
    case output::BodyKind::Planet:
      return counts.planets;
    case output::BodyKind::Moon:
      return counts.moons;
    case output::BodyKind::Asteroid:
      return counts.asteroids;
  }
  return 0;
}

// "3 of 8 planets (Vorn 2, Vorn 5, Vorn 7)", "all 4 moons (A, B, C, ...)".
std::string bodiesOf(const FaultTally& tally, output::BodyKind kind, std::uint64_t of) {
  // "all" needs more than one body: 7 faulty of 7 reads "all 7", but 1 of 1 stays "1 of 1".
  std::string text = tally.count == of && of > 1
                         ? "all " + std::to_string(of)
                         : std::to_string(tally.count) + " of " + std::to_string(of);
  text.append(" ").append(pluralOf(kind)).append(" (");
  for (std::size_t i = 0; i < tally.first.size(); ++i) {
    text.append(i == 0 ? "" : ", ").append(tally.first[i]);
  }
  // The tally counts every faulty body but may keep fewer names. With 7 counted and 3 names kept,
  // the list ends in ", ...)".
  return text.append(tally.count > tally.first.size() ? ", ...)" : ")");
}

struct FaultText {
  BodyFault fault;
  // Follows the plural noun, so it must read on from "1 of 4 planets (Terra 2)"; the next field
  // follows a semicolon and has the reader as its subject.
  const char* got;
  const char* does;
};

// The order of the rows is the order of the warnings. The array size must equal the number of
// rows, since a larger one would leave rows with null text that faultLines would append. The
// star's own fault, StarBaseIsBody, has no row because starLines reports it.
constexpr std::array<FaultText, 11> kFaultTexts{{
    {BodyFault::EccentricityBelowZero, "got an eccentricity below 0", "the reader drops them"},
    {BodyFault::EccentricityOne, "got an eccentricity of exactly 1",
     "the reader has no parabolic orbits and drops them"},
    {BodyFault::PeriodZero, "got a period of 0", "the reader drops them"},
    {BodyFault::EccentricityAboveOne, "got an eccentricity above 1",
     "the reader loads them on open orbits, where it computes no position"},
    {BodyFault::PeriodBelowZero, "got a period below 0", "the reader runs them backwards"},
    {BodyFault::OrbitWithoutSize, "got an orbit of size 0 or less",
     "the reader loads an orbit of no size"},
    {BodyFault::RadiusNotAboveZero, "got a radius of 0 or less", "the reader does not draw them"},
    {BodyFault::NameHoldsSlash, "have \"/\" in their names",
     "the reader takes a \"/\" for a path, so no body can name them as its parent"},
    {BodyFault::NameHoldsColon, "have \":\" in their names",
     "the reader takes what comes before it for the name and the rest for another name, so "
     "all but the first of each name are duplicates it drops"},
    {BodyFault::NameEmpty, "have names that begin with \":\"",
     "the reader gives them an empty name"},
    {BodyFault::ParentLost, "circle planets the reader drops or cannot find by name",
     "the reader drops them too"},
}};

using FaultSet = std::uint16_t;
using KindSet = std::uint8_t;

// Gives each fault the bit at its enumerator's value, so value 3 sets 8. FaultSet has 16 bits: an
// enumerator of 16 or more would be cut off by the cast and match no row.
constexpr FaultSet faultsOf(std::initializer_list<BodyFault> faults) {
  FaultSet set = 0;
  for (const BodyFault fault : faults) {
    set |= static_cast<FaultSet>(1U << static_cast<unsigned>(fault));
  }
  return set;
}

constexpr KindSet kindsOf(std::initializer_list<output::BodyKind> kinds) {
  KindSet set = 0;
  for (const output::BodyKind kind : kinds) {
    // The same scheme in 8 bits, which leaves room for enumerator values 0 to 7.
    set |= static_cast<KindSet>(1U << static_cast<unsigned>(kind));
  }
  return set;
}

// Which answers a remedy names: each of its two (or its one), those of
// the two that are at or below 0 (either gives the fault), or the prefix
// the kind of body is named with.
enum class Naming : std::uint8_t { Each, AtOrBelowZero, Prefix };

// What to answer instead for some faults of some kinds of body: the
// answers that give them as typed, " and " between, then what to answer.
// A fault that comes of no answer names none, and one no row covers has no
// remedy.
struct Remedy {
  FaultSet faults;
  KindSet kinds;
  Naming naming;
  // Null where a row has only one numeric answer or none. remedyOf passes over null fields, so the
  // pointers are never followed unchecked.
  NumberField first;
  NumberField second;
  // Starts with a space when it continues the quoted answers, and without one when it stands
  // alone, as in the row for periods.
  const char* answer;
};

using S = SystemSettings;
constexpr FaultSet kEccentricities =
    faultsOf({BodyFault::EccentricityBelowZero, BodyFault::EccentricityOne,
              BodyFault::EccentricityAboveOne});
constexpr FaultSet kNoOrbitSize = faultsOf({BodyFault::OrbitWithoutSize});
constexpr FaultSet kNoRadius = faultsOf({BodyFault::RadiusNotAboveZero});
constexpr FaultSet kSlash = faultsOf({BodyFault::NameHoldsSlash});
// Both colon faults share one remedy, so a name such as ":Terra 10", which has both, gets the same
// advice on two lines.
constexpr FaultSet kColon = faultsOf({BodyFault::NameHoldsColon, BodyFault::NameEmpty});
constexpr FaultSet kPeriods = faultsOf({BodyFault::PeriodZero, BodyFault::PeriodBelowZero});
constexpr KindSet kPlanets = kindsOf({output::BodyKind::Planet});
constexpr KindSet kMoons = kindsOf({output::BodyKind::Moon});
constexpr KindSet kAsteroids = kindsOf({output::BodyKind::Asteroid});
constexpr KindSet kPlanetsAndMoons = kPlanets | kMoons;
constexpr KindSet kAllKinds = kPlanetsAndMoons | kAsteroids;
constexpr const char* kCircles = " gives them: answer 0 (circles) to less than 1, such as 0.9";
constexpr const char* kSizes = " gives them: answer a size above 0 km";

// No two rows cover the same fault for the same kind, so the search order does not matter; a new
// row must keep that true, because the first match ends the search. Moons have no size or
// eccentricity prompts in this table: their rows point at the planets' answers.
const std::array<Remedy, 10> kRemedies{{
    {kEccentricities, kPlanetsAndMoons, Naming::Each, &S::planetMaxEccentricity, nullptr, kCircles},
    {kEccentricities, kAsteroids, Naming::Each, &S::asteroidMaxEccentricity, nullptr, kCircles},
    {kNoOrbitSize, kPlanets, Naming::Each, &S::planetSpacing, &S::systemSize,
     " give them: answer both above 0 (0 puts every planet at 0.01 AU)"},
    {kNoOrbitSize, kMoons, Naming::AtOrBelowZero, &S::planetMinSize, &S::planetMaxSize, kSizes},
    {kNoOrbitSize, kAsteroids, Naming::AtOrBelowZero, &S::asteroidMinDistance,
     &S::asteroidMaxDistance, " gives them: answer a distance above 0 AU"},
    {kNoRadius, kPlanetsAndMoons, Naming::AtOrBelowZero, &S::planetMinSize, &S::planetMaxSize,
     kSizes},
    {kNoRadius, kAsteroids, Naming::AtOrBelowZero, &S::asteroidMinSize, &S::asteroidMaxSize,
     kSizes},
    {kSlash, kAllKinds, Naming::Prefix, nullptr, nullptr,
     " gives them: answer a prefix without \"/\""},
    {kColon, kAllKinds, Naming::Prefix, nullptr, nullptr,
     " gives them: answer a prefix without \":\""},
    // The period comes of the random draws alone.
    {kPeriods, kAllKinds, Naming::Each, nullptr, nullptr, "another seed draws them anew"},
}};

// What to answer for a fault of one kind of body: empty when no answer
// gives it and another seed would not mend it.
std::string remedyOf(const Answers& a, BodyFault fault, output::BodyKind kind) {
  for (const Remedy& remedy : kRemedies) {
    // A row applies only if it holds both the bit of the fault and the bit of the kind.
    if ((remedy.faults & faultsOf({fault})) == 0 || (remedy.kinds & kindsOf({kind})) == 0) {
      continue;
    }
    std::string text;
    if (remedy.naming == Naming::Prefix) {
      // A moon is named after its planet.
      text = a.of(kind == output::BodyKind::Asteroid ? &S::asteroidPrefix : &S::planetPrefix);
    }
    for (const NumberField field : {remedy.first, remedy.second}) {
      // In AtOrBelowZero rows the settings filter the answers: sizes of 0 and 50 name only the 0,
      // while -1000 and -5000 name both. Each takes every field that is not null, whatever its
      // value, so an orbit of no size names spacing and system size even when both are 5.
      if (field != nullptr && (remedy.naming == Naming::Each || a.settings.*field <= 0)) {
        text += (text.empty() ? "" : " and ") + a.of(field);
      }
    }
    // Rows without any answer to quote, such as the one for periods, return their advice alone.
    return text + remedy.answer;
  }
  // ParentLost ends here, since no row covers it; faultLines then leaves the last part of the line
  // out.
  return "";
}

void faultLines(std::vector<std::string>& lines, const Answers& a, const WrittenBodies& written) {
  // Faults are the outer loop, so the lines come grouped by fault, with planets, moons and
  // asteroids in that order inside each group.
  for (const FaultText& text : kFaultTexts) {
    for (const output::BodyKind kind :
         {output::BodyKind::Planet, output::BodyKind::Moon, output::BodyKind::Asteroid}) {
      const FaultTally& tally = written.tally(text.fault, kind);
      if (tally.count == 0) {
        continue;
      }
      // A moon's name is its planet's: the planets' line says it.
      if (kind == output::BodyKind::Moon &&
          (text.fault == BodyFault::NameHoldsSlash || text.fault == BodyFault::NameHoldsColon ||
           text.fault == BodyFault::NameEmpty)) {
        continue;
      }
      std::string line(kWarning);
      // The total is the number of bodies of this kind the run wrote, not the count that was
      // answered.
      line += bodiesOf(tally, kind, countOf(written.counts(), kind));
      line.append(" ").append(text.got).append("; ").append(text.does);
      const std::string remedy = remedyOf(a, text.fault, kind);
      if (!remedy.empty()) {
        line.append("; ").append(remedy);
      }
      lines.push_back(std::move(line));
    }
  }
}

// The star's name makes every body of the run one the reader drops.
void starLines(std::vector<std::string>& lines, const Answers& a, const WrittenBodies& written,
               const output::DefinitionScan::StarFound* scanned) {
  const std::uint64_t bodies = written.counts().total();
  // Without bodies there is nothing for the reader to drop, and writtenWarnings has its own line
  // for an empty catalog.
  if (bodies == 0) {
    return;
  }
  const std::string& star = a.settings.starName;
  const std::string all = "all " + std::to_string(bodies) + (bodies == 1 ? " body" : " bodies");
  // The star gives at most one line. The three causes are tried from the most basic on, and each
  // returns before the next; an empty name must go first, because the later checks take the name
  // apart.
  if (star.empty()) {
    lines.push_back(std::string(kWarning) + a.of(&SystemSettings::starName) +
                    " leaves every body without a parent: the reader drops " + all +
                    "; answer the star's name");
    return;
  }
  // The clash may come from either side: a body this run wrote, or one the catalog held before.
  // Either is enough.
  bool baseIsBody = false;
  for (const output::BodyKind kind :
       {output::BodyKind::Planet, output::BodyKind::Moon, output::BodyKind::Asteroid}) {
    baseIsBody = baseIsBody || written.tally(BodyFault::StarBaseIsBody, kind).count > 0;
  }
  baseIsBody = baseIsBody || (scanned != nullptr && scanned->baseIsBody);
  // For "Sol/Terra 1" the base is "Sol". Without a slash, find gives npos and substr keeps the
  // whole name.
  const std::string base = star.substr(0, star.find('/'));
  if (baseIsBody) {
    lines.push_back(std::string(kWarning) + a.of(&SystemSettings::starName) + ": " +
                    inQuotes(base) +
                    " is the name of a body of the catalog, so the reader takes it for no star "
                    "and drops " +
                    all + "; answer the name of a star no body has");
    return;
  }
  // Only a name with a slash is a path that needs a body to exist. With no scan at hand the path
  // counts as not found. The text splits at the last slash, so "A/B/C" is reported as "C" around
  // "A/B".
  if (star.find('/') != std::string::npos && (scanned == nullptr || !scanned->pathFound)) {
    lines.push_back(std::string(kWarning) + a.of(&SystemSettings::starName) +
                    " is a path to a body, and the catalog defines no " +
                    inQuotes(star.substr(star.rfind('/') + 1)) + " around " +
                    inQuotes(star.substr(0, star.rfind('/'))) + ": the reader drops " + all +
                    "; answer a star's name, or the path of a body the catalog has");
  }
}

}  // namespace

std::vector<std::string> writtenWarnings(RunMode mode, const SystemSettings& s,
                                         const std::vector<std::string>& typed,
                                         const WrittenBodies& written,
                                         const output::DefinitionScan::StarFound* scanned) {
  std::vector<std::string> lines;
  const Answers a{mode, s, typed};
  // The star goes first because its fault loses every body of the run, which outweighs any fault
  // of a single one.
  starLines(lines, a, written, scanned);
  faultLines(lines, a, written);

  const output::BodyCounts& counts = written.counts();
  // Definitions the catalog held before still give the reader something to show, so an empty run
  // added to them stays silent.
  if (counts.total() == 0 && (scanned == nullptr || scanned->definitions == 0)) {
    std::string answers;
    // Only counts the mode asks for are quoted; a mode that writes both kinds joins them with "
    // and ".
    if (writesPlanets(mode)) {
      answers = a.of(&SystemSettings::planetCount);
    }
    if (writesAsteroids(mode)) {
      answers += (answers.empty() ? "" : " and ") + a.of(&SystemSettings::asteroidCount);
    }
    lines.push_back(std::string(kWarning) + answers +
                    " give no body at all: the catalog gets a header and a trailer and "
                    "nothing the reader shows; answer a count of 1 or more");
  }

  // Both counts come from what was written, so a kind that was answered but gave no bodies cannot
  // clash.
  if (counts.planets > 0 && counts.asteroids > 0) {
    const std::string planet = output::catalogNameOf(s.planetPrefix, platform::cp437CodePoint);
    const std::string asteroid = output::catalogNameOf(s.asteroidPrefix, platform::cp437CodePoint);
    // The prefixes are compared in catalog form by the catalog's own rule for equal names, under
    // which "Terra" and "terra" match. A planet prefix with a colon is passed over, because the
    // colon faults have lines of their own.
    if (planet.find(':') == std::string::npos && output::sameCatalogName(planet, asteroid)) {
      // Both kinds number from 1, so they share names up to the smaller count: 4 planets and 200
      // asteroids collide on "Terra 1" to "Terra 4", and a single asteroid only on "Terra 1".
      const std::uint64_t both = std::min(counts.planets, counts.asteroids);
      lines.push_back(std::string(kWarning) + "the planets and the asteroids are both named " +
                      inQuotes(planet + " 1") +
                      (both > 1 ? " to " + inQuotes(planet + " " + std::to_string(both)) : "") +
                      " around " + inQuotes(s.starName) +
                      ": the reader loads the first of each name and drops the rest as "
                      "duplicates; answer another " +
                      inQuotes(promptOf(&SystemSettings::asteroidPrefix)));
    }
  }
  return lines;
}

// Planets come before asteroids, and a kind the mode does not write or whose loop makes no pass is
// left out, so the list has 0 to 2 entries. Identify an entry by its kind, not its position.
std::vector<output::NameRun> namesDefined(RunMode mode, const SystemSettings& s) {
  std::vector<output::NameRun> runs;
  const std::string star = output::catalogNameOf(s.starName, platform::cp437CodePoint);
  if (writesPlanets(mode) && generation::passesOf(s.planetCount) > 0) {
    runs.push_back({star, output::catalogNameOf(s.planetPrefix, platform::cp437CodePoint),
                    generation::passesOf(s.planetCount), output::BodyKind::Planet});
  }
  if (writesAsteroids(mode) && generation::passesOf(s.asteroidCount) > 0) {
    runs.push_back({star, output::catalogNameOf(s.asteroidPrefix, platform::cp437CodePoint),
                    generation::passesOf(s.asteroidCount), output::BodyKind::Asteroid});
  }
  return runs;
}

std::vector<std::string> clashWarnings(const std::string& catalogPath,
                                       const std::vector<output::NameRun>& runs,
                                       const std::vector<output::DefinitionScan::Found>& found) {
  std::vector<std::string> lines;
  // found[i] must answer runs[i]. If the lists differ in length, the surplus entries are ignored.
  for (std::size_t i = 0; i < runs.size() && i < found.size(); ++i) {
    const output::DefinitionScan::Found& met = found[i];
    if (met.names == 0) {
      continue;
    }
    const output::NameRun& run = runs[i];
    const bool planets = run.kind == output::BodyKind::Planet;
    const std::string first = inQuotes(run.prefix + " " + std::to_string(met.lowest));
    // One clash names that body alone. More give a count and the lowest and highest number, and
    // the count need not fill that range.
    std::string names = met.names == 1
                            ? first
                            : std::to_string(met.names) + " names from " + first + " to " +
                                  inQuotes(run.prefix + " " + std::to_string(met.highest));
    std::string line(kWarning);
    line.append(catalogPath).append(" already defines ").append(names).append(" around ");
    line.append(inQuotes(run.parent))
        .append(
            ", which this run defines again: the reader loads the first of each and "
            "reports the rest as duplicates; answer another ")
        .append(inQuotes(
            promptOf(planets ? &SystemSettings::planetPrefix : &SystemSettings::asteroidPrefix)))
        .append(" or ")
        .append(inQuotes(promptOf(&SystemSettings::catalogName)));
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace control
