#include "generation/portable_extended.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <utility>

#include "base/wide_uint.h"

namespace generation {
namespace {

constexpr std::uint16_t kInfiniteExponent = 0x7FFF;
constexpr int kExponentBias = 16383;
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63U;
// The x87's default NaN, "real indefinite": negative, quiet, fraction 0.
constexpr std::uint64_t kIndefinite = 0xC000000000000000ULL;

// A finite value as significand × 2^exponent (the exponent of its lowest
// bit), or 0.
struct Unpacked {
  std::uint64_t significand;
  int exponent;
};

// The value (high × 2^64 + low) × 2^exponent, and whether bits below it were
// lost: sticky says the exact value lies strictly above the 128 bits, never
// at them.
struct Exact {
  std::uint64_t high;
  std::uint64_t low;
  int exponent;
  bool sticky;
};

// A format's limits: bits of significand, the exponent of the lowest bit of
// its subnormals, and the largest exponent of a leading bit.
struct Format {
  int precision;
  int lowestBitExponent;
  int highestExponent;
};

constexpr Format kExtendedFormat{64, 1 - kExponentBias - 63, kExponentBias};
constexpr Format kSingleFormat{24, -149, 127};

struct Rounded {
  std::uint64_t significand;  // at most precision bits; 0 for a zero
  int exponent;               // of its lowest bit
  bool infinite;
};

int bitLength(std::uint64_t high, std::uint64_t low) {
  return high != 0 ? 128 - std::countl_zero(high) : 64 - std::countl_zero(low);
}

// Bit `at` (0 to 127) of the 128 bits, and whether any bit below it is set.
bool bitAt(const Exact& v, int at) {
  return at >= 64 ? ((v.high >> static_cast<unsigned>(at - 64)) & 1U) != 0
                  : ((v.low >> static_cast<unsigned>(at)) & 1U) != 0;
}

bool anyBelow(const Exact& v, int at) {
  if (at <= 0) {
    return false;
  }
  if (at >= 64) {
    const int highBits = at - 64;
    const std::uint64_t highMask =
        highBits == 0 ? 0 : (std::uint64_t{1} << static_cast<unsigned>(highBits)) - 1;
    return v.low != 0 || (v.high & highMask) != 0;
  }
  return (v.low & ((std::uint64_t{1} << static_cast<unsigned>(at)) - 1)) != 0;
}

// The 128 bits shifted right by `by` (1 to 127).
std::uint64_t lowWordAfterShift(const Exact& v, int by) {
  if (by >= 64) {
    return v.high >> static_cast<unsigned>(by - 64);
  }
  return (v.low >> static_cast<unsigned>(by)) | (v.high << static_cast<unsigned>(64 - by));
}

// Rounds the exact value to the format, to nearest, ties to even: one
// rounding, at the format's precision or, below its normal range, at its
// subnormals' lowest bit.
Rounded roundTo(const Format& format, const Exact& v) {
  const int length = bitLength(v.high, v.low);
  if (length == 0) {
    // Only a sticky remainder, below every bit: far under the smallest
    // subnormal's half, so it rounds to zero.
    return {0, format.lowestBitExponent, false};
  }
  const int leading = v.exponent + length - 1;
  int exponent = leading - (format.precision - 1);
  exponent = exponent < format.lowestBitExponent ? format.lowestBitExponent : exponent;
  const int drop = exponent - v.exponent;

  std::uint64_t significand = 0;
  if (drop <= 0) {
    // Exact: the bits fit with room to spare (a sticky value always has
    // more bits than a format keeps, so none is left here).
    assert(!v.sticky);
    significand = v.low << static_cast<unsigned>(-drop);
  } else {
    bool roundBit = false;
    bool below = v.sticky;
    if (drop > 128) {
      below = true;
    } else {
      roundBit = bitAt(v, drop - 1);
      below = below || anyBelow(v, drop - 1);
      significand = drop == 128 ? 0 : lowWordAfterShift(v, drop);
    }
    if (roundBit && (below || (significand & 1U) != 0)) {
      ++significand;
      // A carry out of the top bit: 1000...0 with one bit more.
      const std::uint64_t limit =
          format.precision == 64 ? 0 : std::uint64_t{1} << static_cast<unsigned>(format.precision);
      if (significand == limit) {
        significand = std::uint64_t{1} << static_cast<unsigned>(format.precision - 1);
        ++exponent;
      }
    }
  }
  if (significand == 0) {
    return {0, format.lowestBitExponent, false};
  }
  const int top = exponent + (64 - std::countl_zero(significand)) - 1;
  return {significand, exponent, top > format.highestExponent};
}

PortableExtended packExtended(bool negative, const Exact& v) {
  const Rounded r = roundTo(kExtendedFormat, v);
  if (r.infinite) {
    return PortableExtended::fromFields(negative, kInfiniteExponent, kIntegerBit);
  }
  if (r.significand == 0) {
    return PortableExtended::fromFields(negative, 0, 0);
  }
  if ((r.significand & kIntegerBit) == 0) {
    return PortableExtended::fromFields(negative, 0, r.significand);  // subnormal
  }
  return PortableExtended::fromFields(
      negative, static_cast<std::uint16_t>(r.exponent + 63 + kExponentBias), r.significand);
}

bool isNaN(PortableExtended v) {
  return v.biasedExponent() == kInfiniteExponent && v.significand() != kIntegerBit;
}

bool isInfinite(PortableExtended v) {
  return v.biasedExponent() == kInfiniteExponent && v.significand() == kIntegerBit;
}

bool isZero(PortableExtended v) {
  return v.biasedExponent() == 0 && v.significand() == 0;
}

PortableExtended indefinite() {
  return PortableExtended::fromFields(true, kInfiniteExponent, kIndefinite);
}

PortableExtended infinity(bool negative) {
  return PortableExtended::fromFields(negative, kInfiniteExponent, kIntegerBit);
}

// A finite, non-zero value; subnormals keep their exponent and a smaller
// significand.
Unpacked unpack(PortableExtended v) {
  const int biased = v.biasedExponent() == 0 ? 1 : v.biasedExponent();
  return {v.significand(), biased - kExponentBias - 63};
}

// The same value with the significand's top bit set.
Unpacked normalized(Unpacked u) {
  const int shift = std::countl_zero(u.significand);
  return {u.significand << static_cast<unsigned>(shift), u.exponent - shift};
}

// What an operation on a NaN or an infinity gives, when either operand is
// one; the x87 hands a NaN operand on, quieted.
PortableExtended quietNaN(PortableExtended a, PortableExtended b) {
  const PortableExtended nan = isNaN(a) ? a : b;
  return PortableExtended::fromFields(nan.negative(), kInfiniteExponent,
                                      nan.significand() | (kIntegerBit >> 1U));
}

// |a| + |b| or |a| - |b| for finite non-zero values, the exponent of a at
// least that of b, with the sign of the result given.
PortableExtended addMagnitudes(bool negative, Unpacked a, Unpacked b, bool subtract) {
  // Both in the high word; b shifted right by the exponents' difference.
  // Up to 64 the shift loses nothing; beyond it, b lies wholly below a's
  // 64 bits and what falls out is only sticky.
  const int difference = a.exponent - b.exponent;
  std::uint64_t bHigh = b.significand;
  std::uint64_t bLow = 0;
  bool lost = false;
  if (difference >= 128) {
    bHigh = 0;
    lost = true;
  } else if (difference >= 64) {
    const auto by = static_cast<unsigned>(difference - 64);
    bLow = by == 0 ? b.significand : b.significand >> by;
    lost = by != 0 && (b.significand & ((std::uint64_t{1} << by) - 1)) != 0;
    bHigh = 0;
  } else if (difference > 0) {
    const auto by = static_cast<unsigned>(difference);
    bLow = b.significand << (64U - by);
    bHigh = b.significand >> by;
  }
  const int exponent = a.exponent - 64;
  if (!subtract) {
    const std::uint64_t low = bLow;
    std::uint64_t high = a.significand + bHigh;
    if (high < a.significand) {
      // A carry out of 128 bits: one bit to the right, into the sticky.
      const bool out = (low & 1U) != 0;
      return packExtended(negative, {(high >> 1U) | kIntegerBit, (low >> 1U) | (high << 63U),
                                     exponent + 1, lost || out});
    }
    return packExtended(negative, {high, low, exponent, lost});
  }
  // a - b, a the larger: the lost part of b makes the exact difference a
  // little less than the 128 bits say, so one less with a sticky remainder.
  std::uint64_t low = 0 - bLow;
  std::uint64_t high = a.significand - bHigh - (bLow != 0 ? 1U : 0U);
  if (lost) {
    high -= low == 0 ? 1U : 0U;
    --low;
  }
  if (high == 0 && low == 0 && !lost) {
    return PortableExtended::fromFields(false, 0, 0);  // x - x is +0
  }
  return packExtended(negative, {high, low, exponent, lost});
}

PortableExtended add(PortableExtended a, PortableExtended b, bool subtract) {
  const bool bNegative = b.negative() != subtract;
  if (isNaN(a) || isNaN(b)) {
    return quietNaN(a, b);
  }
  if (isInfinite(a) || isInfinite(b)) {
    if (isInfinite(a) && isInfinite(b) && a.negative() != bNegative) {
      return indefinite();
    }
    return isInfinite(a) ? a : infinity(bNegative);
  }
  if (isZero(a) || isZero(b)) {
    if (isZero(a) && isZero(b)) {
      return PortableExtended::fromFields(a.negative() && bNegative, 0, 0);
    }
    return isZero(a) ? PortableExtended::fromFields(bNegative, b.biasedExponent(), b.significand())
                     : a;
  }
  Unpacked ua = unpack(a);
  Unpacked ub = unpack(b);
  bool aNegative = a.negative();
  bool otherNegative = bNegative;
  // The larger magnitude first.
  const bool swap =
      ua.exponent < ub.exponent || (ua.exponent == ub.exponent && ua.significand < ub.significand);
  if (swap) {
    std::swap(ua, ub);
    std::swap(aNegative, otherNegative);
  }
  // Subnormals have the smallest exponent already; a normalised operand's
  // top bit is set, so "the larger exponent" is "the larger value" here.
  return addMagnitudes(aNegative, ua, ub, aNegative != otherNegative);
}

}  // namespace

PortableExtended::PortableExtended(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  negative_ = (bits >> 31U) != 0;
  const std::uint32_t biased = (bits >> 23U) & 0xFFU;
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  if (biased == 0xFFU) {
    biasedExponent_ = kInfiniteExponent;
    significand_ =
        kIntegerBit | (std::uint64_t{fraction} << 40U) | (fraction != 0 ? kIntegerBit >> 1U : 0);
    return;
  }
  if (biased == 0 && fraction == 0) {
    return;
  }
  const std::uint64_t mantissa = biased == 0 ? fraction : (fraction | 0x800000U);
  const int exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  *this = packExtended(negative_, {0, mantissa, exponent, false});
}

PortableExtended::PortableExtended(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  negative_ = (bits >> 63U) != 0;
  const auto biased = static_cast<std::uint32_t>((bits >> 52U) & 0x7FFU);
  const std::uint64_t fraction = bits & 0xFFFFFFFFFFFFFULL;
  if (biased == 0x7FFU) {
    biasedExponent_ = kInfiniteExponent;
    significand_ = kIntegerBit | (fraction << 11U) | (fraction != 0 ? kIntegerBit >> 1U : 0);
    return;
  }
  if (biased == 0 && fraction == 0) {
    return;
  }
  const std::uint64_t mantissa = biased == 0 ? fraction : (fraction | (std::uint64_t{1} << 52U));
  const int exponent = biased == 0 ? -1074 : static_cast<int>(biased) - 1075;
  *this = packExtended(negative_, {0, mantissa, exponent, false});
}

PortableExtended PortableExtended::fromWhole(bool negative, std::uint64_t magnitude) {
  if (magnitude == 0) {
    return {};
  }
  return packExtended(negative, {0, magnitude, 0, false});
}

PortableExtended::operator float() const {
  const auto sign = static_cast<std::uint32_t>(negative_ ? 1U : 0U) << 31U;
  if (biasedExponent_ == kInfiniteExponent) {
    const bool nan = significand_ != kIntegerBit;
    // A NaN keeps its top fraction bits, quiet; an infinity stays one.
    const auto fraction = static_cast<std::uint32_t>((significand_ >> 40U) & 0x7FFFFFU);
    return std::bit_cast<float>(sign | 0x7F800000U | (nan ? (fraction | 0x400000U) : 0U));
  }
  if (isZero(*this)) {
    return std::bit_cast<float>(sign);
  }
  const Unpacked u = unpack(*this);
  const Rounded r = roundTo(kSingleFormat, {0, u.significand, u.exponent, false});
  if (r.infinite) {
    return std::bit_cast<float>(sign | 0x7F800000U);
  }
  if (r.significand == 0) {
    return std::bit_cast<float>(sign);
  }
  const auto significand = static_cast<std::uint32_t>(r.significand);
  if ((significand & 0x800000U) == 0) {
    return std::bit_cast<float>(sign | significand);  // subnormal
  }
  const auto biased = static_cast<std::uint32_t>(r.exponent + 150);
  return std::bit_cast<float>(sign | (biased << 23U) | (significand & 0x7FFFFFU));
}

PortableExtended operator+(PortableExtended a, PortableExtended b) {
  return add(a, b, false);
}

PortableExtended operator-(PortableExtended a, PortableExtended b) {
  return add(a, b, true);
}

PortableExtended operator*(PortableExtended a, PortableExtended b) {
  const bool negative = a.negative() != b.negative();
  if (isNaN(a) || isNaN(b)) {
    return quietNaN(a, b);
  }
  if (isInfinite(a) || isInfinite(b)) {
    return isZero(a) || isZero(b) ? indefinite() : infinity(negative);
  }
  if (isZero(a) || isZero(b)) {
    return PortableExtended::fromFields(negative, 0, 0);
  }
  const Unpacked ua = unpack(a);
  const Unpacked ub = unpack(b);
  const base::WideProduct product = base::multiplyWords(ua.significand, ub.significand);
  return packExtended(negative, {product.high, product.low, ua.exponent + ub.exponent, false});
}

PortableExtended operator/(PortableExtended a, PortableExtended b) {
  const bool negative = a.negative() != b.negative();
  if (isNaN(a) || isNaN(b)) {
    return quietNaN(a, b);
  }
  if (isInfinite(a)) {
    return isInfinite(b) ? indefinite() : infinity(negative);
  }
  if (isInfinite(b)) {
    return PortableExtended::fromFields(negative, 0, 0);
  }
  if (isZero(b)) {
    return isZero(a) ? indefinite() : infinity(negative);
  }
  if (isZero(a)) {
    return PortableExtended::fromFields(negative, 0, 0);
  }
  const Unpacked ua = normalized(unpack(a));
  const Unpacked ub = normalized(unpack(b));
  // A quotient word of 64 bits with its top bit set needs a dividend below
  // divisor × 2^64 and at least divisor × 2^63: a × 2^64 when a < b, else
  // a × 2^63. A second word of quotient and the last remainder's sign of
  // life give all the rounding needs.
  const bool smaller = ua.significand < ub.significand;
  const std::uint64_t high = smaller ? ua.significand : ua.significand >> 1U;
  const std::uint64_t low = smaller ? 0 : ua.significand << 63U;
  const base::WideQuotient first = base::divideWords(high, low, ub.significand);
  const base::WideQuotient second = base::divideWords(first.remainder, 0, ub.significand);
  const int exponent = ua.exponent - ub.exponent - (smaller ? 128 : 127);
  return packExtended(negative, {first.quotient, second.quotient, exponent, second.remainder != 0});
}

PortableExtended floorOf(PortableExtended value) {
  if (value.biasedExponent() == kInfiniteExponent || isZero(value)) {
    return value;
  }
  const Unpacked u = unpack(value);
  if (u.exponent >= 0) {
    return value;  // whole already
  }
  const int leading = u.exponent + (63 - std::countl_zero(u.significand));
  if (leading < 0) {
    // Below 1 in magnitude: 0 keeps its sign, a negative value goes to -1.
    return value.negative() ? PortableExtended::fromFields(true, kExponentBias, kIntegerBit)
                            : PortableExtended::fromFields(false, 0, 0);
  }
  // From 1 up, the lowest bit stands at most 63 places below the point.
  const auto fractionBits = static_cast<unsigned>(-u.exponent);
  assert(fractionBits < 64);
  const std::uint64_t fractionMask = (std::uint64_t{1} << fractionBits) - 1;
  const bool fractional = (u.significand & fractionMask) != 0;
  std::uint64_t whole = u.significand & ~fractionMask;
  if (!(value.negative() && fractional)) {
    return packExtended(value.negative(), {0, whole, u.exponent, false});
  }
  // Toward minus infinity: one more in magnitude, which may carry out.
  whole += std::uint64_t{1} << fractionBits;
  if (whole == 0) {
    return packExtended(true, {1, 0, u.exponent, false});
  }
  return packExtended(true, {0, whole, u.exponent, false});
}

bool operator==(PortableExtended a, PortableExtended b) {
  if (isNaN(a) || isNaN(b)) {
    return false;
  }
  if (isZero(a) && isZero(b)) {
    return true;
  }
  return a.negative() == b.negative() && a.biasedExponent() == b.biasedExponent() &&
         a.significand() == b.significand();
}

bool operator<(PortableExtended a, PortableExtended b) {
  if (isNaN(a) || isNaN(b) || (isZero(a) && isZero(b))) {
    return false;
  }
  if (a.negative() != b.negative()) {
    return a.negative();
  }
  // The fields order magnitudes: exponent first, then significand.
  const bool smallerMagnitude = a.biasedExponent() != b.biasedExponent()
                                    ? a.biasedExponent() < b.biasedExponent()
                                    : a.significand() < b.significand();
  const bool sameMagnitude =
      a.biasedExponent() == b.biasedExponent() && a.significand() == b.significand();
  return a.negative() ? !smallerMagnitude && !sameMagnitude : smallerMagnitude;
}

}  // namespace generation
