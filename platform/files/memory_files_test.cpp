/*
 * Runs the in-memory file layer against the behaviour of the disk's. One test drives both through
 * the same FileLayer calls and compares what they read back; the other checks the error codes
 * memory alone raises against fixed expectations.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/raised_error_test_support.h"
#include "platform/files/disk_files.h"
#include "platform/files/memory_files_test_support.h"
#include "platform/files/temporary_folder_test_support.h"

namespace platform {
namespace {

using base::ErrorCode;

// The in-memory layer appends where the disk's does, reports the same
// growth, and reads back the same blocks: for files with a Ctrl-Z inside
// their last 128 bytes, before them, or none.
TEST(MemoryFiles, AppendsAndReadsAsTheDiskDoes) {
  // The third text is 321 bytes with its Ctrl-Z 21 bytes from the end, inside the last 128; the
  // fourth has it 201 bytes from the end, outside them.
  const std::string olds[] = {"", "old\r\n", std::string(300, 'o') + "\x1a" + std::string(20, 't'),
                              "a\x1a" + std::string(200, 'b')};
  for (const std::string& old : olds) {
    const TemporaryFolder folder;
    folder.put("home.ssc", old);
    DiskFiles disk(folder.path());
    MemoryFiles memory;
    memory.put("home.ssc", old);
    std::string grown[2];
    std::uint64_t growth[2] = {};
    FileLayer* layers[2] = {&disk, &memory};
    for (int i = 0; i < 2; ++i) {
      FileLayer& files = *layers[i];
      files.openAppend(Channel::Catalog, "home.ssc");
      // 700 bytes are more than one 512-byte block, so a full block and a rest of 188, written at
      // closing, are both exercised.
      files.write(Channel::Catalog, std::string(700, 'n'));
      growth[i] = files.appended(Channel::Catalog).grewBy;
      files.close(Channel::Catalog);
      files.openInput(Channel::Work, "home.ssc");
      for (std::string_view block = files.readBlock(Channel::Work); !block.empty();
           block = files.readBlock(Channel::Work)) {
        EXPECT_LE(block.size(), kBlockSize);
        grown[i] += block;
      }
      files.close(Channel::Work);
    }
    // The disk's result, at index 0, is the expected one; PrintToString makes the Ctrl-Z visible
    // in a failure message.
    EXPECT_EQ(grown[1], grown[0]) << testing::PrintToString(old);
    EXPECT_EQ(growth[1], growth[0]) << testing::PrintToString(old);
  }
}

// The opening failures a test can meet, as the disk's layer raises them.
TEST(MemoryFiles, OpeningFailsAsOnTheDisk) {
  MemoryFiles files;
  EXPECT_EQ(base::codeRaisedBy([&] { files.openInput(Channel::Work, "mysys.txt"); }),
            ErrorCode::FileNotFound);
  EXPECT_EQ(base::codeRaisedBy([&] { files.openAppend(Channel::Catalog, "nodir\\home.ssc"); }),
            ErrorCode::PathNotFound);
  EXPECT_EQ(base::codeRaisedBy([&] { files.openAppend(Channel::Catalog, "toolongname.ssc"); }),
            ErrorCode::BadFileName);
  // Appending makes the file that input could not find above. Work stays open on it, which is what
  // refuses Catalog next.
  files.openAppend(Channel::Work, "mysys.txt");
  EXPECT_EQ(base::codeRaisedBy([&] { files.openAppend(Channel::Catalog, "mysys.txt"); }),
            ErrorCode::PathFileAccessError);
  files.refuseOpening("home.ssc", ErrorCode::PermissionDenied);
  EXPECT_EQ(base::codeRaisedBy([&] { files.openAppend(Channel::Catalog, "home.ssc"); }),
            ErrorCode::PermissionDenied);
  EXPECT_FALSE(files.isOpen(Channel::Catalog));
}

}  // namespace
}  // namespace platform
