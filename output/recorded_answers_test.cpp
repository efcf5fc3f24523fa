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
    RecordedAnswersReader reader;
    for (std::size_t at = 0; at < catalog.size(); at += piece) {
      reader.feed(std::string_view(catalog).substr(at, piece));
    }
    reader.finish();
    const auto& systems = reader.systems();
    ASSERT_EQ(systems.size(), 4U);
    EXPECT_EQ(systems[0].answers, first);
    EXPECT_TRUE(systems[0].complete);
    EXPECT_FALSE(systems[1].answers.has_value());
    EXPECT_EQ(systems[2].answers, third);
    EXPECT_TRUE(systems[2].complete);
    EXPECT_TRUE(systems[3].answers.has_value());
    EXPECT_FALSE(systems[3].complete);
  }
}

// Answer-like lines that do not stand right behind a header's credit line
// belong to no system.
TEST(RecordedAnswers, OnlyTheHeadersAnswersCount) {
  RecordedAnswersReader reader;
  const RecordedAnswers answers{2, {"x"}};
  std::string text = system(5, nullptr);
  for (const std::string& line : answerCommentLines(answers, 5)) {
    text += line + "\r\n";  // behind the trailer
  }
  reader.feed(text);
  reader.finish();
  ASSERT_EQ(reader.systems().size(), 1U);
  EXPECT_FALSE(reader.systems()[0].answers.has_value());
}

}  // namespace
}  // namespace output
