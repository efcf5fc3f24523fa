// The answers a system was made from, kept in its header so the catalog
// alone says how to make it again. Beside the credit line stand comment
// lines the catalog reader passes over and the rewrite leaves as they are:
//
//   # Answers (menu 3): vornhelm --answers-of FILE.ssc [--system K] | vornhelm --seed 22756
//   #: home
//   #:   "Sol, the sun"
//
// one "#: " line per answer, the accepted line exactly as it stood at
// Enter, so an answers file replays it through the same conversion. A byte
// the rewrite would change or a line cannot hold ("*", ",", a full stop after
// a blank, a blank at the end, a control byte, a byte that is not UTF-8) and
// "%" itself are written as "%" and two hexadecimal digits; the rest stays
// as typed, so the lines read as the answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace output {

struct RecordedAnswers {
  int menuDigit = 0;               // 1, 2 or 3
  std::vector<std::string> lines;  // the accepted lines, in the order asked
  friend bool operator==(const RecordedAnswers&, const RecordedAnswers&) = default;
};

// The comment lines for a system of seed `seedWord`, without line ends.
std::vector<std::string> answerCommentLines(const RecordedAnswers& answers, std::uint16_t seedWord);

// One answer as it stands behind "#: ", and back; a "%" not followed by two
// hexadecimal digits stands for itself.
std::string encodeAnswer(std::string_view line);
std::string decodeAnswer(std::string_view encoded);

// The answers file that replays them: the menu digit directly followed by
// the first answer, then one answer a line, each ended by LF.
std::string answersFile(const RecordedAnswers& answers);

// How many answers each menu digit asks; 0 for a digit that is no mode.
std::size_t answersAsked(int menuDigit);

// Reads a catalog's lines in order and keeps, for each system Vornhelm
// wrote (each header's credit line, the odd ones counted from the top), the
// answers recorded beside it, if any.
class RecordedAnswersReader {
 public:
  // One line, without its line end.
  void line(std::string_view text);
  // Bytes as the file holds them, in order; lines end at LF, and a CR
  // before the LF goes with it.
  void feed(std::string_view bytes);
  // The end of the file.
  void finish();

  struct System {
    std::optional<RecordedAnswers> answers;  // none: made before answers were kept
    bool complete = false;                   // as many answers as its menu digit asks
  };
  [[nodiscard]] const std::vector<System>& systems() const { return systems_; }

 private:
  std::vector<System> systems_;
  std::uint64_t credits_ = 0;
  bool expectAnswers_ = false;  // right behind a header's credit line
  bool inAnswers_ = false;
  std::string open_;  // a line whose end has not come yet
};

}  // namespace output
