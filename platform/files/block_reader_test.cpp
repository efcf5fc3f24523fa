/*
 * Runs the reader on real descriptors: a regular file read to its end, a directory whose read
 * fails, and a silent pipe abandoned at once.
 */
#include "platform/files/block_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "base/raised_error_test_support.h"
#include "platform/files/temporary_folder_test_support.h"

namespace platform {
namespace {

std::string readAll(BlockReader& reader) {
  std::string text;
  std::size_t size = 0;
  while (const char* block = reader.next(size)) {
    EXPECT_GT(size, 0U);
    EXPECT_LE(size, kBlockSize);
    text.append(block, size);
  }
  return text;
}

TEST(BlockReader, GivesTheFileInOrderThenItsEnd) {
  const TemporaryFolder folder;
  std::string bytes;
  for (int i = 0; i < 300000; ++i) {
    // 251 does not divide the block size, so swapped blocks would show. The 300000 bytes need at
    // least 586 blocks, more than the ring's 512, so slots are reused.
    bytes.push_back(static_cast<char>(i % 251));
  }
  folder.put("in", bytes);
  const int fd = ::open(folder.file("in").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  BlockReader reader(fd);
  EXPECT_EQ(readAll(reader), bytes);
  // Starts at 1 to prove that next() itself sets it to 0, even when asked again after the end.
  std::size_t size = 1;
  EXPECT_EQ(reader.next(size), nullptr);
  EXPECT_EQ(size, 0U);
  ::close(fd);
}

// What cannot be read fails as reading it directly does.
TEST(BlockReader, AFailedReadSurfacesWithItsCode) {
  // A directory opens for reading, but read(2) on it fails.
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  BlockReader reader(fd);
  std::size_t size = 0;
  EXPECT_EQ(base::codeRaisedBy([&] { reader.next(size); }), base::ErrorCode::PathFileAccessError);
  ::close(fd);
}

// A read from a pipe that stays silent blocks; abandoning does not wait.
TEST(BlockReader, AbandonEndsABlockedRead) {
  int fds[2];
  ASSERT_EQ(::pipe2(fds, O_CLOEXEC), 0);
  {
    // The write end stays open, so a read meets neither data nor an end.
    BlockReader reader(fds[0]);
    reader.abandon();
  }
  ::close(fds[0]);
  ::close(fds[1]);
}

}  // namespace
}  // namespace platform
