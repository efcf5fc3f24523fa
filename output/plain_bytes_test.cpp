#include "output/plain_bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>

namespace output {
namespace {

// The word of eight bytes as a host of either order loads it.
std::uint64_t littleWord(const std::array<unsigned char, kWord>& bytes) {
  std::uint64_t word = 0;
  for (std::size_t i = kWord; i-- > 0;) {
    word = word << 8U | bytes[i];
  }
  return word;
}
std::uint64_t bigWord(const std::array<unsigned char, kWord>& bytes) {
  std::uint64_t word = 0;
  for (const unsigned char byte : bytes) {
    word = word << 8U | byte;
  }
  return word;
}

template <unsigned char kMask, unsigned char kValue>
std::size_t plainBytesOneByOne(const std::array<unsigned char, kWord>& bytes) {
  std::size_t plain = 0;
  while (plain < kWord && bytes[plain] > base::kCtrlZ && (bytes[plain] & kMask) != kValue) {
    ++plain;
  }
  return plain;
}

template <unsigned char kMask, unsigned char kValue>
void expectBothOrdersCount(const std::array<unsigned char, kWord>& bytes) {
  const std::size_t expected = plainBytesOneByOne<kMask, kValue>(bytes);
  EXPECT_EQ((plainBytesIn<std::endian::little, kMask, kValue>(littleWord(bytes))), expected);
  EXPECT_EQ((plainBytesIn<std::endian::big, kMask, kValue>(bigWord(bytes))), expected);
}

// Both byte orders count the same bytes as a byte-by-byte look does, for the
// two tests the scan makes, on words where a borrow from a stop byte could
// raise a false flag in the bytes on either side of it.
TEST(PlainBytes, BothByteOrdersStopAtTheFirstStopByte) {
  std::mt19937 draw(20261226);
  // Stop bytes, their neighbours, and bytes that borrow.
  const std::array<unsigned char, 14> edges = {0x00, 0x01, 0x0D, 0x1A, 0x1B, 0x20, 0x21,
                                               0x28, 0x2A, 0x2C, 0x2E, 0x7F, 0x80, 0xFF};
  for (int i = 0; i < 200000; ++i) {
    std::array<unsigned char, kWord> bytes{};
    for (unsigned char& byte : bytes) {
      byte = draw() % 2 == 0 ? edges[draw() % edges.size()] : static_cast<unsigned char>(draw());
    }
    expectBothOrdersCount<0xF9, 0x28>(bytes);
    expectBothOrdersCount<0xF1, 0x20>(bytes);
    if (testing::Test::HasFailure()) {
      ADD_FAILURE() << "at word " << i;
      return;
    }
  }
}

}  // namespace
}  // namespace output
