// A line of the work file longer than the catalog scan keeps in memory,
// which only a work file from elsewhere can hold (a leftover with no CR in
// hundreds of megabytes). Only its last text byte says whether its blanks
// stay, so its catalog form cannot be made as it streams by: its end is found
// by reading on, keeping nothing but that byte, and then it is read again
// from its first byte and converted a piece at a time. It costs the memory of
// a piece whatever its length, and the catalog still gets its bytes through
// the channel, one write per 512-byte block.
//
// The line rules are the scan's: a CR ends the line unless the text byte
// before it is an LF, and an LF right after that CR goes with it; Ctrl-Z
// and the end of the file end it too; NULs are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace output {

// What a long line is converted with: the work file, read again, and the
// catalog its bytes go to.
class LongLines {
 public:
  virtual ~LongLines() = default;
  // Up to `size` bytes of the work file from `offset` (its first byte is
  // 0) into `into`; how many, 0 at its end. May end the run by a signal.
  virtual std::size_t readAgain(std::uint64_t offset, char* into, std::size_t size) = 0;
  // The next piece of the catalog, in order.
  virtual void put(std::string_view catalogBytes) = 0;
};

class LongLine {
 public:
  // The line begins at `start`; `lastText` is its last byte so far that is
  // not a NUL (NUL for none).
  void begin(std::uint64_t start, char lastText);
  // The line's next bytes, the first of them at `offset`: how many of them
  // the line and its line end take, or npos while it goes on (also when it
  // ends at a CR in the last place, whose LF may come next). With
  // `fileEnds` no byte follows them, so the line ends with them at the
  // latest.
  std::size_t findEnd(std::string_view bytes, std::uint64_t offset, bool fileEnds);
  // After findEnd found the end: whether Ctrl-Z or the end of the file
  // ended it, so that no line follows.
  [[nodiscard]] bool endedText() const { return endedText_; }
  // Once its end is found: its catalog form, then CR LF, to `io`, from the
  // work file read again.
  void convert(LongLines& io);

 private:
  // Bytes read again at a time; what they give takes at most twice that.
  static constexpr std::size_t kPiece = std::size_t{64} * 1024;

  std::uint64_t start_ = 0;
  std::uint64_t end_ = 0;  // where its line end (or the end of the text) lies
  char lastText_ = '\0';
  bool crPending_ = false;
  bool endedText_ = false;
  std::vector<char> in_;
  std::vector<char> out_;
};

}  // namespace output
