// The catalog scan's word step: of eight bytes read at once, how many come
// before the first one the scan must stop at. The bytes are tested all at
// once with carries and borrows inside the word; the word holds them as the
// host loaded them, so the step is written for either byte order and the
// scan takes the host's.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "base/text_bytes.h"

namespace output {

// The bytes a word holds.
inline constexpr std::size_t kWord = 8;

// Flags in the high bit of each byte of `word` from one that is below
// `limit` (at most 0x80) or equal to `value` after masking with `mask`. Only
// the lowest flag is sure to be true (a borrow can raise flags above it), so
// the lowest flag of the two tests together marks the lowest byte either
// holds for.
constexpr std::uint64_t lowOrMaskedFlags(std::uint64_t word, unsigned char limit,
                                         unsigned char mask, unsigned char value) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  const std::uint64_t low = (word - kOnes * limit) & ~word;
  const std::uint64_t folded = (word & (kOnes * mask)) ^ (kOnes * value);
  const std::uint64_t equal = (folded - kOnes) & ~folded;
  return (low | equal) & kHighBits;
}

// How many bytes of `word`, in memory order, come before the first one up to
// Ctrl-Z or the first whose bits under `mask` equal `value`: 8 when none.
// `word` holds the bytes as a host of byte order `kOrder` loads them. A
// big-endian word has its first byte highest, where a borrow from the bytes
// after it could raise a false flag, so its bytes are turned round first.
template <std::endian kOrder, unsigned char kMask, unsigned char kValue>
constexpr std::size_t plainBytesIn(std::uint64_t word) {
  static_assert(kOrder == std::endian::little || kOrder == std::endian::big);
  if constexpr (kOrder == std::endian::big) {
    word = __builtin_bswap64(word);
  }
  constexpr auto kLimit = static_cast<unsigned char>(base::kCtrlZ + 1);
  const std::uint64_t flags = lowOrMaskedFlags(word, kLimit, kMask, kValue);
  return flags == 0 ? kWord : static_cast<std::size_t>(std::countr_zero(flags)) / 8;
}

}  // namespace output
