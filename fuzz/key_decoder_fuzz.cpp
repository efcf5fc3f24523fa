// Fuzz entry point for the terminal key decoder: any bytes, fed in two
// pieces split where the first byte says, must decode to the same keys as
// when fed at once; every byte is used up once the input goes idle, no byte
// gives more than one key, and every key is a character or a scan code.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/key_decoder.h"

namespace {

using platform::Key;
using platform::KeyKind;
using platform::KeyString;

// Not assert: the properties must hold in a build with NDEBUG as well.
void check(bool property) {
  if (!property) {
    std::abort();
  }
}

// An xterm's key strings, plus one that is a prefix of another.
std::vector<KeyString> keyStrings() {
  namespace scan = platform::scan;
  return {
      {"\x1bOD", Key::scan(scan::kLeft)},
      {"\x1bOH", Key::scan(scan::kHome)},
      {"\x1b[3~", Key::scan(scan::kDelete)},
      {"\x1bOP", Key::scan(scan::kF1)},
      {"\x1b[24~", Key::scan(scan::kF12)},
      {"\x1b[1;5D", Key::scan(scan::kCtrlLeft)},
      {"\x1b[6;5~", Key::scan(scan::kCtrlPageDown)},
      {"\x1b[1", Key::scan(scan::kF10)},
      {"\x7f", Key::character(8)},
  };
}

std::vector<Key> decode(const std::vector<std::string_view>& pieces) {
  platform::KeyDecoder decoder(keyStrings());
  std::vector<Key> keys;
  for (std::string_view piece : pieces) {
    decoder.feed(piece);
    while (auto key = decoder.next()) {
      keys.push_back(*key);
    }
  }
  while (auto key = decoder.next(true)) {
    keys.push_back(*key);
  }
  check(!decoder.hasPending());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return 0;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = data[0] % (bytes.size() + 1);

  const std::vector<Key> whole = decode({bytes});
  check(decode({bytes.substr(0, split), bytes.substr(split)}) == whole);
  check(whole.size() <= bytes.size());
  for (const Key key : whole) {
    check(key.kind == KeyKind::Character || key.kind == KeyKind::Scan);
  }
  return 0;
}
