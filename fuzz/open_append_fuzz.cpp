// Fuzz target for opening a file for appending: a file of any bytes (any
// size, Ctrl-Z anywhere) is opened for appending and given a new text of a
// length the input picks. Writing must start at the first Ctrl-Z of the old
// file's last 128 bytes, or at its end; everything in front stays, the new
// text follows, and whatever of the old file lies beyond the new text stays
// too: the append never shortens the file.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/text_bytes.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/fuzz_folder.h"
#include "platform/files/disk_files.h"

namespace {

using fuzzing::check;

using base::kCtrlZ;
constexpr std::size_t kWindow = 128;

std::size_t expectedStart(std::string_view old) {
  const std::size_t from = old.size() > kWindow ? old.size() - kWindow : 0;
  const std::size_t mark = old.find(kCtrlZ, from);
  return mark == std::string_view::npos ? old.size() : mark;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) {
    return 0;
  }
  // Up to 1279 new bytes, so the text can end inside the old tail or beyond
  // the old end and cross the 512-byte blocks.
  const std::size_t newLength = (static_cast<std::size_t>(data[0]) << 8U | data[1]) % 1280U;
  const std::string_view old(reinterpret_cast<const char*>(data + 2), size - 2);
  std::string text(newLength, '\0');
  for (std::size_t i = 0; i < newLength; ++i) {
    text[i] = static_cast<char>('a' + i % 26);
  }

  const platform::TemporaryFolder& folder = fuzzing::folder();
  folder.put("old.txt", old);
  {
    platform::DiskFiles channels(folder.path());
    channels.openAppend(platform::Channel::Work, "old.txt");
    // In pieces of growing size, as lines go in.
    std::size_t at = 0;
    for (std::size_t piece = 1; at < text.size(); piece = piece * 2 + 1) {
      const std::size_t take = std::min(piece, text.size() - at);
      channels.write(platform::Channel::Work, std::string_view(text).substr(at, take));
      at += take;
    }
    channels.close(platform::Channel::Work);
  }
  const std::string after = folder.read("old.txt");

  const std::size_t start = expectedStart(old);
  check(after.size() >= old.size(), "the append shortened the file");
  check(after.size() == std::max(old.size(), start + text.size()), "the file has another size");
  check(std::string_view(after).substr(0, start) == old.substr(0, start),
        "the text in front of the writing place changed");
  check(std::string_view(after).substr(start, text.size()) == text,
        "the new text is not at the writing place");
  if (start + text.size() < old.size()) {
    check(std::string_view(after).substr(start + text.size()) == old.substr(start + text.size()),
          "the old tail beyond the new text changed");
  }
  return 0;
}
