// The record sink a picture is drawn through: it passes every line on to the
// sink behind it unchanged, so the work file and everything made from it
// are the same bytes with or without a picture, and lets the record notes
// (record_notes.h) see each line on the way. The sink behind is called
// directly, not through the interface, since every line of a run passes.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "output/record_sink.h"
#include "plot/record_notes.h"

namespace plot {

template <class Next>
class PlottingSink final : public output::RecordSink {
 public:
  // `placer`, when given, places the belt's asteroids; `watch` sees each
  // record; `drawing` false keeps nothing for a picture (record_notes.h).
  explicit PlottingSink(Next& next, std::unique_ptr<BeltPlacer> placer = nullptr,
                        RecordWatch* watch = nullptr, bool drawing = true)
      : next_(next), notes_(std::move(placer), watch, drawing) {}

  void printLine(std::initializer_list<std::string_view> pieces) override {
    next_.printLine(pieces);
    if (pieces.size() == 1) {
      notes_.text(*pieces.begin());
    }
  }
  void printLine(std::initializer_list<std::string_view> pieces, float number) override {
    next_.printLine(pieces, number);
    if (pieces.size() == 1) {
      notes_.number(*pieces.begin(), number);
    } else {
      // No generator splits a label; a reader would take it whole.
      std::string label;
      for (const std::string_view piece : pieces) {
        label.append(piece);
      }
      notes_.number(label, number);
    }
  }
  void writeLine(std::string_view first, std::string_view second) override {
    next_.writeLine(first, second);
    notes_.names(first, second);
  }
  void endRecord(output::BodyKind kind) override {
    next_.endRecord(kind);
    notes_.recordEnded(kind);
  }

  [[nodiscard]] RecordNotes& notes() { return notes_; }

 private:
  Next& next_;
  RecordNotes notes_;
};

}  // namespace plot
