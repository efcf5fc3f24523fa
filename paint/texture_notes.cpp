#include "paint/texture_notes.h"

#include <algorithm>

namespace paint {
namespace {

constexpr std::string_view kTextureLine = "     Texture *";

}  // namespace

std::string textureNamed(std::initializer_list<std::string_view> pieces) {
  if (pieces.size() == 0 || !pieces.begin()->starts_with(kTextureLine)) {
    return {};
  }
  std::string line;
  for (const std::string_view piece : pieces) {
    line.append(piece);
  }
  if (line.size() <= kTextureLine.size() || line.back() != '*') {
    return {};
  }
  // A line ending in "*" loses every blank in the catalog.
  std::string name;
  for (const char c :
       std::string_view(line).substr(kTextureLine.size(), line.size() - kTextureLine.size() - 1)) {
    if (c != ' ') {
      name.push_back(c);
    }
  }
  return name;
}

void TextureNotes::printLine(std::initializer_list<std::string_view> pieces) {
  next_.printLine(pieces);
  // Most lines are not a texture's: their first piece says so at once.
  if (pieces.size() == 0 || !pieces.begin()->starts_with(kTextureLine)) {
    return;
  }
  std::string name = textureNamed(pieces);
  if (!name.empty() && std::find(names_.begin(), names_.end(), name) == names_.end()) {
    names_.push_back(std::move(name));
  }
}

}  // namespace paint
