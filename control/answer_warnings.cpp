/*
 * Compares a run's answers with what the reader of the catalog takes, and words each problem as
 * one warning line that quotes the question to answer differently. answerWarnings judges the
 * settings alone, leaving out the questions the run mode does not ask. namesDefined lists the
 * names the run will write, and clashWarnings matches that list, entry by entry, with what a scan
 * found in an existing catalog. The settings are only read, and the lines go back to the caller.
 * Fields are passed as member pointers, so one argument yields both the value and, through
 * promptOf, its question.
 */
#include "control/answer_warnings.h"

#include <algorithm>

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

// This and asksAsteroids each exclude a single mode, so a mode that is neither of the two asks
// about both kinds.
bool asksPlanets(RunMode mode) {
  return mode != RunMode::AsteroidsOnly;
}
bool asksAsteroids(RunMode mode) {
  return mode != RunMode::PlanetsMoons;
}

std::string quoted(std::string_view text) {
  std::string quote;
  quote.reserve(text.size() + 2);
  quote.append(1, '"').append(text).append(1, '"');
  return quote;
}

// The number as the catalog would show it.
std::string shown(float value) {
  output::NumberBuffer form{};
  output::formatStr(value, form);
  std::string_view text(form.text, form.length);
  // A blank in front of the number would double the one already in the sentence.
  if (!text.empty() && text.front() == ' ') {
    text.remove_prefix(1);
  }
  return std::string(text);
}

// "the answer N to "QUESTION"".
std::string answerTo(NumberField field, const SystemSettings& settings) {
  return "the answer " + shown(settings.*field) + " to " + quoted(promptOf(field));
}

// Warns from exactly 1 upwards and below 0; an answer of 0 or 0.99 adds no line. The answer is a
// maximum, hence the "may" in the first wording.
void eccentricity(std::vector<std::string>& lines, const SystemSettings& s, NumberField field,
                  std::string_view bodies) {
  if (s.*field >= 1) {
    lines.push_back(std::string(kWarning) + answerTo(field, s) + ": " + std::string(bodies) +
                    " may get an eccentricity of 1 or more, an orbit that is no ellipse, and "
                    "the reader computes no position for those; answer less than 1, such as "
                    "0.9");
  } else if (s.*field < 0) {
    lines.push_back(std::string(kWarning) + answerTo(field, s) + ": " + std::string(bodies) +
                    " get an eccentricity below 0, which the reader does not take; answer 0 "
                    "(circles) to less than 1");
  }
}

// An answer of 0 is warned about too. The text in `what` follows a colon and the text in `instead`
// follows "answer", so both are passed as sentence parts without a full stop.
void positive(std::vector<std::string>& lines, const SystemSettings& s, NumberField field,
              std::string_view what, std::string_view instead) {
  if (s.*field <= 0) {
    lines.push_back(std::string(kWarning) + answerTo(field, s) + ": " + std::string(what) +
                    "; answer " + std::string(instead));
  }
}

// The colon test stands apart from the other two, so a prefix such as "A:B/C" adds two lines. The
// star's name is passed with `prefix` false and skips that test.
void name(std::vector<std::string>& lines, const SystemSettings& s, TextField field,
          std::string_view empty, bool prefix) {
  const std::string& text = s.*field;
  const std::string question = quoted(promptOf(field));
  if (prefix && text.find(':') != std::string::npos) {
    lines.push_back(std::string(kWarning) + "the answer " + quoted(text) + " to " + question +
                    " holds \":\": the reader takes what comes before it for the name and the "
                    "rest for another name of the same body, so every body of the prefix gets "
                    "one name and all but the first are duplicates; answer a prefix without "
                    "\":\"");
  }
  if (text.empty()) {
    lines.push_back(std::string(kWarning) + "the answer to " + question +
                    " is empty: " + std::string(empty));
  } else if (text.find('/') != std::string::npos) {
    lines.push_back(std::string(kWarning) + "the answer " + quoted(text) + " to " + question +
                    " holds \"/\", which the reader takes for a path from one body to "
                    "another, so it finds no such body; answer a name without \"/\"");
  }
}

}  // namespace

std::vector<std::string> answerWarnings(RunMode mode, const SystemSettings& s) {
  std::vector<std::string> lines;
  // Asked in every mode, since planets and asteroids alike name the star as their parent.
  name(lines, s, &SystemSettings::starName,
       "every body names the star as its parent, and the reader finds no parent of that "
       "name, so it drops them all; answer the star's name",
       false);
  if (asksPlanets(mode)) {
    name(lines, s, &SystemSettings::planetPrefix,
         "the planets are named by a blank and their numbers alone; answer a prefix such as "
         "Terra",
         true);
    // The smallest and largest size are judged separately, so 0 for both adds two lines, each
    // quoting its own question.
    positive(lines, s, &SystemSettings::planetMinSize,
             "some planets may get a radius of 0 or less, which the reader does not show",
             "a size above 0 km");
    positive(lines, s, &SystemSettings::planetMaxSize,
             "some planets may get a radius of 0 or less, which the reader does not show",
             "a size above 0 km");
    positive(lines, s, &SystemSettings::systemSize,
             "the planets' orbits get a size of 0 or less, which the reader does not take",
             "a size above 0, from 1 to 10");
    eccentricity(lines, s, &SystemSettings::planetMaxEccentricity, "planets and their moons");
  }
  if (asksAsteroids(mode)) {
    name(lines, s, &SystemSettings::asteroidPrefix,
         "the asteroids are named by a blank and their numbers alone; answer a prefix such as "
         "Rock",
         true);
    positive(lines, s, &SystemSettings::asteroidMinSize,
             "some asteroids may get a radius of 0 or less, which the reader does not show",
             "a size above 0 km");
    positive(lines, s, &SystemSettings::asteroidMaxSize,
             "some asteroids may get a radius of 0 or less, which the reader does not show",
             "a size above 0 km");
    positive(lines, s, &SystemSettings::asteroidMinDistance,
             "some asteroids may get an orbit of size 0 or less, which the reader does not take",
             "a distance above 0 AU");
    positive(lines, s, &SystemSettings::asteroidMaxDistance,
             "some asteroids may get an orbit of size 0 or less, which the reader does not take",
             "a distance above 0 AU");
    eccentricity(lines, s, &SystemSettings::asteroidMaxEccentricity, "asteroids");
  }

  // Counts are compared as the loop passes they lead to, not as the typed numbers. A kind that is
  // not asked counts as 0: with only planets asked, a planet count of 0 still warns even if the
  // settings hold 50 asteroids.
  const std::uint64_t planets = asksPlanets(mode) ? generation::passesOf(s.planetCount) : 0;
  const std::uint64_t asteroids = asksAsteroids(mode) ? generation::passesOf(s.asteroidCount) : 0;
  if (planets + asteroids == 0) {
    std::string counts;
    if (asksPlanets(mode)) {
      counts = "the answer " + shown(s.planetCount) + " to " +
               quoted(promptOf(&SystemSettings::planetCount));
    }
    if (asksAsteroids(mode)) {
      // Text is already present when planets were asked, so the asteroid part then joins on with
      // "and"; otherwise it opens the sentence itself.
      counts += (counts.empty() ? "the answer " : " and the answer ") + shown(s.asteroidCount) +
                " to " + quoted(promptOf(&SystemSettings::asteroidCount));
    }
    lines.push_back(std::string(kWarning) + counts +
                    " give no body at all: the catalog gets a header and a trailer and "
                    "nothing the reader shows; answer a count of 1 or more");
  }

  // Two equal prefixes matter only when both kinds get at least one body.
  if (planets > 0 && asteroids > 0) {
    // Compared after conversion to catalog names, so two answers that differ as typed but convert
    // to the same text are still caught.
    const std::string planet = output::catalogNameOf(s.planetPrefix, platform::cp437CodePoint);
    if (planet == output::catalogNameOf(s.asteroidPrefix, platform::cp437CodePoint)) {
      // Both kinds number their bodies from 1, so the shared names end at the smaller count: 5
      // planets and 3 asteroids share numbers 1 to 3. With one shared name the " to " part is left
      // out.
      const std::uint64_t both = std::min(planets, asteroids);
      lines.push_back(std::string(kWarning) + "the planets and the asteroids are both named " +
                      quoted(planet + " 1") +
                      (both > 1 ? " to " + quoted(planet + " " + std::to_string(both)) : "") +
                      " around " + quoted(s.starName) +
                      ": the reader loads the first of each name and reports the rest as "
                      "duplicates; answer another " +
                      quoted(promptOf(&SystemSettings::asteroidPrefix)));
    }
  }
  return lines;
}

// Puts planets before asteroids and adds no entry for a kind that is not asked or has no passes,
// so the first entry may be the asteroids; `kind` tells which it is.
std::vector<output::NameRun> namesDefined(RunMode mode, const SystemSettings& s) {
  std::vector<output::NameRun> runs;
  // Both kinds circle the same star, so its converted name is made once and copied into each
  // entry.
  const std::string star = output::catalogNameOf(s.starName, platform::cp437CodePoint);
  if (asksPlanets(mode) && generation::passesOf(s.planetCount) > 0) {
    runs.push_back({star, output::catalogNameOf(s.planetPrefix, platform::cp437CodePoint),
                    generation::passesOf(s.planetCount), output::BodyKind::Planet});
  }
  if (asksAsteroids(mode) && generation::passesOf(s.asteroidCount) > 0) {
    runs.push_back({star, output::catalogNameOf(s.asteroidPrefix, platform::cp437CodePoint),
                    generation::passesOf(s.asteroidCount), output::BodyKind::Asteroid});
  }
  return runs;
}

// Expects found[i] to be the scan's result for runs[i], so the two lists must keep the same order.
std::vector<std::string> clashWarnings(const std::string& catalogPath,
                                       const std::vector<output::NameRun>& runs,
                                       const std::vector<output::DefinitionScan::Found>& found) {
  std::vector<std::string> lines;
  // Ends with the shorter list, so a run without a scan result gets no warning.
  for (std::size_t i = 0; i < runs.size() && i < found.size(); ++i) {
    const output::DefinitionScan::Found& met = found[i];
    // Nothing of this run's names was met in the catalog, so there is no clash to report.
    if (met.names == 0) {
      continue;
    }
    const output::NameRun& run = runs[i];
    const bool planets = run.kind == output::BodyKind::Planet;
    const std::string first = quoted(run.prefix + " " + std::to_string(met.lowest));
    // For the prefix Terra with 4 names, lowest 3 and highest 7, this reads: 4 names from "Terra
    // 3" to "Terra 7". The count is stated because the range alone would suggest five. A single
    // name is quoted without count or range.
    std::string names = met.names == 1
                            ? first
                            : std::to_string(met.names) + " names from " + first + " to " +
                                  quoted(run.prefix + " " + std::to_string(met.highest));
    std::string line(kWarning);
    line.append(catalogPath).append(" already defines ").append(names).append(" around ");
    // Offers two ways out: another prefix, by the question that fits the kind, or another catalog
    // name, which avoids the existing definitions altogether.
    line.append(quoted(run.parent))
        .append(
            ", which this run defines again: the reader loads the first of each and "
            "reports the rest as duplicates; answer another ")
        .append(quoted(
            promptOf(planets ? &SystemSettings::planetPrefix : &SystemSettings::asteroidPrefix)))
        .append(" or ")
        .append(quoted(promptOf(&SystemSettings::catalogName)));
    lines.push_back(std::move(line));
  }
  return lines;
}

}  // namespace control
