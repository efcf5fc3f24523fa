#include "generation/portable_extended_test_support.h"

#include <cstdint>
#include <vector>

namespace generation {
namespace {

constexpr std::uint16_t kBias = 16383;
constexpr std::uint64_t kTop = std::uint64_t{1} << 63U;

PortableExtended of(bool negative, int biased, std::uint64_t significand) {
  return PortableExtended::fromFields(negative, static_cast<std::uint16_t>(biased), significand);
}

}  // namespace

std::uint64_t OperandStream::nextWord() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31U);
}

// Random bits, or few of them (short significands make exact results and
// ties), or runs of ones (carries).
std::uint64_t OperandStream::significand(bool subnormal) {
  std::uint64_t bits = nextWord();
  switch (nextWord() % 4) {
    case 0:
      bits &= ~std::uint64_t{0} << (nextWord() % 64);  // few low bits
      break;
    case 1:
      bits |= ~std::uint64_t{0} >> (nextWord() % 64);  // a run of ones
      break;
    default:
      break;
  }
  return subnormal ? (bits & ~kTop) >> (nextWord() % 64) : bits | kTop;
}

PortableExtended OperandStream::next() {
  const bool negative = (nextWord() & 1U) != 0;
  const std::uint64_t kind = nextWord() % 64;
  if (kind == 0) {
    return of(negative, 0, significand(true));  // subnormal
  }
  if (kind == 1) {
    return of(negative, 1 + static_cast<int>(nextWord() % 80), significand(false));  // tiny
  }
  if (kind == 2) {
    return of(negative, 0x7FFE - static_cast<int>(nextWord() % 80), significand(false));  // huge
  }
  if (kind == 3) {
    return of(negative, 0, 0);
  }
  // Most where the generators work: the exponents of singles and a margin.
  return of(negative, kBias - 160 + static_cast<int>(nextWord() % 320), significand(false));
}

PortableExtended OperandStream::partnerOf(PortableExtended a) {
  const bool negative = (nextWord() & 1U) != 0;
  if (a.biasedExponent() == 0 || a.biasedExponent() == 0x7FFF || nextWord() % 16 == 0) {
    return next();
  }
  // Exponents a few apart, around a word apart and beyond both words.
  const int distance = static_cast<int>(nextWord() % 140) - 70;
  int biased = a.biasedExponent() + distance;
  biased = biased < 1 ? 1 : (biased > 0x7FFE ? 0x7FFE : biased);
  std::uint64_t bits = significand(false);
  if (nextWord() % 8 == 0) {
    bits = a.significand() ^ (nextWord() >> (nextWord() % 63 + 1));  // near a: cancellation
    bits |= kTop;
  }
  return of(negative, biased, bits);
}

PortableExtended OperandStream::nearSingles() {
  const bool negative = (nextWord() & 1U) != 0;
  // Singles' leading bits from 2^-150 (below the smallest subnormal's half)
  // to 2^128, the significand random below its 24th bit with ties and their
  // neighbours made often.
  const int leading = -152 + static_cast<int>(nextWord() % 282);
  const std::uint64_t bits = significand(false);
  // The halfway point between two singles of 24 bits, and its neighbours.
  const std::uint64_t tie = (bits & (~std::uint64_t{0} << 40U)) | (std::uint64_t{1} << 39U);
  switch (nextWord() % 4) {
    case 0:
      return of(negative, leading + kBias, tie);
    case 1:
      return of(negative, leading + kBias, nextWord() % 2 == 0 ? tie + 1 : tie - 1);
    default:
      break;
  }
  return of(negative, leading + kBias, bits);
}

std::vector<PortableExtended> hardCases() {
  std::vector<PortableExtended> cases;
  const auto both = [&cases](int biased, std::uint64_t significand) {
    cases.push_back(of(false, biased, significand));
    cases.push_back(of(true, biased, significand));
  };
  both(0, 0);                            // zeros
  both(kBias, kTop);                     // 1
  both(kBias, kTop | 1U);                // 1 + ulp
  both(kBias - 1, ~std::uint64_t{0});    // 1 - ulp/2
  both(kBias + 1, kTop | (kTop >> 1U));  // 3
  both(kBias + 23, kTop);                // 2^23
  both(kBias + 63, ~std::uint64_t{0});   // 2^64 - 1
  both(kBias + 64, kTop);                // 2^64
  both(0, 1);                            // the smallest subnormal
  both(0, kTop - 1);                     // the largest subnormal
  both(1, kTop);                         // the smallest normal
  both(0x7FFE, ~std::uint64_t{0});       // the largest value
  both(0x7FFF, kTop);                    // infinity
  // The single range's ends: its largest value, half an ulp above it (ties
  // to infinity), just below that, and its smallest subnormal with its half.
  both(kBias + 127, 0xFFFFFF0000000000ULL);
  both(kBias + 127, 0xFFFFFF8000000000ULL);
  both(kBias + 127, 0xFFFFFF7FFFFFFFFFULL);
  both(kBias + 128, kTop);
  both(kBias - 149, kTop);
  both(kBias - 150, kTop);
  both(kBias - 150, kTop | 1U);
  both(kBias - 126, kTop);                   // the smallest normal single
  both(kBias - 127, 0xFFFFFF0000000000ULL);  // just under it
  // Ties at the 64th bit's half and carries across the whole significand.
  both(kBias + 10, 0xFFFFFFFFFFFFFFFFULL);
  both(kBias + 10, 0xAAAAAAAAAAAAAAABULL);
  both(kBias - 10, 0x8000000000000003ULL);
  // Just off the halves of 1's last bit, beyond 64 bits of it: alignment
  // loses their low bits, which must still decide the rounding.
  both(kBias - 65, kTop | 1U);
  both(kBias - 64, kTop | 1U);
  both(kBias - 66, ~std::uint64_t{0});
  both(kBias - 130, kTop | 1U);
  both(kBias, 0xC000000000000000ULL);      // 1.5
  both(kBias - 4, 0xCCCCCCCCCCCCCCCDULL);  // 0.1
  return cases;
}

}  // namespace generation
