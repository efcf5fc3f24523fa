// SHA-256 (FIPS 180-4), for telling a file a journal recorded from another
// that took its place: a journal keeps the digest of the bytes before where
// its run appended, and no one can make other bytes give that digest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Takes bytes in pieces of any size; digest() ends it.
class Sha256 {
 public:
  Sha256();
  void add(std::string_view bytes);
  // The digest of everything added; the object is spent afterwards.
  [[nodiscard]] Sha256Digest digest();

 private:
  void compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> state_;
  std::array<std::uint8_t, 64> block_{};
  std::size_t used_ = 0;
  std::uint64_t length_ = 0;  // bytes added
};

Sha256Digest sha256Of(std::string_view bytes);

}  // namespace platform
