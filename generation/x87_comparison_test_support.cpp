/*
 * Runs the same operation in the portable arithmetic and on the x87 and compares the results field
 * by field, wherever VORNHELM_X87_AT_HAND is defined. Operands from a seeded OperandStream go
 * through agreesWithTheX87, which handles the two conversions itself and sends the arithmetic to a
 * portable and a hardware function side by side. Bit copies carry values between the two
 * representations, so the transfer itself rounds nothing. Only the first disagreement is put into
 * words, while the rest are counted; equal operation, count and seed draw equal operands.
 */
#include "generation/x87_comparison_test_support.h"

#ifdef VORNHELM_X87_AT_HAND

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

namespace generation {
namespace {

// The x87 keeps the significand in the first eight bytes and sign with
// exponent in the next two (little-endian); the rest of a long double's
// storage is padding.
long double hardwareOf(PortableExtended value) {
  long double hardware = 0;
  const std::uint64_t significand = value.significand();
  // -1 becomes 0xBFFF here: exponent 0x3FFF with the sign in bit 15.
  const auto signAndExponent =
      static_cast<std::uint16_t>((value.negative() ? 0x8000U : 0U) | value.biasedExponent());
  std::memcpy(&hardware, &significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&hardware) + 8, &signAndExponent, 2);
  return hardware;
}

// The inverse of hardwareOf. 0xC000 in the upper two bytes, for instance, splits into a negative
// sign and exponent 0x4000.
PortableExtended portableOf(long double hardware) {
  std::uint64_t significand = 0;
  std::uint16_t signAndExponent = 0;
  std::memcpy(&significand, &hardware, 8);
  std::memcpy(&signAndExponent, reinterpret_cast<const unsigned char*>(&hardware) + 8, 2);
  return PortableExtended::fromFields((signAndExponent & 0x8000U) != 0,
                                      static_cast<std::uint16_t>(signAndExponent & 0x7FFFU),
                                      significand);
}

// At exponent 0x7FFF only the significand 2^63 is infinity; any other counts as NaN, even with its
// top bit clear.
bool isNaN(PortableExtended v) {
  return v.biasedExponent() == 0x7FFF && v.significand() != (std::uint64_t{1} << 63U);
}

// Two NaNs match whatever their sign and payload. Everything else must match in each field, so +0
// and -0 differ here although == would call them equal.
bool sameBits(PortableExtended a, PortableExtended b) {
  if (isNaN(a) || isNaN(b)) {
    return isNaN(a) && isNaN(b);
  }
  return a.negative() == b.negative() && a.biasedExponent() == b.biasedExponent() &&
         a.significand() == b.significand();
}

bool sameSingle(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) {
    return std::isnan(a) && std::isnan(b);
  }
  // Comparing patterns keeps -0 apart from +0.
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// The operations through the hardware. volatile keeps the compiler from
// folding or widening anything: each is one x87 instruction on values in
// memory, at the precision Linux sets (64 bits, to nearest).
PortableExtended x87(ExtendedOperation operation, PortableExtended a, PortableExtended b) {
  volatile long double x = hardwareOf(a);
  volatile long double y = hardwareOf(b);
  switch (operation) {
    case ExtendedOperation::Add:
      return portableOf(x + y);
    case ExtendedOperation::Subtract:
      return portableOf(x - y);
    case ExtendedOperation::Multiply:
      return portableOf(x * y);
    case ExtendedOperation::Divide:
      return portableOf(x / y);
    case ExtendedOperation::Floor:
      return portableOf(std::floor(x));
    // The conversions don't belong here: both this function and portable() would return the same
    // empty value, and the comparison would pass without testing anything.
    default:
      return {};
  }
}

PortableExtended portable(ExtendedOperation operation, PortableExtended a, PortableExtended b) {
  switch (operation) {
    case ExtendedOperation::Add:
      return a + b;
    case ExtendedOperation::Subtract:
      return a - b;
    case ExtendedOperation::Multiply:
      return a * b;
    case ExtendedOperation::Divide:
      return a / b;
    case ExtendedOperation::Floor:
      return floorOf(a);
    default:
      return {};
  }
}

// A single made from the operand's top bits and exponent, so that every
// single pattern (subnormals, infinities, NaNs) comes up.
float singleFrom(PortableExtended a) {
  // The shift keeps the low 12 bits of the exponent, and the sign of a plays no part. For 1,
  // 0x80000000 ^ 0xFFF00000 gives 0x7FF00000, a NaN; for 2, the exponent 0x4000 shifts out
  // entirely and leaves 0x80000000, which is -0.
  const auto bits = static_cast<std::uint32_t>(a.significand() >> 32U) ^
                    (static_cast<std::uint32_t>(a.biasedExponent()) << 20U);
  return std::bit_cast<float>(bits);
}

// Sign, then exponent and significand in hex: 1 reads +3fff:8000000000000000.
std::string fieldsOf(PortableExtended v) {
  std::ostringstream text;
  text << (v.negative() ? "-" : "+") << std::hex << v.biasedExponent() << ":" << v.significand();
  return text.str();
}

}  // namespace

std::string_view nameOf(ExtendedOperation operation) {
  switch (operation) {
    case ExtendedOperation::Add:
      return "Add";
    case ExtendedOperation::Subtract:
      return "Subtract";
    case ExtendedOperation::Multiply:
      return "Multiply";
    case ExtendedOperation::Divide:
      return "Divide";
    case ExtendedOperation::Floor:
      return "Floor";
    case ExtendedOperation::FromSingle:
      return "FromSingle";
    case ExtendedOperation::ToSingle:
      return "ToSingle";
  }
  return "?";
}

bool agreesWithTheX87(ExtendedOperation operation, PortableExtended a, PortableExtended b) {
  if (operation == ExtendedOperation::FromSingle) {
    const float single = singleFrom(a);
    // volatile makes the widening below happen at run time from memory.
    const volatile float stored = single;
    return sameBits(PortableExtended{single}, portableOf(static_cast<long double>(stored)));
  }
  if (operation == ExtendedOperation::ToSingle) {
    const volatile long double hardware = hardwareOf(a);
    // Beyond the single range the language leaves the conversion open; the
    // x87's own gives infinity there, which is what store() tests against.
    const long double magnitude = std::fabs(hardware);
    // The bound is 2^128 - 2^103, halfway between the largest single and 2^128. That tie rounds to
    // even and so to infinity, while anything below it rounds to a finite single. NaNs take the
    // plain cast.
    const float expected = !std::isnan(hardware) && magnitude >= 0x1.FFFFFFp+127L
                               ? (a.negative() ? -INFINITY : INFINITY)
                               : static_cast<float>(hardware);
    return sameSingle(static_cast<float>(a), expected);
  }
  return sameBits(portable(operation, a, b), x87(operation, a, b));
}

std::string describeDisagreement(ExtendedOperation operation, PortableExtended a,
                                 PortableExtended b) {
  std::ostringstream text;
  text << nameOf(operation) << " of " << fieldsOf(a) << " and " << fieldsOf(b);
  // For conversions the text ends with the operands, since portable() and x87() have no result for
  // them.
  if (operation == ExtendedOperation::FromSingle || operation == ExtendedOperation::ToSingle) {
    return text.str();
  }
  text << ": portable " << fieldsOf(portable(operation, a, b)) << ", x87 "
       << fieldsOf(x87(operation, a, b));
  return text.str();
}

ComparisonCount compareWithTheX87(ExtendedOperation operation, std::uint64_t count,
                                  std::uint64_t seed) {
  OperandStream stream(seed);
  ComparisonCount result;
  for (std::uint64_t i = 0; i < count; ++i) {
    const PortableExtended a =
        operation == ExtendedOperation::ToSingle ? stream.nearSingles() : stream.next();
    // Drawn even for operations that ignore b: partnerOf advances the stream, so skipping it would
    // change every later operand of the same seed.
    const PortableExtended b = stream.partnerOf(a);
    ++result.compared;
    if (!agreesWithTheX87(operation, a, b)) {
      // The old count is tested, so the description is built once, at the first mismatch.
      if (result.differing++ == 0) {
        result.firstDisagreement = describeDisagreement(operation, a, b);
      }
    }
  }
  return result;
}

}  // namespace generation

#endif
