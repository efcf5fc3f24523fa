#include "platform/channels.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <utility>

#include "base/error_code.h"
#include "platform/file_errors.h"
#include "platform/file_names.h"
#include "platform/signals.h"

namespace platform {
namespace {

using base::ErrorCode;

constexpr char kCtrlZ = Channels::kCtrlZ;
// Appending starts at the first Ctrl-Z within this many bytes of the end.
constexpr off_t kCtrlZWindow = 128;

// Where appending starts in an open file: the first Ctrl-Z of its last
// 128 bytes, or its end. -1 with errno set when the file cannot be read.
off_t appendPosition(int descriptor) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return -1;
  }
  // A device or pipe named as the file has no end to look for.
  if (!S_ISREG(status.st_mode) || status.st_size == 0) {
    return 0;
  }
  const off_t start = status.st_size > kCtrlZWindow ? status.st_size - kCtrlZWindow : 0;
  std::array<char, kCtrlZWindow> tail{};
  off_t have = 0;
  while (have < status.st_size - start) {
    const ssize_t got =
        ::pread(descriptor, tail.data() + have,
                static_cast<std::size_t>(status.st_size - start - have), start + have);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0) {
      return -1;
    }
    if (got == 0) {
      break;  // shrunk meanwhile: its end is where it ends now
    }
    have += got;
  }
  off_t position = start + have;
  for (off_t i = 0; i < have; ++i) {
    if (tail[static_cast<std::size_t>(i)] == kCtrlZ) {
      position = start + i;
      break;
    }
  }
  if (::lseek(descriptor, position, SEEK_SET) < 0) {
    return -1;
  }
  return position;
}

}  // namespace

Channels::Channels(std::string directory) : directory_(std::move(directory)) {}

std::string Channels::hostPath(std::string_view typedName) const {
  return hostPathOf(typedName, directory_.empty() ? currentDirectory() : directory_);
}

Channels::~Channels() {
  closeAll();
}

bool Channels::isOpen(int channel) const {
  return slotOf(channel).mode != Mode::Closed;
}

void Channels::openAppend(int channel, std::string_view typedName) {
  Slot& slot = slotOf(channel);
  assert(slot.mode == Mode::Closed);
  const std::string path = hostPath(typedName);

  int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (descriptor < 0 && errno == ENOENT) {
    descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor < 0) {
      base::raise(errorCodeFor(FileOperation::CreateAppend, errno));
    }
  } else if (descriptor < 0) {
    // It exists but refuses reading and writing: writing alone is tried once,
    // and even when that works appending cannot go on without reading.
    const int writeOnly = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (writeOnly >= 0) {
      ::close(writeOnly);
      base::raise(ErrorCode::PathFileAccessError);
    }
    base::raise(errorCodeFor(FileOperation::OpenAppend, errno));
  }

  if (appendPosition(descriptor) < 0) {
    const int error = errno;
    ::close(descriptor);
    base::raise(errorCodeFor(FileOperation::Read, error));
  }
  slot.descriptor = descriptor;
  slot.mode = Mode::Append;
  slot.used = 0;
}

void Channels::openInput(int channel, std::string_view typedName) {
  Slot& slot = slotOf(channel);
  assert(slot.mode == Mode::Closed);
  const std::string path = hostPath(typedName);
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    base::raise(errorCodeFor(FileOperation::OpenInput, errno));
  }
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(descriptor);
    base::raise(ErrorCode::FileNotFound);
  }
  slot.descriptor = descriptor;
  slot.mode = Mode::Input;
  slot.atTextEnd = false;
  slot.used = 0;
  slot.next = 0;
}

void Channels::writeSlow(Slot& slot, std::string_view bytes) {
  while (!bytes.empty()) {
    if (slot.used == kBlockSize) {
      writeBlock(slot);
    }
    const std::size_t room = kBlockSize - slot.used;
    const std::size_t piece = bytes.size() < room ? bytes.size() : room;
    std::copy_n(bytes.begin(), piece, slot.buffer.data() + slot.used);
    slot.used += piece;
    bytes.remove_prefix(piece);
  }
}

void Channels::writeBlock(Slot& slot) {
  assert(slot.mode == Mode::Append);
  checkSignals();
  if (!handOver(slot, true)) {
    failWrite(slot, errno);
  }
}

bool Channels::handOver(Slot& slot, bool stopOnSignal) {
  for (;;) {
    const ssize_t written = ::write(slot.descriptor, slot.buffer.data(), slot.used);
    if (written < 0 && errno == EINTR) {
      if (stopOnSignal && pendingSignal() != 0) {
        return false;
      }
      continue;
    }
    if (written < 0) {
      return false;
    }
    if (static_cast<std::size_t>(written) < slot.used) {
      errno = 0;
      return false;
    }
    slot.used = 0;
    return true;
  }
}

void Channels::failWrite(Slot& slot, int error) {
  if (error == EINTR) {
    checkSignals();  // the buffer stays for the ending to write out
  }
  // The file is closed at once with what the system stored; no further byte
  // goes to it, not even at the end of the run.
  release(slot);
  base::raise(error == 0 ? kShortWrite : errorCodeFor(FileOperation::Write, error));
}

bool Channels::fill(Slot& slot) {
  if (slot.next < slot.used) {
    return true;
  }
  for (;;) {
    const ssize_t got = ::read(slot.descriptor, slot.buffer.data(), kBlockSize);
    if (got < 0 && errno == EINTR) {
      checkSignals();
      continue;
    }
    if (got < 0) {
      base::raise(errorCodeFor(FileOperation::Read, errno));
    }
    slot.used = static_cast<std::size_t>(got);
    slot.next = 0;
    return got > 0;
  }
}

bool Channels::endOfFileSlow(Slot& slot) {
  assert(slot.mode == Mode::Input);
  if (!slot.atTextEnd && (!fill(slot) || slot.buffer[slot.next] == kCtrlZ)) {
    slot.atTextEnd = true;
  }
  return slot.atTextEnd;
}

std::string_view Channels::readBlock(int channel) {
  Slot& slot = slotOf(channel);
  assert(slot.mode == Mode::Input);
  if (slot.atTextEnd || !fill(slot)) {
    slot.atTextEnd = true;
    return {};
  }
  const std::string_view bytes(slot.buffer.data() + slot.next, slot.used - slot.next);
  slot.next = slot.used;
  return bytes;
}

void Channels::readLine(int channel, std::string& line) {
  if (endOfFile(channel)) {
    base::raise(ErrorCode::InputPastEndOfFile);
  }
  Slot& slot = slotOf(channel);
  line.clear();
  // A CR right after a lone LF (or a run of them) stays in the line.
  bool afterLineFeed = false;
  for (;;) {
    if (!fill(slot)) {
      slot.atTextEnd = true;
      return;
    }
    std::size_t end = slot.next;
    while (end < slot.used && (static_cast<unsigned char>(slot.buffer[end]) > kCtrlZ ||
                               isPlainLowByte(slot.buffer[end]))) {
      ++end;
    }
    if (end > slot.next) {
      line.append(slot.buffer.data() + slot.next, end - slot.next);
      slot.next = end;
      afterLineFeed = false;
      continue;
    }
    const char c = slot.buffer[slot.next];
    if (c == kCtrlZ) {
      slot.atTextEnd = true;  // left unread: the channel stays at its end
      return;
    }
    ++slot.next;
    if (c == '\0') {
      continue;
    }
    if (c == '\n') {
      line.push_back(c);
      afterLineFeed = true;
      continue;
    }
    // A CR.
    if (afterLineFeed) {
      line.push_back(c);
      afterLineFeed = false;
      continue;
    }
    if (fill(slot) && slot.buffer[slot.next] == '\n') {
      ++slot.next;
    }
    return;
  }
}

void Channels::close(int channel) {
  Slot& slot = slotOf(channel);
  if (slot.mode == Mode::Append && slot.used > 0 && !handOver(slot, true)) {
    failWrite(slot, errno);
  }
  release(slot);
}

void Channels::closeAll() noexcept {
  for (Slot& slot : slots_) {
    if (slot.mode == Mode::Append && slot.used > 0) {
      // A signal that arrives now must not stop the last write.
      handOver(slot, false);
    }
    release(slot);
  }
}

void Channels::release(Slot& slot) noexcept {
  if (slot.descriptor >= 0) {
    ::close(slot.descriptor);
  }
  slot.descriptor = -1;
  slot.mode = Mode::Closed;
  slot.atTextEnd = false;
  slot.used = 0;
  slot.next = 0;
}

}  // namespace platform
