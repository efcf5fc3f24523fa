/*
 * Builds an SVG text in one growing string, element by element. A start tag is left without its
 * closing bracket so that attributes can follow; the first content, child or close then ends it,
 * and a stack of open names supplies the end tags. Texts and attribute values go through one
 * escaping step that yields only characters XML allows, while numbers and raw markup bypass it.
 * Two free functions format numbers briefly and estimate how wide a text will be drawn.
 */
#include "plot/svg_document.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <system_error>

namespace plot {
namespace {

// U+FFFD, for the two code points XML leaves out although UTF-8 has them.
constexpr char32_t kReplacement = 0xFFFD;

// Expects one whole sequence of 2 to 4 bytes, its length already checked, since any size but 2 or
// 3 is read as four bytes. EF BF BE gives F000 + FC0 + 3E = U+FFFE.
char32_t decoded(std::string_view sequence) {
  const auto byte = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(sequence[i]));
  };
  switch (sequence.size()) {
    case 2:
      return ((byte(0) & 0x1FU) << 6U) | (byte(1) & 0x3FU);
    case 3:
      return ((byte(0) & 0x0FU) << 12U) | ((byte(1) & 0x3FU) << 6U) | (byte(2) & 0x3FU);
    default:
      return ((byte(0) & 0x07U) << 18U) | ((byte(1) & 0x3FU) << 12U) | ((byte(2) & 0x3FU) << 6U) |
             (byte(3) & 0x3FU);
  }
}

}  // namespace

SvgDocument::SvgDocument(output::GlyphOf glyph) : glyph_(glyph) {
  out_.reserve(1 << 16);
}

// started_ means the newest tag still lacks its bracket, so a child must first end its parent's
// tag. Starting g, then path, then closing twice gives <g><path/></g> and a line end.
SvgDocument& SvgDocument::start(std::string_view name) {
  if (started_) {
    out_ += '>';
    started_ = false;
  }
  out_ += '<';
  out_.append(name);
  open_.emplace_back(name);
  started_ = true;
  return *this;
}

// Only valid between start() and the first content. The value is escaped but the name is written
// as given.
SvgDocument& SvgDocument::attribute(std::string_view name, std::string_view value) {
  assert(started_);
  out_ += ' ';
  out_.append(name);
  out_ += "=\"";
  escaped(value, true);
  out_ += '"';
  return *this;
}

SvgDocument& SvgDocument::attribute(std::string_view name, double value, int decimals) {
  assert(started_);
  out_ += ' ';
  out_.append(name);
  out_ += "=\"";
  appendNumber(out_, value, decimals);
  out_ += '"';
  return *this;
}

// Needed by itself only for an element that should have an end tag even when empty; content calls
// it when the tag is still unfinished.
SvgDocument& SvgDocument::open() {
  assert(started_);
  out_ += '>';
  started_ = false;
  return *this;
}

// An element whose tag is still unfinished has no content and closes itself. The line end comes
// only after the outermost element, so no white space slips into the drawing's texts.
SvgDocument& SvgDocument::close() {
  assert(!open_.empty());
  if (started_) {
    out_ += "/>";
    started_ = false;
  } else {
    out_ += "</";
    out_ += open_.back();
    out_ += '>';
  }
  open_.pop_back();
  if (open_.empty()) {
    out_ += '\n';
  }
  return *this;
}

SvgDocument& SvgDocument::text(std::string_view bytes) {
  if (started_) {
    open();
  }
  escaped(bytes, false);
  return *this;
}

SvgDocument& SvgDocument::number(double value, int decimals) {
  if (started_) {
    open();
  }
  appendNumber(out_, value, decimals);
  return *this;
}

// The value must be finite, as SVG has no form for infinity or NaN.
void appendNumber(std::string& out, double value, int decimals) {
  assert(std::isfinite(value) && decimals >= 0 && decimals <= 9);
  // The largest double has 309 digits before the point; with a sign, the point and 9 decimals that
  // makes 320 characters.
  char digits[400];
  const auto [end, error] =
      std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
  assert(error == std::errc{});
  std::string_view text(digits, static_cast<std::size_t>(end - digits));
  // Zeros are cut only behind a point, or 100 would shrink to 1. With three decimals, 2.500
  // becomes 2.5 and 3.000 becomes 3.
  if (text.find('.') != std::string_view::npos) {
    while (text.back() == '0') {
      text.remove_suffix(1);
    }
    if (text.back() == '.') {
      text.remove_suffix(1);
    }
  }
  // A small negative value can round to nothing: -0.0004 with three decimals is -0.000, trimmed to
  // -0.
  if (text == "-0") {
    text = "0";
  }
  out.append(text);
}

// The markup must be well formed and close its own elements, because the stack of open names does
// not learn of them.
SvgDocument& SvgDocument::raw(std::string_view markup) {
  if (started_) {
    open();
  }
  out_.append(markup);
  return *this;
}

void SvgDocument::escaped(std::string_view bytes, bool inAttribute) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 0x80) {
      const std::size_t length = output::utf8SequenceLength(bytes, at);
      // A byte that begins no valid sequence is shown as its glyph, and reading resumes at the
      // very next byte, so a broken sequence does not swallow the text after it.
      if (length == 0) {
        codePoint(glyph_(byte));
        ++at;
        continue;
      }
      const std::string_view sequence = bytes.substr(at, length);
      const char32_t c = decoded(sequence);
      if (c == 0xFFFE || c == 0xFFFF) {
        codePoint(kReplacement);
      } else {
        out_.append(sequence);
      }
      at += length;
      continue;
    }
    switch (byte) {
      case '&':
        out_ += "&amp;";
        break;
      case '<':
        out_ += "&lt;";
        break;
      case '>':
        out_ += "&gt;";
        break;
      case '"':
        out_ += inAttribute ? "&quot;" : "\"";
        break;
      default:
        // Tabs and line ends are below 0x20 too, so they appear as glyphs and not as white space.
        if (byte < 0x20 || byte == 0x7F) {
          codePoint(glyph_(byte));
        } else {
          out_ += static_cast<char>(byte);
        }
        break;
    }
    ++at;
  }
}

// Encodes by hand in one to four bytes: U+263A becomes E2 98 BA. Disallowed code points are
// replaced first, so a glyph table cannot bring them in.
void SvgDocument::codePoint(char32_t c) {
  // Only what XML 1.0 allows: no control character, no U+FFFE or U+FFFF.
  if (c < 0x20 || c == 0x7F || c == 0xFFFE || c == 0xFFFF || c > 0x10FFFF ||
      (c >= 0xD800 && c <= 0xDFFF)) {
    c = kReplacement;
  }
  char encoded[4];
  std::size_t length = 0;
  if (c < 0x80) {
    encoded[length++] = static_cast<char>(c);
  } else if (c < 0x800) {
    encoded[length++] = static_cast<char>(0xC0U | (c >> 6U));
    encoded[length++] = static_cast<char>(0x80U | (c & 0x3FU));
  } else if (c < 0x10000) {
    encoded[length++] = static_cast<char>(0xE0U | (c >> 12U));
    encoded[length++] = static_cast<char>(0x80U | ((c >> 6U) & 0x3FU));
    encoded[length++] = static_cast<char>(0x80U | (c & 0x3FU));
  } else {
    encoded[length++] = static_cast<char>(0xF0U | (c >> 18U));
    encoded[length++] = static_cast<char>(0x80U | ((c >> 12U) & 0x3FU));
    encoded[length++] = static_cast<char>(0x80U | ((c >> 6U) & 0x3FU));
    encoded[length++] = static_cast<char>(0x80U | (c & 0x3FU));
  }
  // A glyph that is itself one of XML's marks is written as its entity.
  if (length == 1 &&
      (encoded[0] == '&' || encoded[0] == '<' || encoded[0] == '>' || encoded[0] == '"')) {
    // This goes back to escaped() but no further: a mark is plain ASCII and is written there as an
    // entity, without asking for a glyph again.
    escaped(std::string_view(encoded, 1), true);
    return;
  }
  out_.append(encoded, length);
}

// An estimate meant to err on the wide side: 0.61 em for printable ASCII and a full em for
// anything else. "Vega" at size 10 comes to 4 * 0.61 * 10 = 24.4. An invalid byte counts as one
// character, just as escaped() writes one glyph for it.
double textWidth(std::string_view bytes, double size) {
  // DejaVu Sans Mono's advance is 0.602 em, and other monospace fonts'
  // are no wider.
  constexpr double kAsciiEm = 0.61;
  double ems = 0;
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte >= 0x20 && byte < 0x7F) {
      ems += kAsciiEm;
      ++at;
      continue;
    }
    ems += 1.0;
    const std::size_t length = byte >= 0x80 ? output::utf8SequenceLength(bytes, at) : 1;
    at += length == 0 ? 1 : length;
  }
  return ems * size;
}

}  // namespace plot
