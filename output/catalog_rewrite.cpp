#include "output/catalog_rewrite.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>

#include "base/text_bytes.h"
#include "output/plain_bytes.h"

namespace output {
namespace {

constexpr char kCtrlZ = base::kCtrlZ;
// Stands before the first line: the look back from a full stop ends at it.
constexpr char kGuard = '\r';
// Room for the open line kept between blocks: every line Vornhelm writes
// fits (the longest, a write line of two 255-character names escaped, has
// some 3,100 bytes). A longer one is converted as a long line.
constexpr std::size_t kCarryRoom = 4096;

template <unsigned char kMask, unsigned char kValue>
std::size_t plainBytesOf(std::uint64_t word) {
  return plainBytesIn<std::endian::native, kMask, kValue>(word);
}

// A line not ending in "*" changes at "*", "," and "." only; "(" shares
// their bits but two, so one test finds all four.
constexpr unsigned char kMarkMask = 0xF9;
constexpr unsigned char kMarkValue = 0x28;
// A line ending in "*" changes at blanks, "*" and ","; "\"", "$", "&", "("
// and "." share their bits but three.
constexpr unsigned char kStarLineMask = 0xF1;
constexpr unsigned char kStarLineValue = 0x20;

// Whether a blank comes before the full stop at `dot`; NULs, which are
// dropped, are looked past. The byte before a line is never a blank or a
// NUL: it is the line end before, or the guard.
bool blankBefore(const char* dot) {
  const char* before = dot - 1;
  while (*before == '\0') {
    --before;
  }
  return *before == ' ';
}

// Copies from `in` to `out`, converting as in a line that does not end in
// "*", up to the first byte up to Ctrl-Z: that one is copied, and `in` and
// `out` are left at it. Such a byte must come, and eight bytes must be
// readable from every byte before it and writable from `out`.
void convertToLowByte(const char*& in, char*& out) {
  for (;;) {
    std::uint64_t word = 0;
    std::memcpy(&word, in, kWord);
    // Bytes past the first stop are written again afterwards.
    std::memcpy(out, &word, kWord);
    const std::size_t plain = plainBytesOf<kMarkMask, kMarkValue>(word);
    in += plain;
    out += plain;
    if (plain == kWord) {
      continue;
    }
    // Most stops are line ends, so those are let go first.
    const char stop = *in;
    if (static_cast<unsigned char>(stop) <= static_cast<unsigned char>(kCtrlZ)) {
      return;
    }
    if (stop == '.') {
      if (blankBefore(in)) {
        *out++ = '0';
      }
      *out++ = '.';
    } else if (stop == '*') {
      *out++ = '"';
    } else if (stop == ',') {
      *out++ = ' ';
    } else {
      ++out;  // "(", copied already
    }
    ++in;
  }
}

// The catalog form of the line [begin, end) that ends in "*": its blanks
// vanish, but a blank before a full stop gives " 0". NULs are dropped, also
// between a blank and its full stop. A CR or a Ctrl-Z must stand at `end`,
// and the room be as for convertToLowByte; this writes no more than that
// does for the same line.
char* convertStarLine(const char* begin, const char* end, char* out) {
  const char* at = begin;
  for (;;) {
    std::uint64_t word = 0;
    std::memcpy(&word, at, kWord);
    std::memcpy(out, &word, kWord);
    const std::size_t plain = plainBytesOf<kStarLineMask, kStarLineValue>(word);
    at += plain;
    out += plain;
    if (plain == kWord) {
      continue;
    }
    if (at == end) {
      return out;
    }
    switch (*at) {
      case ' ': {
        // Of a run of blanks only the last can come before a full stop.
        const char* next = at + 1;
        while (*next == ' ' || *next == '\0') {
          ++next;
        }
        if (next != end && *next == '.') {
          *out++ = ' ';
          *out++ = '0';
        }
        at = next;
        continue;
      }
      case ',':
        *out++ = ' ';
        break;
      case '*':
        *out++ = '"';
        break;
      case '\0':
        break;  // dropped
      default:
        ++out;  // copied already
        break;
    }
    ++at;
  }
}

// The last byte of [line, at) that is not a NUL; NUL when there is none.
char lastTextByte(const char* line, const char* at) {
  while (at != line) {
    --at;
    if (*at != '\0') {
      return *at;
    }
  }
  return '\0';
}

// Where a scan of the work file's bytes stands: the next byte to read and to
// write, and where the open line began in both.
struct Cursor {
  const char* in;
  char* out;
  const char* line;
  char* lineOut;
};

// Closes the line that ends at `end` with `last` as its last text byte, its
// catalog form at [lineOut, out) as a line without a final "*" gives it:
// redone if it ends in "*", then CR LF.
char* closeLine(const char* line, const char* end, char last, char* lineOut, char* out) {
  if (last == '*') {
    out = convertStarLine(line, end, lineOut);
  }
  out[0] = '\r';
  out[1] = '\n';
  return out + 2;
}

enum class ScanEnd : unsigned char { BlockUsedUp, TextEnded };

// Scans from `at` to `end`, where a Ctrl-Z stands as the stop byte, closing
// each line that ends there. It stops early at a CR in the last place, whose
// LF may still come, unless `fileEnds`: then the line still open is closed.
ScanEnd scanLines(Cursor& at, const char* end, bool fileEnds) {
  const char* in = at.in;
  char* out = at.out;
  const char* line = at.line;
  char* lineOut = at.lineOut;
  ScanEnd result = ScanEnd::BlockUsedUp;
  for (;;) {
    convertToLowByte(in, out);
    const char stop = *in;
    if (stop == '\r') {
      const char last = lastTextByte(line, in);
      if (last == '\n') {
        ++in;  // stays in the line
        ++out;
        continue;
      }
      if (in + 1 == end && !fileEnds) {
        break;
      }
      out = closeLine(line, in, last, lineOut, out);
      in += in[1] == '\n' ? 2 : 1;
      line = in;
      lineOut = out;
    } else if (stop == '\0') {
      ++in;
    } else if (stop != kCtrlZ) {
      ++in;  // an LF or another control byte: text
      ++out;
    } else {
      const bool textEnds = in != end;
      if ((textEnds || fileEnds) && in != line) {
        out = closeLine(line, in, lastTextByte(line, in), lineOut, out);
        line = in;
        lineOut = out;
      }
      result = textEnds ? ScanEnd::TextEnded : ScanEnd::BlockUsedUp;
      break;
    }
  }
  at = {in, out, line, lineOut};
  return result;
}

// A long line read again from the work file's channel, whose reading began
// at `from`, its catalog bytes to the catalog's.
class ChannelLongLines final : public LongLines {
 public:
  ChannelLongLines(platform::FileLayer& files, std::uint64_t from) : files_(files), from_(from) {}
  std::size_t readAgain(std::uint64_t offset, char* into, std::size_t size) override {
    return files_.readAgain(platform::Channel::Work, from_ + offset, into, size);
  }
  void put(std::string_view catalogBytes) override {
    files_.write(platform::Channel::Catalog, catalogBytes);
  }

 private:
  platform::FileLayer& files_;
  std::uint64_t from_;
};

}  // namespace

std::string deleteCommand() {
  std::string command = "del ";
  command.append(kWorkFileName);
  return command;
}

CatalogScan::CatalogScan(LongLines& longLines)
    : longLines_(longLines),
      raw_(1 + kCarryRoom + platform::kBlockSize + 1 + kWord),
      out_(2 * (kCarryRoom + platform::kBlockSize) + 2 * kWord) {
  raw_[0] = kGuard;
}

std::string_view CatalogScan::feed(std::string_view bytes) {
  if (textEnded_) {
    return {};
  }
  if (!inLongLine_) {
    carry(bytes.size());
  }
  if (inLongLine_) {
    return feedLong(bytes, false);
  }
  bytes.copy(raw_.data() + 1 + rawLength_, bytes.size());
  rawLength_ += bytes.size();
  fedOffset_ = fed_;
  fed_ += bytes.size();
  return scan(false);
}

std::string_view CatalogScan::finish() {
  if (textEnded_) {
    return {};
  }
  if (!inLongLine_) {
    carry(0);
  }
  if (inLongLine_) {
    return feedLong({}, true);
  }
  textEnded_ = true;
  fedOffset_ = fed_;
  return scan(true);
}

std::string_view CatalogScan::feedLong(std::string_view bytes, bool fileEnds) {
  const std::uint64_t offset = fed_;
  fed_ += bytes.size();
  const std::size_t taken = longLine_.findEnd(bytes, offset, fileEnds);
  if (taken == std::string_view::npos) {
    return {};
  }
  longLine_.convert(longLines_);
  inLongLine_ = false;
  if (longLine_.endedText() || fileEnds) {
    textEnded_ = true;
    return {};
  }
  // What follows it is scanned as if it came now, on its own.
  const std::string_view rest = bytes.substr(taken);
  rawLength_ = 0;
  lineStart_ = 0;
  resumeAt_ = 0;
  fedAt_ = 0;
  outLength_ = 0;
  lineOutStart_ = 0;
  lineOffset_ = offset + taken;
  fedOffset_ = lineOffset_;
  if (raw_.size() < 1 + rest.size() + 1 + kWord) {
    raw_.resize(1 + rest.size() + 1 + kWord);
  }
  if (out_.size() < 2 * rest.size() + 2 * kWord) {
    out_.resize(2 * rest.size() + 2 * kWord);
  }
  rest.copy(raw_.data() + 1, rest.size());
  rawLength_ = rest.size();
  return scan(false);
}

void CatalogScan::carry(std::size_t incoming) {
  char* const rawBegin = raw_.data() + 1;
  // A scan stops at the end of the bytes or at a CR just before it.
  const std::size_t unscanned = rawLength_ - resumeAt_;
  assert(unscanned <= 1);
  // NULs change nothing in a line, so a run of them need not widen the
  // carry: those the last bytes brought into the open line go, the earlier
  // ones went before. A line of NULs alone is still a line, so one stays.
  const std::size_t fresh = std::max(lineStart_, fedAt_);
  char* kept = std::remove(rawBegin + fresh, rawBegin + rawLength_, '\0');
  if (kept == rawBegin + lineStart_ && rawLength_ > lineStart_) {
    *kept++ = '\0';
  }
  rawLength_ = static_cast<std::size_t>(kept - rawBegin);
  resumeAt_ = rawLength_ - unscanned;

  // The open line to the front, unless it is there already: a line running
  // on through many blocks is not moved again with each.
  if (lineStart_ > 0) {
    rawLength_ -= lineStart_;
    resumeAt_ -= lineStart_;
    std::memmove(rawBegin, rawBegin + lineStart_, rawLength_);
    lineStart_ = 0;
  }
  if (lineOutStart_ > 0) {
    outLength_ -= lineOutStart_;
    std::memmove(out_.data(), out_.data() + lineOutStart_, outLength_);
    lineOutStart_ = 0;
  }
  fedAt_ = rawLength_;

  if (rawLength_ > kCarryRoom) {
    // Too long to keep: let go of it, but for its last text byte. A CR
    // not yet scanned at its end comes again, with the bytes fed now.
    char* const scanned = rawBegin + resumeAt_;
    longLine_.begin(lineOffset_, lastTextByte(rawBegin, scanned));
    inLongLine_ = true;
    if (scanned != rawBegin + rawLength_) {
      // The last byte fed; whether it ends the line its next byte says.
      [[maybe_unused]] const std::size_t taken =
          longLine_.findEnd(std::string_view(scanned, 1), fed_ - 1, false);
      assert(taken == std::string_view::npos);
    }
    rawLength_ = 0;
    resumeAt_ = 0;
    outLength_ = 0;
    fedAt_ = 0;
    return;
  }

  // Each byte gives at most two catalog bytes (a CR its LF, a full stop a
  // zero before it).
  const std::size_t total = rawLength_ + incoming;
  if (raw_.size() < 1 + total + 1 + kWord) {
    raw_.resize(std::max(2 * raw_.size(), 1 + total + 1 + kWord));
  }
  if (out_.size() < 2 * total + 2 * kWord) {
    out_.resize(std::max(2 * out_.size(), 2 * total + 2 * kWord));
  }
}

std::string_view CatalogScan::scan(bool fileEnds) {
  char* const rawBegin = raw_.data() + 1;
  const char* const end = rawBegin + rawLength_;
  rawBegin[rawLength_] = kCtrlZ;
  Cursor at{rawBegin + resumeAt_, out_.data() + outLength_, rawBegin + lineStart_,
            out_.data() + lineOutStart_};
  if (scanLines(at, end, fileEnds) == ScanEnd::TextEnded) {
    textEnded_ = true;
  }
  resumeAt_ = static_cast<std::size_t>(at.in - rawBegin);
  if (at.line != rawBegin + lineStart_) {
    // A new line began, among the bytes fed last.
    lineOffset_ = fedOffset_ + static_cast<std::uint64_t>(at.line - (rawBegin + fedAt_));
  }
  lineStart_ = static_cast<std::size_t>(at.line - rawBegin);
  outLength_ = static_cast<std::size_t>(at.out - out_.data());
  lineOutStart_ = static_cast<std::size_t>(at.lineOut - out_.data());
  return {out_.data(), lineOutStart_};
}

platform::Appended rewriteCatalog(WorkFileWriter& writer, platform::FileLayer& files,
                                  std::string_view catalogName, WritingObserver* watch) {
  using platform::Channel;
  writer.closeWorkFile();
  files.openInput(Channel::Work, kWorkFileName, watch, writer.readFrom());
  std::string catalogFileName(catalogName);
  catalogFileName.append(".ssc");
  files.openAppend(Channel::Catalog, catalogFileName);

  // The work file's blocks go through the scan as they are read; nothing
  // after a Ctrl-Z is read.
  ChannelLongLines longLines(files, writer.readFrom());
  CatalogScan scan(longLines);
  while (!scan.textEnded()) {
    const std::string_view block = files.readBlock(Channel::Work);
    files.write(Channel::Catalog, block.empty() ? scan.finish() : scan.feed(block));
  }

  platform::Appended catalog = files.appended(Channel::Catalog);
  files.close(Channel::Catalog);
  files.close(Channel::Work);
  return catalog;
}

void runDeleteCommand(platform::CommandInterpreter& interpreter) {
  interpreter.run(deleteCommand());
}

}  // namespace output
