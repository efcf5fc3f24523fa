// Fuzz target for redirected standard input: any bytes become keys by the
// line-end rule, checked against a model written out here. An LF directly
// after a CR is dropped, every other LF is Enter, every other byte is the
// key with its code, so the key count is the byte count less the CR LF
// pairs. The same bytes read from a file through RedirectedKeys must give
// the same keys and then the end of input, whatever block they fall in.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/terminal/redirected_keys.h"

namespace {

using platform::Key;
namespace chars = platform::chars;

using fuzzing::check;

std::vector<Key> expectedKeys(const std::uint8_t* data, std::size_t size) {
  std::vector<Key> keys;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] != chars::kLineFeed) {
      keys.push_back(Key::character(data[i]));
    } else if (i == 0 || data[i - 1] != chars::kEnter) {
      keys.push_back(Key::character(chars::kEnter));
    }
  }
  return keys;
}

std::size_t carriageReturnLineFeeds(const std::uint8_t* data, std::size_t size) {
  std::size_t pairs = 0;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i - 1] == chars::kEnter && data[i] == chars::kLineFeed) {
      ++pairs;
    }
  }
  return pairs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<Key> expected = expectedKeys(data, size);
  check(expected.size() == size - carriageReturnLineFeeds(data, size), "model key count");

  platform::RedirectedKeyDecoder decoder;
  std::vector<Key> decoded;
  for (std::size_t i = 0; i < size; ++i) {
    if (auto key = decoder.take(data[i])) {
      check(key->kind == platform::KeyKind::Character, "a byte gave no character key");
      decoded.push_back(*key);
    }
  }
  check(decoded == expected, "decoder keys differ from the line-end rule");

  std::FILE* file = std::tmpfile();
  check(file != nullptr, "no temporary file");
  check(std::fwrite(data, 1, size, file) == size && std::fflush(file) == 0, "temporary write");
  std::rewind(file);
  {
    platform::RedirectedKeys keys(::fileno(file));
    for (const Key& want : expected) {
      check(keys.wait() == want, "read keys differ from the decoder's");
    }
    check(keys.wait() == Key::endOfInput(), "no end of input after the last byte");
    check(keys.poll() == Key::endOfInput(), "the end of input did not stay");
  }
  std::fclose(file);
  return 0;
}
