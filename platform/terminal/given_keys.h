// Keys the program was handed as bytes, in place of standard input: the
// answers a catalog recorded, replayed. Each byte is a key by the rule of
// redirected input (LF and CR LF both one Enter), and after the last one the
// input has ended.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <utility>

#include "platform/screen/console.h"
#include "platform/terminal/redirected_keys.h"

namespace platform {

class GivenKeys : public KeySource {
 public:
  explicit GivenKeys(std::string bytes) : bytes_(std::move(bytes)) {}

  Key poll() override { return wait(); }
  Key wait() override;
  void discardTypeAhead() override {}
  void pause(std::chrono::milliseconds duration) override { pauseUnlessSignalled(duration); }
  bool breakTyped() override { return false; }

 private:
  std::string bytes_;
  std::size_t next_ = 0;
  RedirectedKeyDecoder decoder_;
};

}  // namespace platform
