#include "platform/files/channels.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <utility>

#include "base/error_code.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_names.h"
#include "platform/signals/signals.h"

namespace platform {
namespace {

using base::ErrorCode;

constexpr char kCtrlZ = Channels::kCtrlZ;
// Appending starts at the first Ctrl-Z within this many bytes of the end.
constexpr off_t kCtrlZWindow = 128;

// Where appending starts in an open file, and the bytes from there to its
// end: the first Ctrl-Z of its last 128 bytes, or its end.
struct AppendStart {
  off_t position = 0;
  std::string overwritten;
};

// False with errno set when the file cannot be read.
bool findAppendStart(int descriptor, const struct stat& status, AppendStart& found) {
  // A device or pipe named as the file has no end to look for.
  if (!S_ISREG(status.st_mode) || status.st_size == 0) {
    found = {};
    return true;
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
      return false;
    }
    if (got == 0) {
      break;  // shrunk meanwhile: its end is where it ends now
    }
    have += got;
  }
  off_t at = have;
  for (off_t i = 0; i < have; ++i) {
    if (tail[static_cast<std::size_t>(i)] == kCtrlZ) {
      at = i;
      break;
    }
  }
  found.position = start + at;
  found.overwritten.assign(tail.data() + at, static_cast<std::size_t>(have - at));
  return ::lseek(descriptor, found.position, SEEK_SET) >= 0;
}

// An exclusive lock that goes with the open file; false only when another
// process holds one. Where the file system has no locks the run goes on
// without.
bool lockExclusively(int descriptor) {
  while (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) {
      continue;
    }
    return errno != EWOULDBLOCK;
  }
  return true;
}

// A file that takes no more blocks than these is written without a thread.
constexpr std::uint64_t kBlocksWithoutThread = 8;

// How often an open is tried again when its name was given to another file
// between the open and the lock (a run that ended deleted its work file).
constexpr int kOpenAttempts = 5;

}  // namespace

Channels::Channels(std::string directory) : directory_(std::move(directory)) {}

std::string Channels::hostPath(std::string_view typedName) const {
  return hostPathOf(typedName, directory_.empty() ? currentDirectory() : directory_);
}

Channels::~Channels() {
  closeAll();
  held_.release();
}

bool Channels::isOpen(int channel) const {
  return slotOf(channel).mode != Mode::Closed;
}

int Channels::openReadWrite(const std::string& path, bool& created) {
  created = false;
  for (;;) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor >= 0) {
      return descriptor;
    }
    if (errno == ENOENT) {
      const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (made >= 0) {
        created = true;
        return made;
      }
      if (errno == EEXIST) {
        continue;  // another run made it meanwhile: open that one
      }
      base::raise(errorCodeFor(FileOperation::CreateAppend, errno));
    }
    // It exists but refuses reading and writing: writing alone is tried once,
    // and even when that works appending cannot go on without reading.
    const int error = errno;
    const int writeOnly = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (writeOnly >= 0) {
      ::close(writeOnly);
      base::raise(ErrorCode::PathFileAccessError);
    }
    base::raise(errorCodeFor(FileOperation::OpenAppend, error));
  }
}

void Channels::openAppend(int channel, std::string_view typedName) {
  Slot& slot = slotOf(channel);
  assert(slot.mode == Mode::Closed);
  const std::string path = hostPath(typedName);
  for (int attempt = 1;; ++attempt) {
    bool created = false;
    const int descriptor = openReadWrite(path, created);
    if (holdOpened(slot, descriptor, path, created) || attempt == kOpenAttempts) {
      break;
    }
  }
}

bool Channels::holdOpened(Slot& slot, int descriptor, const std::string& path, bool created) {
  const auto fail = [descriptor](ErrorCode code) {
    ::close(descriptor);
    base::raise(code);
  };
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    fail(errorCodeFor(FileOperation::Read, errno));
  }
  const FileIdentity identity{status.st_dev, status.st_ino};
  // Appending to a file this run is reading (the work file named as the
  // catalog) would read its own output for ever.
  for (const Slot& other : slots_) {
    if (other.mode != Mode::Closed && other.identity == identity) {
      fail(ErrorCode::PathFileAccessError);
    }
  }

  std::optional<std::size_t> held = held_.find(identity);
  const bool regular = S_ISREG(status.st_mode);
  if (!held && regular) {
    if (!lockExclusively(descriptor)) {
      fail(errorCodeFor(FileOperation::Lock, EWOULDBLOCK));
    }
    // The lock is on the file opened; the name must still lead to it, or
    // another run is done with it and may have removed it.
    struct stat named {};
    if (::stat(path.c_str(), &named) != 0 || named.st_dev != status.st_dev ||
        named.st_ino != status.st_ino) {
      ::close(descriptor);
      return false;
    }
  }

  AppendStart start;
  if (!findAppendStart(descriptor, status, start)) {
    fail(errorCodeFor(FileOperation::Read, errno));
  }
  if (!held) {
    // The list keeps a descriptor of its own, which holds the lock after
    // the channel closes and lets the file be cut back at the end.
    const int kept = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (kept < 0) {
      fail(ErrorCode::TooManyFiles);
    }
    held = held_.hold({path, identity, kept, created, regular,
                       regular ? static_cast<std::uint64_t>(status.st_size) : 0,
                       static_cast<std::uint64_t>(start.position), std::move(start.overwritten)});
  }
  slot.descriptor = descriptor;
  slot.mode = Mode::Append;
  slot.used = 0;
  slot.identity = identity;
  slot.held = *held;
  slot.handed = 0;
  slot.start = static_cast<std::uint64_t>(start.position);
  slot.blocksHandedOver = 0;
  slot.sizeAtOpen = regular ? static_cast<std::uint64_t>(status.st_size) : 0;
  return true;
}

Channels::Appended Channels::appended(int channel) const {
  const Slot& slot = slotOf(channel);
  assert(slot.mode == Mode::Append);
  const std::uint64_t end = slot.start + slot.handed + slot.used;
  return {held_[slot.held].path, end > slot.sizeAtOpen ? end - slot.sizeAtOpen : 0};
}

void Channels::openInput(int channel, std::string_view typedName, ReadProgress* progress) {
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
  slot.identity = {status.st_dev, status.st_ino};
  slot.sizeAtOpen = static_cast<std::uint64_t>(status.st_size);
  slot.read = 0;
  slot.progress = progress;
  // A long file is read ahead on a thread of its own while the blocks read
  // before are taken.
  if (S_ISREG(status.st_mode) && slot.sizeAtOpen > kBlocksWithoutThread * kBlockSize) {
    try {
      slot.reader = std::make_unique<BlockReader>(descriptor);
    } catch (const std::exception&) {
      // No thread to be had: the channel reads its blocks itself.
    }
  }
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
  if (!slot.writer && ++slot.blocksHandedOver > kBlocksWithoutThread) {
    startWriter(slot);
  }
  if (slot.writer) {
    passToWriter(slot);
    return;
  }
  if (!handOver(slot, true)) {
    failWrite(slot, errno);
  }
}

void Channels::startWriter(Slot& slot) noexcept {
  try {
    slot.writer = std::make_unique<BlockWriter>(slot.descriptor);
  } catch (const std::exception&) {
    // No thread to be had: the channel goes on writing its blocks itself.
  }
}

void Channels::handToWriter(Slot& slot) {
  if (slot.used > 0) {
    slot.writer->push(slot.buffer.data(), slot.used);
    slot.handed += slot.used;
    slot.used = 0;
  }
}

void Channels::passToWriter(Slot& slot) {
  try {
    handToWriter(slot);
  } catch (const base::RunTimeError&) {
    // A block written earlier failed: the file takes no further byte.
    release(slot);
    throw;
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
      slot.handed += static_cast<std::size_t>(written);
      errno = 0;
      return false;
    }
    slot.handed += slot.used;
    slot.used = 0;
    return true;
  }
}

void Channels::failWrite(Slot& slot, int error) {
  // A signal that ended the write (or, as SIGPIPE, caused its failure) ends
  // the run as that signal; the ending takes the files back.
  checkSignals();
  // The file is closed at once with what the system stored; no further byte
  // goes to it, not even at the end of the run.
  release(slot);
  base::raise(error == 0 ? kShortWrite : errorCodeFor(FileOperation::Write, error));
}

bool Channels::fill(Slot& slot) {
  if (slot.next < slot.used) {
    return true;
  }
  if (slot.reader) {
    // The block taken last goes back to the reader, the next is read in place.
    std::size_t got = 0;
    slot.in = slot.reader->next(got);
    slot.used = got;
    slot.next = 0;
    slot.read += got;
    if (slot.progress != nullptr && got > 0) {
      slot.progress->blockRead(slot.read, slot.sizeAtOpen);
    }
    return got > 0;
  }
  for (;;) {
    slot.in = slot.buffer.data();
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
    slot.read += slot.used;
    if (slot.progress != nullptr && got > 0) {
      slot.progress->blockRead(slot.read, slot.sizeAtOpen);
    }
    return got > 0;
  }
}

bool Channels::endOfFileSlow(Slot& slot) {
  assert(slot.mode == Mode::Input);
  if (!slot.atTextEnd && (!fill(slot) || slot.in[slot.next] == kCtrlZ)) {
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
  const std::string_view bytes(slot.in + slot.next, slot.used - slot.next);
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
    while (end < slot.used &&
           (static_cast<unsigned char>(slot.in[end]) > kCtrlZ || isPlainLowByte(slot.in[end]))) {
      ++end;
    }
    if (end > slot.next) {
      line.append(slot.in + slot.next, end - slot.next);
      slot.next = end;
      afterLineFeed = false;
      continue;
    }
    const char c = slot.in[slot.next];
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
    if (fill(slot) && slot.in[slot.next] == '\n') {
      ++slot.next;
    }
    return;
  }
}

void Channels::close(int channel) {
  Slot& slot = slotOf(channel);
  if (slot.writer) {
    try {
      handToWriter(slot);
      slot.writer->finish();
    } catch (const base::RunTimeError&) {
      release(slot);
      throw;
    }
  } else if (slot.mode == Mode::Append && slot.used > 0 && !handOver(slot, true)) {
    failWrite(slot, errno);
  }
  release(slot);
}

void Channels::closeAll() noexcept {
  for (Slot& slot : slots_) {
    if (slot.writer) {
      try {
        handToWriter(slot);
        slot.writer->finish();
      } catch (...) {
        // A failed write or a signal: what is not written stays unwritten.
      }
    } else if (slot.mode == Mode::Append && slot.used > 0) {
      // A signal that arrives now must not stop the last write.
      handOver(slot, false);
    }
    release(slot);
  }
}

void Channels::rollBack() noexcept {
  // The buffered bytes would only be taken back again.
  for (Slot& slot : slots_) {
    release(slot);
  }
  held_.rollBack();
}

void Channels::release(Slot& slot) noexcept {
  // Before the descriptor closes: a thread still writing or reading it is
  // stopped.
  slot.writer.reset();
  slot.reader.reset();
  if (slot.descriptor >= 0) {
    ::close(slot.descriptor);
  }
  slot.descriptor = -1;
  slot.mode = Mode::Closed;
  slot.atTextEnd = false;
  slot.used = 0;
  slot.next = 0;
  slot.identity = {};
  slot.progress = nullptr;
  slot.in = slot.buffer.data();
}

}  // namespace platform
