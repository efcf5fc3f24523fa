// Unsigned 128-bit arithmetic for the number text and the portable extended
// format: the compiler's own type where it has one, two 64-bit words where it
// has none (i386, and every build with VORNHELM_PORTABLE_EXTENDED, so that
// the form an architecture without the type gets is the form x86-64 tests).
// Both forms wrap modulo 2^128, like any unsigned type.
#pragma once

#include <bit>
#include <cstdint>

namespace base {

// The 128-bit product of two 64-bit words, high and low word.
struct WideProduct {
  std::uint64_t high;
  std::uint64_t low;
};

// Schoolbook multiplication in 32-bit halves: no partial sum overflows, as
// (2^32 - 1)^2 + 2 (2^32 - 1) = 2^64 - 1.
constexpr WideProduct multiplyWordsPortably(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFFU;
  const std::uint64_t aHigh = a >> 32U;
  const std::uint64_t bLow = b & 0xFFFFFFFFU;
  const std::uint64_t bHigh = b >> 32U;
  const std::uint64_t lowLow = aLow * bLow;
  const std::uint64_t highLow = aHigh * bLow;
  const std::uint64_t lowHigh = aLow * bHigh;
  const std::uint64_t highHigh = aHigh * bHigh;
  const std::uint64_t middle = (lowLow >> 32U) + (highLow & 0xFFFFFFFFU) + lowHigh;
  return {highHigh + (highLow >> 32U) + (middle >> 32U), (middle << 32U) | (lowLow & 0xFFFFFFFFU)};
}

// Quotient and remainder of (high × 2^64 + low) ÷ divisor, for high below
// divisor, so that the quotient fits one word. Two steps of long division
// by 32-bit digits after normalising the divisor, each digit estimated from
// the top two and corrected at most twice (the classic unsigned long
// division of two words by one).
struct WideQuotient {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

constexpr WideQuotient divideWordsPortably(std::uint64_t high, std::uint64_t low,
                                           std::uint64_t divisor) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32U;
  const auto shift = static_cast<unsigned>(std::countl_zero(divisor));
  divisor <<= shift;
  const std::uint64_t dHigh = divisor >> 32U;
  const std::uint64_t dLow = divisor & 0xFFFFFFFFU;
  const std::uint64_t top = shift == 0 ? high : (high << shift) | (low >> (64U - shift));
  const std::uint64_t bottom = low << shift;
  const std::uint64_t bottomHigh = bottom >> 32U;
  const std::uint64_t bottomLow = bottom & 0xFFFFFFFFU;

  // digit(rest, next): the 32-bit digit of (rest × 2^32 + next) ÷ divisor,
  // rest below divisor, and what is left.
  const auto digit = [&](std::uint64_t rest, std::uint64_t next) {
    std::uint64_t q = rest / dHigh;
    std::uint64_t r = rest - q * dHigh;
    while (q >= kBase || q * dLow > ((r << 32U) | next)) {
      --q;
      r += dHigh;
      if (r >= kBase) {
        break;
      }
    }
    return WideQuotient{q, ((rest << 32U) | next) - q * divisor};
  };
  const WideQuotient first = digit(top, bottomHigh);
  const WideQuotient second = digit(first.remainder, bottomLow);
  return {(first.quotient << 32U) | second.quotient, second.remainder >> shift};
}

// A 128-bit unsigned integer of two words, with the operators the number
// text's tables and products use.
class WideUint {
 public:
  constexpr WideUint() = default;
  constexpr WideUint(std::uint64_t value) : low_(value) {}  // NOLINT(google-explicit-constructor)
  constexpr WideUint(std::uint64_t high, std::uint64_t low) : high_(high), low_(low) {}

  [[nodiscard]] constexpr std::uint64_t high() const { return high_; }
  [[nodiscard]] constexpr std::uint64_t low() const { return low_; }
  constexpr explicit operator std::uint64_t() const { return low_; }

  friend constexpr bool operator==(WideUint a, WideUint b) = default;
  friend constexpr bool operator<(WideUint a, WideUint b) {
    return a.high_ != b.high_ ? a.high_ < b.high_ : a.low_ < b.low_;
  }
  friend constexpr bool operator>=(WideUint a, WideUint b) { return !(a < b); }

  friend constexpr WideUint operator+(WideUint a, WideUint b) {
    const std::uint64_t low = a.low_ + b.low_;
    return {a.high_ + b.high_ + (low < a.low_ ? 1U : 0U), low};
  }
  friend constexpr WideUint operator-(WideUint a, WideUint b) {
    return {a.high_ - b.high_ - (a.low_ < b.low_ ? 1U : 0U), a.low_ - b.low_};
  }
  friend constexpr WideUint operator*(WideUint a, WideUint b) {
    const WideProduct lows = multiplyWordsPortably(a.low_, b.low_);
    return {lows.high + a.high_ * b.low_ + a.low_ * b.high_, lows.low};
  }
  friend constexpr WideUint operator&(WideUint a, WideUint b) {
    return {a.high_ & b.high_, a.low_ & b.low_};
  }
  friend constexpr WideUint operator<<(WideUint a, unsigned n) {
    if (n == 0) {
      return a;
    }
    if (n >= 64) {
      return {a.low_ << (n - 64), 0};
    }
    return {(a.high_ << n) | (a.low_ >> (64 - n)), a.low_ << n};
  }
  friend constexpr WideUint operator>>(WideUint a, unsigned n) {
    if (n == 0) {
      return a;
    }
    if (n >= 64) {
      return {0, a.high_ >> (n - 64)};
    }
    return {a.high_ >> n, (a.low_ >> n) | (a.high_ << (64 - n))};
  }
  // Shift counts arrive as int as well as unsigned.
  friend constexpr WideUint operator<<(WideUint a, int n) { return a << static_cast<unsigned>(n); }
  friend constexpr WideUint operator>>(WideUint a, int n) { return a >> static_cast<unsigned>(n); }

  constexpr WideUint& operator+=(WideUint b) { return *this = *this + b; }
  constexpr WideUint& operator-=(WideUint b) { return *this = *this - b; }
  constexpr WideUint& operator*=(WideUint b) { return *this = *this * b; }
  constexpr WideUint& operator>>=(unsigned n) { return *this = *this >> n; }

 private:
  std::uint64_t high_ = 0;
  std::uint64_t low_ = 0;
};

#if defined(__SIZEOF_INT128__) && !defined(VORNHELM_PORTABLE_EXTENDED)
__extension__ using Uint128 = unsigned __int128;

constexpr WideProduct multiplyWords(std::uint64_t a, std::uint64_t b) {
  const Uint128 product = Uint128{a} * b;
  return {static_cast<std::uint64_t>(product >> 64U), static_cast<std::uint64_t>(product)};
}

constexpr WideQuotient divideWords(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
  const Uint128 dividend = (Uint128{high} << 64U) | low;
  return {static_cast<std::uint64_t>(dividend / divisor),
          static_cast<std::uint64_t>(dividend % divisor)};
}
#else
using Uint128 = WideUint;

constexpr WideProduct multiplyWords(std::uint64_t a, std::uint64_t b) {
  return multiplyWordsPortably(a, b);
}

constexpr WideQuotient divideWords(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
  return divideWordsPortably(high, low, divisor);
}
#endif

}  // namespace base
