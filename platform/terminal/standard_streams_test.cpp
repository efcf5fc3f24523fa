/*
 * Runs the descriptor helpers against the process's real descriptor 0 and against fresh pipes. The
 * tests that replace descriptor 0 keep a duplicate of it and put it back before they end.
 */
#include "platform/terminal/standard_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

namespace platform {
namespace {

bool isDevNull(int fd) {
  struct stat opened {};
  struct stat devNull {};
  // st_rdev identifies a device only for a device node, hence the S_ISCHR check beside it.
  return ::fstat(fd, &opened) == 0 && ::stat("/dev/null", &devNull) == 0 &&
         opened.st_rdev == devNull.st_rdev && S_ISCHR(opened.st_mode);
}

TEST(StandardStreams, ClosedStandardInputIsOpenedOnDevNull) {
  const int saved = ::dup(0);
  ASSERT_GE(saved, 0);
  ::close(0);
  ensureStandardDescriptors();
  const bool onDevNull = isDevNull(0);
  // Whatever opens next does not become standard input.
  const int next = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  ::dup2(saved, 0);
  ::close(saved);
  EXPECT_TRUE(onDevNull);
  // Descriptors 0 to 2 are all occupied by now, so the lowest free number is at least 3.
  EXPECT_GT(next, 2);
  ::close(next);
}

TEST(StandardStreams, OpenDescriptorsAreLeftAlone) {
  const int saved = ::dup(0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::dup2(fds[0], 0);
  ensureStandardDescriptors();
  EXPECT_FALSE(isDevNull(0));
  ::dup2(saved, 0);
  ::close(saved);
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(DescriptorSink, ClosedReaderDoesNotKillTheWriter) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  DescriptorSink sink(fds[1]);
  sink.write("report\r\n");  // SIGPIPE here would end the test binary
  sigset_t pending;
  // A SIGPIPE left over would have struck on unblocking or, if the mask already blocked it, would
  // show here.
  sigpending(&pending);
  EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
  ::close(fds[1]);
}

TEST(DescriptorSink, WritesEverything) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  DescriptorSink sink(fds[1]);
  // 3000 bytes fit in a pipe's usual buffer, so the write finishes although nothing reads until
  // afterwards.
  const std::string bytes(3000, 'x');
  sink.write(bytes);
  ::close(fds[1]);
  std::string got;
  char chunk[1024];
  ssize_t count = 0;
  // The loop ends only because the write end is closed; the 1024-byte chunk needs at least three
  // reads.
  while ((count = ::read(fds[0], chunk, sizeof chunk)) > 0) {
    got.append(chunk, static_cast<std::size_t>(count));
  }
  ::close(fds[0]);
  EXPECT_EQ(got, bytes);
}

}  // namespace
}  // namespace platform
