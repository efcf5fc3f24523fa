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

// Why a system's recorded answers cannot be replayed as they stand: each
// answer is one line of 0 to 255 bytes as line entry accepted it.
enum class AnswerFault {
  None,
  LineEnd,  // a CR or LF, which would end the line early and shift the rest
  Nul,      // a NUL, which no accepted line holds
  TooLong,  // more than the 255 bytes a line holds
};

// The mark an answer line begins with; a blank stands between it and an
// answer that is not empty.
inline constexpr std::string_view kAnswerMark = "#:";
// The bytes a byte written as an escape takes: "%" and two hexadecimal
// digits.
inline constexpr std::size_t kEscapeLength = 3;
// The longest answer, as line entry accepts it.
inline constexpr std::size_t kLongestAnswer = 255;
// The longest answer line of a header: the mark, its blank and the longest
// answer, each of its bytes an escape.
inline constexpr std::size_t kLongestAnswerLine =
    kAnswerMark.size() + 1 + kEscapeLength * kLongestAnswer;

// Reads a catalog's lines in order and keeps, of the systems Vornhelm wrote
// (each header's credit line, the odd ones counted from the top), the
// recorded answers of one: the wanted one, or the last. It holds no more
// than one system's answers and one line of kLongestAnswerLine bytes,
// whatever the catalog holds: a longer line is kept only as its front.
class RecordedAnswersReader {
 public:
  // `wanted` counts from 1 from the top; nothing: the last system.
  explicit RecordedAnswersReader(std::optional<std::uint64_t> wanted = std::nullopt)
      : wanted_(wanted) {}

  // Bytes as the file holds them, in order; lines end at LF, and a CR
  // before the LF goes with it.
  void feed(std::string_view bytes);
  // The end of the file.
  void finish();

  struct System {
    std::uint64_t number = 0;                // from the top, from 1
    std::optional<std::uint16_t> seed;       // the seed its credit line names
    std::optional<RecordedAnswers> answers;  // none: made before answers were kept
    // How many answer lines the header holds; no more than its menu digit
    // asks are kept.
    std::size_t answerLines = 0;
    bool complete = false;  // as many answers as its menu digit asks
    // The first answer (from 1) that cannot be replayed, and why.
    std::size_t faultyAnswer = 0;
    AnswerFault fault = AnswerFault::None;
  };
  // How many systems the catalog holds; after finish(), all of them.
  [[nodiscard]] std::uint64_t systems() const { return systems_; }
  // The system wanted, when the catalog holds it.
  [[nodiscard]] const std::optional<System>& wanted() const { return kept_; }

 private:
  // One line, without its line end; `cut` when only its front was kept.
  void line(std::string_view text, bool cut);
  void answerLine(std::string_view encoded, bool cut);

  std::optional<std::uint64_t> wanted_;
  std::optional<System> kept_;
  std::uint64_t systems_ = 0;
  std::uint64_t credits_ = 0;
  bool keeping_ = false;        // the lines are the kept system's
  bool expectAnswers_ = false;  // right behind a header's credit line
  bool inAnswers_ = false;
  std::string open_;  // the front of a line whose end has not come yet
  bool openCut_ = false;
};

}  // namespace output
