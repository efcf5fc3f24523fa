/*
 * Packs the raising statement's file name and line into one 32-bit place and throws it inside a
 * RunTimeError; both raise overloads get their place from placeOf.
 */
#include "base/error_code.h"

#include <string_view>
#include <utility>

namespace base {

std::uint32_t placeOf(SourcePlace where) {
  std::string_view file = where.file;
  if (auto slash = file.find_last_of('/'); slash != std::string_view::npos) {
    file.remove_prefix(slash + 1);
  }
  // FNV-1a, folded to 16 bits: stable across builds and machines.
  std::uint32_t hash = 2166136261U;
  for (char c : file) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619U;
  }
  const std::uint32_t segment = (hash >> 16U) ^ (hash & 0xFFFFU);
  return (segment << 16U) | (where.line & 0xFFFFU);
}

void raise(ErrorCode code, SourcePlace where) {
  throw RunTimeError(code, placeOf(where));
}

void raise(ErrorCode code, std::string detail, SourcePlace where) {
  throw RunTimeError(code, placeOf(where), std::move(detail));
}

}  // namespace base
