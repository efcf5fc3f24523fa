// The work file "mysys.txt" on the work channel: the header banner, the
// generators' print and write lines, the trailer banner. Bytes go out in
// 512-byte blocks through the file layer; a line costs no allocation. The
// names in write lines are escaped where they would break the catalog
// (catalog_escape.h).
//
// Every call that writes can end the run: it raises the code of a failed
// write, throws SignalEnding for a signal recorded by the time a block is
// handed over, and lets through what the watch throws (the break, when
// Ctrl+C was typed) after a record.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "output/banner_lines.h"
#include "output/catalog_escape.h"
#include "output/record_sink.h"
#include "output/recorded_answers.h"
#include "output/writing_observer.h"
#include "platform/files/file_layer.h"

namespace output {

inline constexpr std::string_view kWorkFileName = "mysys.txt";

// The credit line says how to make the system again, from its seed and the
// answers the header records (recorded_answers.h): "# This was created by
// VornhelmVer1.2 from seed N + its answers (--answers-of)", blanks, " #".
// Like the rule line it is 84 characters, and it holds nothing the rewrite
// changes.
std::string creditLine(std::uint16_t seedWord);

class WorkFileWriter final : public RecordSink {
 public:
  WorkFileWriter(platform::FileLayer& files, GlyphOf glyph) : files_(files), glyph_(glyph) {}

  // Opens "mysys.txt" for appending and writes the header, whose credit
  // line (and the trailer's) names the seed word of the run, and which
  // records the answers the system is made from.
  // Without answers (menu digit 0) the header records none.
  void openWorkFile(std::uint16_t seedWord, const RecordedAnswers& answers = {});
  void printLine(std::initializer_list<std::string_view> pieces) override;
  void printLine(std::initializer_list<std::string_view> pieces, float number) override;
  void writeLine(std::string_view first, std::string_view second) override;
  void endRecord(BodyKind kind) override {
    bodies_.add(kind);
    if (watch_ != nullptr) {
      watch_->recordWritten(bodies_);
    }
  }
  void writeTrailer();
  // Everything written is on disk afterwards.
  void closeWorkFile();

  // Where the text to be copied into the catalog begins in the work file:
  // 0, or where this run's text begins when a leftover before it ends in a
  // system cut short (output/leftover_check.h).
  [[nodiscard]] std::uint64_t readFrom() const { return readFrom_; }
  // The records written since the work file was opened.
  [[nodiscard]] const BodyCounts& bodies() const { return bodies_; }
  // Who hears of each record from now on (nothing: no one).
  void setWatch(WritingObserver* watch) { watch_ = watch; }

 private:
  void writeQuotedName(std::string_view name);

  platform::FileLayer& files_;
  GlyphOf glyph_;
  std::string credit_;
  BodyCounts bodies_;
  std::uint64_t readFrom_ = 0;
  WritingObserver* watch_ = nullptr;
};

}  // namespace output
