#include "plot/record_notes.h"

#include <array>
#include <bit>
#include <cassert>
#include <charconv>
#include <cstring>
#include <system_error>

namespace plot {
namespace {

using Field = RecordNotes::Field;

bool isBlank(char c) {
  return c == ' ';
}

std::string_view trimmed(std::string_view text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && isBlank(text[first])) {
    ++first;
  }
  while (last > first && isBlank(text[last - 1])) {
    --last;
  }
  return text.substr(first, last - first);
}

// The keys the picture reads. A run passes a few hundred million lines
// through here, so a key is found in the same few steps whatever it is: a
// slot from its length and its first and last letters, then one comparison
// of its first and last four or eight bytes (which cover every byte of a
// key of up to 8 or 16).
struct KeyField {
  std::string_view key;
  Field field = Field::None;
};

constexpr std::size_t kSlots = 64;

constexpr std::size_t slotOf(std::string_view key) {
  return (key.size() * 11 + std::size_t{static_cast<unsigned char>(key.front())} * 5 +
          static_cast<unsigned char>(key.back())) %
         kSlots;
}

constexpr std::array<KeyField, 11> kKeys = {{
    {"Radius", Field::Radius},
    {"Period", Field::Period},
    {"SemiMajorAxis", Field::SemiMajorAxis},
    {"Eccentricity", Field::Eccentricity},
    {"Inclination", Field::Inclination},
    {"AscendingNode", Field::AscendingNode},
    {"ArgOfPericenter", Field::ArgOfPericenter},
    {"LongOfPericenter", Field::LongOfPericenter},
    {"MeanAnomaly", Field::MeanAnomaly},
    {"MeanLongitude", Field::MeanLongitude},
    {"Epoch", Field::Epoch},
}};

constexpr std::array<KeyField, kSlots> makeSlots() {
  std::array<KeyField, kSlots> slots{};
  for (const KeyField& entry : kKeys) {
    slots[slotOf(entry.key)] = entry;
  }
  return slots;
}

constexpr std::array<KeyField, kSlots> kSlotted = makeSlots();

// No two keys share a slot, and every key has 4 to 16 bytes.
constexpr bool everyKeyHasItsSlot() {
  for (const KeyField& entry : kKeys) {
    if (kSlotted[slotOf(entry.key)].field != entry.field || entry.key.size() < 4 ||
        entry.key.size() > 16) {
      return false;
    }
  }
  return true;
}
static_assert(everyKeyHasItsSlot());

// Whether two texts of the same size, 4 to 16 bytes, are equal: four
// windows of four bytes, at 0, a third, two thirds and the end of the way,
// leave no byte out, and are compared without a branch.
bool sameKey(const char* a, const char* b, std::size_t size) {
  const std::size_t step = (size - 4) / 3;
  std::uint32_t differs = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    std::uint32_t wa = 0;
    std::uint32_t wb = 0;
    std::memcpy(&wa, a + k * step + (k == 3 ? (size - 4) - 3 * step : 0), sizeof wa);
    std::memcpy(&wb, b + k * step + (k == 3 ? (size - 4) - 3 * step : 0), sizeof wb);
    differs |= wa ^ wb;
  }
  return differs == 0;
}

Field fieldOf(std::string_view key) {
  if (key.size() < 4 || key.size() > 16) {
    return Field::None;
  }
  const KeyField& entry = kSlotted[slotOf(key)];
  if (entry.key.size() != key.size()) {
    return Field::None;
  }
  return sameKey(key.data(), entry.key.data(), key.size()) ? entry.field : Field::None;
}

// The key of a label: the label without its blanks before and after. The
// blanks in front are found a word at a time: every label has some.
std::string_view keyOf(std::string_view label) {
  std::size_t first = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (label.size() >= 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, label.data(), sizeof word);
      const std::uint64_t differs = word ^ 0x2020202020202020ULL;
      first = differs == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(differs)) / 8;
    }
  }
  return trimmed(label.substr(first));
}

// The slot a line's text is remembered in: from its length and two of its
// bytes, which tells the few lines of a record apart.
std::size_t slotOfLine(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  return (text.size() * 7 + std::size_t{static_cast<unsigned char>(text.back())} * 3 +
          static_cast<unsigned char>(text[text.size() / 2])) %
         RecordNotes::kKnownLines;
}

// Whether two texts of the same size are equal; up to 24 bytes by three
// overlapping words, without a branch on their contents.
bool sameText(const char* a, const char* b, std::size_t size) {
  if (size < 8 || size > 24) {
    return std::memcmp(a, b, size) == 0;
  }
  const auto word = [](const char* at) {
    std::uint64_t w = 0;
    std::memcpy(&w, at, sizeof w);
    return w;
  };
  const std::size_t middle = (size - 8) / 2;
  return ((word(a) ^ word(b)) | (word(a + middle) ^ word(b + middle)) |
          (word(a + size - 8) ^ word(b + size - 8))) == 0;
}

}  // namespace

// What a line's text holds, found the slow way: the key of a label, or the
// key and the number of a text line.
RecordNotes::Known RecordNotes::readLabel(std::string_view label) {
  return {std::string(label), fieldOf(keyOf(label)), 0};
}

RecordNotes::Known RecordNotes::readText(std::string_view line) {
  Known known{std::string(line), Field::None, 0};
  // A key, a blank, a number.
  const std::string_view text = trimmed(line);
  const std::size_t blank = text.find(' ');
  if (blank == std::string_view::npos) {
    return known;
  }
  const std::string_view number = trimmed(text.substr(blank));
  double value = 0;
  const auto [stop, error] = std::from_chars(number.data(), number.data() + number.size(), value);
  if (error == std::errc{} && stop == number.data() + number.size()) {
    known.field = fieldOf(text.substr(0, blank));
    known.value = value;
  }
  return known;
}

void RecordNotes::valueInText(std::string_view line) {
  const Known& known = recall(knownTexts_, line, &RecordNotes::readText);
  if (known.field != Field::None) {
    noted_.note(known.field, known.value);
  }
}

void RecordNotes::number(std::string_view label, float value) {
  const Field field = recall(knownLabels_, label, &RecordNotes::readLabel).field;
  if (field != Field::None) {
    noted_.noteSingle(field, value);
  }
}

const RecordNotes::Known& RecordNotes::recall(KnownLines& known, std::string_view text,
                                              Known (*read)(std::string_view)) {
  const Known& slot = known[slotOfLine(text)];
  if (slot.text.size() == text.size() && sameText(slot.text.data(), text.data(), text.size()))
      [[likely]] {
    return slot;
  }
  return learn(known, text, read);
}

const RecordNotes::Known& RecordNotes::learn(KnownLines& known, std::string_view text,
                                             Known (*read)(std::string_view)) {
  Known& slot = known[slotOfLine(text)];
  slot = read(text);
  return slot;
}

void RecordNotes::names(std::string_view name, std::string_view parent) {
  name_.assign(name);
  parent_.assign(parent);
}

void RecordNotes::recordEnded(output::BodyKind kind) {
  assert(!finished_ && "a record after the system was taken");
  if (watch_ != nullptr) {
    watch_->recordNoted(kind, name_, parent_, noted_);
  }
  if (!drawing_) {
    noted_.clear();
    return;
  }
  system_.counts.add(kind);
  switch (kind) {
    case output::BodyKind::Planet:
      takePlanet();
      break;
    case output::BodyKind::Moon:
      takeMoon();
      break;
    case output::BodyKind::Asteroid:
      takeAsteroid();
      break;
  }
  noted_.clear();
}

void RecordNotes::takePlanet() {
  if (system_.starName.empty()) {
    system_.starName = parent_;
  }
  lastPlanetShown_ = system_.planets.size() < kPlanetsShown;
  if (lastPlanetShown_) {
    PlottedPlanet& planet = system_.planets.emplace_back();
    planet.name = name_;
    planet.radius = noted_.valueOf(Field::Radius);
    planet.orbit = noted_.orbit();
  }
}

void RecordNotes::takeMoon() {
  // A moon's record follows its planet's and those of its elder siblings.
  if (!lastPlanetShown_) {
    return;
  }
  PlottedPlanet& planet = system_.planets.back();
  ++planet.moonCount;
  if (planet.moons.size() < kMoonsShown) {
    planet.moons.push_back({name_, noted_.valueOf(Field::Radius), noted_.orbit()});
  }
}

void RecordNotes::takeAsteroid() {
  if (system_.starName.empty()) {
    system_.starName = parent_;
  }
  pending_.push_back(noted_);
  if (pending_.size() == kBatch) {
    placer_->hand(pending_);
  }
}

const PlottedSystem& RecordNotes::system() {
  assert(drawing_ && "the system of notes kept for no picture");
  if (!finished_) {
    if (!pending_.empty()) {
      placer_->hand(pending_);
    }
    PlacedBelt placed = placer_->finish();
    system_.belt = std::move(placed.belt);
    system_.beltRanges = placed.ranges;
    system_.unplacedAsteroids = placed.unplaced;
    finished_ = true;
  }
  return system_;
}

}  // namespace plot
