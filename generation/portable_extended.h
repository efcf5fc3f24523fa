// The x87 extended format (sign, 15-bit exponent, 64-bit significand with
// its integer bit explicit) and its arithmetic, in 64-bit integers: add,
// subtract, multiply and divide round to nearest, ties to even, exactly as
// the x87 does at its full precision, with gradual underflow through its
// subnormals and overflow to infinity; floor is exact. It stands in for
// long double where that is another format (arm64, ppc64el, s390x and
// riscv64 have a 128-bit one), so that every architecture evaluates the
// generators' formulas to the same bits. Invalid operations (0 / 0,
// infinity - infinity) give the x87's default quiet NaN.
#pragma once

#include <concepts>
#include <cstdint>

namespace generation {

class PortableExtended {
 public:
  constexpr PortableExtended() = default;
  // Every single, double and whole number up to 64 bits is exact.
  PortableExtended(float value);   // NOLINT(google-explicit-constructor)
  PortableExtended(double value);  // NOLINT(google-explicit-constructor)
  template <std::integral Whole>
  PortableExtended(Whole value)  // NOLINT(google-explicit-constructor)
      : PortableExtended(fromWhole(value < 0, magnitudeOf(value))) {}

  // The fields as the x87 stores them: biased exponent 0 for zero and
  // subnormals, 32767 for infinity and NaN.
  static constexpr PortableExtended fromFields(bool negative, std::uint16_t biasedExponent,
                                               std::uint64_t significand) {
    PortableExtended value;
    value.negative_ = negative;
    value.biasedExponent_ = biasedExponent;
    value.significand_ = significand;
    return value;
  }
  [[nodiscard]] constexpr bool negative() const { return negative_; }
  [[nodiscard]] constexpr std::uint16_t biasedExponent() const { return biasedExponent_; }
  [[nodiscard]] constexpr std::uint64_t significand() const { return significand_; }

  // Rounds to the nearest single, ties to even; beyond the single range, to
  // infinity.
  explicit operator float() const;

  friend PortableExtended operator+(PortableExtended a, PortableExtended b);
  friend PortableExtended operator-(PortableExtended a, PortableExtended b);
  friend PortableExtended operator*(PortableExtended a, PortableExtended b);
  friend PortableExtended operator/(PortableExtended a, PortableExtended b);
  friend constexpr PortableExtended operator-(PortableExtended a) {
    a.negative_ = !a.negative_;
    return a;
  }
  friend PortableExtended floorOf(PortableExtended value);

  // Ordered as the values are: -0 equals +0, a NaN is unordered.
  friend bool operator==(PortableExtended a, PortableExtended b);
  friend bool operator<(PortableExtended a, PortableExtended b);
  friend bool operator>(PortableExtended a, PortableExtended b) { return b < a; }
  friend bool operator<=(PortableExtended a, PortableExtended b) { return a < b || a == b; }
  friend bool operator>=(PortableExtended a, PortableExtended b) { return b <= a; }

 private:
  template <std::integral Whole>
  static constexpr std::uint64_t magnitudeOf(Whole value) {
    if constexpr (std::signed_integral<Whole>) {
      // Through the unsigned type, so that the most negative value has one.
      const auto bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(value));
      return value < 0 ? ~bits + 1 : bits;
    } else {
      return static_cast<std::uint64_t>(value);
    }
  }
  static PortableExtended fromWhole(bool negative, std::uint64_t magnitude);

  bool negative_ = false;
  std::uint16_t biasedExponent_ = 0;
  std::uint64_t significand_ = 0;
};

}  // namespace generation
