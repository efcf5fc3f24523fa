#include "platform/files/file_reading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/files/append_start.h"
#include "platform/files/file_probes.h"
#include "platform/files/io_thread.h"

namespace platform {
namespace {

constexpr std::size_t kScanBlock = std::size_t{1} << 20U;

// The regular file at `path` opened for reading, and its length now; none
// with `error` set when there is none to read.
Descriptor openToRead(const std::string& path, std::uint64_t& length, int& error) {
  // Only a regular file is read, and only one is opened: opening a FIFO or
  // a device can change what it does for whoever is at its other end.
  if (!isRegularFile(path, error)) {
    return {};
  }
  Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!descriptor.valid()) {
    error = errno;
    return {};
  }
  struct stat status {};
  if (::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    return {};
  }
  length = static_cast<std::uint64_t>(status.st_size);
  return descriptor;
}

// Reads `length` bytes of the open file from its start, stopping early
// when `stop` is set.
bool readUnless(int descriptor, std::uint64_t length,
                const std::function<void(std::string_view)>& take, const std::atomic<bool>* stop,
                int& error) {
  // Sequential reading: the host reads ahead further.
  ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::vector<char> block(kScanBlock);
  std::uint64_t left = length;
  while (left > 0) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
      return false;
    }
    const std::size_t wanted = left < kScanBlock ? static_cast<std::size_t>(left) : kScanBlock;
    const ssize_t got = ::read(descriptor, block.data(), wanted);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      error = errno;
      return false;
    }
    if (got == 0) {
      break;  // cut short meanwhile
    }
    take(std::string_view(block.data(), static_cast<std::size_t>(got)));
    left -= static_cast<std::uint64_t>(got);
  }
  return true;
}

}  // namespace

std::optional<std::uint64_t> textEndOf(int descriptor, std::uint64_t length) {
  const std::uint64_t from = length > kCtrlZWindow ? length - kCtrlZWindow : 0;
  std::array<char, kCtrlZWindow> tail{};
  std::size_t have = 0;
  while (have < length - from) {
    const ssize_t got =
        ::pread(descriptor, tail.data() + have, static_cast<std::size_t>(length - from - have),
                static_cast<off_t>(from + have));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return std::nullopt;
    }
    have += static_cast<std::size_t>(got);
  }
  return from + appendStartIn(std::string_view(tail.data(), have));
}

bool readFileUpTo(int descriptor, std::uint64_t end,
                  const std::function<void(std::string_view)>& take) {
  std::vector<char> block(kScanBlock);
  for (std::uint64_t at = 0; at < end;) {
    const std::size_t wanted = std::min<std::uint64_t>(kScanBlock, end - at);
    const ssize_t got = ::pread(descriptor, block.data(), wanted, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    take(std::string_view(block.data(), static_cast<std::size_t>(got)));
    at += static_cast<std::uint64_t>(got);
  }
  return true;
}

bool readFile(const std::string& path, const std::function<void(std::string_view)>& take,
              int& error) {
  std::uint64_t length = 0;
  const Descriptor descriptor = openToRead(path, length, error);
  return descriptor.valid() && readUnless(descriptor.get(), length, take, nullptr, error);
}

FileScan::FileScan(const std::string& path, std::function<void(std::string_view)> take)
    : take_(std::move(take)) {
  // Opened and measured here, before the caller goes on to append to it:
  // the thread reads only what the file held now.
  int error = 0;
  std::uint64_t length = 0;
  Descriptor descriptor = openToRead(path, length, error);
  if (!descriptor.valid()) {
    return;
  }
  const std::optional<std::uint64_t> end = textEndOf(descriptor.get(), length);
  const std::optional<FileIdentity> file = identityOf(descriptor.get());
  if (!end || !file) {
    return;
  }
  descriptor_ = std::move(descriptor);
  file_ = *file;
  length_ = length;
  end_ = *end;
  try {
    thread_ = startSignalFreeThread("file-scan", [this] {
      int failure = 0;
      try {
        whole_ = readUnless(descriptor_.get(), end_, take_, &stop_, failure);
      } catch (const std::bad_alloc&) {
        // Memory ran out on the scan's thread: it gives nothing.
        whole_ = false;
      }
      descriptor_.reset();
    });
  } catch (const std::exception&) {
    // No thread to be had: the scan gives nothing, and the run goes on.
  }
}

FileScan::~FileScan() {
  stop_ = true;
  if (thread_.joinable()) {
    thread_.join();
  }
}

bool FileScan::readTextOf(const FileIdentity& file, std::uint64_t length,
                          std::uint64_t start) const {
  return file == file_ && length == length_ && start == end_;
}

bool FileScan::finish() {
  if (!thread_.joinable()) {
    return false;
  }
  thread_.join();
  return whole_;
}

}  // namespace platform
