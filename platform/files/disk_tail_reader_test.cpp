#include "platform/files/disk_tail_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "platform/files/disk_files.h"
#include "platform/files/temporary_folder_test_support.h"

namespace platform {
namespace {

using namespace std::chrono_literals;

// Everything a follower gives until its end, read on a thread of its own.
struct Reading {
  explicit Reading(TailReader& follower)
      : thread([this, &follower] {
          for (std::string_view bytes = follower.next(); !bytes.empty(); bytes = follower.next()) {
            read += bytes;
            pieces.fetch_add(1);
          }
          done = true;
        }) {}
  ~Reading() {
    if (thread.joinable()) {
      thread.join();
    }
  }
  std::string read;
  std::atomic<int> pieces = 0;
  std::atomic<bool> done = false;
  std::thread thread;
};

// Bytes that tell every place of the file from every other.
std::string numbered(std::size_t lines) {
  std::string text;
  for (std::size_t i = 0; i < lines; ++i) {
    text += "line " + std::to_string(i) + " of the work file\r\n";
  }
  return text;
}

// `count` bytes `byte` to the channel, a line's worth at a time.
void writeBytes(DiskFiles& channels, std::size_t count, char byte) {
  const std::string line(100, byte);
  for (std::size_t at = 0; at < count; at += line.size()) {
    channels.write(Channel::Work, std::string_view(line).substr(0, count - at));
  }
}

// The reader meets the file as it ends up, never a byte that was still to
// be written over: a leftover file's tail from its Ctrl-Z on is read only
// once it is overwritten, the leftover before it at once. So also when the
// follower starts after the channel's first blocks went out, written by
// the channel itself or by its thread.
TEST(DiskTailReader, ReadsOnlyWhatTheWriterHandedOver) {
  const std::string leftover = numbered(40) + "\x1a" + std::string(100, 'Z');
  for (const std::size_t before : {std::size_t{0}, std::size_t{3000}, std::size_t{40000}}) {
    const TemporaryFolder folder;
    folder.put("mysys.txt", leftover);
    DiskFiles channels(folder.path());
    channels.openAppend(Channel::Work, "mysys.txt");
    const std::string text = numbered(20000);
    channels.write(Channel::Work, std::string_view(text).substr(0, before));
    const std::unique_ptr<TailReader> follower = channels.follow(Channel::Work);
    ASSERT_NE(follower, nullptr);
    std::string read;
    {
      Reading reading(*follower);
      for (std::size_t at = before; at < text.size(); at += 777) {
        channels.write(Channel::Work, std::string_view(text).substr(at, 777));
      }
      channels.close(Channel::Work);
      reading.thread.join();
      read = reading.read;
    }
    const std::string file = folder.read("mysys.txt");
    EXPECT_EQ(file, leftover.substr(0, leftover.find('\x1a')) + text) << before;
    EXPECT_EQ(read, file) << before << " bytes before the follower";
    EXPECT_TRUE(follower->complete());
    EXPECT_EQ(follower->readable(), file.size());
  }
}

// While fewer bytes than a read takes are handed over, a reader waits; a
// stop ends the wait with nothing, and so does abandoning the channel,
// which leaves the follower incomplete.
TEST(DiskTailReader, WaitsUntilThereIsMoreOrAnEnd) {
  const TemporaryFolder folder;
  DiskFiles channels(folder.path());
  channels.openAppend(Channel::Work, "mysys.txt");
  std::unique_ptr<TailReader> follower = channels.follow(Channel::Work);
  ASSERT_NE(follower, nullptr);
  {
    Reading reading(*follower);
    writeBytes(channels, DiskTailReader::kReadSize / 2, 'a');
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(reading.pieces.load(), 0) << "read before a good many bytes were handed over";
    follower->stop();
    reading.thread.join();
    EXPECT_EQ(reading.read, "");
  }

  follower = channels.follow(Channel::Work);
  {
    Reading reading(*follower);
    writeBytes(channels, 3 * DiskTailReader::kReadSize, 'b');
    while (reading.pieces.load() < 2) {
      std::this_thread::sleep_for(1ms);
    }
    channels.rollBack();
    reading.thread.join();
    EXPECT_TRUE(reading.done);
  }
  EXPECT_FALSE(follower->complete());
}

// A device has no place to read from behind its writer.
TEST(DiskTailReader, ADeviceIsNotFollowed) {
  const TemporaryFolder folder;
  std::filesystem::create_symlink("/dev/null", folder.file("mysys.txt"));
  DiskFiles channels(folder.path());
  channels.openAppend(Channel::Work, "mysys.txt");
  EXPECT_EQ(channels.follow(Channel::Work), nullptr);
  channels.close(Channel::Work);
}

}  // namespace
}  // namespace platform
