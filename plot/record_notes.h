// What the picture notes of the records while they are written, by the
// labels of their lines, as the catalog reader reads them; when a record
// ends it goes into the plotted system: planets and moons as they are, each
// asteroid as its place at the shown date (noted_values.h says which value
// a line is noted as).
//
// A run passes hundreds of millions of lines through here, so a line costs a
// few steps: a line without a number is passed over unless it ends in a
// digit (as "Epoch 20031111" does) or a blank; what a line's text holds is
// worked out once and remembered by that text; an asteroid's values go to
// be placed as they were noted, a batch at a time.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "output/record_sink.h"
#include "plot/belt_placing.h"
#include "plot/noted_values.h"
#include "plot/plotted_system.h"
#include "plot/record_watch.h"

namespace plot {

class RecordNotes {
 public:
  // The belt's asteroids go to `placer` a batch at a time; without one they
  // are placed here. `watch`, when given, sees every record as it ends;
  // with `drawing` false nothing is kept for a picture.
  explicit RecordNotes(std::unique_ptr<BeltPlacer> placer = nullptr, RecordWatch* watch = nullptr,
                       bool drawing = true)
      : placer_(placer || !drawing ? std::move(placer) : std::make_unique<PlacingHere>()),
        watch_(watch),
        drawing_(drawing) {
    if (drawing_) {
      pending_.reserve(kBatch);
    }
  }

  // A line of text alone.
  void text(std::string_view line) {
    if (!line.empty()) {
      const char last = line.back();
      if ((last >= '0' && last <= '9') || last == ' ') {
        valueInText(line);
      }
    }
  }
  // A line of a label and the number it prints.
  void number(std::string_view label, float value);
  // The record's name and its parent's.
  void names(std::string_view name, std::string_view parent);
  void recordEnded(output::BodyKind kind);

  // What the records hold, once they are all noted: no record may follow.
  // Only when drawing.
  [[nodiscard]] const PlottedSystem& system();

  // Lines remembered by their text: a record's dozen labels and text lines
  // each find their slot; two that share one only read again.
  static constexpr std::size_t kKnownLines = 64;

  using Field = NotedValues::Field;

 private:
  // What a line's text was found to hold: the field it labels, and for a
  // text line the number it holds.
  struct Known {
    std::string text;
    Field field = Field::None;
    double value = 0;
  };
  using KnownLines = std::array<Known, kKnownLines>;

  static Known readLabel(std::string_view label);
  static Known readText(std::string_view line);
  static const Known& recall(KnownLines& known, std::string_view text,
                             Known (*read)(std::string_view));
  [[gnu::noinline]] static const Known& learn(KnownLines& known, std::string_view text,
                                              Known (*read)(std::string_view));
  void valueInText(std::string_view line);
  void takePlanet();
  void takeMoon();
  void takeAsteroid();

  PlottedSystem system_;
  // The record being written: its name and parent, and the values noted
  // so far.
  std::string name_;
  std::string parent_;
  NotedValues noted_;
  // Whether the moons that follow belong to a planet that is drawn.
  bool lastPlanetShown_ = false;
  KnownLines knownLabels_;
  KnownLines knownTexts_;
  // Asteroids are placed a batch at a time: a thousand placings in a row
  // keep their code and the belt's cells near at hand, which placing each
  // between the lines of a run's records does not, and a placer beside the
  // run is handed work seldom.
  static constexpr std::size_t kBatch = 1024;
  std::vector<NotedValues> pending_;
  std::unique_ptr<BeltPlacer> placer_;
  RecordWatch* watch_;
  bool drawing_;
  bool finished_ = false;
};

}  // namespace plot
