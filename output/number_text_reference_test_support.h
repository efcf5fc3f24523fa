// A slow reference for the number text forms, shared by the unit tests and the
// full sweep: the exact decimal expansion of the single by big-integer
// arithmetic, then both roundings and the layout done on decimal strings.
// Nothing here is shared with the fast code.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace output::reference {

// The magnitude as digits × 10^exponent, digits without leading zeros.
struct Expansion {
  std::string digits;
  int exponent;
};

// A whole number in base 10^9, least significant limb first.
class BigDecimal {
 public:
  explicit BigDecimal(std::uint32_t value) {
    limbs_.push_back(value % kBase);
    if (value >= kBase) {
      limbs_.push_back(value / kBase);
    }
  }

  // factor below 2^32 keeps limb × factor + carry inside 64 bits.
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs_) {
      const std::uint64_t product = std::uint64_t{limb} * factor + carry;
      limb = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
      carry /= kBase;
    }
  }

  void multiplyByPower(std::uint32_t base, int power) {
    // The largest power of the base that fits in 32 bits, then single steps.
    std::uint32_t chunk = 1;
    int chunkPower = 0;
    while (std::uint64_t{chunk} * base <= 0xFFFFFFFFULL) {
      chunk *= base;
      ++chunkPower;
    }
    for (; power >= chunkPower; power -= chunkPower) {
      multiply(chunk);
    }
    for (; power > 0; --power) {
      multiply(base);
    }
  }

  [[nodiscard]] std::string text() const {
    std::string result = std::to_string(limbs_.back());
    for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
      const std::string part = std::to_string(*it);
      result += std::string(9 - part.size(), '0') + part;
    }
    return result;
  }

 private:
  static constexpr std::uint32_t kBase = 1'000'000'000U;
  std::vector<std::uint32_t> limbs_;
};

// Exact: mantissa × 2^e is mantissa × 2^e when e ≥ 0 and mantissa × 5^-e ×
// 10^e when e < 0.
inline Expansion exactExpansion(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value) & 0x7FFFFFFFU;
  const std::uint32_t biased = bits >> 23U;
  const std::uint32_t fraction = bits & 0x7FFFFFU;
  const std::uint32_t mantissa = biased == 0 ? fraction : (fraction | 0x800000U);
  const int exponent = biased == 0 ? -149 : static_cast<int>(biased) - 150;
  BigDecimal number(mantissa);
  if (exponent >= 0) {
    number.multiplyByPower(2, exponent);
    return {number.text(), 0};
  }
  number.multiplyByPower(5, -exponent);
  return {number.text(), exponent};
}

// Adds one to the number formed by digits (all the same length afterwards
// unless the carry runs out of the front, which prepends a 1).
inline void incrementDigits(std::string& digits) {
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    if (*it != '9') {
      ++*it;
      return;
    }
    *it = '0';
  }
  digits.insert(digits.begin(), '1');
}

// The significant digits and point position of the text form: 0.D × 10^P.
struct Rounded {
  std::string digits;
  int point;
};

// Whether any digit from position `from` on is not 0.
inline bool nonZeroFrom(const std::string& digits, std::size_t from) {
  return digits.find_first_not_of('0', from) != std::string::npos;
}

// Keeps `keep` digits; a carry out of the front moves the point.
inline void keepDigits(Rounded& r, std::size_t keep, bool up) {
  r.digits.resize(keep);
  if (up) {
    incrementDigits(r.digits);
    if (r.digits.size() > keep) {
      r.digits.resize(keep);
      ++r.point;
    }
  }
}

inline Rounded roundTwice(const Expansion& exact) {
  Rounded r{exact.digits, static_cast<int>(exact.digits.size()) + exact.exponent};
  // Sixteen digits, to nearest, a tie to even.
  if (r.digits.size() > 16) {
    const char next = r.digits[16];
    const bool above = next > '5' || (next == '5' && nonZeroFrom(r.digits, 17));
    const bool tie = next == '5' && !nonZeroFrom(r.digits, 17);
    const bool odd = ((r.digits[15] - '0') % 2) == 1;
    keepDigits(r, 16, above || (tie && odd));
  }
  // Seven digits, by the eighth alone.
  if (r.digits.size() > 7) {
    keepDigits(r, 7, r.digits[7] >= '5');
  }
  while (r.digits.size() > 1 && r.digits.back() == '0') {
    r.digits.pop_back();
  }
  return r;
}

inline std::string layout(bool negative, const Rounded& r) {
  const int n = static_cast<int>(r.digits.size());
  const int p = r.point;
  std::string body;
  if (p <= 7 && n - p <= 7) {
    if (p >= n) {
      body = r.digits + std::string(static_cast<std::size_t>(p - n), '0');
    } else if (p > 0) {
      body = r.digits.substr(0, static_cast<std::size_t>(p)) + "." +
             r.digits.substr(static_cast<std::size_t>(p));
    } else {
      body = "." + std::string(static_cast<std::size_t>(-p), '0') + r.digits;
    }
  } else {
    body = r.digits.substr(0, 1);
    if (n > 1) {
      body += "." + r.digits.substr(1);
    }
    const int power = p - 1;
    const int magnitude = power < 0 ? -power : power;
    body += power < 0 ? "E-" : "E+";
    body += static_cast<char>('0' + magnitude / 10);
    body += static_cast<char>('0' + magnitude % 10);
  }
  return (negative ? "-" : " ") + body;
}

// The STR form of a finite single.
inline std::string strForm(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if ((bits & 0x7FFFFFFFU) == 0) {
    return " 0";
  }
  return layout((bits >> 31U) != 0, roundTwice(exactExpansion(value)));
}

}  // namespace output::reference
