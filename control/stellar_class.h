// The spectral type a new star is given (--new-star=TYPE) and how bright a
// star of that type is. A type is taken only when Celestia's star reader
// reads every character of it into a class it knows: its reader passes over
// what it cannot read, so "G2Vx" or "g2v" would give a star other than the
// one asked for, and such types are refused instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace control {

struct SpectralType {
  enum class Kind { Normal, WhiteDwarf, NeutronStar, BlackHole };
  enum class Luminosity { Unknown, Ia0, Ia, Ib, II, III, IV, V, VI };
  Kind kind = Kind::Normal;
  // The class letters: "G", "WC", "DA"; empty for a neutron star or a
  // black hole.
  std::string letters;
  int subclass = -1;  // 0 to 9, -1 when not given
  Luminosity luminosity = Luminosity::Unknown;
};

// The type `text` names, or nothing when Celestia would not read it whole:
// "Q" (a neutron star), "X" (a black hole), a white dwarf ("D", "DA5",
// "DAZ3"), or a class letter (O B A F G K M, R S N C, L T Y, W with C, N or
// O) with an optional subclass digit (and one decimal), blanks, and an
// optional luminosity class (Ia0, Ia, Ib, I, II, III, IV, V, VI, Ia-0, I-a,
// I-a0, I-b), the whole optionally after "sd" (a subdwarf, class VI).
std::optional<SpectralType> readSpectralType(std::string_view text);

// The absolute visual magnitude of a typical star of the type, from a table
// of the main sequence by class and subclass and of the brighter
// luminosity classes; an unknown subclass counts as 5, an unknown
// luminosity class as the main sequence.
double absoluteMagnitudeOf(const SpectralType& type);

}  // namespace control
