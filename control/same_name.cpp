/*
 * Compares two names byte by byte after lowering A to Z; bytes outside ASCII, as in UTF-8 letters,
 * must match exactly.
 */
#include "control/same_name.h"

namespace control {
namespace {

char folded(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (folded(a[i]) != folded(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace control
