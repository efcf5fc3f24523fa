/*
 * Opens a file and lends its descriptor to the key reader, which does not close it; the destructor
 * does.
 */
#include "platform/terminal/redirected_file_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace platform {

int RedirectedFile::openOrThrow(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw std::runtime_error("cannot open " + path);
  }
  return fd;
}

// fd_ is declared before keys_, so keys_ receives an open descriptor.
RedirectedFile::RedirectedFile(const std::string& path) : fd_(openOrThrow(path)), keys_(fd_) {}

RedirectedFile::~RedirectedFile() {
  ::close(fd_);
}

}  // namespace platform
