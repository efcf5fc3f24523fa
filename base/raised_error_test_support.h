// For tests: what a step raised, if anything. The one way a step fails is
// by raising a RunTimeError, so a test asks for the error or its code and
// compares; a step that returns gives nothing, which no code equals.
#pragma once

#include <optional>
#include <utility>

#include "base/error_code.h"

namespace base {

template <class Step>
std::optional<RunTimeError> raisedBy(Step&& step) {
  try {
    std::forward<Step>(step)();
  } catch (const RunTimeError& error) {
    return error;
  }
  return std::nullopt;
}

template <class Step>
std::optional<ErrorCode> codeRaisedBy(Step&& step) {
  const std::optional<RunTimeError> error = raisedBy(std::forward<Step>(step));
  return error ? std::optional<ErrorCode>(error->code()) : std::nullopt;
}

}  // namespace base
