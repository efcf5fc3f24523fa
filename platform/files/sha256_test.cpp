/*
 * Checks the digest code from two sides: the one-call form against published answers, then a hash
 * object fed in pieces against that one-call form. The second test shows only that the two agree,
 * so it leans on the first for correctness.
 */
#include "platform/files/sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

// High four bits first and in lower case, as the expected strings are spelled; a byte of 10 gives
// "0a", keeping its leading zero.
std::string hexOf(const Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : digest) {
    hex.push_back(kDigits[byte >> 4U]);
    hex.push_back(kDigits[byte & 0xFU]);
  }
  return hex;
}

// The known answers of FIPS 180-4's examples and NIST's test vectors, with
// lengths on both sides of the padding's 56-byte edge.
TEST(Sha256, KnownVectors) {
  struct Case {
    std::string message;
    const char* digest;
  };
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlm"
       "nopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const Case& known : cases) {
    // A failure names the length, since one message is a million bytes long.
    EXPECT_EQ(hexOf(sha256Of(known.message)), known.digest) << known.message.size();
  }
}

// Pieces of any size give the digest of the whole.
TEST(Sha256, PiecesMakeTheWhole) {
  std::string message;
  for (int i = 0; i < 300; ++i) {
    // Narrowing keeps the low eight bits (37 * 7 = 259 gives 3), so no value recurs within 256
    // bytes and misplaced blocks show.
    message.push_back(static_cast<char>(i * 7));
  }
  // Sizes just off 64 make pieces straddle block edges.
  for (const std::size_t piece : {1U, 3U, 63U, 64U, 65U, 200U}) {
    Sha256 hash;
    for (std::size_t at = 0; at < message.size(); at += piece) {
      // substr shortens the last piece: at 200, the second holds 100 bytes.
      hash.add(std::string_view(message).substr(at, piece));
    }
    EXPECT_EQ(hash.digest(), sha256Of(message)) << piece;
  }
}

}  // namespace
}  // namespace platform
