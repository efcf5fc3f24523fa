// For tests: a file's bytes as redirected standard input, read by the same
// key source a run uses when its answers come from a file.
#pragma once

#include <string>

#include "platform/terminal/redirected_keys.h"

namespace platform {

class RedirectedFile final : public KeySource {
 public:
  // Throws std::runtime_error when the file cannot be opened.
  explicit RedirectedFile(const std::string& path);
  ~RedirectedFile() override;
  RedirectedFile(const RedirectedFile&) = delete;
  RedirectedFile& operator=(const RedirectedFile&) = delete;

  Key poll() override { return keys_.poll(); }
  Key wait() override { return keys_.wait(); }
  void discardTypeAhead() override { keys_.discardTypeAhead(); }
  void pause(std::chrono::milliseconds duration) override { keys_.pause(duration); }
  bool breakTyped() override { return keys_.breakTyped(); }

 private:
  static int openOrThrow(const std::string& path);

  int fd_;
  RedirectedKeys keys_;
};

}  // namespace platform
