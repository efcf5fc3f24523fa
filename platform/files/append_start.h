// Where appending to a file starts: at the first Ctrl-Z of its last 128
// bytes, or at its end. Every file layer finds it by this one rule.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/text_bytes.h"

namespace platform {

// How far from the end of a file a Ctrl-Z still marks where appending
// starts.
inline constexpr std::size_t kCtrlZWindow = 128;

// `tail` is the file's last kCtrlZWindow bytes (all of it when shorter); the
// result is where in `tail` appending starts, tail.size() for its end.
constexpr std::size_t appendStartIn(std::string_view tail) {
  const std::size_t mark = tail.find(base::kCtrlZ);
  return mark == std::string_view::npos ? tail.size() : mark;
}

}  // namespace platform
