// Standard input, output and error as the program finds them: opened on
// /dev/null when closed, asked whether they are terminals, and a sink for
// standard output that survives a reader that went away.
#pragma once

#include <string_view>

#include "platform/screen/console.h"

namespace platform {

// Opens each of the descriptors 0 to 2 that is closed on /dev/null, so that a
// file opened later never becomes standard input or output.
void ensureStandardDescriptors();

[[nodiscard]] bool isTerminal(int fd);

// Writes everything it is given to a descriptor (standard output). A closed
// pipe loses the bytes instead of killing the program with SIGPIPE, so the
// terminal is still restored.
class DescriptorSink : public ByteSink {
 public:
  explicit DescriptorSink(int fd) : fd_(fd) {}
  void write(std::string_view bytes) override;

 private:
  int fd_;
};

// Writes all bytes, retrying after interruptions and waiting when the
// descriptor is not ready; false when it refused them.
bool writeAll(int fd, std::string_view bytes);

}  // namespace platform
