// The work file "mysys.txt" on channel 1: the header banner, the generators'
// print and write lines, the trailer banner. Bytes go out in 512-byte blocks
// through the channel; a line costs no allocation. The names in write lines
// are escaped where they would break the catalog (catalog_escape.h).
#pragma once

#include <initializer_list>
#include <string_view>

#include "output/catalog_escape.h"
#include "output/record_sink.h"
#include "platform/channels.h"

namespace output {

inline constexpr int kWorkChannel = 1;
inline constexpr std::string_view kWorkFileName = "mysys.txt";

// 84 number signs, and the credit line of the same length between them.
inline constexpr std::string_view kRuleLine =
    "####################################################################################";
inline constexpr std::string_view kCreditLine =
    "# This was created by VornhelmVer1.2 - a random star with its worlds and asteroids #";
static_assert(kRuleLine.size() == 84 && kCreditLine.size() == 84);

class WorkFileWriter final : public RecordSink {
 public:
  WorkFileWriter(platform::Channels& channels, GlyphOf glyph)
      : channels_(channels), glyph_(glyph) {}

  // Opens "mysys.txt" for appending and writes the header.
  void openWorkFile();
  void printLine(std::initializer_list<std::string_view> pieces) override;
  void printLine(std::initializer_list<std::string_view> pieces, float number) override;
  void writeLine(std::string_view first, std::string_view second) override;
  void writeTrailer();
  // Everything written is on disk afterwards.
  void closeWorkFile();

 private:
  void writeQuotedName(std::string_view name);

  platform::Channels& channels_;
  GlyphOf glyph_;
};

}  // namespace output
