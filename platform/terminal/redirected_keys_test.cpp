#include "platform/terminal/redirected_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "base/raised_error_test_support.h"
#include "platform/terminal/pipe_test_support.h"

namespace platform {
namespace {

constexpr Key kEnter = Key::character(chars::kEnter);

std::vector<Key> decodeBytes(RedirectedKeyDecoder& decoder, const std::string& bytes) {
  std::vector<Key> keys;
  for (char c : bytes) {
    if (auto key = decoder.take(static_cast<unsigned char>(c))) {
      keys.push_back(*key);
    }
  }
  return keys;
}

TEST(RedirectedKeyDecoder, LineEnds) {
  struct Case {
    std::string bytes;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {"1\n", {Key::character('1'), kEnter}},
      {"1\r\n", {Key::character('1'), kEnter}},
      {"1\r", {Key::character('1'), kEnter}},
      {"\n\n", {kEnter, kEnter}},
      {"\r\n\r\n", {kEnter, kEnter}},
      // A lone CR is Enter; the LF after a second CR is dropped.
      {"a\rb\r\r\n", {Key::character('a'), kEnter, Key::character('b'), kEnter, kEnter}},
      // LF CR is two line ends.
      {"\n\r", {kEnter, kEnter}},
      {"x\b\x03\t\x1b\xe9",
       {Key::character('x'), Key::character(chars::kBackspace), Key::character(chars::kCtrlC),
        Key::character(chars::kTab), Key::character(chars::kEscape), Key::character(0xE9)}},
  };
  for (const Case& c : cases) {
    RedirectedKeyDecoder decoder;
    EXPECT_EQ(decodeBytes(decoder, c.bytes), c.keys) << testing::PrintToString(c.bytes);
  }
}

TEST(RedirectedKeyDecoder, CarriageReturnCarriesAcrossCalls) {
  RedirectedKeyDecoder decoder;
  EXPECT_EQ(decodeBytes(decoder, "4\r"), (std::vector<Key>{Key::character('4'), kEnter}));
  EXPECT_EQ(
      decodeBytes(decoder, "\nSol\r"),
      (std::vector<Key>{Key::character('S'), Key::character('o'), Key::character('l'), kEnter}));
}

using RedirectedKeysPipe = PipeTest;

TEST_F(RedirectedKeysPipe, PairAcrossReadsAndEndOfInput) {
  RedirectedKeys keys(readEnd());
  // The CR arrives in one read, its LF in the next: still one Enter.
  send("2\r");
  EXPECT_EQ(keys.poll(), Key::character('2'));
  EXPECT_EQ(keys.wait(), kEnter);
  send("\nab\n");
  closeWriter();
  EXPECT_EQ(keys.wait(), Key::character('a'));
  keys.discardTypeAhead();  // keeps the input
  EXPECT_EQ(keys.wait(), Key::character('b'));
  EXPECT_EQ(keys.wait(), kEnter);
  EXPECT_EQ(keys.wait(), Key::endOfInput());
  EXPECT_EQ(keys.poll(), Key::endOfInput());
}

TEST_F(RedirectedKeysPipe, LongInputCrossesBlocks) {
  RedirectedKeys keys(readEnd());
  std::string bytes(10000, 'x');
  bytes[4095] = '\r';
  bytes[4096] = '\n';
  send(bytes);
  closeWriter();
  std::size_t characters = 0;
  std::size_t enters = 0;
  for (Key key = keys.wait(); key != Key::endOfInput(); key = keys.wait()) {
    if (key == kEnter) {
      ++enters;
    } else {
      ++characters;
    }
  }
  EXPECT_EQ(enters, 1U);
  EXPECT_EQ(characters, 9998U);
}

// A directory as standard input reads with an error: that ends the run as
// an input error, not as the end of the answers.
TEST(RedirectedKeys, InputThatCannotBeReadIsADeviceError) {
  const int directory = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  RedirectedKeys keys(directory);
  EXPECT_EQ(base::codeRaisedBy([&] { keys.wait(); }), base::ErrorCode::DeviceIoError);
  ::close(directory);
}

}  // namespace
}  // namespace platform
