#include "output/number_text.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

namespace output {
namespace {

__extension__ using Uint128 = unsigned __int128;

// A 192-bit unsigned integer, least significant limb first. Wide enough for a
// 24-bit significand times 5^60 (164 bits), the largest product formed below.
struct Wide {
  std::uint64_t limb[3];
};

constexpr int kMaxPowerOfFive = 60;

constexpr std::array<Wide, kMaxPowerOfFive + 1> makePowersOfFive() {
  std::array<Wide, kMaxPowerOfFive + 1> table{};
  table[0] = Wide{{1, 0, 0}};
  for (int n = 1; n <= kMaxPowerOfFive; ++n) {
    std::uint64_t carry = 0;
    for (int i = 0; i < 3; ++i) {
      const Uint128 product = static_cast<Uint128>(table[n - 1].limb[i]) * 5U + carry;
      table[n].limb[i] = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64U);
    }
  }
  return table;
}

constexpr std::array<Wide, kMaxPowerOfFive + 1> kPowersOfFive = makePowersOfFive();

constexpr std::uint64_t kTen15 = 1'000'000'000'000'000ULL;
constexpr std::uint64_t kTen16 = 10 * kTen15;

// What lies below the last integer digit of a scaled value, in units of that
// digit.
enum class Remainder { Zero, BelowHalf, Half, AboveHalf };

Remainder classify(bool halfBit, bool lowerBits) {
  if (halfBit) {
    return lowerBits ? Remainder::AboveHalf : Remainder::Half;
  }
  return lowerBits ? Remainder::BelowHalf : Remainder::Zero;
}

// A value scaled by a power of ten: floor(value × 10^t) and what was cut off.
struct Scaled {
  std::uint64_t whole;
  Remainder rest;
};

// Bits n .. n+63 of w (n < 192).
std::uint64_t bitsFrom(const Wide& w, int n) {
  const int index = n / 64;
  const int offset = n % 64;
  std::uint64_t result = w.limb[index] >> offset;
  if (offset != 0 && index + 1 < 3) {
    result |= w.limb[index + 1] << (64 - offset);
  }
  return result;
}

bool bitAt(const Wide& w, int n) {
  return ((w.limb[n / 64] >> (n % 64)) & 1U) != 0;
}

// Whether any of the bits 0 .. n-1 of w is set.
bool anyBitBelow(const Wide& w, int n) {
  for (int i = 0; i < 3 && n > 0; ++i, n -= 64) {
    const std::uint64_t mask = n >= 64 ? ~std::uint64_t{0} : ((std::uint64_t{1} << n) - 1);
    if ((w.limb[i] & mask) != 0) {
      return true;
    }
  }
  return false;
}

// Step 1 of the digits: mantissa × 2^exponent × 10^t exactly, cut down to an
// integer, for the t that brings the value into [10^15, 2 × 10^16).
Scaled scale(std::uint32_t mantissa, int exponent, int t) {
  if (t >= 0) {
    // mantissa × 5^t × 2^(exponent + t).
    assert(t <= kMaxPowerOfFive);
    const Wide& five = kPowersOfFive[static_cast<std::size_t>(t)];
    Wide product{};
    std::uint64_t carry = 0;
    for (int i = 0; i < 3; ++i) {
      const Uint128 part = static_cast<Uint128>(five.limb[i]) * mantissa + carry;
      product.limb[i] = static_cast<std::uint64_t>(part);
      carry = static_cast<std::uint64_t>(part >> 64U);
    }
    assert(carry == 0);
    const int shift = exponent + t;
    if (shift >= 0) {
      // A whole number below 2 × 10^16: the product is small enough to shift.
      assert(product.limb[1] == 0 && product.limb[2] == 0 && shift < 64);
      return {product.limb[0] << shift, Remainder::Zero};
    }
    const int cut = -shift;
    return {bitsFrom(product, cut),
            classify(bitAt(product, cut - 1), anyBitBelow(product, cut - 1))};
  }
  // mantissa × 2^(exponent + t) ÷ 5^-t; the numerator stays below 2^127 and
  // the divisor below 2^54.
  const int shift = exponent + t;
  assert(shift >= 0 && shift < 104);
  const Uint128 numerator = static_cast<Uint128>(mantissa) << shift;
  std::uint64_t divisor = 1;
  for (int i = 0; i < -t; ++i) {
    divisor *= 5;
  }
  const auto whole = static_cast<std::uint64_t>(numerator / divisor);
  const auto rest = static_cast<std::uint64_t>(numerator % divisor);
  const Uint128 twice = static_cast<Uint128>(rest) * 2U;
  Remainder kind = Remainder::AboveHalf;
  if (rest == 0) {
    kind = Remainder::Zero;
  } else if (twice < divisor) {
    kind = Remainder::BelowHalf;
  } else if (twice == divisor) {
    kind = Remainder::Half;
  }
  return {whole, kind};
}

bool roundsUp(std::uint64_t whole, Remainder rest) {
  // Nearest, an exact tie to even.
  return rest == Remainder::AboveHalf || (rest == Remainder::Half && (whole & 1U) != 0);
}

// The value as 0.D × 10^P with D a whole number of 1 to 7 digits without
// trailing zeros.
struct Digits {
  std::uint32_t digits;
  int point;
};

// The value is mantissa × 2^exponent, mantissa > 0.
Digits sevenDigits(std::uint32_t mantissa, int exponent) {
  // floor(log10 of the leading power of two); exact over the whole range of
  // single-precision exponents (-149 .. 127).
  const int log2 = exponent + 31 - std::countl_zero(mantissa);
  const int log10 = (log2 * 78913) >> 18;
  const Scaled scaled = scale(mantissa, exponent, 15 - log10);
  assert(scaled.whole >= kTen15 && scaled.whole < 2 * kTen16);

  // Sixteen leading digits, rounded to nearest.
  std::uint64_t sixteen = 0;
  int point = log10 + 1;
  if (scaled.whole < kTen16) {
    sixteen = scaled.whole + (roundsUp(scaled.whole, scaled.rest) ? 1 : 0);
  } else {
    // Seventeen digits: the last one and the rest decide.
    const std::uint64_t head = scaled.whole / 10;
    const std::uint64_t last = scaled.whole % 10;
    Remainder rest = Remainder::Zero;
    if (last > 5) {
      rest = Remainder::AboveHalf;
    } else if (last == 5) {
      rest = scaled.rest == Remainder::Zero ? Remainder::Half : Remainder::AboveHalf;
    } else if (last != 0 || scaled.rest != Remainder::Zero) {
      rest = Remainder::BelowHalf;
    }
    sixteen = head + (roundsUp(head, rest) ? 1 : 0);
    ++point;
  }
  if (sixteen == kTen16) {
    sixteen = kTen15;
    ++point;
  }

  // Seven digits, by the eighth alone: 5 to 9 round up.
  auto seven = static_cast<std::uint32_t>(sixteen / 1'000'000'000U);
  if ((sixteen / 100'000'000U) % 10 >= 5) {
    ++seven;
    if (seven == 10'000'000U) {
      seven = 1'000'000U;
      ++point;
    }
  }
  while (seven % 10 == 0) {
    seven /= 10;
  }
  return {seven, point};
}

int countDigits(std::uint32_t value) {
  int n = 1;
  while (value >= 10) {
    value /= 10;
    ++n;
  }
  return n;
}

// Lays out sign position and body.
void layout(bool negative, Digits d, NumberBuffer& out) {
  char digits[8];
  const int n = countDigits(d.digits);
  std::uint32_t rest = d.digits;
  for (int i = n - 1; i >= 0; --i) {
    digits[i] = static_cast<char>('0' + rest % 10);
    rest /= 10;
  }
  char* p = out.text;
  *p++ = negative ? '-' : ' ';
  const int point = d.point;
  if (point <= 7 && n - point <= 7) {
    if (point >= n) {
      std::memcpy(p, digits, static_cast<std::size_t>(n));
      p += n;
      for (int i = n; i < point; ++i) {
        *p++ = '0';
      }
    } else if (point > 0) {
      std::memcpy(p, digits, static_cast<std::size_t>(point));
      p += point;
      *p++ = '.';
      std::memcpy(p, digits + point, static_cast<std::size_t>(n - point));
      p += n - point;
    } else {
      *p++ = '.';
      for (int i = 0; i < -point; ++i) {
        *p++ = '0';
      }
      std::memcpy(p, digits, static_cast<std::size_t>(n));
      p += n;
    }
  } else {
    *p++ = digits[0];
    if (n > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, static_cast<std::size_t>(n - 1));
      p += n - 1;
    }
    const int power = point - 1;
    *p++ = 'E';
    *p++ = power >= 0 ? '+' : '-';
    const int magnitude = power >= 0 ? power : -power;
    assert(magnitude < 100);
    *p++ = static_cast<char>('0' + magnitude / 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
  }
  out.length = static_cast<unsigned char>(p - out.text);
  assert(out.length <= 13);
}

}  // namespace

void formatStr(float value, NumberBuffer& out) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool negative = (bits >> 31U) != 0;
  const std::uint32_t biased = (bits >> 23U) & 0xFFU;
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  assert(biased != 0xFFU && "number text of an infinite or undefined value");
  if (biased == 0 && fraction == 0) {
    out.text[0] = ' ';
    out.text[1] = '0';
    out.length = 2;
    return;
  }
  const std::uint32_t mantissa = biased == 0 ? fraction : (fraction | 0x800000U);
  const int exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  layout(negative, sevenDigits(mantissa, exponent), out);
}

std::string strForm(float value) {
  NumberBuffer buffer{};
  formatStr(value, buffer);
  return {buffer.text, buffer.length};
}

std::string printForm(float value) {
  NumberBuffer buffer{};
  formatStr(value, buffer);
  buffer.text[buffer.length++] = ' ';
  return {buffer.text, buffer.length};
}

}  // namespace output
