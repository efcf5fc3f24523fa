// The textures a run's records name, noted on their way to the work file:
// a record sink in front of another that passes every line on unchanged
// (so the work file is the same bytes with or without it) and keeps the
// name of each Texture line as the catalog will read it ("8.jpg",
// "moon.jpg", "asteroid.png"), each name once, in the order first met.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "output/record_sink.h"

namespace paint {

// The texture a work-file line names, as the catalog rewrite turns it
// ("     Texture * 8.jpg*" names "8.jpg"); empty for any other line.
std::string textureNamed(std::initializer_list<std::string_view> pieces);

class TextureNotes final : public output::RecordSink {
 public:
  explicit TextureNotes(output::RecordSink& next) : next_(next) {}

  void printLine(std::initializer_list<std::string_view> pieces) override;
  void printLine(std::initializer_list<std::string_view> pieces, float number) override {
    next_.printLine(pieces, number);
  }
  void writeLine(std::string_view first, std::string_view second) override {
    next_.writeLine(first, second);
  }
  void endRecord(output::BodyKind kind) override { next_.endRecord(kind); }

  [[nodiscard]] const std::vector<std::string>& names() const { return names_; }

 private:
  output::RecordSink& next_;
  std::vector<std::string> names_;
};

}  // namespace paint
