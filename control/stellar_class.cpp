#include "control/stellar_class.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace control {
namespace {

using Luminosity = SpectralType::Luminosity;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The luminosity classes as the reader spells them, longest first where
// one begins another.
struct LuminosityName {
  std::string_view text;
  Luminosity luminosity;
};
constexpr std::array<LuminosityName, 13> kLuminosityNames{{
    {"Ia-0", Luminosity::Ia0},
    {"I-a0", Luminosity::Ia0},
    {"Ia0", Luminosity::Ia0},
    {"I-a", Luminosity::Ia},
    {"I-b", Luminosity::Ib},
    {"Ia", Luminosity::Ia},
    {"Ib", Luminosity::Ib},
    {"III", Luminosity::III},
    {"II", Luminosity::II},
    {"IV", Luminosity::IV},
    {"I", Luminosity::Ib},
    {"VI", Luminosity::VI},
    {"V", Luminosity::V},
}};

std::optional<SpectralType> whiteDwarf(std::string_view rest) {
  SpectralType type;
  type.kind = SpectralType::Kind::WhiteDwarf;
  type.letters = "D";
  std::size_t at = 0;
  if (at < rest.size() && std::string_view("ABCOQXZ").find(rest[at]) != std::string_view::npos) {
    type.letters += rest[at++];
  }
  // Further letters say more of the spectrum (a second element, a
  // magnetic field, emission lines); the reader takes them and goes on.
  while (at < rest.size() &&
         std::string_view("ABCOQZXVPHE").find(rest[at]) != std::string_view::npos) {
    ++at;
  }
  if (at < rest.size() && isDigit(rest[at])) {
    type.subclass = rest[at++] - '0';
  }
  if (at != rest.size()) {
    return std::nullopt;
  }
  return type;
}

std::optional<SpectralType> normalStar(std::string_view text) {
  SpectralType type;
  std::size_t at = 0;
  if (text.starts_with("sd")) {
    type.luminosity = Luminosity::VI;
    at = 2;
  }
  if (at == text.size()) {
    return std::nullopt;
  }
  const char letter = text[at++];
  if (letter == 'W') {
    // Wolf-Rayet stars: WC without a second letter.
    type.letters = "WC";
    if (at < text.size() && std::string_view("CNO").find(text[at]) != std::string_view::npos) {
      type.letters[1] = text[at++];
    }
  } else if (std::string_view("OBAFGKMRSNLTYC").find(letter) != std::string_view::npos) {
    type.letters = std::string(1, letter);
  } else {
    return std::nullopt;
  }
  if (at < text.size() && isDigit(text[at])) {
    type.subclass = text[at++] - '0';
    if (at < text.size() && text[at] == '.') {
      if (at + 1 == text.size() || !isDigit(text[at + 1])) {
        return std::nullopt;
      }
      at += 2;
    }
  }
  const std::size_t blanks = at;
  while (at < text.size() && text[at] == ' ') {
    ++at;
  }
  const std::string_view rest = text.substr(at);
  if (rest.empty()) {
    // Blanks stand only before a luminosity class.
    return at == blanks ? std::optional(type) : std::nullopt;
  }
  for (const LuminosityName& name : kLuminosityNames) {
    if (rest == name.text) {
      type.luminosity = name.luminosity;
      return type;
    }
  }
  return std::nullopt;
}

// The main sequence's absolute visual magnitude at subclass 0 of each
// class, in the order of falling temperature; a subclass lies between its
// class's value and the next one's.
struct MainSequence {
  char letter;
  double atZero;
  double atTen;
};
constexpr std::array<MainSequence, 10> kMainSequence{{
    {'O', -6.5, -4.0},
    {'B', -4.0, 0.6},
    {'A', 0.6, 2.6},
    {'F', 2.6, 4.5},
    {'G', 4.5, 5.9},
    {'K', 5.9, 8.9},
    {'M', 8.9, 19.5},
    {'L', 19.5, 24.0},
    {'T', 24.0, 28.0},
    {'Y', 28.0, 31.0},
}};

// Carbon and S-type stars are giants, Wolf-Rayet stars hot and bright.
constexpr double kCoolGiant = -0.5;
constexpr double kWolfRayet = -4.5;
// Neither gives light to speak of; Celestia still wants a magnitude.
constexpr double kCompactRemnant = 20.0;

double mainSequence(const SpectralType& type) {
  const double subclass = type.subclass < 0 ? 5.0 : type.subclass;
  if (type.letters.size() == 2) {
    return kWolfRayet;
  }
  for (const MainSequence& row : kMainSequence) {
    if (row.letter == type.letters[0]) {
      return row.atZero + (row.atTen - row.atZero) * subclass / 10.0;
    }
  }
  return kCoolGiant;
}

}  // namespace

std::optional<SpectralType> readSpectralType(std::string_view text) {
  if (text == "Q" || text == "X") {
    SpectralType type;
    type.kind = text == "Q" ? SpectralType::Kind::NeutronStar : SpectralType::Kind::BlackHole;
    return type;
  }
  if (text.starts_with('D')) {
    return whiteDwarf(text.substr(1));
  }
  return normalStar(text);
}

double absoluteMagnitudeOf(const SpectralType& type) {
  switch (type.kind) {
    case SpectralType::Kind::NeutronStar:
    case SpectralType::Kind::BlackHole:
      return kCompactRemnant;
    case SpectralType::Kind::WhiteDwarf:
      // From about 9.5 for the hottest (subclass 0) to 15 for the coolest.
      return 9.5 + 0.6 * (type.subclass < 0 ? 5 : type.subclass);
    case SpectralType::Kind::Normal:
      break;
  }
  const double dwarf = mainSequence(type);
  switch (type.luminosity) {
    case Luminosity::Unknown:
    case Luminosity::V:
      return dwarf;
    case Luminosity::VI:
      return dwarf + 1.5;
    case Luminosity::IV:
      return dwarf - 1.5;
    case Luminosity::III:
      return std::min(dwarf - 1.0, 0.5);
    case Luminosity::II:
      return std::min(dwarf - 2.0, -2.5);
    case Luminosity::Ib:
      return std::min(dwarf - 3.0, -5.0);
    case Luminosity::Ia:
      return std::min(dwarf - 4.0, -7.0);
    case Luminosity::Ia0:
      return std::min(dwarf - 5.0, -9.0);
  }
  assert(false);
  return dwarf;
}

}  // namespace control
