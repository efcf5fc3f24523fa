// Fuzz target for the terminal key decoder. The input drives three runs:
//
// Split: the bytes after the first, fed at once or in two pieces cut where
// the first byte says, decode to the same keys; every byte is used up once
// the input goes idle, no byte gives more than one key, and every key is a
// character or a scan code.
//
// Raw bytes, fed in pieces of any size with the input going idle between
// some of them: the decoder never stalls, every byte is used up once the
// input is idle, and no byte makes more than one key.
//
// Key strings: the input picks a sequence of known keys (escape sequences,
// DEL, Esc before a pause, plain bytes), whose bytes are fed cut at any
// place; the decoder must give back exactly those keys, none lost, none
// added, in order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/xterm_keys_test_support.h"

namespace {

using platform::Key;
using platform::KeyString;
namespace scan = platform::scan;
namespace chars = platform::chars;

using fuzzing::check;

// Keys the sequence run can pick: the described ones and the common forms
// the decoder also knows (normal-mode cursor keys, VT220 editing keys).
std::vector<KeyString> pickableKeys() {
  std::vector<KeyString> keys = platform::xtermKeyStrings();
  const std::vector<KeyString> common = {
      {"\x1b[A", Key::scan(scan::kUp)},    {"\x1b[D", Key::scan(scan::kLeft)},
      {"\x1b[H", Key::scan(scan::kHome)},  {"\x1b[F", Key::scan(scan::kEnd)},
      {"\x1b[1~", Key::scan(scan::kHome)}, {"\x1b[4~", Key::scan(scan::kEnd)},
      {"\x1b[11~", Key::scan(scan::kF1)},
  };
  keys.insert(keys.end(), common.begin(), common.end());
  return keys;
}

// Bytes of the input, taken one by one; zero once it is used up.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  [[nodiscard]] bool done() const { return at_ == size_; }
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

void drain(platform::KeyDecoder& decoder, bool idle, std::vector<Key>& keys, std::size_t limit) {
  while (auto key = decoder.next(idle)) {
    keys.push_back(*key);
    check(keys.size() <= limit, "more keys than bytes");
  }
}

// An xterm's key strings, plus one that is a prefix of another.
std::vector<KeyString> keyStringsWithAPrefix() {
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

std::vector<Key> decodePieces(const std::vector<std::string_view>& pieces) {
  static platform::KeyDecoder decoder(keyStringsWithAPrefix());
  decoder.clear();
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
  check(!decoder.hasPending(), "bytes left over at the end");
  return keys;
}

void splitAnywhere(const std::uint8_t* data, std::size_t size) {
  if (size == 0) {
    return;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = data[0] % (bytes.size() + 1);
  const std::vector<Key> whole = decodePieces({bytes});
  check(decodePieces({bytes.substr(0, split), bytes.substr(split)}) == whole,
        "a split changed the keys");
  check(whole.size() <= bytes.size(), "more keys than bytes");
  for (const Key key : whole) {
    check(key.kind == platform::KeyKind::Character || key.kind == platform::KeyKind::Scan,
          "a key that is neither a character nor a scan code");
  }
}

// One decoder for every input: building the table costs more than a run.
platform::KeyDecoder& freshDecoder() {
  static platform::KeyDecoder decoder(platform::xtermKeyStrings());
  decoder.clear();
  return decoder;
}

void rawBytes(const std::uint8_t* data, std::size_t size) {
  platform::KeyDecoder& decoder = freshDecoder();
  std::vector<Key> keys;
  std::size_t at = 0;
  while (at < size) {
    // The low bits of the first byte of a piece say its length, the top bit
    // whether the input goes idle after it.
    const std::size_t length = 1 + data[at] % 16U;
    const bool idle = (data[at] & 0x80U) != 0;
    const std::size_t end = at + length < size ? at + length : size;
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + at), end - at));
    at = end;
    drain(decoder, idle, keys, size);
    if (idle) {
      check(!decoder.hasPending(), "bytes left over while the input is idle");
    }
  }
  drain(decoder, true, keys, size);
  check(!decoder.hasPending(), "bytes left over at the end");
  check(keys.size() <= size, "more keys than bytes");
  check(size == 0 || !keys.empty(), "bytes gave no key");
}

void keySequence(const std::uint8_t* data, std::size_t size) {
  static const std::vector<KeyString> pickable = pickableKeys();
  Reader input(data, size);
  platform::KeyDecoder& decoder = freshDecoder();
  std::vector<Key> expected;
  std::vector<Key> keys;
  std::string pending;
  std::size_t limit = 0;  // bytes fed so far

  // The pending bytes go in cut where the input says; each cut may fall
  // inside a key string.
  const auto flush = [&](bool idle) {
    limit += pending.size();
    std::size_t at = 0;
    while (at < pending.size()) {
      const std::size_t length = 1 + input.next() % 8U;
      const std::size_t take = at + length < pending.size() ? length : pending.size() - at;
      decoder.feed(std::string_view(pending).substr(at, take));
      at += take;
      drain(decoder, false, keys, limit);
    }
    pending.clear();
    if (idle) {
      drain(decoder, true, keys, limit);
    }
  };

  while (!input.done()) {
    const std::uint8_t choice = input.next();
    if (choice < 0x60) {
      const KeyString& key = pickable[choice % pickable.size()];
      pending += key.bytes;
      expected.push_back(key.key);
    } else if (choice < 0x68) {
      // Esc alone is told only by the pause after it.
      pending += '\x1b';
      expected.push_back(Key::character(chars::kEscape));
      flush(true);
      continue;
    } else {
      // A plain byte: anything that starts no key string.
      const std::uint8_t byte = input.next();
      if (byte == 0x1b || byte == 0x7f) {
        continue;
      }
      pending += static_cast<char>(byte);
      expected.push_back(Key::character(byte));
    }
    if ((choice & 1U) != 0) {
      flush(false);
    }
  }
  flush(true);
  check(!decoder.hasPending(), "bytes left over after the last key");
  check(keys == expected, "decoded keys differ from the keys sent");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  splitAnywhere(data, size);
  rawBytes(data, size);
  keySequence(data, size);
  return 0;
}
