// The star a run's system goes round, as an entry of a star catalog (.stc)
// Celestia reads: its name, its place in the sky and its distance, its
// spectral type and its brightness. The place comes from the seed and the
// star's name through a generator of its own, so the same run gives the
// same star, and the system's own random sequence (and so its catalog) is
// not touched.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "control/stellar_class.h"

namespace control {

struct StarPlace {
  double rightAscension = 0;  // degrees, 0 to 360
  double declination = 0;     // degrees, -90 to 90
  double distance = 0;        // light years, 10 to 100
};

// Spread evenly over the sky and through the shell from 10 to 100 light
// years.
StarPlace starPlaceOf(std::uint16_t seed, std::string_view starName);

// The entry, CR LF line ends as in the catalog: a comment naming the
// catalog it is for, then the star. `escapedName` is the star's name as the
// catalog writes it (output/catalog_escape.h), `typeText` the type as
// given.
std::string starEntry(std::string_view escapedName, std::string_view catalogName,
                      std::uint16_t seed, std::string_view typeText, const StarPlace& place,
                      double absoluteMagnitude);

}  // namespace control
