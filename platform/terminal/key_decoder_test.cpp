#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/xterm_keys_test_support.h"

namespace platform {
namespace {

// Feeds the pieces one after the other, taking every key that is complete
// after each piece, and finally lets the input go idle.
std::vector<Key> decode(KeyDecoder& decoder, const std::vector<std::string>& pieces) {
  std::vector<Key> keys;
  for (const std::string& piece : pieces) {
    decoder.feed(piece);
    while (auto key = decoder.next()) {
      keys.push_back(*key);
    }
  }
  while (auto key = decoder.next(true)) {
    keys.push_back(*key);
  }
  return keys;
}

std::vector<Key> decode(const std::vector<std::string>& pieces) {
  KeyDecoder decoder(xtermKeyStrings());
  return decode(decoder, pieces);
}

constexpr Key kUnknown = Key::scan(scan::kUnknown);
constexpr Key kEsc = Key::character(chars::kEscape);

TEST(KeyDecoder, KnownSequencesAndBytes) {
  struct Case {
    std::string bytes;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {"1", {Key::character('1')}},
      {"\r", {Key::character(chars::kEnter)}},
      {"\n", {Key::character(chars::kLineFeed)}},
      {"\x03", {Key::character(chars::kCtrlC)}},
      {"\x7f", {Key::character(chars::kBackspace)}},
      {"\b", {Key::character(chars::kBackspace)}},
      {"\t", {Key::character(chars::kTab)}},
      {"\xc3\xa9", {Key::character(0xC3), Key::character(0xA9)}},
      {"\x1bOD", {Key::scan(scan::kLeft)}},
      {"\x1bOH\x1bOF", {Key::scan(scan::kHome), Key::scan(scan::kEnd)}},
      {"\x1b[3~x", {Key::scan(scan::kDelete), Key::character('x')}},
      {"\x1bOP", {Key::scan(scan::kF1)}},
      {"\x1b[24~", {Key::scan(scan::kF12)}},
      {"\x1b[1;5D", {Key::scan(scan::kCtrlLeft)}},
      {"\x1b[1;5F", {Key::scan(scan::kCtrlEnd)}},
      {"\x1b[6;5~", {Key::scan(scan::kCtrlPageDown)}},
      // Normal-mode cursor keys, which the description does not list.
      {"\x1b[D", {Key::scan(scan::kLeft)}},
      {"\x1b[H", {Key::scan(scan::kHome)}},
      // Linux console function keys.
      {"\x1b[15~", {Key::scan(scan::kF1 + 4)}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode({c.bytes}), c.keys) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

TEST(KeyDecoder, EscapeAloneWaitsForTheDelay) {
  KeyDecoder decoder(xtermKeyStrings());
  decoder.feed("\x1b");
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_TRUE(decoder.hasPending());
  EXPECT_EQ(decoder.next(true), kEsc);
  EXPECT_FALSE(decoder.hasPending());
}

TEST(KeyDecoder, EscapeBeforeEscapeOrControlIsEsc) {
  EXPECT_EQ(decode({"\x1b\x1b"}), (std::vector<Key>{kEsc, kEsc}));
  EXPECT_EQ(decode({"\x1b\r"}), (std::vector<Key>{kEsc, Key::character(chars::kEnter)}));
  EXPECT_EQ(decode({"\x1b\x1bOD"}), (std::vector<Key>{kEsc, Key::scan(scan::kLeft)}));
}

TEST(KeyDecoder, AltCombinations) {
  EXPECT_EQ(decode({"\x1b"
                    "a"}),
            std::vector<Key>{Key::scan(scan::kAltA)});
  EXPECT_EQ(decode({"\x1bX"}), std::vector<Key>{Key::scan(45)});
  EXPECT_EQ(decode({"\x1b"
                    "1"}),
            std::vector<Key>{Key::scan(120)});
  EXPECT_EQ(decode({"\x1b"
                    "0"}),
            std::vector<Key>{Key::scan(129)});
  EXPECT_EQ(decode({"\x1b;"}), std::vector<Key>{kUnknown});
  // ESC [ and ESC O with nothing after them are Alt+[ and Alt+O once the
  // input is idle.
  EXPECT_EQ(decode({"\x1b["}), std::vector<Key>{kUnknown});
  EXPECT_EQ(decode({"\x1bO"}), std::vector<Key>{Key::scan(24)});
}

TEST(KeyDecoder, UnknownSequencesAreConsumedWhole) {
  EXPECT_EQ(decode({"\x1b[99~z"}), (std::vector<Key>{kUnknown, Key::character('z')}));
  EXPECT_EQ(decode({"\x1b[1;2P"}), std::vector<Key>{kUnknown});  // Shift+F1
  EXPECT_EQ(decode({"\x1b[Z"}), std::vector<Key>{kUnknown});     // Shift+Tab
  EXPECT_EQ(decode({"\x1bOx"}), std::vector<Key>{kUnknown});
  EXPECT_EQ(decode({"\x1b[1;5A"}), std::vector<Key>{kUnknown});  // Ctrl+Up
  // A sequence cut off by a byte that cannot belong to it ends there.
  EXPECT_EQ(decode({"\x1b[12\r"}), (std::vector<Key>{kUnknown, Key::character(chars::kEnter)}));
  // One that never ends is dropped as one key, not buffered for ever.
  EXPECT_EQ(decode({"\x1b[" + std::string(40, '1')}), std::vector<Key>{kUnknown});
}

TEST(KeyDecoder, SequencesSplitAtEveryByte) {
  const std::string bytes = "a\x1b[1;5Db\x1bOP\x1b[6~\x1b[99~c\x1bOD";
  std::vector<std::string> pieces;
  for (char c : bytes) {
    pieces.emplace_back(1, c);
  }
  const std::vector<Key> want = {Key::character('a'),        Key::scan(scan::kCtrlLeft),
                                 Key::character('b'),        Key::scan(scan::kF1),
                                 Key::scan(scan::kPageDown), kUnknown,
                                 Key::character('c'),        Key::scan(scan::kLeft)};
  EXPECT_EQ(decode(pieces), want);
}

// Regression: a sequence past the longest one the decoder buffers gave one
// key when it came in one read, but its tail was typed as characters when a
// read ended after the first 32 bytes.
TEST(KeyDecoder, OverlongSequenceIsOneKeyHoweverItIsCut) {
  const std::string overlong = "\x1b[" + std::string(40, '2') + "Ax";
  const std::vector<Key> want = {kUnknown, Key::character('x')};
  for (std::size_t cut = 0; cut <= overlong.size(); ++cut) {
    EXPECT_EQ(decode({overlong.substr(0, cut), overlong.substr(cut)}), want) << "cut at " << cut;
  }
}

TEST(KeyDecoder, CutOffSequenceIsUnknownOnceIdle) {
  KeyDecoder decoder(xtermKeyStrings());
  decoder.feed("\x1b[1;5");
  EXPECT_EQ(decoder.next(), std::nullopt);
  EXPECT_EQ(decoder.next(true), kUnknown);
  EXPECT_FALSE(decoder.hasPending());
}

TEST(KeyDecoder, DescriptionWinsOverFallbacks) {
  // A terminal whose Backspace sends ^H and whose Home sends ESC [ 1 ~ keeps
  // DEL as Backspace and still knows its own Home.
  KeyDecoder decoder({{"\b", Key::character(chars::kBackspace)},
                      {"\x1b[1~", Key::scan(scan::kHome)},
                      {"\x1b[H", Key::scan(scan::kF12)}});
  EXPECT_EQ(decode(decoder, {"\b\x7f\x1b[1~\x1b[H"}),
            (std::vector<Key>{Key::character(chars::kBackspace), Key::character(chars::kBackspace),
                              Key::scan(scan::kHome), Key::scan(scan::kF12)}));
}

TEST(KeyDecoder, BrokenEntriesDoNotSwallowTyping) {
  KeyDecoder decoder(
      {{"", Key::scan(scan::kF1)}, {"q", Key::scan(scan::kF1)}, {"\x1b", Key::scan(scan::kF1)}});
  EXPECT_EQ(decode(decoder, {"q\x1b"}), (std::vector<Key>{Key::character('q'), kEsc}));
}

TEST(KeyDecoder, ClearDropsBufferedBytes) {
  KeyDecoder decoder(xtermKeyStrings());
  decoder.feed("\x1b[1;");
  decoder.clear();
  decoder.feed("x");
  EXPECT_EQ(decoder.next(), Key::character('x'));
}

}  // namespace
}  // namespace platform
