/*
 * Writes a system's answers as percent-escaped comment lines and recovers them from a catalog's
 * bytes. On the way back, feed() joins chunks of any size into lines, line() follows the header's
 * layout from credit line to marker to answers, and answerLine() decodes and checks one answer for
 * the kept system. The state between lines lives in the reader's flags, so bytes must arrive in
 * file order, and finish() must follow the last chunk to handle a final line that has no LF.
 */
#include "output/recorded_answers.h"

#include <algorithm>
#include <cstring>

#include "output/banner_lines.h"
#include "output/catalog_escape.h"

namespace output {
namespace {

constexpr std::string_view kMarkerStart = "# Answers (menu ";
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

int hexValue(char c) {
  if (c >= '0' && c <= '9') {
    return c - '0';
  }
  if (c >= 'A' && c <= 'F') {
    return c - 'A' + 10;
  }
  if (c >= 'a' && c <= 'f') {
    return c - 'a' + 10;
  }
  return -1;
}

void appendEscape(std::string& out, unsigned char byte) {
  out.push_back('%');
  out.push_back(kHexDigits[byte >> 4U]);
  out.push_back(kHexDigits[byte & 0xFU]);
}

}  // namespace

std::size_t answersAsked(int menuDigit) {
  switch (menuDigit) {
    case 1:
      return 20;
    case 2:
      return 10;
    case 3:
      return 12;
    default:
      return 0;
  }
}

// Works left to right, copying whole UTF-8 sequences and escaping single bytes: ".5, a" becomes
// "%2E5%2C a". The full stop is escaped because the answer will stand behind the mark's blank,
// while the inner blank stays because it is not last.
std::string encodeAnswer(std::string_view line) {
  std::string out;
  out.reserve(line.size());
  // The mark's blank stands before the answer.
  bool afterBlank = true;
  std::size_t at = 0;
  while (at < line.size()) {
    const auto byte = static_cast<unsigned char>(line[at]);
    if (byte >= 0x80) {
      const std::size_t length = utf8SequenceLength(line, at);
      if (length != 0) {
        out.append(line.substr(at, length));
        at += length;
        afterBlank = false;
        continue;
      }
      appendEscape(out, byte);
    } else if (byte < 0x20 || byte == 0x7F || byte == '%' || byte == '*' || byte == ',' ||
               (byte == '.' && afterBlank) || (byte == ' ' && at + 1 == line.size())) {
      appendEscape(out, byte);
    } else {
      out.push_back(static_cast<char>(byte));
    }
    afterBlank = byte == ' ' && out.back() == ' ';
    ++at;
  }
  return out;
}

std::string decodeAnswer(std::string_view encoded) {
  std::string line;
  line.reserve(encoded.size());
  for (std::size_t at = 0; at < encoded.size(); ++at) {
    // The length test comes first so that a "%" within the last two bytes is not read past the
    // end. Decoded bytes are not scanned again: "%252C" gives "%2C", not a comma.
    if (encoded[at] == '%' && at + kEscapeLength <= encoded.size() &&
        hexValue(encoded[at + 1]) >= 0 && hexValue(encoded[at + 2]) >= 0) {
      line.push_back(static_cast<char>(hexValue(encoded[at + 1]) * 16 + hexValue(encoded[at + 2])));
      at += kEscapeLength - 1;
      continue;
    }
    line.push_back(encoded[at]);
  }
  return line;
}

std::vector<std::string> answerCommentLines(const RecordedAnswers& answers,
                                            std::uint16_t seedWord) {
  std::vector<std::string> lines;
  if (answersAsked(answers.menuDigit) == 0) {
    return lines;
  }
  lines.reserve(answers.lines.size() + 1);
  std::string marker(kMarkerStart);
  // One character is enough, since answersAsked() has let only 1, 2 and 3 through.
  marker.push_back(static_cast<char>('0' + answers.menuDigit));
  marker.append("): vornhelm --answers-of FILE.ssc [--system K] | vornhelm --seed ")
      .append(std::to_string(seedWord));
  lines.push_back(std::move(marker));
  for (const std::string& answer : answers.lines) {
    std::string line(kAnswerMark);
    if (!answer.empty()) {
      line.push_back(' ');
      line.append(encodeAnswer(answer));
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

std::string answersFile(const RecordedAnswers& answers) {
  std::string file(1, static_cast<char>('0' + answers.menuDigit));
  for (const std::string& answer : answers.lines) {
    file.append(answer).push_back('\n');
  }
  return file;
}

namespace {

// The seed a credit line names after "from seed ", if it names one.
std::optional<std::uint16_t> seedOf(std::string_view credit) {
  constexpr std::string_view kFrom = " from seed ";
  const std::size_t at = credit.find(kFrom);
  if (at == std::string_view::npos) {
    return std::nullopt;
  }
  std::uint32_t seed = 0;
  std::size_t digits = 0;
  // Reading up to six digits is enough to tell a number that is too long, and keeps the sum well
  // within 32 bits. So 65535 is accepted, 65536 fails the range test and 022756 fails on its
  // length.
  for (std::size_t k = at + kFrom.size(); k < credit.size() && digits < 6; ++k, ++digits) {
    if (credit[k] < '0' || credit[k] > '9') {
      break;
    }
    seed = seed * 10 + static_cast<std::uint32_t>(credit[k] - '0');
  }
  if (digits == 0 || digits > 5 || seed > 0xFFFF) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(seed);
}

AnswerFault faultOf(std::string_view answer) {
  if (answer.size() > kLongestAnswer) {
    return AnswerFault::TooLong;
  }
  if (answer.find_first_of("\r\n") != std::string_view::npos) {
    return AnswerFault::LineEnd;
  }
  if (answer.find('\0') != std::string_view::npos) {
    return AnswerFault::Nul;
  }
  return AnswerFault::None;
}

}  // namespace

void RecordedAnswersReader::line(std::string_view text, bool cut) {
  if (text.starts_with(kCreditStart)) {
    inAnswers_ = false;
    // Every system has two: the header's, then the trailer's.
    expectAnswers_ = ++credits_ % 2 == 1;
    if (expectAnswers_) {
      ++systems_;
      // With no wanted number each header replaces the kept system, so the last one remains.
      // Otherwise later headers only switch keeping off and leave the kept one untouched.
      keeping_ = !wanted_ || *wanted_ == systems_;
      if (keeping_) {
        kept_ = System{systems_, cut ? std::nullopt : seedOf(text), {}, 0, false, 0, {}};
      }
    }
    return;
  }
  if (inAnswers_ && text.starts_with(kAnswerMark) &&
      (text.size() == kAnswerMark.size() || text[kAnswerMark.size()] == ' ')) {
    if (keeping_) {
      // A bare "#:" is an empty answer; the minimum keeps substr from starting beyond the end of
      // the text, which would throw.
      answerLine(text.substr(std::min(text.size(), kAnswerMark.size() + 1)), cut);
    }
    return;
  }
  inAnswers_ = false;
  if (expectAnswers_ && text == kRuleLine) {
    return;  // the header's second rule line
  }
  if (expectAnswers_ && text.starts_with(kMarkerStart) && text.size() > kMarkerStart.size()) {
    if (keeping_) {
      // The character is not checked here: one that is no menu digit makes answersAsked() return
      // 0, so the system never counts as complete.
      kept_->answers = RecordedAnswers{text[kMarkerStart.size()] - '0', {}};
    }
    inAnswers_ = true;
  }
  expectAnswers_ = false;
}

// Needs both the kept system and its answers to be set, which holds because line() calls it only
// while keeping, after a marker has filled them.
void RecordedAnswersReader::answerLine(std::string_view encoded, bool cut) {
  System& system = *kept_;
  const std::size_t asked = answersAsked(system.answers->menuDigit);
  ++system.answerLines;
  // Worked out anew on each line, so for menu 3 the twelfth answer sets it and a thirteenth clears
  // it again.
  system.complete = asked != 0 && system.answerLines == asked;
  if (system.answerLines > asked) {
    return;  // one too many: the block is refused, so it need not be kept
  }
  std::string answer = decodeAnswer(encoded);
  const AnswerFault fault = cut ? AnswerFault::TooLong : faultOf(answer);
  if (fault != AnswerFault::None && system.fault == AnswerFault::None) {
    system.fault = fault;
    system.faultyAnswer = system.answerLines;
  }
  if (fault == AnswerFault::TooLong) {
    answer.clear();  // refused; not worth its memory
  }
  // Refused answers keep their place, so positions in the list still match the answer numbers.
  system.answers->lines.push_back(std::move(answer));
}

void RecordedAnswersReader::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const void* found = std::memchr(bytes.data(), '\n', bytes.size());
    const std::size_t length =
        found == nullptr ? bytes.size()
                         : static_cast<std::size_t>(static_cast<const char*>(found) - bytes.data());
    // Only a line's front is kept: no line that matters is longer.
    const std::size_t room =
        kLongestAnswerLine + 1 - std::min(open_.size(), kLongestAnswerLine + 1);
    // Room is one byte more than the longest answer line, so a line of exactly 768 bytes still
    // fits with its CR. Without a CR, a 769th byte marks the line as cut by its size below.
    open_.append(bytes.substr(0, std::min(length, room)));
    openCut_ = openCut_ || length > room;
    if (found == nullptr) {
      return;
    }
    std::string_view text = open_;
    // A CR right before the LF goes with it; a line cut short keeps its
    // front, which ends elsewhere.
    if (!openCut_ && !text.empty() && text.back() == '\r') {
      text.remove_suffix(1);
    }
    line(text, openCut_ || text.size() > kLongestAnswerLine);
    open_.clear();
    openCut_ = false;
    bytes.remove_prefix(length + 1);
  }
}

void RecordedAnswersReader::finish() {
  if (!open_.empty() || openCut_) {
    std::string_view text = open_;
    if (!openCut_ && text.back() == '\r') {
      text.remove_suffix(1);
    }
    line(text, openCut_ || text.size() > kLongestAnswerLine);
    open_.clear();
    openCut_ = false;
  }
  if (wanted_ && *wanted_ > systems_) {
    kept_.reset();
  }
}

}  // namespace output
