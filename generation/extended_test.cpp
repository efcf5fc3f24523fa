#include "generation/extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cstdint>
#include <optional>
#include <type_traits>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"
#include "generation/portable_extended.h"

namespace generation {
namespace {

std::uint32_t bitsOf(float value) {
  return std::bit_cast<std::uint32_t>(value);
}

// The error store() raised, if any.
std::optional<base::RunTimeError> storeError(Extended value) {
  return base::raisedBy([value] { store(value); });
}

// Values made from doubles, exact in either kind of extended arithmetic.
const Extended kLargest = Extended{FLT_MAX};           // 2^128 - 2^104
const Extended kHalfUlpAtTop = Extended{0x1p+103};     // half the spacing of the top singles
const Extended kExtendedUlpAtTop = Extended{0x1p+64};  // spacing of extended values there
#ifdef VORNHELM_HARDWARE_EXTENDED
const Extended kLargestExtended = LDBL_MAX;
#else
const Extended kLargestExtended = PortableExtended::fromFields(false, 0x7FFE, ~std::uint64_t{0});
#endif

TEST(Extended, StoreKeepsValuesThatRoundToLargestSingle) {
  for (const Extended value : {kLargest, kLargest + kHalfUlpAtTop - kExtendedUlpAtTop,
                               kLargest - kHalfUlpAtTop + kExtendedUlpAtTop}) {
    EXPECT_EQ(store(value), FLT_MAX);
    EXPECT_EQ(store(-value), -FLT_MAX);
  }
}

TEST(Extended, StoreRaisesOverflowWhenRoundingGivesInfinity) {
  // The exact half-way point ties to the even neighbour, which is infinity.
  int index = 0;
  for (const Extended value :
       {kLargest + kHalfUlpAtTop, Extended{1e39}, Extended{0x1p+128}, kLargestExtended}) {
    for (const Extended signedValue : {value, Extended{0} - value}) {
      const auto error = storeError(signedValue);
      ASSERT_TRUE(error.has_value()) << "value " << index << " (even: positive)";
      ++index;
      EXPECT_EQ(error->code(), base::ErrorCode::Overflow);
    }
  }
}

TEST(Extended, OverflowNamesThePlaceOfTheStore) {
  std::uint32_t line = 0;
  try {
    line = __LINE__ + 1;
    store(Extended{1e39});
  } catch (const base::RunTimeError& error) {
    EXPECT_EQ(error.place() & 0xFFFFU, line);
    // The same file as this test, not the file of store().
    EXPECT_EQ(error.place() >> 16U, base::placeOf(base::SourcePlace::current()) >> 16U);
    return;
  }
  ADD_FAILURE() << "no Overflow";
}

TEST(Extended, TinyValuesFadeThroughSubnormalsWithoutError) {
  EXPECT_EQ(store(Extended{0x1p-149}), std::bit_cast<float>(0x00000001U));
  EXPECT_EQ(bitsOf(store(Extended{0x1p-151})), 0U);            // below half the smallest: 0
  EXPECT_EQ(bitsOf(store(Extended{-0x1p-151})), 0x80000000U);  // and -0 from below
}

TEST(Extended, FloorGoesTowardMinusInfinity) {
  EXPECT_EQ(store(floorOf(Extended{-2.5})), -3.0F);
  EXPECT_EQ(store(floorOf(Extended{-0.0001})), -1.0F);
  EXPECT_EQ(store(floorOf(Extended{-3.0})), -3.0F);
  EXPECT_EQ(store(floorOf(Extended{2.9999})), 2.0F);
  // The floor of a negative moon-count product rounds away from zero.
  const float r = 0.25F;
  EXPECT_EQ(store(floorOf(Extended{r} * (Extended{1} - 3)) + 3), 2.0F);
  // Applied to the unrounded intermediate: 27.99999999 floors to 27 even
  // though it would round to 28 as a single.
  EXPECT_EQ(store(floorOf(Extended{28.0} - Extended{0x1p-40})), 27.0F);
}

// The build says which arithmetic it wants, and gets it: a forced portable
// build that quietly used the hardware would prove nothing.
TEST(Extended, TheBuildsArithmeticIsInUse) {
#if defined(VORNHELM_PORTABLE_EXTENDED) || LDBL_MANT_DIG != 64
  EXPECT_TRUE((std::is_same_v<Extended, PortableExtended>));
#else
  EXPECT_TRUE((std::is_same_v<Extended, long double>));
#endif
}

TEST(Extended, ConstantsAreNearestSingles) {
  EXPECT_EQ(bitsOf(kHundredth), 0x3C23D70AU);
  EXPECT_EQ(bitsOf(kTwentieth), 0x3D4CCCCDU);
  EXPECT_EQ(bitsOf(kTenth), 0x3DCCCCCDU);
}

// These formulas, with these settings, store a different single when they are
// evaluated in double precision: the pinned patterns fail if Extended ever
// becomes double. (Not for valgrind, which emulates long double arithmetic
// with double precision and so gets the double results.)
TEST(Extended, FormulasNeedExtendedPrecision) {
  // The first planet's semi-major axis with planetSpacing 0.6 and systemSize
  // 0.8: 0.01 + (r × 10 + 0.05) × 0.6 × 0.8. The double product loses bits
  // the extended one keeps.
  {
    const float r = 0xF635FE / 16'777'216.0F;
    const float spacing = 0.6F;
    const float size = 0.8F;
    const float extended =
        store(Extended{kHundredth} + (Extended{r} * 10 + kTwentieth) * spacing * size);
    const auto inDouble = static_cast<float>(double{kHundredth} + (double{r} * 10 + kTwentieth) *
                                                                      double{spacing} * size);
    EXPECT_EQ(bitsOf(extended), 0x4094D087U);  // 4.650455
    EXPECT_NE(bitsOf(inDouble), bitsOf(extended));
  }
  // planetSpacing 1.1 and systemSize 4.3.
  {
    const float r = 0x92C0EB / 16'777'216.0F;
    const float spacing = 1.1F;
    const float size = 4.3F;
    const float extended =
        store(Extended{kHundredth} + (Extended{r} * 10 + kTwentieth) * spacing * size);
    const auto inDouble = static_cast<float>(double{kHundredth} + (double{r} * 10 + kTwentieth) *
                                                                      double{spacing} * size);
    EXPECT_EQ(bitsOf(extended), 0x41DAE465U);  // 27.36152
    EXPECT_NE(bitsOf(inDouble), bitsOf(extended));
  }
  // A radius where the scaled step nearly cancels the minimum (planetMaxSize
  // far below planetMinSize): r × (max − min) ÷ 3 + min, the error of the
  // quotient magnified by the cancellation.
  {
    const float r = 277'166 / 16'777'216.0F;
    const float max = std::bit_cast<float>(0xC8305C78U);  // -180593.875
    const float min = 1000.0F;
    const float extended = store(Extended{r} * (Extended{max} - min) / 3 + min);
    const auto inDouble = static_cast<float>(double{r} * (double{max} - min) / 3 + min);
    EXPECT_EQ(bitsOf(extended), 0x355EAAABU);  // 8.29498E-07
    EXPECT_NE(bitsOf(inDouble), bitsOf(extended));
  }
  // A radius where more precision is not the same either: the quotient's
  // last bits, rounded once in 64 bits and once more to single, end on the
  // other side of a half than in the 113 bits of arm64's long double
  // (which gives 0x3FC05995).
  {
    const float r = 0x0A65B5 / 16'777'216.0F;
    const float max = std::bit_cast<float>(0x43818000U);  // 259
    const float min = std::bit_cast<float>(0x187963D6U);  // 3.2E-24
    EXPECT_EQ(bitsOf(store(Extended{r} * (Extended{max} - min) / 7 + min)), 0x3FC05994U);
  }
}

}  // namespace
}  // namespace generation
