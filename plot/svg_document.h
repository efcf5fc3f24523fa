// An SVG document written into memory, element by element. It keeps the
// file well-formed XML: elements close in the order they opened (asserted),
// text and attribute values are escaped, and a name's bytes always become
// characters XML allows: valid UTF-8 stays as it is, and a byte outside it,
// or a control character, becomes the code page 437 glyph the screen showed
// for it. Numbers are written in fixed notation, short, and never "-0".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "output/catalog_escape.h"

namespace plot {

class SvgDocument {
 public:
  explicit SvgDocument(output::GlyphOf glyph);

  // <name ...: attributes follow, then either children (after open's >)
  // or nothing (closed at once).
  SvgDocument& start(std::string_view name);
  SvgDocument& attribute(std::string_view name, std::string_view value);
  // A finite number with at most `decimals` places behind the point.
  SvgDocument& attribute(std::string_view name, double value, int decimals = 1);
  // Ends the start tag; children may follow until close().
  SvgDocument& open();
  // Ends an element: "/>" right after its start tag, else its end tag.
  SvgDocument& close();
  SvgDocument& text(std::string_view bytes);
  // Path data and the like: numbers and letters the caller lays out.
  SvgDocument& number(double value, int decimals = 1);
  SvgDocument& raw(std::string_view markup);

  // The document so far; whole once every element is closed.
  [[nodiscard]] const std::string& str() const { return out_; }
  [[nodiscard]] bool complete() const { return open_.empty() && !started_; }

 private:
  void escaped(std::string_view bytes, bool inAttribute);
  void codePoint(char32_t c);

  output::GlyphOf glyph_;
  std::string out_;
  std::vector<std::string> open_;
  bool started_ = false;  // a start tag is being written
};

// A number as the document writes it, appended to `out`.
void appendNumber(std::string& out, double value, int decimals = 1);

// Path data (the d of a path), laid out by the caller: commands and numbers.
class PathData {
 public:
  PathData& command(char letter) {
    data_ += letter;
    return *this;
  }
  PathData& number(double value, int decimals = 1) {
    appendNumber(data_, value, decimals);
    return *this;
  }
  // Two numbers, a blank between them.
  PathData& pair(double x, double y) {
    number(x);
    data_ += ' ';
    return number(y);
  }
  PathData& text(std::string_view fixed) {
    data_.append(fixed);
    return *this;
  }
  [[nodiscard]] const std::string& str() const { return data_; }
  [[nodiscard]] bool empty() const { return data_.empty(); }

 private:
  std::string data_;
};

// The width a text takes in the picture's monospace font at `size` px:
// 0.61 em for each character of ASCII, a whole em for any other, so that
// no estimate falls short.
double textWidth(std::string_view bytes, double size);

}  // namespace plot
