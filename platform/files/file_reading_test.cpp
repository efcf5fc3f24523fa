#include "platform/files/file_reading.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/files/temporary_folder_test_support.h"

namespace platform {
namespace {

// The scan reads, on its own thread, the text the file held when it began,
// up to where appending would start, and knows which file that was.
TEST(FileScan, ReadsTheTextBeforeWhereAppendingStarts) {
  const TemporaryFolder folder;
  const std::string text(3 * 1024 * 1024 + 7, 'a');
  folder.put("home.ssc", text + "\x1a" + "left over");
  const std::string path = folder.file("home.ssc");
  std::string read;
  FileScan scan(path, [&read](std::string_view bytes) { read += bytes; });
  EXPECT_TRUE(scan.finish());
  EXPECT_EQ(read, text);

  const FileIdentity file = *FilePlace::of(path)->identity();
  const std::uint64_t length = text.size() + 10;
  EXPECT_TRUE(scan.readTextOf(file, length, text.size()));
  EXPECT_FALSE(scan.readTextOf(file, length + 1, text.size()));
  EXPECT_FALSE(scan.readTextOf(file, length, text.size() + 1));
  EXPECT_FALSE(scan.readTextOf(FileIdentity{file.device, file.inode + 1}, length, text.size()));
}

// Only a regular file is read: anything else is refused before it is opened,
// so a pipe with no writer does not hold the run.
TEST(FileReading, OnlyARegularFileIsRead) {
  const TemporaryFolder folder;
  folder.put("plain", "bytes");
  ASSERT_EQ(::mkdir(folder.file("folder").c_str(), 0755), 0);
  ASSERT_EQ(::mkfifo(folder.file("pipe").c_str(), 0644), 0);
  struct Case {
    const char* name;
    bool read;
    int error;
  };
  for (const Case& each : {Case{"plain", true, 0}, Case{"missing", false, ENOENT},
                           Case{"folder", false, EISDIR}, Case{"pipe", false, ENODEV}}) {
    std::string read;
    int error = 0;
    EXPECT_EQ(
        readFile(
            folder.file(each.name), [&read](std::string_view bytes) { read += bytes; }, error),
        each.read)
        << each.name;
    EXPECT_EQ(error, each.error) << each.name;
    EXPECT_EQ(read, each.read ? "bytes" : "") << each.name;

    std::string scanned;
    FileScan scan(folder.file(each.name), [&scanned](std::string_view bytes) { scanned += bytes; });
    EXPECT_EQ(scan.finish(), each.read) << each.name;
    EXPECT_EQ(scanned, read) << each.name;
  }
}

}  // namespace
}  // namespace platform
