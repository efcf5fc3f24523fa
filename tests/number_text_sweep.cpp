// Every finite single through the number text forms, against the slow exact
// reference; the work is split over all cores. Also counts the rounding cases
// that only an exhaustive pass can find: exact ties at the eighth digit, exact
// ties at the seventeenth, and values just below a seven-digit half-way point
// where rounding to sixteen digits first decides the result.
#include <atomic>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "output/number_forms_test_support.h"
#include "output/number_text.h"
#include "output/number_text_reference_test_support.h"

namespace {

constexpr std::uint32_t kFirst = 0x00000000U;
constexpr std::uint32_t kLastFinite = 0x7F7FFFFFU;  // the largest finite positive pattern
constexpr std::uint32_t kChunk = 1U << 16U;

struct Tally {
  std::uint64_t compared = 0;
  std::uint64_t mismatches = 0;
  std::uint64_t eighthDigitTies = 0;
  std::uint64_t seventeenthDigitTies = 0;
  std::uint64_t sixteenDigitDecides = 0;
  // The closest approach from below to a seven-digit half-way point: the
  // longest run of nines after an eighth digit 4.
  std::size_t longestNines = 0;
  std::uint32_t longestNinesBits = 0;
};

std::mutex reportLock;
std::vector<std::uint32_t> decidingPatterns;

void report(const char* what, std::uint32_t bits, const std::string& got,
            const std::string& expected) {
  const std::lock_guard<std::mutex> guard(reportLock);
  std::printf("%s 0x%08X: got \"%s\", expected \"%s\"\n", what, bits, got.c_str(),
              expected.c_str());
}

void classify(std::uint32_t bits, std::string digits, Tally& tally) {
  while (digits.back() == '0') {
    digits.pop_back();
  }
  if (digits.size() == 8 && digits[7] == '5') {
    ++tally.eighthDigitTies;
  }
  if (digits.size() == 17 && digits[16] == '5') {
    ++tally.seventeenthDigitTies;
  }
  if (digits.size() > 8 && digits[7] == '4') {
    const std::size_t end = digits.find_first_not_of('9', 8);
    const std::size_t nines = (end == std::string::npos ? digits.size() : end) - 8;
    if (nines > tally.longestNines) {
      tally.longestNines = nines;
      tally.longestNinesBits = bits;
    }
  }
  // Digits 8 to 16 a 4 then 9s, and rounding to sixteen carries into the
  // eighth: rounding the exact value once would go down, twice goes up.
  if (digits.size() > 16 && digits.compare(7, 9, "499999999") == 0) {
    const output::reference::Expansion exact{digits, 0};
    const output::reference::Rounded twice = output::reference::roundTwice(exact);
    std::string once = digits.substr(0, 7);
    while (once.size() > 1 && once.back() == '0') {
      once.pop_back();
    }
    if (twice.digits != once) {
      ++tally.sixteenDigitDecides;
      const std::lock_guard<std::mutex> guard(reportLock);
      decidingPatterns.push_back(bits);
    }
  }
}

void sweep(std::atomic<std::uint64_t>& next, Tally& tally) {
  for (;;) {
    const std::uint64_t start = next.fetch_add(kChunk);
    if (start > kLastFinite) {
      return;
    }
    const std::uint64_t end = std::min<std::uint64_t>(start + kChunk - 1, kLastFinite);
    for (std::uint64_t b = start; b <= end; ++b) {
      const auto bits = static_cast<std::uint32_t>(b);
      const float value = std::bit_cast<float>(bits);
      const std::string expected = output::reference::strForm(value);
      const std::string got = output::strForm(value);
      if (got != expected) {
        ++tally.mismatches;
        report("mismatch", bits, got, expected);
      }
      const std::string negative = output::strForm(-value);
      const std::string negativeExpected = (bits == 0 ? " " : "-") + expected.substr(1);
      if (negative != negativeExpected) {
        ++tally.mismatches;
        report("mismatch", bits | 0x80000000U, negative, negativeExpected);
      }
      if (output::printForm(value) != got + " ") {
        ++tally.mismatches;
        report("print form", bits, output::printForm(value), got + " ");
      }
      tally.compared += 2;
      if (bits != 0) {
        classify(bits, output::reference::exactExpansion(value).digits, tally);
      }
    }
  }
}

}  // namespace

int main() {
  const unsigned threads = std::max(1U, std::thread::hardware_concurrency());
  std::atomic<std::uint64_t> next{kFirst};
  std::vector<Tally> tallies(threads);
  std::vector<std::thread> workers;
  for (unsigned i = 0; i < threads; ++i) {
    workers.emplace_back(sweep, std::ref(next), std::ref(tallies[i]));
  }
  for (std::thread& worker : workers) {
    worker.join();
  }
  Tally total;
  for (const Tally& t : tallies) {
    if (t.longestNines > total.longestNines) {
      total.longestNines = t.longestNines;
      total.longestNinesBits = t.longestNinesBits;
    }
    total.compared += t.compared;
    total.mismatches += t.mismatches;
    total.eighthDigitTies += t.eighthDigitTies;
    total.seventeenthDigitTies += t.seventeenthDigitTies;
    total.sixteenDigitDecides += t.sixteenDigitDecides;
  }
  std::printf("%u threads, %llu values compared, %llu mismatches\n", threads,
              static_cast<unsigned long long>(total.compared),
              static_cast<unsigned long long>(total.mismatches));
  std::printf(
      "positive values: %llu exact ties at the eighth digit, %llu with seventeen digits "
      "ending in 5, %llu where the sixteen-digit stage decides\n",
      static_cast<unsigned long long>(total.eighthDigitTies),
      static_cast<unsigned long long>(total.seventeenthDigitTies),
      static_cast<unsigned long long>(total.sixteenDigitDecides));
  std::printf(
      "closest below a seven-digit half-way point: 0x%08X, an eighth digit 4 and %zu "
      "nines (%s)\n",
      total.longestNinesBits, total.longestNines,
      output::reference::exactExpansion(std::bit_cast<float>(total.longestNinesBits))
          .digits.c_str());
  for (const std::uint32_t bits : decidingPatterns) {
    std::printf("  sixteen-digit stage decides: 0x%08X %s\n", bits,
                output::reference::strForm(std::bit_cast<float>(bits)).c_str());
  }
  return total.mismatches == 0 ? 0 : 1;
}
