/*
 * Holds the portable two-word arithmetic to the same results as the compiler's 128-bit type, where
 * there is one, and to worked-out answers on every build. The comparison tests feed edge words and
 * then a seeded sequence through helpers that compute each result both ways. Each such test keeps
 * its own generator state, so its words don't depend on which tests ran before it.
 */
#include "base/wide_uint.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace base {
namespace {

// splitmix64: a fixed sequence of well-spread words.
std::uint64_t nextWord(std::uint64_t& state) {
  // The step is odd, so the state takes every 64-bit value before one comes back.
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30U)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27U)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31U);
}

// Words at the edges of carries and of the 32-bit halves the portable forms
// work in.
const std::vector<std::uint64_t>& edgeWords() {
  static const std::vector<std::uint64_t> words = {
      0,
      1,
      2,
      0xFFFFFFFFULL,
      0x100000000ULL,
      0x100000001ULL,
      0x7FFFFFFFFFFFFFFFULL,
      0x8000000000000000ULL,
      0x8000000000000001ULL,
      0xFFFFFFFF00000000ULL,
      0xFFFFFFFF00000001ULL,
      0xFFFFFFFFFFFFFFFEULL,
      0xFFFFFFFFFFFFFFFFULL,
      0xCCCCCCCCCCCCCCCDULL,
  };
  return words;
}

#ifdef __SIZEOF_INT128__
__extension__ using Native = unsigned __int128;

Native nativeOf(WideUint value) {
  // Widened before the shift: moving a 64-bit word by 64 places is undefined.
  return (Native{value.high()} << 64U) | value.low();
}

// A failed ASSERT returns from this helper alone, so the calling loop goes on to its next pair.
void expectProduct(std::uint64_t a, std::uint64_t b) {
  const Native product = Native{a} * b;
  const WideProduct portable = multiplyWordsPortably(a, b);
  ASSERT_EQ(portable.high, static_cast<std::uint64_t>(product >> 64U)) << a << " x " << b;
  ASSERT_EQ(portable.low, static_cast<std::uint64_t>(product)) << a << " x " << b;
}

// Needs high below divisor: 1:0 ÷ 1 is 2^64, which the cast to one word would cut to 0.
void expectQuotient(std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
  const Native dividend = (Native{high} << 64U) | low;
  const WideQuotient portable = divideWordsPortably(high, low, divisor);
  ASSERT_EQ(portable.quotient, static_cast<std::uint64_t>(dividend / divisor))
      << high << ":" << low << " / " << divisor;
  ASSERT_EQ(portable.remainder, static_cast<std::uint64_t>(dividend % divisor))
      << high << ":" << low << " / " << divisor;
}

TEST(WideUint, PortableProductsAgreeWithTheCompilersOwn) {
  for (const std::uint64_t a : edgeWords()) {
    for (const std::uint64_t b : edgeWords()) {
      expectProduct(a, b);
    }
  }
  std::uint64_t state = 1;
  for (int i = 0; i < 1'000'000; ++i) {
    // The shift of 0 to 63 gives second factors of every length, down to a single bit.
    expectProduct(nextWord(state), nextWord(state) >> (nextWord(state) % 64));
  }
}

TEST(WideUint, PortableQuotientsAgreeWithTheCompilersOwn) {
  for (const std::uint64_t divisor : edgeWords()) {
    if (divisor == 0) {
      continue;
    }
    for (const std::uint64_t high : edgeWords()) {
      for (const std::uint64_t low : edgeWords()) {
        if (high < divisor) {
          expectQuotient(high, low, divisor);
        }
      }
    }
  }
  std::uint64_t state = 2;
  for (int i = 0; i < 1'000'000; ++i) {
    // Divisors of every length, the dividend's high word below them.
    const std::uint64_t divisor = (nextWord(state) >> (nextWord(state) % 64)) | 1U;
    // The low bit set above keeps the divisor from being zero; a divisor of 1 leaves high at 0.
    const std::uint64_t high = nextWord(state) % divisor;
    expectQuotient(high, nextWord(state), divisor);
  }
}

TEST(WideUint, OperatorsAgreeWithTheCompilersOwn) {
  std::uint64_t state = 3;
  for (int i = 0; i < 200'000; ++i) {
    const WideUint a{nextWord(state), nextWord(state)};
    const WideUint b{nextWord(state) >> (nextWord(state) % 64), nextWord(state)};
    // From 0 to 127, which reaches all three branches of the shift operators; the native type has
    // no defined shift by 128.
    const auto shift = static_cast<unsigned>(nextWord(state) % 128);
    ASSERT_EQ(nativeOf(a + b), nativeOf(a) + nativeOf(b));
    ASSERT_EQ(nativeOf(a - b), nativeOf(a) - nativeOf(b));
    ASSERT_EQ(nativeOf(a * b), nativeOf(a) * nativeOf(b));
    ASSERT_EQ(nativeOf(a & b), nativeOf(a) & nativeOf(b));
    ASSERT_EQ(nativeOf(a << shift), nativeOf(a) << shift);
    ASSERT_EQ(nativeOf(a >> shift), nativeOf(a) >> shift);
    ASSERT_EQ(a < b, nativeOf(a) < nativeOf(b));
    ASSERT_EQ(a == b, nativeOf(a) == nativeOf(b));
  }
}
#endif

// Known answers, for the architectures without a native type to hold the
// portable forms against.
TEST(WideUint, KnownProductsAndQuotients) {
  const WideProduct top = multiplyWordsPortably(~std::uint64_t{0}, ~std::uint64_t{0});
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1, so the high word is 2^64 - 2 and the low word 1.
  EXPECT_EQ(top.high, 0xFFFFFFFFFFFFFFFEULL);
  EXPECT_EQ(top.low, 1U);
  // 10^19 × 10^19 = 10^38 = 0x4B3B4CA85A86C47A_098A224000000000.
  const WideProduct power =
      multiplyWordsPortably(10'000'000'000'000'000'000ULL, 10'000'000'000'000'000'000ULL);
  EXPECT_EQ(power.high, 0x4B3B4CA85A86C47AULL);
  EXPECT_EQ(power.low, 0x098A224000000000ULL);
  const WideQuotient back =
      divideWordsPortably(power.high, power.low, 10'000'000'000'000'000'000ULL);
  EXPECT_EQ(back.quotient, 10'000'000'000'000'000'000ULL);
  EXPECT_EQ(back.remainder, 0U);
  // (2^64 - 2) : (2^64 - 1) ÷ (2^64 - 1) = 2^64 - 1, remainder 2^64 - 2.
  const WideQuotient edge =
      divideWordsPortably(0xFFFFFFFFFFFFFFFEULL, ~std::uint64_t{0}, ~std::uint64_t{0});
  // Each 32-bit digit is first estimated as 2^32, one too many, and lowered once to 2^32 - 1.
  EXPECT_EQ(edge.quotient, ~std::uint64_t{0});
  EXPECT_EQ(edge.remainder, 0xFFFFFFFFFFFFFFFEULL);
  const WideUint five = WideUint{1} * 5U * 5U * 5U;
  // 125 takes 7 bits, so it moves to bits 100 to 106 and none is lost on the way back.
  EXPECT_EQ((five << 100U) >> 100U, WideUint{125});
  // 1 - 2 borrows from a high word of 0, which wraps to all ones.
  EXPECT_EQ((WideUint{0, 1} - 2U).high(), ~std::uint64_t{0});
}

}  // namespace
}  // namespace base
