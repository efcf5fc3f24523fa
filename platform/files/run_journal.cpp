#include "platform/files/run_journal.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/error_code.h"
#include "platform/files/append_start.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_failure.h"
#include "platform/paths/descriptor.h"

namespace platform {
namespace {

using base::ErrorCode;

constexpr std::string_view kMagic = "vornhelm journal 2 ";
constexpr std::string_view kJournalSuffix = "-journal";
// A journal holds a few lines of a few hundred bytes; anything much longer
// is no journal of ours.
constexpr std::size_t kLongestJournal = 1 << 20;
// A call that cannot block is interrupted only by a signal arriving at that
// very moment; it is tried again this often at most.
constexpr int kInterruptedAttempts = 100;

// FNV-1a, 64 bits: enough to know a line cut short or scrambled.
std::uint64_t checkOf(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325U;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3U;
  }
  return hash;
}

constexpr std::string_view kHexDigits = "0123456789abcdef";

std::string hexOf(std::string_view bytes) {
  std::string hex;
  hex.reserve(2 * bytes.size());
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    hex.push_back(kHexDigits[byte >> 4U]);
    hex.push_back(kHexDigits[byte & 0xFU]);
  }
  return hex;
}

std::optional<std::string> bytesOfHex(std::string_view hex) {
  if (hex.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const std::size_t high = kHexDigits.find(hex[i]);
    const std::size_t low = kHexDigits.find(hex[i + 1]);
    if (high == std::string_view::npos || low == std::string_view::npos) {
      return std::nullopt;
    }
    bytes.push_back(static_cast<char>(high * 16 + low));
  }
  return bytes;
}

// A line of fields, then its check.
std::string checkedLine(std::string text) {
  const std::uint64_t check = checkOf(text);
  text.push_back(' ');
  for (unsigned shift = 64; shift > 0; shift -= 4) {
    text.push_back(kHexDigits[(check >> (shift - 4)) & 0xFU]);
  }
  text.push_back('\n');
  return text;
}

// The fields of a line whose check holds; nothing otherwise.
std::optional<std::vector<std::string_view>> fieldsOf(std::string_view line) {
  const std::size_t last = line.rfind(' ');
  if (last == std::string_view::npos) {
    return std::nullopt;
  }
  const std::string_view text = line.substr(0, last);
  if (checkedLine(std::string(text)) != std::string(line) + '\n') {
    return std::nullopt;
  }
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    fields.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return fields;
}

std::optional<std::uint64_t> numberOf(std::string_view field) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  if (error != std::errc() || end != field.data() + field.size() || field.empty()) {
    return std::nullopt;
  }
  return value;
}

std::optional<Sha256Digest> digestOfHex(std::string_view hex) {
  const std::optional<std::string> bytes = bytesOfHex(hex);
  Sha256Digest digest{};
  if (!bytes || bytes->size() != digest.size()) {
    return std::nullopt;
  }
  std::copy(bytes->begin(), bytes->end(), digest.begin());
  return digest;
}

// A file line's record; nothing when it is not one, or records what no run
// would write (a put-back longer than the window a Ctrl-Z is looked for
// in, a made file that had bytes).
std::optional<JournalFile> fileOf(const std::vector<std::string_view>& fields) {
  if (fields.size() != 11 || fields[0] != "file" || (fields[1] != "0" && fields[1] != "1")) {
    return std::nullopt;
  }
  const auto device = numberOf(fields[2]);
  const auto inode = numberOf(fields[3]);
  const auto born = numberOf(fields[4]);
  const auto length = numberOf(fields[5]);
  const auto start = numberOf(fields[6]);
  const auto overwritten =
      fields[7] == "-" ? std::optional<std::string>("") : bytesOfHex(fields[7]);
  const auto hashed = numberOf(fields[8]);
  const auto before = digestOfHex(fields[9]);
  if (!device || !inode || !born || !length || !start || !overwritten || !hashed || !before ||
      fields[10] != "end") {
    return std::nullopt;
  }
  const bool created = fields[1] == "1";
  if (*start > *length || overwritten->size() != *length - *start ||
      overwritten->size() > kCtrlZWindow || *hashed != std::min(*start, kHashedBefore) ||
      (created && *length != 0)) {
    return std::nullopt;
  }
  return JournalFile{created, *device,      *inode,  *born,  *length,
                     *start,  *overwritten, *hashed, *before};
}

// A name no other run has: random bytes, or the process and the clock when
// the host has none to give.
std::string newRunName() {
  std::array<char, 16> bytes{};
  if (::getrandom(bytes.data(), bytes.size(), GRND_NONBLOCK) !=
      static_cast<ssize_t>(bytes.size())) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t mixed[2] = {static_cast<std::uint64_t>(::getpid()),
                                    static_cast<std::uint64_t>(now.tv_sec) * 1000000000U +
                                        static_cast<std::uint64_t>(now.tv_nsec)};
    std::memcpy(bytes.data(), mixed, bytes.size());
  }
  return hexOf(std::string_view(bytes.data(), bytes.size()));
}

bool writeAllAt(int descriptor, std::string_view bytes, std::uint64_t offset) {
  std::size_t done = 0;
  int interrupted = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::pwrite(descriptor, bytes.data() + done, bytes.size() - done,
                                     static_cast<off_t>(offset + done));
    if (written < 0 && errno == EINTR && ++interrupted < kInterruptedAttempts) {
      continue;
    }
    if (written <= 0) {
      if (written == 0) {
        errno = ENOSPC;
      }
      return false;
    }
    done += static_cast<std::size_t>(written);
  }
  return true;
}

bool cutTo(int descriptor, std::uint64_t length) {
  for (int attempt = 0; attempt < kInterruptedAttempts; ++attempt) {
    if (::ftruncate(descriptor, static_cast<off_t>(length)) == 0) {
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
  return false;
}

// The whole of a small file; nothing when it cannot be read or is too long
// for a journal.
std::optional<std::string> readSmall(int descriptor) {
  std::string text;
  std::array<char, 4096> chunk{};
  int interrupted = 0;
  for (;;) {
    const ssize_t got =
        ::pread(descriptor, chunk.data(), chunk.size(), static_cast<off_t>(text.size()));
    if (got < 0 && errno == EINTR && ++interrupted < kInterruptedAttempts) {
      continue;
    }
    if (got < 0 || text.size() + static_cast<std::size_t>(got) > kLongestJournal) {
      return std::nullopt;
    }
    if (got == 0) {
      return text;
    }
    text.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

// The digest of the `count` bytes before `end`; nothing when they cannot
// all be read.
std::optional<Sha256Digest> digestBefore(int descriptor, std::uint64_t end, std::uint64_t count) {
  Sha256 hash;
  std::array<char, 8192> chunk{};
  std::uint64_t at = end - count;
  int interrupted = 0;
  while (at < end) {
    const std::size_t wanted = std::min<std::uint64_t>(chunk.size(), end - at);
    const ssize_t got = ::pread(descriptor, chunk.data(), wanted, static_cast<off_t>(at));
    if (got < 0 && errno == EINTR && ++interrupted < kInterruptedAttempts) {
      continue;
    }
    if (got <= 0) {
      if (got == 0) {
        errno = EIO;
      }
      return std::nullopt;
    }
    hash.add(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    at += static_cast<std::uint64_t>(got);
  }
  return hash.digest();
}

// "alice (uid 1001)", or "uid 1001" for a user the host has no name for.
std::string userOf(uid_t user) {
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  std::string number = "uid " + std::to_string(user);
  if (::getpwuid_r(user, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return std::string(found->pw_name) + " (" + number + ")";
  }
  return number;
}

// A journal found beside a file: its place, its descriptor (locked) and text.
struct Found {
  FilePlace place;
  Descriptor descriptor;
  JournalText text;
};

[[noreturn]] void refuse(ErrorCode code, const FilePlace& file, const std::string& why) {
  base::raise(code, "cannot append to " + file.path() + ": " + why);
}

// The journal beside `file`, opened without following a link and locked;
// nothing when there is none (or it went meanwhile: its run has just
// ended). Raises when it is a live run's, not this user's to apply, or no
// journal.
std::optional<Found> openJournalBeside(const FilePlace& file) {
  std::optional<FilePlace> place = file.beside(journalNameFor(file.name()));
  if (!place) {
    base::raise(ErrorCode::TooManyFiles,
                fileFailure("cannot keep open the folder of", file.path(), errno));
  }
  // Read only: a journal is never written by the run that resolves it.
  Descriptor descriptor(place->open(O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  if (!descriptor.valid() && errno == ENOENT) {
    return std::nullopt;
  }
  struct stat status {};
  // One that cannot be opened (another's, or a link) is still told by
  // whose it is.
  const bool opened = descriptor.valid() && ::fstat(descriptor.get(), &status) == 0;
  if (!opened && !place->status(status)) {
    refuse(ErrorCode::PathFileAccessError, file,
           place->path() + " beside it is no journal of a run; move it away");
  }
  if (status.st_uid != ::geteuid()) {
    refuse(ErrorCode::PermissionDenied, file,
           "the journal " + place->path() + " beside it is " + userOf(status.st_uid) + "'s, not " +
               userOf(::geteuid()) +
               "'s, so it is not this run's to put back; let its owner run again there, "
               "or move it away");
  }
  if (!opened || !S_ISREG(status.st_mode)) {
    refuse(ErrorCode::PathFileAccessError, file,
           place->path() + " beside it is no journal of a run; move it away");
  }
  if ((status.st_mode & (S_IRWXG | S_IRWXO | S_ISUID | S_ISGID | S_ISVTX)) != 0) {
    std::array<char, 8> mode{};
    std::snprintf(mode.data(), mode.size(), "%04o", status.st_mode & 07777U);
    refuse(ErrorCode::PermissionDenied, file,
           "the journal " + place->path() + " beside it has mode " + mode.data() +
               " (a journal is 0600), so anyone may have written it; move it away");
  }
  if (!lockExclusively(descriptor.get())) {
    // A run that lives uses the file (and is about to remove its journal).
    refuse(ErrorCode::PermissionDenied, file,
           lockHolderOf(identityOf(descriptor.get()).value_or(FileIdentity{})) +
               " is using it; wait for that run to end");
  }
  if (identityOf(descriptor.get()) != place->identity()) {
    return std::nullopt;
  }
  const std::optional<std::string> bytes = readSmall(descriptor.get());
  std::optional<JournalText> text = bytes ? readJournal(*bytes) : std::nullopt;
  if (!text) {
    refuse(ErrorCode::PathFileAccessError, file,
           place->path() + " beside it is no journal of a run; move it away");
  }
  return Found{std::move(*place), std::move(descriptor), std::move(*text)};
}

// Why the file open on `inHand` is not the one `recorded`, or nothing when
// it is: the same device and inode, the same birth time (where the host
// keeps none, the same bytes before where appending began), no shorter.
std::optional<std::string> misfitOf(const JournalFile& recorded, int inHand) {
  struct stat status {};
  if (::fstat(inHand, &status) != 0) {
    return hostWords(errno);
  }
  if (static_cast<std::uint64_t>(status.st_dev) != recorded.device ||
      static_cast<std::uint64_t>(status.st_ino) != recorded.inode) {
    return std::string(
        "it is another file than the one the journal records (replaced or copied "
        "since)");
  }
  const std::uint64_t born = bornOf(inHand);
  if (born != recorded.born) {
    return std::string(
        "it was made at another time than the file the journal records "
        "(replaced since)");
  }
  if (recorded.created) {
    if (born == 0) {
      return std::string(
          "this file system keeps no birth times, so whether it is still the "
          "file the killed run made cannot be told");
    }
    return std::nullopt;
  }
  if (static_cast<std::uint64_t>(status.st_size) < recorded.length) {
    return std::string("it is shorter than the journal records (changed since)");
  }
  const std::optional<Sha256Digest> before = digestBefore(inHand, recorded.start, recorded.hashed);
  if (!before) {
    return hostWords(errno);
  }
  if (*before != recorded.before) {
    return std::string(
        "its bytes are not those the journal records (changed or replaced "
        "since)");
  }
  return std::nullopt;
}

// Whether the run of the spent file's journal `spent` (at `place`) was
// complete, as its catalog's journal in the same folder says: read only,
// and only when it is this user's alone and of the same run. Nothing when
// it cannot tell.
std::optional<bool> catalogCompleted(const FilePlace& place, const JournalText& spent) {
  if (spent.catalogJournal.empty()) {
    return std::nullopt;
  }
  const std::optional<FilePlace> catalogPlace = place.beside(spent.catalogJournal);
  if (!catalogPlace) {
    return std::nullopt;
  }
  const Descriptor descriptor(catalogPlace->open(O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY));
  struct stat status {};
  if (!descriptor.valid() || ::fstat(descriptor.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
      status.st_uid != ::geteuid() ||
      (status.st_mode & (S_IRWXG | S_IRWXO | S_ISUID | S_ISGID | S_ISVTX)) != 0) {
    return std::nullopt;
  }
  const std::optional<std::string> bytes = readSmall(descriptor.get());
  const std::optional<JournalText> text = bytes ? readJournal(*bytes) : std::nullopt;
  if (!text || text->run != spent.run || !text->file) {
    return std::nullopt;
  }
  return text->complete;
}

}  // namespace

bool recordOf(int descriptor, JournalFile& file) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0) {
    return false;
  }
  file.device = static_cast<std::uint64_t>(status.st_dev);
  file.inode = static_cast<std::uint64_t>(status.st_ino);
  file.born = bornOf(descriptor);
  file.hashed = std::min(file.start, kHashedBefore);
  const std::optional<Sha256Digest> before = digestBefore(descriptor, file.start, file.hashed);
  if (!before) {
    return false;
  }
  file.before = *before;
  return true;
}

std::string journalNameFor(std::string_view fileName) {
  std::string name(fileName);
  name.append(kJournalSuffix);
  return name;
}

std::string journalHeader(std::string_view run) {
  return checkedLine(std::string(kMagic) + std::string(run));
}

std::string journalFileLine(const JournalFile& file) {
  std::string line = "file ";
  line.append(file.created ? "1 " : "0 ")
      .append(std::to_string(file.device))
      .append(" ")
      .append(std::to_string(file.inode))
      .append(" ")
      .append(std::to_string(file.born))
      .append(" ")
      .append(std::to_string(file.length))
      .append(" ")
      .append(std::to_string(file.start))
      .append(" ")
      .append(file.overwritten.empty() ? "-" : hexOf(file.overwritten))
      .append(" ")
      .append(std::to_string(file.hashed))
      .append(" ")
      .append(hexOf(
          std::string_view(reinterpret_cast<const char*>(file.before.data()), file.before.size())))
      .append(" end");
  return checkedLine(std::move(line));
}

std::string journalCopiedLine(std::string_view catalogJournal) {
  return checkedLine("copied " +
                     (catalogJournal.empty() ? std::string("-") : hexOf(catalogJournal)));
}

std::string journalCompleteLine(bool spent) {
  return checkedLine(spent ? "complete spent" : "complete kept");
}

std::optional<JournalText> readJournal(std::string_view text) {
  const std::size_t headerEnd = text.find('\n');
  const std::string_view first = text.substr(0, headerEnd);
  if (!first.starts_with(kMagic) && !kMagic.starts_with(first)) {
    return std::nullopt;
  }
  JournalText journal;
  if (headerEnd == std::string_view::npos) {
    return journal;  // made, then killed before its header was whole
  }
  const auto header = fieldsOf(first);
  if (!header || header->size() != 4) {
    return journal;
  }
  journal.run = std::string((*header)[3]);
  // The lines, each whole and in their order: a line cut short ends it.
  std::vector<std::vector<std::string_view>> lines;
  for (std::size_t at = headerEnd + 1; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      break;
    }
    auto fields = fieldsOf(text.substr(at, end - at));
    if (!fields) {
      break;
    }
    lines.push_back(std::move(*fields));
    at = end + 1;
  }
  std::size_t next = 0;
  if (next == lines.size()) {
    return journal;
  }
  journal.file = fileOf(lines[next++]);
  if (!journal.file) {
    return std::nullopt;
  }
  if (next < lines.size() && lines[next].size() == 2 && lines[next][0] == "copied") {
    const std::optional<std::string> name =
        lines[next][1] == "-" ? std::optional<std::string>("") : bytesOfHex(lines[next][1]);
    // A name in the journal's own folder, or none.
    if (!name || name->find('/') != std::string::npos || *name == "." || *name == ".." ||
        (lines[next][1] != "-" && name->empty())) {
      return std::nullopt;
    }
    journal.copied = true;
    journal.catalogJournal = *name;
    ++next;
  }
  if (next < lines.size() && lines[next].size() == 2 && lines[next][0] == "complete" &&
      (lines[next][1] == "spent" || lines[next][1] == "kept")) {
    journal.complete = true;
    journal.spent = lines[next][1] == "spent";
    ++next;
  }
  if (next != lines.size()) {
    return std::nullopt;  // lines no run writes
  }
  return journal;
}

namespace {

// The file in hand must be this user's: a journal of ours beside another's
// file is no licence to change it.
void refuseAnotherOwner(const FilePlace& place, const Found& found, int inHand) {
  struct stat file {};
  if (::fstat(inHand, &file) != 0) {
    const int error = errno;
    base::raise(errorCodeFor(FileOperation::Read, error),
                fileFailure("cannot read", place.path(), error));
  }
  if (file.st_uid != ::geteuid()) {
    refuse(ErrorCode::PermissionDenied, place,
           "it is " + userOf(file.st_uid) + "'s, so the journal " + found.place.path() +
               " beside it is not " + userOf(::geteuid()) +
               "'s to put back; let the file's owner run again there, or move the journal "
               "away");
  }
}

[[noreturn]] void cannotApply(const FilePlace& place, const Found& found, const std::string& why) {
  refuse(ErrorCode::PathFileAccessError, place,
         "the journal " + found.place.path() +
             " that a killed run left beside it cannot be applied: " + why +
             "; to keep the file as it is, move the journal away, then run again");
}

// A run killed between its "copied" line and its "complete" one: whether
// its catalog took this file's lines is read off the catalog's own journal.
void settleCopied(const FilePlace& place, Found& found, DeadRun& dead) {
  JournalText& text = found.text;
  const std::optional<bool> done = catalogCompleted(found.place, text);
  if (!done) {
    cannotApply(place, found,
                "the run was killed as it finished, and its catalog may hold this file's "
                "lines already or not; if the catalog ends with them, remove " +
                    place.path() + " instead");
  }
  text.complete = *done;
  text.spent = *done;
  dead.complete = *done;
}

// Does what the journal says to the file on `inHand`, whose fit with the
// recorded one is checked.
void apply(const FilePlace& place, const JournalText& text, int inHand, DeadRun& dead) {
  const JournalFile& recorded = *text.file;
  const auto failWith = [&place](int error) {
    base::raise(errorCodeFor(FileOperation::Write, error),
                fileFailure("cannot put back", place.path(), error));
  };
  if (recorded.created && (!text.complete || text.spent)) {
    if (place.removeIf(FileIdentity{recorded.device, recorded.inode})) {
      if (!place.syncFolder()) {
        failWith(errno);
      }
      dead.removed.push_back(place.path());
    }
  } else if (text.complete && text.spent) {
    // Its lines are all in the catalog, and the file is not the run's to
    // remove: emptied, no later run copies them again.
    if (!cutTo(inHand, 0) || !syncFile(inHand)) {
      failWith(errno);
    }
    dead.emptied.push_back(place.path());
  } else if (!text.complete) {
    if (!cutTo(inHand, recorded.length) ||
        !writeAllAt(inHand, recorded.overwritten, recorded.start) || !syncFile(inHand)) {
      failWith(errno);
    }
    dead.putBack.push_back(place.path());
  }
}

// The journal goes once its file is as it says. Should the folder's sync
// fail, the journal may come back after a power cut: resolving it again
// finds its file put back, and does nothing twice.
void removeJournal(Found& found) {
  if (const auto identity = identityOf(found.descriptor.get())) {
    found.place.removeIf(*identity);
    static_cast<void>(found.place.syncFolder());
  }
}

}  // namespace

std::optional<DeadRun> resolveDeadRun(const FilePlace& place, int inHand, bool madeNow) {
  std::optional<Found> found = openJournalBeside(place);
  if (!found) {
    return std::nullopt;
  }
  refuseAnotherOwner(place, *found, inHand);
  const JournalText& text = found->text;
  DeadRun dead;
  dead.complete = text.complete;
  if (text.complete && !text.spent) {
    // The catalog of a complete run: kept as it is.
  } else if (text.file && madeNow) {
    // The file the dead run had is gone: nothing is left to put back.
    dead.leftAlone.push_back(place.path());
  } else if (text.file) {
    if (const std::optional<std::string> misfit = misfitOf(*text.file, inHand)) {
      cannotApply(place, *found, *misfit);
    }
    if (text.copied && !text.complete) {
      settleCopied(place, *found, dead);
    }
    apply(place, text, inHand, dead);
  }
  removeJournal(*found);
  return dead;
}

RunJournal::RunJournal() : run_(newRunName()) {}

RunJournal::~RunJournal() {
  abandon();
}

void RunJournal::abandon() noexcept {
  // The descriptors close with the list, and the locks with them.
  journals_.clear();
  spent_.reset();
}

void RunJournal::append(Journal& journal, std::string_view line) {
  if (!writeAllAt(journal.descriptor.get(), line, journal.length) ||
      !syncFile(journal.descriptor.get())) {
    const int error = errno;
    base::raise(errorCodeFor(FileOperation::Write, error),
                fileFailure("cannot write the journal", journal.place.path(), error));
  }
  journal.length += line.size();
}

void RunJournal::add(const FilePlace& place, const JournalFile& file) {
  std::optional<FilePlace> journalPlace = place.beside(journalNameFor(place.name()));
  if (!journalPlace) {
    base::raise(ErrorCode::TooManyFiles,
                fileFailure("cannot keep open the folder of", place.path(), errno));
  }
  const std::string text = journalHeader(run_) + journalFileLine(file);
  journals_.reserve(journals_.size() + 1);
  Descriptor descriptor(journalPlace->open(O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
  if (!descriptor.valid()) {
    const int error = errno;
    if (error == EEXIST) {
      // One is there: another run's, whose run lives on.
      base::raise(ErrorCode::PermissionDenied, "cannot journal " + place.path() + ": " +
                                                   journalPlace->path() +
                                                   " is there, another run's; wait for it to end");
    }
    base::raise(errorCodeFor(FileOperation::CreateAppend, error),
                fileFailure("cannot create the journal", journalPlace->path(), error));
  }
  if (!lockExclusively(descriptor.get()) || !writeAllAt(descriptor.get(), text, 0) ||
      !syncFile(descriptor.get()) || !journalPlace->syncFolder()) {
    const int error = errno;
    if (const auto identity = identityOf(descriptor.get())) {
      journalPlace->removeIf(*identity);
    }
    base::raise(errorCodeFor(FileOperation::Write, error),
                fileFailure("cannot write the journal", journalPlace->path(), error));
  }
  // Room was made before: this allocates nothing now.
  journals_.push_back({std::move(*journalPlace), std::move(descriptor), text.size(), file});
}

void RunJournal::complete(std::optional<FileIdentity> spent) {
  spent_ = spent;
  // A spent file the run did not make says first that its lines may be in
  // the catalog: killed before its own journal says complete, it is not
  // put back to be copied again.
  for (Journal& journal : journals_) {
    if (isOf(journal, spent_) && !journal.file.created) {
      append(journal, journalCopiedLine(catalogJournalBeside(journal)));
    }
  }
  // The journals of the kept files first: from the first that says so, the
  // run is complete.
  for (const bool ofSpent : {false, true}) {
    for (Journal& journal : journals_) {
      if (isOf(journal, spent_) == ofSpent) {
        append(journal, journalCompleteLine(ofSpent));
      }
    }
  }
}

std::string RunJournal::catalogJournalBeside(const Journal& spent) const {
  struct stat folder {};
  if (::fstat(spent.place.folder(), &folder) != 0) {
    return {};
  }
  for (const Journal& journal : journals_) {
    struct stat other {};
    if (&journal != &spent && ::fstat(journal.place.folder(), &other) == 0 &&
        other.st_dev == folder.st_dev && other.st_ino == folder.st_ino) {
      return journal.place.name();
    }
  }
  return {};
}

void RunJournal::end() noexcept {
  // The spent file's journal first: one that said first that the run was
  // complete goes last.
  for (const bool ofSpent : {true, false}) {
    for (const Journal& journal : journals_) {
      if (isOf(journal, spent_) == ofSpent) {
        if (const auto identity = identityOf(journal.descriptor.get())) {
          journal.place.removeIf(*identity);
        }
      }
    }
  }
  abandon();
}

}  // namespace platform
