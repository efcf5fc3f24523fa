#include "output/number_text.h"

#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "base/wide_uint.h"

namespace output {
namespace {

using base::Uint128;

// kPowerOfTenBits[k + 45]: the bit pattern of the smallest single not below
// 10^k, for k from -45 to 39 (the last is infinity, above every finite
// single). Patterns of positive singles order like their values, so
// comparing patterns tells whether a magnitude reaches 10^k.
constexpr int kLowestPowerOfTen = -45;
constexpr std::array<std::uint32_t, 85> kPowerOfTenBits = {
    0x00000001U, 0x00000008U, 0x00000048U, 0x000002CAU, 0x00001BE1U, 0x000116C3U, 0x000AE398U,
    0x006CE3EFU, 0x02081CEBU, 0x03AA2425U, 0x0554AD2EU, 0x0704EC3DU, 0x08A6274CU, 0x0A4FB11FU,
    0x0C01CEB4U, 0x0DA24260U, 0x0F4AD2F8U, 0x10FD87B6U, 0x129E74D2U, 0x14461207U, 0x15F79688U,
    0x179ABE15U, 0x19416D9BU, 0x1AF1C901U, 0x1C971DA1U, 0x1E3CE509U, 0x1FEC1E4BU, 0x219392EFU,
    0x233877ABU, 0x24E69595U, 0x26901D7DU, 0x283424DDU, 0x29E12E14U, 0x2B8CBCCDU, 0x2D2FEC00U,
    0x2EDBE6FFU, 0x30897060U, 0x322BCC78U, 0x33D6BF95U, 0x358637BEU, 0x3727C5ADU, 0x38D1B718U,
    0x3A83126FU, 0x3C23D70BU, 0x3DCCCCCDU, 0x3F800000U, 0x41200000U, 0x42C80000U, 0x447A0000U,
    0x461C4000U, 0x47C35000U, 0x49742400U, 0x4B189680U, 0x4CBEBC20U, 0x4E6E6B28U, 0x501502F9U,
    0x51BA43B8U, 0x5368D4A6U, 0x551184E8U, 0x56B5E621U, 0x58635FAAU, 0x5A0E1BCAU, 0x5BB1A2BDU,
    0x5D5E0B6CU, 0x5F0AC724U, 0x60AD78ECU, 0x6258D727U, 0x64078679U, 0x65A96817U, 0x6753C21CU,
    0x69045952U, 0x6AA56FA6U, 0x6C4ECB90U, 0x6E013F3AU, 0x6FA18F08U, 0x7149F2CAU, 0x72FC6F7DU,
    0x749DC5AEU, 0x7645371AU, 0x77F684E0U, 0x799A130CU, 0x7B4097CFU, 0x7CF0BDC3U, 0x7E96769AU,
    0x7F800000U,
};

// The value as 0.D × 10^P with D the seven digits of a whole number from
// 10^6 to 10^7 - 1 (trailing zeros included).
struct Digits {
  std::uint32_t digits;
  int point;
};

// Step 2: floor(log10) of the magnitude, from its bit pattern and its
// leading power of two 2^log2. The shift formula gives floor(log10 2^log2)
// exactly for every log2 from -149 to 127 (78913 / 2^18 is log10 2 rounded
// down, close enough over that range); the magnitude's own is that or one
// more, which the table settles.
int decimalExponent(std::uint32_t magnitudeBits, int log2) {
  assert(log2 >= -149 && log2 <= 127);
  const int estimate = (log2 * 78913) >> 18;
  const std::uint32_t next =
      kPowerOfTenBits[static_cast<std::size_t>(estimate + 1 - kLowestPowerOfTen)];
  return estimate + (magnitudeBits >= next ? 1 : 0);
}

// 10^t as significand × 2^exponent, the significand a 64-bit word with its
// top bit set: exact where 5^t fits in 64 bits (t from 0 to 27), rounded up
// everywhere else. Rounding up keeps every scaled value at or above the true
// one, never below; step 3 says why that is what the rounding needs.
struct PowerOfTen {
  std::uint64_t significand;
  int exponent;
};

// t = 6 - floor(log10 v) brings every finite single v into [10^6, 10^7):
// from 10^-32 for 3.4E+38 to 10^51 for the smallest subnormal, 1.4E-45.
constexpr int kLowestScale = -32;
constexpr int kHighestScale = 51;

constexpr int bitLength(Uint128 n) {
  int length = 0;
  for (; n != 0; n >>= 1U) {
    ++length;
  }
  return length;
}

constexpr Uint128 powerOfFive(int n) {
  Uint128 power = 1;
  for (int i = 0; i < n; ++i) {
    power *= 5U;
  }
  return power;
}

constexpr PowerOfTen powerOfTen(int t) {
  if (t >= 0) {
    // 10^t = 5^t × 2^t, and 5^51 < 2^119 fits in 128 bits exactly.
    const Uint128 five = powerOfFive(t);
    const int length = bitLength(five);
    if (length <= 64) {
      return {static_cast<std::uint64_t>(five) << (64 - length), t - (64 - length)};
    }
    const int cut = length - 64;
    const bool inexact = (five & ((Uint128{1} << cut) - 1)) != 0;
    return {static_cast<std::uint64_t>(five >> cut) + (inexact ? 1 : 0), t + cut};
  }
  // 10^t = 2^t ÷ 5^-t = 2^(t - n) × (2^n ÷ 5^-t), with n chosen so that the
  // quotient has 64 bits. 2^n reaches 2^138, so the division is done a bit at
  // a time; the remainder stays below 5^32 < 2^75.
  const Uint128 divisor = powerOfFive(-t);
  const int n = bitLength(divisor) + 63;
  Uint128 rest = 0;
  std::uint64_t quotient = 0;
  for (int bit = n; bit >= 0; --bit) {
    rest = rest * 2 + (bit == n ? 1 : 0);
    const bool fits = rest >= divisor;
    quotient = quotient * 2 + (fits ? 1 : 0);
    rest -= fits ? divisor : 0;
  }
  return {quotient + (rest != 0 ? 1 : 0), t - n};
}

constexpr std::array<PowerOfTen, kHighestScale - kLowestScale + 1> makePowersOfTen() {
  std::array<PowerOfTen, kHighestScale - kLowestScale + 1> table{};
  for (int t = kLowestScale; t <= kHighestScale; ++t) {
    table[static_cast<std::size_t>(t - kLowestScale)] = powerOfTen(t);
  }
  return table;
}

constexpr std::array<PowerOfTen, kHighestScale - kLowestScale + 1> kPowersOfTen = makePowersOfTen();

// Every significand has its top bit set (a round-up that ran over would
// have wrapped to a small number), and a few entries known by hand.
constexpr bool allNormalized() {
  for (const PowerOfTen& p : kPowersOfTen) {
    if ((p.significand >> 63U) == 0) {
      return false;
    }
  }
  return true;
}
static_assert(allNormalized());
static_assert(kPowersOfTen[0 - kLowestScale].significand == std::uint64_t{1} << 63U &&
              kPowersOfTen[0 - kLowestScale].exponent == -63);
// 10^-1 = 0xCCCC...CCCD × 2^-67 (0xCCCC...CCCC.CC... rounded up).
static_assert(kPowersOfTen[-1 - kLowestScale].significand == 0xCCCCCCCCCCCCCCCDULL &&
              kPowersOfTen[-1 - kLowestScale].exponent == -67);
// 10^27 = 5^27 × 2^27, and 5^27 = 0x6765C793FA10079D has 63 bits.
static_assert(kPowersOfTen[27 - kLowestScale].significand == 0xCECB8F27F4200F3AULL &&
              kPowersOfTen[27 - kLowestScale].exponent == 26);

// Step 3: the seven digits. Their rule is the exact value rounded to
// sixteen significant digits, to nearest, and those rounded to seven by the
// eighth digit alone, 5 to 9 up. For singles that is the exact value rounded
// once to seven digits, a half up: the two rules part only for a value less
// than half a unit of the sixteenth digit (5E-10 units of the seventh) below
// a seven-digit half-way point, and no single comes that close: the full
// sweep finds no eighth digit 4 followed by more than seven 9s, so every
// single stays more than 1E-9 units of the seventh digit below one.
//
// So the value is scaled into [10^6, 10^7) by one multiplication by 10^t and
// a half is added before cutting down to an integer. Where 10^t is rounded
// up, the product is high by less than the mantissa, below 2^64, in a
// product that stands for 2^(64 + cut) times the scaled value: high by less
// than 2^-39 (1.8E-12) units of the seventh digit. An exact half still goes
// up, as it must, and nothing below a half is near enough to be carried over.
Digits sevenDigits(std::uint32_t magnitudeBits, std::uint32_t mantissa, int exponent) {
  assert(mantissa != 0 && mantissa < (1U << 24U));
  // The mantissa with its top bit at bit 63, subnormals included, so that
  // the product's high word always holds 62 to 64 significant bits.
  const int shift = std::countl_zero(std::uint64_t{mantissa});
  const std::uint64_t normalized = std::uint64_t{mantissa} << static_cast<unsigned>(shift);
  const int log10 = decimalExponent(magnitudeBits, exponent + 63 - shift);

  const PowerOfTen& power = kPowersOfTen[static_cast<std::size_t>(6 - log10 - kLowestScale)];
  const auto high =
      static_cast<std::uint64_t>((static_cast<Uint128>(normalized) * power.significand) >> 64U);
  // The scaled value is high × 2^-cut. high is at least 2^62 and the value
  // below 2^24, at least 2^19: cut is 39 to 44.
  const int cut = shift - exponent - power.exponent - 64;
  assert(cut >= 39 && cut <= 44);
  // The half is a whole multiple of 2^64 in the full product, so adding it
  // to the high word alone cuts down to the same integer.
  const std::uint64_t half = std::uint64_t{1} << static_cast<unsigned>(cut - 1);
  auto seven = static_cast<std::uint32_t>((high + half) >> static_cast<unsigned>(cut));
  assert(seven >= 1'000'000U && seven <= 10'000'000U);

  // 9999999.5 and up round to 10^7: one digit fewer, the point one further.
  const bool carried = seven == 10'000'000U;
  seven = carried ? 1'000'000U : seven;
  return {seven, log10 + 1 + (carried ? 1 : 0)};
}

constexpr std::array<char, 200> makeDigitPairs() {
  std::array<char, 200> pairs{};
  for (std::size_t i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}

constexpr std::array<char, 200> kDigitPairs = makeDigitPairs();

void writePair(char* to, std::uint32_t pair) {
  std::memcpy(to, &kDigitPairs[std::size_t{2} * pair], 2);
}

// Step 4: sign position and body. The copies are of a fixed 8 bytes and
// overwrite what follows, so they compile to single moves; the buffer has
// room for the longest overrun (position 15).
static_assert(sizeof(NumberBuffer::text) >= 16, "layout copies up to position 15");
void layout(bool negative, Digits d, NumberBuffer& out) {
  // digits[0..6] are D; digits[7..15] are never shown, only copied past.
  char digits[16] = {};
  const std::uint32_t high = d.digits / 10'000;  // three digits
  const std::uint32_t low = d.digits % 10'000;   // four digits
  digits[0] = static_cast<char>('0' + high / 100);
  writePair(digits + 1, high % 100);
  writePair(digits + 3, low / 100);
  writePair(digits + 5, low % 100);
  int n = 7;
  while (digits[n - 1] == '0') {
    --n;
  }

  char* const body = out.text + 1;
  out.text[0] = negative ? '-' : ' ';
  const int point = d.point;
  int length = 0;
  if (point <= 7 && n - point <= 7) {
    if (point >= n) {
      // 1234, 1000000: zeros up to the point, no point.
      std::memcpy(body, digits, 8);
      std::memset(body + n, '0', 8);
      length = point;
    } else if (point > 0) {
      // 123.4568
      std::memcpy(body, digits, 8);
      body[point] = '.';
      std::memcpy(body + point + 1, digits + point, 8);
      length = n + 1;
    } else {
      // .5, .0000011: -P zeros (at most six) after the point.
      body[0] = '.';
      std::memset(body + 1, '0', 8);
      std::memcpy(body + 1 - point, digits, 8);
      length = 1 - point + n;
    }
  } else {
    // 1E+07, 1.234568E+07, 1.5E-07
    body[0] = digits[0];
    body[1] = '.';
    std::memcpy(body + 2, digits + 1, 8);
    char* e = n > 1 ? body + 1 + n : body + 1;
    const int power = point - 1;
    const int magnitude = power >= 0 ? power : -power;
    assert(magnitude < 100);
    e[0] = 'E';
    e[1] = power >= 0 ? '+' : '-';
    writePair(e + 2, static_cast<std::uint32_t>(magnitude));
    length = static_cast<int>(e + 4 - body);
  }
  out.length = static_cast<unsigned char>(1 + length);
  assert(out.length <= 13);
}

}  // namespace

void formatStr(float value, NumberBuffer& out) {
  // Step 1: sign, mantissa and power of two of the single; zero has no
  // digits to round.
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
  layout(negative, sevenDigits(bits & 0x7FFFFFFFU, mantissa, exponent), out);
}

double printedValue(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased = (bits >> 23U) & 0xFFU;
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  assert(biased != 0xFFU && "printed value of an infinite or undefined value");
  if (biased == 0 && fraction == 0) {
    return 0.0;
  }
  const std::uint32_t mantissa = biased == 0 ? fraction : (fraction | 0x800000U);
  const int exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  const Digits d = sevenDigits(bits & 0x7FFFFFFFU, mantissa, exponent);
  // The digits are exact in a double, and so is 10^k up to k = 22: one
  // multiplication or division then rounds once, to the nearest.
  static constexpr std::array<double, 23> kExactPowers = {
      1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  int power = d.point - 7;
  double magnitude = static_cast<double>(d.digits);
  for (; power > 22; power -= 22) {
    magnitude *= 1e22;
  }
  for (; power < -22; power += 22) {
    magnitude /= 1e22;
  }
  magnitude = power >= 0 ? magnitude * kExactPowers[static_cast<std::size_t>(power)]
                         : magnitude / kExactPowers[static_cast<std::size_t>(-power)];
  return (bits >> 31U) != 0 ? -magnitude : magnitude;
}

}  // namespace output
