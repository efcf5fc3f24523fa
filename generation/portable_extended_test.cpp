#include "generation/portable_extended.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "generation/portable_extended_test_support.h"
#include "generation/x87_comparison_test_support.h"

namespace generation {
namespace {

PortableExtended of(bool negative, int biased, std::uint64_t significand) {
  return PortableExtended::fromFields(negative, static_cast<std::uint16_t>(biased), significand);
}

constexpr int kBias = 16383;
constexpr std::uint64_t kTop = std::uint64_t{1} << 63U;

// Known results, pinned from the x87, that hold on every architecture.
TEST(PortableExtended, RoundsTiesToEven) {
  // 1 + 2^-64 is halfway between 1 and 1 + 2^-63: even is 1.
  const PortableExtended one = of(false, kBias, kTop);
  const PortableExtended halfUlp = of(false, kBias - 64, kTop);
  EXPECT_EQ(one + halfUlp, one);
  // (1 + 2^-63) + 2^-64 is halfway up from an odd significand: it goes up.
  const PortableExtended oneUp = of(false, kBias, kTop | 1U);
  EXPECT_EQ(oneUp + halfUlp, of(false, kBias, kTop | 2U));
  // Below 1 the spacing halves: 1 - 2^-65 is a tie between 1 - 2^-64 (odd)
  // and 1 (even), and 1 - 3 × 2^-66 lies nearer the first.
  EXPECT_EQ(one - of(false, kBias - 65, kTop), one);
  EXPECT_EQ(one - of(false, kBias - 65, kTop | (kTop >> 1U)),
            of(false, kBias - 1, ~std::uint64_t{0}));
}

TEST(PortableExtended, CarriesAcrossTheSignificand) {
  // (2^64 - 1) + 1 carries into a 65th bit: 2^64.
  const PortableExtended allOnes = of(false, kBias + 63, ~std::uint64_t{0});
  EXPECT_EQ(allOnes + PortableExtended{1}, of(false, kBias + 64, kTop));
  // (2^64 - 1)^2 = 2^128 - 2^65 + 1 rounds to 2^128 - 2^65.
  EXPECT_EQ(allOnes * allOnes, of(false, kBias + 127, 0xFFFFFFFFFFFFFFFEULL));
}

TEST(PortableExtended, UnderflowsGraduallyAndOverflowsToInfinity) {
  const PortableExtended smallestNormal = of(false, 1, kTop);
  EXPECT_EQ(smallestNormal / PortableExtended{2}, of(false, 0, kTop >> 1U));
  EXPECT_EQ(of(false, 0, 1) / PortableExtended{2}, of(false, 0, 0));  // a tie to even: 0
  EXPECT_EQ(of(false, 0, 3) / PortableExtended{2}, of(false, 0, 2));  // 1.5 ulp: 2
  const PortableExtended largest = of(false, 0x7FFE, ~std::uint64_t{0});
  const PortableExtended product = largest * PortableExtended{2};
  EXPECT_EQ(product.biasedExponent(), 0x7FFF);
  EXPECT_EQ(product.significand(), kTop);
}

TEST(PortableExtended, ConvertsToTheNearestSingle) {
  // 0.1 as the extended quotient 1 / 10, then to single: 0x3DCCCCCD.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(PortableExtended{1} / 10)),
            0x3DCCCCCDU);
  // Half an ulp above FLT_MAX ties to infinity, a hair below stays FLT_MAX.
  EXPECT_EQ(static_cast<float>(of(false, kBias + 127, 0xFFFFFF8000000000ULL)),
            std::numeric_limits<float>::infinity());
  EXPECT_EQ(static_cast<float>(of(false, kBias + 127, 0xFFFFFF7FFFFFFFFFULL)), FLT_MAX);
  // Halfway between 0 and the smallest subnormal single: 0, with its sign.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(of(true, kBias - 150, kTop))),
            0x80000000U);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(static_cast<float>(of(false, kBias - 150, kTop | 1U))),
            0x00000001U);
}

TEST(PortableExtended, FloorGoesTowardMinusInfinity) {
  EXPECT_EQ(floorOf(PortableExtended{-2.5F}), PortableExtended{-3});
  EXPECT_EQ(floorOf(PortableExtended{-0.0001F}), PortableExtended{-1});
  EXPECT_EQ(floorOf(PortableExtended{2.9999F}), PortableExtended{2});
  EXPECT_TRUE(floorOf(PortableExtended{-0.0F}).negative());
  EXPECT_FALSE(floorOf(PortableExtended{0.25F}).negative());
  // 2^64 - 0.5 floors to 2^64 - 1; -(2^63 + 0.5) to -(2^63 + 1).
  EXPECT_EQ(floorOf(of(false, kBias + 63, ~std::uint64_t{0}) - PortableExtended{0.5F}),
            of(false, kBias + 63, ~std::uint64_t{0} - 1));
  EXPECT_EQ(floorOf(of(true, kBias + 63, kTop | 1U)), of(true, kBias + 63, kTop | 1U));
}

#ifdef VORNHELM_X87_AT_HAND
// Every operation against the x87, on the hard cases in every pair and on a
// million random operands each: the same bits every time.
class AgainstTheX87 : public ::testing::TestWithParam<ExtendedOperation> {};

TEST_P(AgainstTheX87, HardCasesInEveryPair) {
  const auto cases = hardCases();
  for (const PortableExtended a : cases) {
    for (const PortableExtended b : cases) {
      ASSERT_TRUE(agreesWithTheX87(GetParam(), a, b)) << describeDisagreement(GetParam(), a, b);
    }
  }
}

TEST_P(AgainstTheX87, AMillionRandomOperands) {
  const ComparisonCount count = compareWithTheX87(GetParam(), 1'000'000, 0x5EED);
  EXPECT_EQ(count.differing, 0U) << count.firstDisagreement;
  EXPECT_EQ(count.compared, 1'000'000U);
}

INSTANTIATE_TEST_SUITE_P(EachOperation, AgainstTheX87,
                         ::testing::Values(ExtendedOperation::Add, ExtendedOperation::Subtract,
                                           ExtendedOperation::Multiply, ExtendedOperation::Divide,
                                           ExtendedOperation::Floor, ExtendedOperation::FromSingle,
                                           ExtendedOperation::ToSingle),
                         [](const auto& info) { return std::string{nameOf(info.param)}; });
#endif

}  // namespace
}  // namespace generation
