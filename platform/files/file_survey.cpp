#include "platform/files/file_survey.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

#include "platform/files/append_start.h"
#include "platform/files/file_failure.h"
#include "platform/files/io_thread.h"

namespace platform {
namespace {

constexpr std::size_t kScanBlock = std::size_t{1} << 20U;

// Whether `path` leads to a regular file, looked at without opening it;
// false with `error` set when it leads to nothing or to something else.
bool isRegularFile(const std::string& path, int& error) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) {
    error = errno;
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? EISDIR : ENODEV;
    return false;
  }
  return true;
}

// The regular file at `path` opened for reading, and its length now; -1
// with `error` set when there is none to read.
int openToRead(const std::string& path, std::uint64_t& length, int& error) {
  // Only a regular file is read, and only one is opened: opening a FIFO or
  // a device can change what it does for whoever is at its other end.
  if (!isRegularFile(path, error)) {
    return -1;
  }
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    error = errno;
    return -1;
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    ::close(descriptor);
    return -1;
  }
  length = static_cast<std::uint64_t>(status.st_size);
  return descriptor;
}

// Reads `length` bytes of the open file from its start and closes it,
// stopping early when `stop` is set.
bool readUnless(int descriptor, std::uint64_t length,
                const std::function<void(std::string_view)>& take, const std::atomic<bool>* stop,
                int& error) {
  // Sequential reading: the host reads ahead further.
  ::posix_fadvise(descriptor, 0, 0, POSIX_FADV_SEQUENTIAL);
  std::vector<char> block(kScanBlock);
  std::uint64_t left = length;
  bool whole = true;
  while (left > 0) {
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) {
      whole = false;
      break;
    }
    const std::size_t wanted = left < kScanBlock ? static_cast<std::size_t>(left) : kScanBlock;
    const ssize_t got = ::read(descriptor, block.data(), wanted);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      error = errno;
      whole = false;
      break;
    }
    if (got == 0) {
      break;  // cut short meanwhile
    }
    take(std::string_view(block.data(), static_cast<std::size_t>(got)));
    left -= static_cast<std::uint64_t>(got);
  }
  ::close(descriptor);
  return whole;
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
  const int descriptor = openToRead(path, length, error);
  return descriptor >= 0 && readUnless(descriptor, length, take, nullptr, error);
}

FileScan::FileScan(const std::string& path, std::function<void(std::string_view)> take)
    : take_(std::move(take)) {
  // Opened and measured here, before the caller goes on to append to it:
  // the thread reads only what the file held now.
  int error = 0;
  std::uint64_t length = 0;
  const int descriptor = openToRead(path, length, error);
  if (descriptor < 0) {
    return;
  }
  const std::optional<std::uint64_t> end = textEndOf(descriptor, length);
  const std::optional<FileIdentity> file = identityOf(descriptor);
  if (!end || !file) {
    ::close(descriptor);
    return;
  }
  file_ = *file;
  length_ = length;
  end_ = *end;
  try {
    thread_ = startSignalFreeThread("file-scan", [this, descriptor] {
      int failure = 0;
      try {
        whole_ = readUnless(descriptor, end_, take_, &stop_, failure);
      } catch (const std::bad_alloc&) {
        // Memory ran out on the scan's thread: it gives nothing.
        ::close(descriptor);
        whole_ = false;
      }
    });
  } catch (const std::exception&) {
    // No thread to be had: the scan gives nothing, and the run goes on.
    ::close(descriptor);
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

std::optional<FolderSpace> spaceOf(const std::string& folder) {
  struct statvfs space {};
  struct stat status {};
  if (::statvfs(folder.c_str(), &space) != 0 || ::stat(folder.c_str(), &status) != 0) {
    return std::nullopt;
  }
  const std::uint64_t blocks = ::geteuid() == 0 ? space.f_bfree : space.f_bavail;
  return FolderSpace{static_cast<std::uint64_t>(status.st_dev),
                     blocks * static_cast<std::uint64_t>(space.f_frsize)};
}

bool wouldAppend(const std::string& path) {
  int error = 0;
  if (!isRegularFile(path, error)) {
    // Something other than a file is not opened to ask (a reader at a
    // FIFO's other end would see its end of file at the close), and takes
    // no room on a disk; a missing file needs a folder that takes it.
    if (error != ENOENT) {
      return false;
    }
    const std::string folder(folderOf(path));
    struct stat status {};
    return ::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           ::access(folder.c_str(), W_OK | X_OK) == 0;
  }
  const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) {
    return false;
  }
  // A lock taken here would be dropped again at the close; one another run
  // holds refuses it.
  bool fine = ::flock(descriptor, LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK;
  ::close(descriptor);
  return fine;
}

std::string hostWordsOf(int error) {
  return hostWords(error);
}

std::optional<std::uint64_t> lengthOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return std::nullopt;
  }
  return static_cast<std::uint64_t>(status.st_size);
}

}  // namespace platform
