// The one way a step of Vornhelm fails: it raises a RunTimeError carrying the
// code of its message, the place of the raising statement and, where the
// raising step knows it, a detail in plain words: what failed (a file by its
// full path, an answer by its question) and why, as the host says it. Nothing
// on the way catches it; the run-time error report (control/error_report.h)
// is the only handler, and it ends the program. Every layer raises these, so
// they live below all of them and include nothing of the program.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

namespace base {

// The message codes the steps of this program raise. Every code from 1 to 255
// is a valid ErrorCode; those without a text are reported as
// "Unprintable error".
enum class ErrorCode : std::uint8_t {
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  TypeMismatch = 13,
  DeviceTimeout = 24,
  DeviceFault = 25,
  OutOfPaper = 27,
  FileNotFound = 53,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  DeviceUnavailable = 68,
  PermissionDenied = 70,
  DiskNotReady = 71,
  DiskMediaError = 72,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// The statement that raised an error. Built from the compiler's builtins
// rather than std::source_location, which clang 14 cannot compile against
// libstdc++ 12 (the fuzz build and clang-tidy use clang).
struct SourcePlace {
  const char* file;
  unsigned line;

  static constexpr SourcePlace current(const char* file = __builtin_FILE(),
                                       unsigned line = __builtin_LINE()) {
    return {file, line};
  }
};

// Two groups of four hexadecimal digits in the report: the first identifies
// the source file by its name alone (so the place does not depend on where
// the tree was checked out), the second is the line of the raising statement.
std::uint32_t placeOf(SourcePlace where);

class RunTimeError : public std::exception {
 public:
  RunTimeError(ErrorCode code, std::uint32_t place, std::string detail = {})
      : code_(code), place_(place), detail_(std::move(detail)) {}
  [[nodiscard]] ErrorCode code() const { return code_; }
  [[nodiscard]] std::uint32_t place() const { return place_; }
  // "cannot append to /home/me/sol.ssc: No space left on device"; empty
  // where the raising step had nothing to add to the message.
  [[nodiscard]] const std::string& detail() const { return detail_; }
  // For a step that passes the error on where the raising one could not
  // know what failed (a block thread does not know its file's name): the
  // detail, unless it has one already.
  void explain(std::string detail) {
    if (detail_.empty()) {
      detail_ = std::move(detail);
    }
  }
  [[nodiscard]] const char* what() const noexcept override { return "Vornhelm run-time error"; }

 private:
  ErrorCode code_;
  std::uint32_t place_;
  std::string detail_;
};

[[noreturn]] void raise(ErrorCode code, SourcePlace where = SourcePlace::current());
// The same, with the plain-words detail of the failure.
[[noreturn]] void raise(ErrorCode code, std::string detail,
                        SourcePlace where = SourcePlace::current());

}  // namespace base
