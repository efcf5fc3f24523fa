// Whether two names are one to the catalog reader, which matches names
// without regard to ASCII case: for the bodies a run writes and for the
// stars it looks for alike.
#pragma once

#include <string_view>

namespace control {

bool sameName(std::string_view a, std::string_view b);

}  // namespace control
