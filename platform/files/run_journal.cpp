#include "platform/files/run_journal.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>

#include "base/error_code.h"
#include "platform/files/file_errors.h"
#include "platform/files/file_failure.h"

namespace platform {
namespace {

using base::ErrorCode;

constexpr std::string_view kMagic = "vornhelm journal 1 ";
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

std::optional<JournalFile> fileOf(const std::vector<std::string_view>& fields) {
  if (fields.size() != 8 || fields[0] != "file" || (fields[1] != "0" && fields[1] != "1")) {
    return std::nullopt;
  }
  const auto inode = numberOf(fields[2]);
  const auto born = numberOf(fields[3]);
  const auto length = numberOf(fields[4]);
  const auto start = numberOf(fields[5]);
  const auto overwritten =
      fields[6] == "-" ? std::optional<std::string>("") : bytesOfHex(fields[6]);
  const auto path = bytesOfHex(fields[7]);
  if (!inode || !born || !length || !start || !overwritten || !path || path->empty()) {
    return std::nullopt;
  }
  return JournalFile{*path, *inode, *born, fields[1] == "1", *length, *start, *overwritten};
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

// The path a journal in `folderPath` (ending in "/") names a file by.
std::string pathInJournal(std::string_view folderPath, const std::string& hostPath) {
  if (hostPath.size() > folderPath.size() && hostPath.starts_with(folderPath) &&
      hostPath.find('/', folderPath.size()) == std::string::npos) {
    return hostPath.substr(folderPath.size());
  }
  return hostPath;
}

std::string folderPathOf(const FilePlace& place) {
  return place.path().substr(0, place.path().size() - place.name().size());
}

// The place of a file as a journal at `journal` names it.
std::optional<FilePlace> placeOf(const FilePlace& journal, const std::string& path) {
  if (path.front() == '/') {
    return FilePlace::of(path);
  }
  return journal.beside(path);
}

// A journal found on the way: its place, its descriptor (locked) and text.
struct Found {
  FilePlace place;
  int descriptor = -1;
  JournalText text;
};

enum class Opened : unsigned char { Journal, None, Locked, NotAJournal };

// Opens and locks the journal at `place`, into `found`: none there (or gone
// meanwhile: its run has just ended), locked by a run that lives, or a file
// of that name that is no journal.
Opened openJournal(FilePlace place, std::optional<Found>& found) {
  const int descriptor = place.open(O_RDWR);
  if (descriptor < 0) {
    return errno == ENOENT ? Opened::None : Opened::NotAJournal;
  }
  const auto give = [descriptor](Opened why) {
    ::close(descriptor);
    return why;
  };
  if (!lockExclusively(descriptor)) {
    return give(Opened::Locked);
  }
  if (identityOf(descriptor) != place.identity()) {
    return give(Opened::None);
  }
  const std::optional<std::string> bytes = readSmall(descriptor);
  std::optional<JournalText> text = bytes ? readJournal(*bytes) : std::nullopt;
  if (!text) {
    return give(Opened::NotAJournal);
  }
  found = Found{std::move(place), descriptor, std::move(*text)};
  return Opened::Journal;
}

// A file of the dead run, ready to be put back: its place, the descriptor
// it is open on (locked), and whether that is this run's own.
struct ToPutBack {
  JournalFile file;
  FilePlace place;
  int descriptor = -1;
  bool own = false;
};

}  // namespace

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
      .append(hexOf(file.path));
  return checkedLine(std::move(line));
}

std::string journalCompleteLine(std::uint64_t spentInode) {
  return checkedLine("complete " + std::to_string(spentInode));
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
  std::size_t at = headerEnd + 1;
  while (at < text.size()) {
    const std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) {
      break;
    }
    const auto fields = fieldsOf(text.substr(at, end - at));
    if (!fields) {
      break;
    }
    if (const auto file = fileOf(*fields)) {
      journal.files.push_back(*file);
    } else if (fields->size() == 2 && (*fields)[0] == "complete" && numberOf((*fields)[1])) {
      journal.complete = true;
      journal.spent = *numberOf((*fields)[1]);
      break;
    } else {
      break;
    }
    at = end + 1;
  }
  return journal;
}

std::optional<DeadRun> resolveDeadRun(const FilePlace& place, int inHand,
                                      const HeldByThisRun& heldByThisRun) {
  std::optional<FilePlace> first = place.beside(journalNameFor(place.name()));
  if (!first) {
    base::raise(ErrorCode::TooManyFiles,
                fileFailure("cannot keep open the folder of", place.path(), errno));
  }
  const std::string journalPath = first->path();
  const std::optional<FileIdentity> journalIdentity = first->identity();
  std::optional<Found> found;
  switch (openJournal(std::move(*first), found)) {
    case Opened::Journal:
      break;
    case Opened::None:
      return std::nullopt;
    case Opened::Locked:
      // A run that lives uses the file (and is about to remove its journal).
      base::raise(ErrorCode::PermissionDenied,
                  "cannot append to " + place.path() + ": " +
                      lockHolderOf(journalIdentity.value_or(FileIdentity{})) +
                      " is using it; wait for that run to end");
    case Opened::NotAJournal:
      base::raise(ErrorCode::PathFileAccessError,
                  "cannot append to " + place.path() + ": " + journalPath +
                      " beside it is no journal of a run; move it away");
  }

  // Every journal of the dead run this one leads to, and so every file it
  // held: the later journals know of the files opened later.
  std::vector<Found> journals;
  journals.push_back(std::move(*found));
  JournalText run = journals.front().text;
  for (std::size_t i = 0; i < run.files.size(); ++i) {
    std::optional<FilePlace> filePlace = placeOf(journals.front().place, run.files[i].path);
    std::optional<FilePlace> journalPlace =
        filePlace ? filePlace->beside(journalNameFor(filePlace->name())) : std::nullopt;
    const std::optional<FileIdentity> identity =
        journalPlace ? journalPlace->identity() : std::nullopt;
    if (!identity || std::any_of(journals.begin(), journals.end(), [&](const Found& known) {
          return identityOf(known.descriptor) == identity;
        })) {
      continue;
    }
    std::optional<Found> sibling;
    if (openJournal(std::move(*journalPlace), sibling) != Opened::Journal) {
      continue;
    }
    if (sibling->text.run != run.run) {
      ::close(sibling->descriptor);
      continue;
    }
    for (JournalFile& file : sibling->text.files) {
      // Named from the sibling's folder: made absolute, as this journal's
      // own files already are where they lie elsewhere.
      if (file.path.front() != '/') {
        file.path = folderPathOf(sibling->place) + file.path;
      }
      if (std::none_of(run.files.begin(), run.files.end(),
                       [&](const JournalFile& known) { return known.inode == file.inode; })) {
        run.files.push_back(file);
      }
    }
    if (sibling->text.complete && !run.complete) {
      run.complete = true;
      run.spent = sibling->text.spent;
    }
    journals.push_back(std::move(*sibling));
  }

  const auto closeJournals = [&journals] {
    for (const Found& journal : journals) {
      ::close(journal.descriptor);
    }
  };
  const auto inHandIdentity = identityOf(inHand);
  // First every file is found and locked, so nothing is changed when one
  // is held by another run.
  DeadRun dead;
  dead.complete = run.complete;
  std::vector<ToPutBack> files;
  for (auto file = run.files.rbegin(); file != run.files.rend(); ++file) {
    if (run.complete && file->inode != run.spent) {
      continue;  // the catalog: complete, kept
    }
    std::optional<FilePlace> filePlace = placeOf(journals.front().place, file->path);
    const std::string path = filePlace ? filePlace->path() : file->path;
    const std::optional<FileIdentity> identity = filePlace ? filePlace->identity() : std::nullopt;
    if (!identity) {
      if (!file->created) {
        dead.leftAlone.push_back(path);  // a file it found is gone since
      }
      continue;
    }
    if (identity->inode != file->inode) {
      dead.leftAlone.push_back(path);
      continue;
    }
    const bool own = identity == inHandIdentity;
    if (own && !mayBeBornAlike(bornOf(inHand), file->born)) {
      dead.leftAlone.push_back(path);
      continue;
    }
    if (!own && heldByThisRun(*identity)) {
      dead.leftAlone.push_back(path);
      continue;
    }
    int descriptor = inHand;
    if (!own) {
      descriptor = filePlace->open(O_RDWR);
      if (descriptor < 0 || identityOf(descriptor) != identity ||
          !mayBeBornAlike(bornOf(descriptor), file->born)) {
        if (descriptor >= 0) {
          ::close(descriptor);
        }
        dead.leftAlone.push_back(path);
        continue;
      }
      if (!lockExclusively(descriptor)) {
        ::close(descriptor);
        for (const ToPutBack& other : files) {
          if (!other.own) {
            ::close(other.descriptor);
          }
        }
        closeJournals();
        base::raise(ErrorCode::PermissionDenied,
                    "cannot put back " + path + ", which a run that was killed left: " +
                        lockHolderOf(*identity) + " is using it; wait for that run to end");
      }
    }
    files.push_back({*file, std::move(*filePlace), descriptor, own});
  }

  // Then each is put back and synced, so the journals can go.
  const auto failWith = [&](int error, const std::string& path) {
    std::string detail = fileFailure("cannot put back", path, error);
    for (const ToPutBack& other : files) {
      if (!other.own) {
        ::close(other.descriptor);
      }
    }
    closeJournals();
    base::raise(errorCodeFor(FileOperation::Write, error), std::move(detail));
  };
  for (ToPutBack& file : files) {
    const std::string& path = file.place.path();
    struct stat status {};
    const bool removing = run.complete || file.file.created;
    if (removing) {
      const std::optional<FileIdentity> identity = identityOf(file.descriptor);
      if (identity && file.place.removeIf(*identity)) {
        if (!file.place.syncFolder()) {
          failWith(errno, path);
        }
        dead.removed.push_back(path);
      }
    } else if (::fstat(file.descriptor, &status) != 0 ||
               static_cast<std::uint64_t>(status.st_size) < file.file.start) {
      dead.leftAlone.push_back(path);  // shorter than the record: not as it was left
    } else if (cutTo(file.descriptor, file.file.length) &&
               writeAllAt(file.descriptor, file.file.overwritten, file.file.start) &&
               syncFile(file.descriptor)) {
      dead.putBack.push_back(path);
    } else {
      failWith(errno, path);
    }
  }
  for (const ToPutBack& file : files) {
    if (!file.own) {
      ::close(file.descriptor);
    }
  }

  // The journals go, one that says the run was complete last: while any is
  // left, the next run resolves what is left the same way.
  std::stable_partition(journals.begin(), journals.end(),
                        [](const Found& journal) { return !journal.text.complete; });
  for (const Found& journal : journals) {
    if (const auto identity = identityOf(journal.descriptor)) {
      journal.place.removeIf(*identity);
    }
  }
  closeJournals();
  return dead;
}

RunJournal::RunJournal() : run_(newRunName()) {}

RunJournal::~RunJournal() {
  abandon();
}

void RunJournal::abandon() noexcept {
  for (const Journal& journal : journals_) {
    ::close(journal.descriptor);
  }
  journals_.clear();
  files_.clear();
  spent_ = 0;
}

void RunJournal::append(Journal& journal, std::string_view line) {
  if (!writeAllAt(journal.descriptor, line, journal.length) || !syncFile(journal.descriptor)) {
    const int error = errno;
    base::raise(errorCodeFor(FileOperation::Write, error),
                fileFailure("cannot write the journal", journal.place.path(), error));
  }
  journal.length += line.size();
}

void RunJournal::add(const FilePlace& place, const JournalFile& file) {
  JournalFile record = file;
  record.path = place.path();
  // The new journal's text, made before anything is written.
  std::optional<FilePlace> journalPlace = place.beside(journalNameFor(place.name()));
  if (!journalPlace) {
    base::raise(ErrorCode::TooManyFiles,
                fileFailure("cannot keep open the folder of", place.path(), errno));
  }
  const std::string folderPath = folderPathOf(*journalPlace);
  std::string text = journalHeader(run_);
  for (const JournalFile& known : files_) {
    JournalFile named = known;
    named.path = pathInJournal(folderPath, known.path);
    text += journalFileLine(named);
  }
  {
    JournalFile named = record;
    named.path = pathInJournal(folderPath, record.path);
    text += journalFileLine(named);
  }
  std::vector<std::string> lines;
  lines.reserve(journals_.size());
  for (const Journal& journal : journals_) {
    JournalFile named = record;
    named.path = pathInJournal(folderPathOf(journal.place), record.path);
    lines.push_back(journalFileLine(named));
  }
  journals_.reserve(journals_.size() + 1);
  files_.reserve(files_.size() + 1);

  for (std::size_t i = 0; i < lines.size(); ++i) {
    append(journals_[i], lines[i]);
  }
  const int descriptor = journalPlace->open(O_RDWR | O_CREAT | O_EXCL, 0666);
  if (descriptor < 0) {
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
  if (!lockExclusively(descriptor) || !writeAllAt(descriptor, text, 0) || !syncFile(descriptor) ||
      !journalPlace->syncFolder()) {
    const int error = errno;
    if (const auto identity = identityOf(descriptor)) {
      journalPlace->removeIf(*identity);
    }
    ::close(descriptor);
    base::raise(errorCodeFor(FileOperation::Write, error),
                fileFailure("cannot write the journal", journalPlace->path(), error));
  }
  // Room was made for both before: neither allocates now.
  files_.push_back(std::move(record));
  journals_.push_back({std::move(*journalPlace), descriptor, text.size(), file.inode});
}

void RunJournal::complete(std::optional<FileIdentity> spent) {
  spent_ = spent ? spent->inode : 0;
  const std::string line = journalCompleteLine(spent_);
  // The journals of the kept files first: from the first that says so, the
  // run is complete.
  for (const bool ofSpent : {false, true}) {
    for (Journal& journal : journals_) {
      if ((journal.fileInode == spent_) == ofSpent) {
        append(journal, line);
      }
    }
  }
}

void RunJournal::end() noexcept {
  // The spent file's journal first: one that said first that the run was
  // complete goes last.
  for (const bool ofSpent : {true, false}) {
    for (const Journal& journal : journals_) {
      if ((journal.fileInode == spent_) == ofSpent) {
        if (const auto identity = identityOf(journal.descriptor)) {
          journal.place.removeIf(*identity);
        }
      }
    }
  }
  abandon();
}

}  // namespace platform
