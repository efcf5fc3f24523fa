#include "output/recorded_answers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/catalog_rewrite_reference_test_support.h"
#include "output/work_file_writer.h"

namespace output {
namespace {

// Lines a person can type, awkward ones first: blanks before and after,
// quotes, commas and asterisks, a blank before a full stop, UTF-8, bytes that
// are not UTF-8, control bytes and the escape's own "%".
std::vector<std::string> awkwardLines() {
  return {
      "",
      "home",
      "  Sol",
      "Sol  ",
      "\"  Sol, the sun  \"",
      "Alpha, Beta*",
      "St .Ives",
      ".5",
      " .",
      "caf\xC3\xA9 \xE2\x98\x85",
      "\x82\xFF broken \xC3",
      std::string("\x01\x1A\x1B\x7F tab\tless"),
      "100% & 50%2A",
      "*",
      "a ,b .c*",
  };
}

TEST(RecordedAnswers, EveryLineComesBackAsTyped) {
  for (const std::string& line : awkwardLines()) {
    EXPECT_EQ(decodeAnswer(encodeAnswer(line)), line) << line;
  }
  // Every single byte a line can hold, and every pair of them.
  for (int first = 1; first < 256; ++first) {
    for (int second = 0; second < 256; second += 17) {
      const std::string line{static_cast<char>(first), static_cast<char>(second), ' '};
      EXPECT_EQ(decodeAnswer(encodeAnswer(line)), line) << first << " " << second;
    }
  }
}

// The comment lines reach the catalog as they are, and hold no byte the
// catalog reader or an editor would take differently: no control byte, no
// blank at the end, nothing that is not UTF-8.
TEST(RecordedAnswers, CommentLinesPassTheRewriteUnchanged) {
  const RecordedAnswers answers{1, awkwardLines()};
  for (const std::string& line : answerCommentLines(answers, 65535)) {
    EXPECT_EQ(catalogFormOf(line), line);
    EXPECT_EQ(line.front(), '#');
    EXPECT_NE(line.back(), ' ') << line;
    for (std::size_t at = 0; at < line.size(); ++at) {
      const auto byte = static_cast<unsigned char>(line[at]);
      EXPECT_TRUE(byte >= 0x20 && byte != 0x7F) << line;
      if (byte >= 0x80) {
        const std::size_t length = utf8SequenceLength(line, at);
        ASSERT_NE(length, 0U) << line;
        at += length - 1;
      }
    }
  }
  EXPECT_EQ(answerCommentLines(answers, 7).front(),
            "# Answers (menu 1): vornhelm --answers-of FILE.ssc [--system K] | vornhelm --seed 7");
  EXPECT_EQ(answerCommentLines(RecordedAnswers{3, {"", "  Sol "}}, 7)[1], "#:");
  EXPECT_EQ(answerCommentLines(RecordedAnswers{3, {"", "  Sol "}}, 7)[2], "#:   Sol%20");
  EXPECT_TRUE(answerCommentLines(RecordedAnswers{}, 7).empty());
}

TEST(RecordedAnswers, AnswersFileIsTheDigitThenALineEach) {
  EXPECT_EQ(answersFile(RecordedAnswers{2, {"home", "", " Sol"}}), "2home\n\n Sol\n");
}

// A catalog as the runs write it: a header (with or without answers),
// records, a trailer.
std::string system(std::uint16_t seed, const RecordedAnswers* answers) {
  const std::string credit = creditLine(seed);
  std::string text =
      "\r\n" + std::string(kRuleLine) + "\r\n" + credit + "\r\n" + std::string(kRuleLine) + "\r\n";
  if (answers != nullptr) {
    for (const std::string& line : answerCommentLines(*answers, seed)) {
      text += line + "\r\n";
    }
  }
  text += "\r\n\"Rock 1\" \"Sol\"\r\n{\r\n}\r\n";
  text += std::string(kRuleLine) + "\r\n" + credit + "\r\n" + std::string(kRuleLine) + "\r\n";
  return text;
}

// The reader fed the text in pieces of `piece` bytes, keeping `wanted`.
RecordedAnswersReader readIn(std::string_view text, std::optional<std::uint64_t> wanted,
                             std::size_t piece = 4096) {
  RecordedAnswersReader reader(wanted);
  for (std::size_t at = 0; at < text.size(); at += piece) {
    reader.feed(text.substr(at, piece));
  }
  reader.finish();
  return reader;
}

TEST(RecordedAnswers, ReaderFindsEachSystemAndItsAnswers) {
  const RecordedAnswers first{2, {"home", "Sol", "Rock", "1", "1", "50", "2", "3.5", "0.3", "20"}};
  const RecordedAnswers third{
      3, {"a, b", "St .Ives", "*", "1", "2", "3", "4", "5", "6", "7", "8", "9"}};
  RecordedAnswers cut = first;
  cut.lines.resize(4);
  const std::string catalog = "# by hand\r\n" + system(1, &first) + system(2, nullptr) +
                              system(3, &third) + system(4, &cut);
  // In one piece, and a byte at a time: the lines are the same.
  for (const std::size_t piece : {catalog.size(), std::size_t{1}, std::size_t{7}}) {
    const auto wanted = [&](std::optional<std::uint64_t> k) {
      RecordedAnswersReader reader = readIn(catalog, k, piece);
      EXPECT_EQ(reader.systems(), 4U);
      return reader.wanted();
    };
    const auto one = wanted(1);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(one->answers, first);
    EXPECT_TRUE(one->complete);
    EXPECT_EQ(one->seed, 1);
    EXPECT_EQ(one->fault, AnswerFault::None);
    EXPECT_FALSE(wanted(2)->answers.has_value());
    EXPECT_EQ(wanted(2)->seed, 2);
    EXPECT_EQ(wanted(3)->answers, third);
    EXPECT_TRUE(wanted(3)->complete);
    const auto last = wanted(std::nullopt);
    ASSERT_TRUE(last.has_value());
    EXPECT_EQ(last->number, 4U);
    EXPECT_EQ(last->answers, cut);
    EXPECT_FALSE(last->complete);
    EXPECT_FALSE(wanted(5).has_value());
  }
}

// `count` answer bytes, each written as an escape.
std::string escapes(std::size_t count) {
  std::string text;
  for (std::size_t k = 0; k < count; ++k) {
    text += "%2A";
  }
  return text;
}

// A block that cannot be replayed as it stands: its first bad answer and
// why, while an escape of another control byte is an answer like any.
TEST(RecordedAnswers, MalformedAnswersAreFound) {
  struct Case {
    const char* what;
    std::string line;  // the third answer's line, behind "#: "
    AnswerFault fault;
  };
  const Case cases[] = {
      {"an escaped LF", "Rock%0AHome", AnswerFault::LineEnd},
      {"an escaped CR", "Rock%0d", AnswerFault::LineEnd},
      {"a CR as it is", "Ro\rck", AnswerFault::LineEnd},
      {"an escaped NUL", "%00", AnswerFault::Nul},
      {"a NUL as it is", std::string("Ro\0ck", 5), AnswerFault::Nul},
      {"256 bytes", std::string(256, 'x'), AnswerFault::TooLong},
      {"256 bytes, escaped", escapes(256), AnswerFault::TooLong},
      {"a line of a MiB", std::string(std::size_t{1} << 20U, 'x'), AnswerFault::TooLong},
      {"255 bytes", std::string(255, 'x'), AnswerFault::None},
      {"255 bytes, escaped", escapes(255), AnswerFault::None},
      {"an escape and a control byte", "%1B]52;c;aGk=%07\x01", AnswerFault::None},
  };
  for (const Case& c : cases) {
    std::string block = system(9, nullptr);
    const std::string marker = answerCommentLines(RecordedAnswers{2, {}}, 9).front();
    block.insert(block.find("\r\n\r\n") + 2, marker + "\r\n#: home\r\n#: Sol\r\n#: " + c.line +
                                                 "\r\n#: 1\r\n#: 1\r\n#: 50\r\n#: 2\r\n#: 3.5\r\n"
                                                 "#: 0.3\r\n#:  %2E\r\n");
    for (const std::size_t piece : {std::size_t{1} << 16U, std::size_t{5}}) {
      if (piece == 5 && c.line.size() > 4096) {
        continue;
      }
      const RecordedAnswersReader reader = readIn(block, std::nullopt, piece);
      ASSERT_TRUE(reader.wanted().has_value()) << c.what;
      const RecordedAnswersReader::System& found = *reader.wanted();
      EXPECT_TRUE(found.complete) << c.what;
      EXPECT_EQ(found.fault, c.fault) << c.what;
      EXPECT_EQ(found.faultyAnswer, c.fault == AnswerFault::None ? 0U : 3U) << c.what;
      EXPECT_EQ(found.answers->lines.back(), " .") << c.what;
    }
  }
}

// Answer-like lines that do not stand right behind a header's credit line
// belong to no system.
TEST(RecordedAnswers, OnlyTheHeadersAnswersCount) {
  const RecordedAnswers answers{2, {"x"}};
  std::string text = system(5, nullptr);
  for (const std::string& line : answerCommentLines(answers, 5)) {
    text += line + "\r\n";  // behind the trailer
  }
  const RecordedAnswersReader reader = readIn(text, std::nullopt);
  ASSERT_EQ(reader.systems(), 1U);
  EXPECT_FALSE(reader.wanted()->answers.has_value());
}

}  // namespace
}  // namespace output
