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

// Powers of five up to 5^27 fit in 64 bits, so a 24-bit significand times
// one fits in 128: the common case, every magnitude from 10^-12 up.
constexpr int kMaxNarrowPowerOfFive = 27;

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
// integer, for the t that brings the value into [10^15, 10^16).
Scaled scale(std::uint32_t mantissa, int exponent, int t) {
  if (t >= 0 && t <= kMaxNarrowPowerOfFive) {
    const Uint128 product =
        static_cast<Uint128>(mantissa) * kPowersOfFive[static_cast<std::size_t>(t)].limb[0];
    const int shift = exponent + t;
    if (shift >= 0) {
      assert(shift < 64 && (product >> (64 - shift)) == 0);
      return {static_cast<std::uint64_t>(product) << shift, Remainder::Zero};
    }
    const int cut = -shift;
    assert(cut < 128);
    const Uint128 half = static_cast<Uint128>(1) << (cut - 1);
    const Uint128 rest = product & ((half << 1U) - 1);
    Remainder kind = Remainder::AboveHalf;
    if (rest == 0) {
      kind = Remainder::Zero;
    } else if (rest < half) {
      kind = Remainder::BelowHalf;
    } else if (rest == half) {
      kind = Remainder::Half;
    }
    return {static_cast<std::uint64_t>(product >> cut), kind};
  }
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
      // A whole number below 10^16: the product is small enough to shift.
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
  const std::uint64_t divisor = kPowersOfFive[static_cast<std::size_t>(-t)].limb[0];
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

// The value as 0.D × 10^P with D the seven digits of a whole number from
// 10^6 to 10^7 - 1 (trailing zeros included).
struct Digits {
  std::uint32_t digits;
  int point;
};

// The magnitude is mantissa × 2^exponent, mantissa > 0; magnitudeBits is its
// bit pattern.
Digits sevenDigits(std::uint32_t magnitudeBits, std::uint32_t mantissa, int exponent) {
  // floor(log10) of the magnitude. With 2^b its leading power of two, the
  // shift formula gives floor(log10 2^b) exactly for every b from -149 to 127;
  // the magnitude's own is that or one more, which the table settles.
  const int log2 = exponent + 31 - std::countl_zero(mantissa);
  int log10 = (log2 * 78913) >> 18;
  if (magnitudeBits >= kPowerOfTenBits[static_cast<std::size_t>(log10 + 1 - kLowestPowerOfTen)]) {
    ++log10;
  }
  const Scaled scaled = scale(mantissa, exponent, 15 - log10);
  assert(scaled.whole >= kTen15 && scaled.whole < kTen16);

  // Sixteen leading digits, rounded to nearest, an exact tie to even. Which
  // way a tie goes could reach the seventh digit only after an eighth digit 4
  // and eight 9s, and there the odd 9 goes up under either rule.
  std::uint64_t sixteen = scaled.whole + (roundsUp(scaled.whole, scaled.rest) ? 1 : 0);
  int point = log10 + 1;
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
  return {seven, point};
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

// Lays out sign position and body. The copies are of a fixed 8 bytes and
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
