#include "platform/files/disk_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cassert>
#include <cerrno>
#include <optional>
#include <string>
#include <utility>

#include "base/error_code.h"
#include "platform/files/append_start.h"
#include "platform/files/disk_tail_reader.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_failure.h"
#include "platform/files/file_reading.h"
#include "platform/files/punch_behind.h"
#include "platform/files/run_journal.h"
#include "platform/paths/file_names.h"
#include "platform/paths/file_place.h"
#include "platform/paths/followed_links.h"
#include "platform/signals/signals.h"

namespace platform {
namespace {

using base::ErrorCode;

// One read(2) or pread(2) (`read`), tried again as long as what interrupts
// it is a signal that does not end the run; -1 with errno set when the host
// refuses.
template <class Read>
ssize_t uninterrupted(const Read& read) {
  for (;;) {
    const ssize_t got = read();
    if (got >= 0 || errno != EINTR) {
      return got;
    }
    checkSignals();
  }
}

// Up to `size` bytes at `offset`, read once (uninterrupted).
ssize_t readAt(int descriptor, char* into, std::size_t size, std::uint64_t offset) {
  return uninterrupted([&] { return ::pread(descriptor, into, size, static_cast<off_t>(offset)); });
}

// Reads `size` bytes at `offset`, fewer only where the file ends first:
// how many; nothing, with errno set, when the host refuses.
std::optional<std::size_t> readAllAt(int descriptor, char* into, std::size_t size,
                                     std::uint64_t offset) {
  std::size_t have = 0;
  while (have < size) {
    const ssize_t got = readAt(descriptor, into + have, size - have, offset + have);
    if (got < 0) {
      return std::nullopt;
    }
    if (got == 0) {
      break;
    }
    have += static_cast<std::size_t>(got);
  }
  return have;
}

[[noreturn]] void failRead(const std::string& path, int error) {
  base::raise(errorCodeFor(FileOperation::Read, error), fileFailure("cannot read", path, error));
}

// What the host says of the file open on `descriptor` (at `path`).
struct stat statusOf(int descriptor, const std::string& path) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    failRead(path, errno);
  }
  return status;
}

// Where appending starts in an open file, and the bytes from there to its
// end: the first Ctrl-Z of its last 128 bytes, or its end.
struct AppendStart {
  std::uint64_t position = 0;
  std::string overwritten;
};

// The file open on `descriptor` (at `path`, described by `status`) is left
// positioned there.
AppendStart appendStartOf(int descriptor, const struct stat& status, const std::string& path) {
  // A device or pipe named as the file has no end to look for.
  if (!S_ISREG(status.st_mode) || status.st_size == 0) {
    return {};
  }
  const auto size = static_cast<std::uint64_t>(status.st_size);
  const std::uint64_t from = size > kCtrlZWindow ? size - kCtrlZWindow : 0;
  std::array<char, kCtrlZWindow> tail{};
  // Shrunk meanwhile, its end is where it ends now.
  const std::optional<std::size_t> have =
      readAllAt(descriptor, tail.data(), static_cast<std::size_t>(size - from), from);
  if (!have) {
    failRead(path, errno);
  }
  const std::size_t at = appendStartIn(std::string_view(tail.data(), *have));
  AppendStart found{from + at, std::string(tail.data() + at, *have - at)};
  if (::lseek(descriptor, static_cast<off_t>(found.position), SEEK_SET) < 0) {
    failRead(path, errno);
  }
  return found;
}

// A file that takes no more blocks than these is written without a thread.
constexpr std::uint64_t kBlocksWithoutThread = 8;

// How often an open is tried again when its name was given to another file
// between the open and the lock (a run that ended deleted its work file, or
// this one put back what a dead run left), or between the open that found
// no file and the one that would make it.
constexpr int kOpenAttempts = 5;

// The last bytes of the text before `end`, as many as a leftover check
// looks at; false with errno set when they cannot be read.
bool readBefore(int descriptor, std::uint64_t end, std::string& bytes) {
  const std::uint64_t from = end > kLeftoverTail ? end - kLeftoverTail : 0;
  bytes.assign(static_cast<std::size_t>(end - from), '\0');
  const std::optional<std::size_t> have = readAllAt(descriptor, bytes.data(), bytes.size(), from);
  return have && *have == bytes.size();
}

// The file an open made, removed again unless the run comes to hold it, so
// a failed open leaves nothing of its own behind. It goes while the open
// still has the file locked: no other run can have taken it up meanwhile.
class MadeUntilHeld {
 public:
  explicit MadeUntilHeld(const HeldFile& file) : file_(file.created ? &file : nullptr) {}
  ~MadeUntilHeld() {
    if (file_ != nullptr) {
      file_->place.removeIf(file_->identity);
    }
  }
  MadeUntilHeld(const MadeUntilHeld&) = delete;
  MadeUntilHeld& operator=(const MadeUntilHeld&) = delete;

  void held() { file_ = nullptr; }

 private:
  const HeldFile* file_;
};

// Whether the file has a hole before `end`: room a run gave back once its
// catalog held the text (punch_behind.h), which reads as zero bytes. The
// file's position is left at `end`. False where the file system tells of no
// holes, and there none are punched.
bool hasHoleBefore(int descriptor, off_t end) {
  const off_t hole = ::lseek(descriptor, 0, SEEK_HOLE);
  const bool holed = hole >= 0 && hole < end;
  return ::lseek(descriptor, end, SEEK_SET) >= 0 && holed;
}

}  // namespace

DiskFiles::DiskFiles(std::string folder, FileLock lock)
    : folder_(std::move(folder)),
      lock_(std::move(lock)),
      punchStep_(PunchBehind::stepFromEnvironment()) {}

DiskFiles::~DiskFiles() {
  closeAll();
  held_.release();
}

bool DiskFiles::isOpen(Channel channel) const {
  return slotOf(channel).mode != Mode::Closed;
}

Descriptor DiskFiles::openReadWrite(const FilePlace& place, const std::string& linkTarget,
                                    bool& created) {
  const std::string& path = place.path();
  created = false;
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    checkSignals();
    // Links were followed on the way here by the rule for shared folders;
    // one put in the name's place since is not.
    Descriptor descriptor(place.open(O_RDWR | O_NOFOLLOW));
    if (descriptor.valid() || errno == ELOOP) {
      return descriptor;
    }
    if (errno == ENOENT) {
      // A symbolic link to nothing: no file is made through it, and the
      // missing target is the error.
      if (!linkTarget.empty()) {
        std::string detail = "cannot open for appending " + path;
        detail.append(": it is a symbolic link to ").append(linkTarget);
        detail.append(", which is not there");
        base::raise(errorCodeFor(FileOperation::OpenAppend, ENOENT), std::move(detail));
      }
      Descriptor made(place.open(O_RDWR | O_CREAT | O_EXCL, 0666));
      if (made.valid()) {
        created = true;
        return made;
      }
      if (errno == EEXIST) {
        continue;  // another run made it meanwhile: open that one
      }
      const int error = errno;
      base::raise(errorCodeFor(FileOperation::CreateAppend, error),
                  fileFailure("cannot create", path, error));
    }
    // It exists but refuses reading and writing: writing alone is tried once,
    // and even when that works appending cannot go on without reading.
    const int error = errno;
    if (const Descriptor writeOnly(place.open(O_WRONLY | O_NOFOLLOW)); writeOnly.valid()) {
      base::raise(ErrorCode::PathFileAccessError,
                  "cannot append to " + path +
                      ": it may be written but not read, and appending reads its end first");
    }
    base::raise(errorCodeFor(FileOperation::OpenAppend, error),
                fileFailure("cannot open for appending", path, error));
  }
  // Made and gone again at every look: as good as missing.
  base::raise(errorCodeFor(FileOperation::OpenAppend, ENOENT),
              fileFailure("cannot open for appending", path, ENOENT));
}

DiskFiles::Reached DiskFiles::placeAtLinksEnd(const FilePlace& place) {
  std::optional<FilePlace> start = place.beside(place.name());
  if (!start) {
    base::raise(ErrorCode::TooManyFiles,
                fileFailure("cannot keep open the folder of", place.path(), errno));
  }
  LinkEnd end = followLinks(std::move(*start));
  switch (end.kind) {
    case LinkEnd::Kind::Reached:
      break;
    case LinkEnd::Kind::Refused:
      base::raise(errorCodeFor(FileOperation::OpenAppend, EACCES),
                  "cannot open for appending " + place.path() + ": " + end.link +
                      " is a symbolic link that uid " + std::to_string(end.linkOwner) +
                      " made in a folder everyone may write to, which is uid " +
                      std::to_string(end.folderOwner) +
                      "'s; such a link is followed only when its maker is the folder's owner "
                      "or the run's user, so name the file it leads to instead");
    case LinkEnd::Kind::Broken:
      if (end.error == ENOENT || end.error == ENOTDIR) {
        base::raise(errorCodeFor(FileOperation::OpenAppend, ENOENT),
                    "cannot open for appending " + place.path() + ": it is a symbolic link to " +
                        end.target + ", which is not there");
      }
      base::raise(errorCodeFor(FileOperation::OpenAppend, end.error),
                  fileFailure("cannot open for appending", place.path(), end.error));
  }
  return {std::move(*end.place), end.followed ? std::move(end.target) : std::string()};
}

void DiskFiles::openAppend(Channel channel, std::string_view typedName,
                           LeftoverCheck keepsLeftover) {
  assert(slotOf(channel).mode == Mode::Closed);
  const std::string path = hostPathIn(folder_, typedName);
  std::optional<FilePlace> place = FilePlace::of(path);
  if (!place) {
    // Its folder is missing, or a file stands where a folder should be.
    const int error = errno;
    base::raise(
        errorCodeFor(FileOperation::OpenAppend, error),
        fileFailure(error == ENOENT ? "cannot create" : "cannot open for appending", path, error));
  }
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    // The journal lies beside the file itself, in the folder of the name
    // that is no link, and is opened through it alone.
    Reached reached = placeAtLinksEnd(*place);
    bool created = false;
    Descriptor descriptor = openReadWrite(reached.place, reached.linkTarget, created);
    if (descriptor.valid() && holdOpened(channel, std::move(descriptor), std::move(reached.place),
                                         created, keepsLeftover)) {
      return;
    }
  }
  // The name led to another file at every look: other runs are busy with it.
  base::raise(errorCodeFor(FileOperation::Lock, EWOULDBLOCK),
              "cannot append to " + path +
                  ": other runs kept giving its name to files of their own; try again");
}

bool DiskFiles::holdOpened(Channel channel, Descriptor descriptor, FilePlace place, bool created,
                           LeftoverCheck keepsLeftover) {
  const struct stat status = statusOf(descriptor.get(), place.path());
  const bool regular = S_ISREG(status.st_mode);
  // The file as this run finds it, the place's path naming it. Up to the
  // guard below nothing is allocated but to raise, so memory running out
  // cannot leave a file this open made behind.
  HeldFile found{std::move(place),
                 FileIdentity{status.st_dev, status.st_ino},
                 Descriptor(),
                 created,
                 regular,
                 regular ? static_cast<std::uint64_t>(status.st_size) : 0,
                 0,
                 {},
                 channel};
  const std::string& path = found.place.path();
  refuseWhatIsRead(found.identity, path);
  std::optional<std::size_t> held = held_.find(found.identity);
  // A file this run holds already was locked and put in order then.
  const bool first = !held && regular;
  if (first && !lockAsNamed(descriptor.get(), found.place, found.identity)) {
    return false;
  }
  // Locked, a file this open made is no other run's: from here on every
  // way out but holding it removes it.
  MadeUntilHeld made(found);
  if (first && mendDeadRun(found.place, descriptor.get(), created)) {
    // Opened again, a file this run made would be taken for one it found,
    // and a failed run would leave it behind.
    return false;
  }
  AppendStart start = appendStartOf(descriptor.get(), status, path);
  const std::uint64_t readFrom =
      first ? textReadFrom(descriptor.get(), start.position, path, keepsLeftover) : 0;
  const FileIdentity identity = found.identity;
  if (!held) {
    found.start = start.position;
    found.overwritten = std::move(start.overwritten);
    held = holdFound(std::move(found), descriptor);
    made.held();
  }
  Slot& slot = slotOf(channel);
  slot.descriptor = std::move(descriptor);
  slot.mode = Mode::Append;
  slot.identity = identity;
  slot.path = held_[*held].place.path();
  slot.held = *held;
  slot.handed = 0;
  slot.start = start.position;
  slot.readFrom = readFrom;
  slot.blocksWritten = 0;
  slot.sizeAtOpen = regular ? static_cast<std::uint64_t>(status.st_size) : 0;
  return true;
}

void DiskFiles::refuseWhatIsRead(const FileIdentity& identity, const std::string& path) const {
  // Appending to a file this run is reading (the work file named as the
  // catalog) would read its own output for ever.
  for (const Slot& other : slots_) {
    if (other.mode != Mode::Closed && other.identity == identity) {
      base::raise(ErrorCode::PathFileAccessError, "cannot append to " + path +
                                                      ": it is the file this run is reading (" +
                                                      other.path + "); name another catalog");
    }
  }
}

bool DiskFiles::lockAsNamed(int descriptor, const FilePlace& place,
                            const FileIdentity& identity) const {
  if (!lock_(descriptor)) {
    base::raise(errorCodeFor(FileOperation::Lock, EWOULDBLOCK),
                "cannot append to " + place.path() + ": " + lockHolderOf(identity) +
                    " is using it; wait for that run to end, or name another file");
  }
  // The lock is on the file opened; the name must still lead to it, or
  // another run is done with it and may have removed it.
  return place.identity() == identity;
}

bool DiskFiles::mendDeadRun(const FilePlace& place, int descriptor, bool created) {
  std::optional<DeadRun> dead = resolveDeadRun(place, descriptor, created);
  if (!dead) {
    return false;
  }
  mended_.push_back({std::move(dead), {}, 0});
  return true;
}

std::uint64_t DiskFiles::textReadFrom(int descriptor, std::uint64_t end, const std::string& path,
                                      LeftoverCheck keepsLeftover) {
  if (keepsLeftover == nullptr || end == 0) {
    return 0;
  }
  std::string last;
  if (!readBefore(descriptor, end, last)) {
    failRead(path, errno);
  }
  // A hole anywhere is text a run killed after its catalog was complete
  // had given back; however whole its end looks, copying it would put zero
  // bytes in the catalog, or a system twice.
  const bool holed = hasHoleBefore(descriptor, static_cast<off_t>(end));
  if (!holed && keepsLeftover(last)) {
    return 0;
  }
  // Not copied: it stays in the file, which a failed run puts back as it
  // found it, but the text read back begins after it.
  mended_.push_back({std::nullopt, path, end, holed});
  return end;
}

std::size_t DiskFiles::holdFound(HeldFile&& found, const Descriptor& descriptor) {
  // The list keeps a descriptor of its own, which holds the lock after the
  // channel closes and lets the file be cut back at the end.
  found.descriptor = descriptor.duplicate();
  if (!found.descriptor.valid()) {
    base::raise(ErrorCode::TooManyFiles,
                fileFailure("cannot keep open", found.place.path(), errno));
  }
  return held_.hold(std::move(found));
}

std::optional<DiskFiles::FoundText> DiskFiles::foundText(Channel channel) const {
  const std::optional<std::size_t> held = held_.firstOn(channel);
  if (!held || !held_[*held].regular) {
    return std::nullopt;
  }
  const HeldFile& file = held_[*held];
  return FoundText{file.identity, file.sizeAtOpen, file.start};
}

bool DiskFiles::readFoundText(Channel channel,
                              const std::function<void(std::string_view)>& take) const {
  const std::optional<std::size_t> held = held_.firstOn(channel);
  return held && held_[*held].regular &&
         readFileUpTo(held_[*held].descriptor.get(), held_[*held].start, take);
}

Appended DiskFiles::appended(Channel channel) const {
  const Slot& slot = slotOf(channel);
  assert(slot.mode == Mode::Append);
  const std::uint64_t end = slot.start + slot.handed + bufferOf(channel).used;
  return {held_[slot.held].place.path(), end > slot.sizeAtOpen ? end - slot.sizeAtOpen : 0,
          slot.readFrom};
}

void DiskFiles::openInput(Channel channel, std::string_view typedName, ReadProgress* progress,
                          std::uint64_t from) {
  Slot& slot = slotOf(channel);
  assert(slot.mode == Mode::Closed);
  const std::string path = hostPathIn(folder_, typedName);
  Descriptor descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!descriptor.valid()) {
    const int error = errno;
    base::raise(errorCodeFor(FileOperation::OpenInput, error),
                fileFailure("cannot open for reading", path, error));
  }
  struct stat status {};
  if (::fstat(descriptor.get(), &status) != 0 || S_ISDIR(status.st_mode)) {
    const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
    base::raise(ErrorCode::FileNotFound, fileFailure("cannot read", path, error));
  }
  // The channel opens only on a file read from where it was asked: one that
  // cannot start there stays closed, its descriptor gone with it.
  if (from > 0 && ::lseek(descriptor.get(), static_cast<off_t>(from), SEEK_SET) < 0) {
    const int error = errno;
    base::raise(errorCodeFor(FileOperation::Read, error), fileFailure("cannot read", path, error));
  }
  slot.descriptor = std::move(descriptor);
  slot.mode = Mode::Input;
  slot.identity = {status.st_dev, status.st_ino};
  slot.path = path;
  slot.sizeAtOpen = static_cast<std::uint64_t>(status.st_size);
  slot.read = from;
  slot.progress = progress;
  // A long file is read ahead on a thread of its own while the blocks read
  // before are taken.
  if (S_ISREG(status.st_mode) && slot.sizeAtOpen > kBlocksWithoutThread * kBlockSize) {
    try {
      slot.reader = std::make_unique<BlockReader>(slot.descriptor.get());
    } catch (const std::exception&) {
      // No thread to be had: the channel reads its blocks itself.
    }
  }
  slot.atTextEnd = false;
  slot.used = 0;
  slot.next = 0;
}

void DiskFiles::writeBlock(Channel channel) {
  Slot& slot = slotOf(channel);
  assert(slot.mode == Mode::Append);
  checkSignals();
  if (!slot.writer && ++slot.blocksWritten > kBlocksWithoutThread) {
    startWriter(channel);
  }
  if (slot.writer) {
    queueForWriter(channel);
    return;
  }
  if (!writeDirectly(channel, true)) {
    failWrite(channel, errno);
  }
}

void DiskFiles::startWriter(Channel channel) noexcept {
  Slot& slot = slotOf(channel);
  try {
    slot.writer =
        std::make_unique<BlockWriter>(slot.descriptor.get(), BlockWrites::fromEnvironment());
    slot.writerFrom = slot.handed;
  } catch (const std::exception&) {
    // No thread to be had: the channel goes on writing its blocks itself.
    return;
  }
  // The catalog is made durable when the run ends; the work file, deleted
  // then, is never sent to the disk for nothing.
  if (channel == Channel::Catalog && held_[slot.held].regular) {
    try {
      slot.writeBehind = std::make_unique<WriteBehind>(
          slot.descriptor.get(), slot.start + slot.writerFrom, slot.writer->handed());
    } catch (const std::exception&) {
      // Then the fsync at the end waits for the whole file.
    }
  }
}

std::unique_ptr<TailReader> DiskFiles::follow(Channel channel) {
  Slot& slot = slotOf(channel);
  assert(slot.mode == Mode::Append);
  if (!held_[slot.held].regular) {
    return nullptr;
  }
  if (!slot.writer) {
    startWriter(channel);
    if (!slot.writer) {
      return nullptr;
    }
  }
  Descriptor descriptor = slot.descriptor.duplicate();
  if (!descriptor.valid()) {
    return nullptr;
  }
  // What the catalog holds of the file is punched out behind the reading,
  // but for the text it held before the run.
  return std::make_unique<DiskTailReader>(std::move(descriptor), slot.path,
                                          slot.start + slot.writerFrom, slot.writer->handed(),
                                          held_[slot.held].sizeAtOpen, punchStep_);
}

void DiskFiles::queueForWriter(Channel channel) {
  Slot& slot = slotOf(channel);
  AppendBuffer& buffer = bufferOf(channel);
  if (buffer.used == 0) {
    return;
  }
  try {
    slot.writer->push(buffer.bytes.data(), buffer.used, watchHere());
  } catch (base::RunTimeError& error) {
    // A block written earlier failed: the file takes no further byte.
    error.explain(writeFailure(slot, slot.writer->failedWith()));
    release(channel);
    throw;
  }
  slot.handed += buffer.used;
  buffer.used = 0;
}

bool DiskFiles::writeDirectly(Channel channel, bool stopOnSignal) {
  Slot& slot = slotOf(channel);
  AppendBuffer& buffer = bufferOf(channel);
  for (;;) {
    const ssize_t written = ::write(slot.descriptor.get(), buffer.bytes.data(), buffer.used);
    if (written < 0 && errno == EINTR) {
      if (stopOnSignal && pendingSignal() != 0) {
        return false;
      }
      continue;
    }
    if (written < 0) {
      return false;
    }
    if (static_cast<std::size_t>(written) < buffer.used) {
      slot.handed += static_cast<std::size_t>(written);
      errno = 0;
      return false;
    }
    slot.handed += buffer.used;
    buffer.used = 0;
    return true;
  }
}

void DiskFiles::failWrite(Channel channel, int error) {
  // A signal that ended the write (or, as SIGPIPE, caused its failure) ends
  // the run as that signal; the ending takes the files back.
  checkSignals();
  // The file is closed at once with what the host stored; no further byte
  // goes to it, not even at the end of the run.
  std::string detail = writeFailure(slotOf(channel), error);
  release(channel);
  base::raise(error == 0 ? kShortWrite : errorCodeFor(FileOperation::Write, error),
              std::move(detail));
}

std::string DiskFiles::writeFailure(const Slot& slot, int error) {
  if (error == 0) {
    return "cannot write " + slot.path +
           ": the host stored fewer bytes than it was handed; the disk is full";
  }
  return fileFailure("cannot write", slot.path, error);
}

bool DiskFiles::fill(Slot& slot) const {
  if (slot.next < slot.used) {
    return true;
  }
  // A file that never ends (a device named as the work file) or a run of
  // bytes that makes no line must not keep a signal waiting.
  checkSignals();
  if (slot.reader) {
    // The block taken last goes back to the reader, the next is read in place.
    std::size_t got = 0;
    try {
      slot.in = slot.reader->next(got, watchHere());
    } catch (base::RunTimeError& error) {
      error.explain(fileFailure("cannot read", slot.path, EIO));
      throw;
    }
    slot.used = got;
    slot.next = 0;
    slot.read += got;
    if (slot.progress != nullptr && got > 0) {
      slot.progress->blockRead(slot.read, slot.sizeAtOpen);
    }
    return got > 0;
  }
  slot.in = slot.inBuffer.data();
  const ssize_t got = uninterrupted(
      [&slot] { return ::read(slot.descriptor.get(), slot.inBuffer.data(), kBlockSize); });
  if (got < 0) {
    failRead(slot.path, errno);
  }
  slot.used = static_cast<std::size_t>(got);
  slot.next = 0;
  slot.read += slot.used;
  if (slot.progress != nullptr && got > 0) {
    slot.progress->blockRead(slot.read, slot.sizeAtOpen);
  }
  return got > 0;
}

std::size_t DiskFiles::readAgain(Channel channel, std::uint64_t offset, char* into,
                                 std::size_t size) {
  Slot& slot = slotOf(channel);
  assert(slot.mode == Mode::Input);
  checkSignals();
  if (slot.progress != nullptr) {
    slot.progress->blockRead(slot.read, slot.sizeAtOpen);
  }
  const ssize_t got = readAt(slot.descriptor.get(), into, size, offset);
  if (got < 0) {
    const int error = errno;
    base::raise(errorCodeFor(FileOperation::Read, error),
                fileFailure("cannot read again", slot.path, error));
  }
  return static_cast<std::size_t>(got);
}

void DiskFiles::keepFiles(Channel spent) {
  checkSignals();
  held_.keep(spent);
}

std::string_view DiskFiles::readBlock(Channel channel) {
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

void DiskFiles::close(Channel channel) {
  Slot& slot = slotOf(channel);
  if (slot.writer) {
    queueForWriter(channel);
    try {
      slot.writer->finish(watchHere());
    } catch (base::RunTimeError& error) {
      error.explain(writeFailure(slot, slot.writer->failedWith()));
      release(channel);
      throw;
    }
  } else if (slot.mode == Mode::Append && bufferOf(channel).used > 0 &&
             !writeDirectly(channel, true)) {
    failWrite(channel, errno);
  }
  release(channel);
}

void DiskFiles::closeAll() noexcept {
  for (const Channel channel : {Channel::Work, Channel::Catalog}) {
    Slot& slot = slotOf(channel);
    if (slot.writer) {
      try {
        queueForWriter(channel);
        slot.writer->finish(watchHere());
      } catch (...) {
        // A failed write or a signal: what is not written stays unwritten.
      }
    } else if (slot.mode == Mode::Append && bufferOf(channel).used > 0) {
      // A signal that arrives now must not stop the last write.
      writeDirectly(channel, false);
    }
    release(channel);
  }
}

void DiskFiles::rollBack() noexcept {
  // The buffered bytes would only be taken back again.
  for (const Channel channel : {Channel::Work, Channel::Catalog}) {
    release(channel);
  }
  held_.rollBack();
}

void DiskFiles::release(Channel channel) noexcept {
  Slot& slot = slotOf(channel);
  // Before the descriptor closes: a thread still writing or reading it is
  // stopped.
  slot.writeBehind.reset();
  slot.writer.reset();
  slot.reader.reset();
  slot.descriptor.reset();
  slot.mode = Mode::Closed;
  slot.atTextEnd = false;
  slot.used = 0;
  slot.next = 0;
  slot.identity = {};
  slot.path.clear();
  slot.progress = nullptr;
  slot.in = slot.inBuffer.data();
  bufferOf(channel).used = 0;
}

}  // namespace platform
