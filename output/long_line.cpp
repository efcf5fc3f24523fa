#include "output/long_line.h"

#include <algorithm>

#include "base/text_bytes.h"

namespace output {
namespace {

constexpr char kCtrlZ = base::kCtrlZ;

// The first CR or Ctrl-Z in `bytes` from `from` on; its size when none.
std::size_t nextStop(std::string_view bytes, std::size_t from) {
  const auto stop = std::find_if(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(),
                                 [](char c) { return c == '\r' || c == kCtrlZ; });
  return static_cast<std::size_t>(stop - bytes.begin());
}

}  // namespace

void LongLine::begin(std::uint64_t start, char lastText) {
  start_ = start;
  end_ = start;
  lastText_ = lastText;
  crPending_ = false;
  endedText_ = false;
}

std::size_t LongLine::findEnd(std::string_view bytes, std::uint64_t offset, bool fileEnds) {
  if (crPending_) {
    if (bytes.empty() && !fileEnds) {
      return std::string_view::npos;
    }
    crPending_ = false;
    endedText_ = fileEnds && bytes.empty();
    return !bytes.empty() && bytes.front() == '\n' ? 1 : 0;
  }
  std::size_t at = 0;
  while (at < bytes.size()) {
    const std::size_t stop = nextStop(bytes, at);
    // The last text byte before the stop.
    for (std::size_t i = stop; i > at; --i) {
      if (bytes[i - 1] != '\0') {
        lastText_ = bytes[i - 1];
        break;
      }
    }
    if (stop == bytes.size()) {
      break;
    }
    if (bytes[stop] == kCtrlZ) {
      end_ = offset + stop;
      endedText_ = true;
      return stop;
    }
    if (lastText_ == '\n') {
      lastText_ = '\r';  // a CR right after a lone LF stays in the line
      at = stop + 1;
      continue;
    }
    end_ = offset + stop;
    if (stop + 1 < bytes.size()) {
      return stop + 1 + (bytes[stop + 1] == '\n' ? 1 : 0);
    }
    if (fileEnds) {
      endedText_ = true;
      return stop + 1;
    }
    crPending_ = true;
    return std::string_view::npos;
  }
  if (fileEnds) {
    end_ = offset + bytes.size();
    endedText_ = true;
    return bytes.size();
  }
  return std::string_view::npos;
}

void LongLine::convert(LongLines& io) {
  in_.resize(kPiece);
  out_.resize(2 * kPiece);
  // In a line that ends in "*" a blank vanishes unless a full stop follows
  // it (NULs between them not counted), when it gives " 0"; elsewhere a
  // blank stays, and a full stop right after one gains a zero.
  const bool endsInStar = lastText_ == '*';
  bool afterBlank = false;
  for (std::uint64_t at = start_; at < end_;) {
    const std::size_t got = io.readAgain(
        at, in_.data(), static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, end_ - at)));
    if (got == 0) {
      break;  // shorter than it was: the line ends where the file does
    }
    char* out = out_.data();
    for (std::size_t i = 0; i < got; ++i) {
      const char c = in_[i];
      if (c == '\0') {
        continue;
      }
      if (endsInStar && c == ' ') {
        afterBlank = true;
        continue;
      }
      if (c == '.' && afterBlank) {
        if (endsInStar) {
          *out++ = ' ';
        }
        *out++ = '0';
      }
      afterBlank = c == ' ';
      *out++ = c == ',' ? ' ' : c == '*' ? '"' : c;
    }
    io.put(std::string_view(out_.data(), static_cast<std::size_t>(out - out_.data())));
    at += got;
  }
  io.put("\r\n");
}

}  // namespace output
