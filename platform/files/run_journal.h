// The run's rollback journal: what a run that is killed (SIGKILL, a power
// cut, the out-of-memory killer) leaves for the next run to undo, so that a
// killed run changes nothing either.
//
// What it promises. Before the first byte of a file the run appends to is
// written, whenever that comes, a journal beside that file ("NAME-journal"
// in its folder) holds the file's identity, its length and the bytes
// appending will overwrite (from a Ctrl-Z on), durably: the journal is
// synced, and its folder too, before the call that adds the file returns.
// Each journal of a run holds the records of all the run's files so far, so
// whichever of them a later run finds tells it the whole run. Once the run
// is complete (its catalog holds every line of its work file, and is
// synced), each journal says so, the catalog's first, naming the one file
// that is then spent (the work file); when the run ends the journals go,
// the one that said so first last. Every journal is locked (flock) while
// its run lives, so a journal whose lock is free is a dead run's.
//
// What the next run does. Before it appends to a file it looks beside it
// for a journal; one of a dead run it resolves. A journal touches only the
// file beside it, through the folder it lies in, and names no other: a run
// that was not complete has that file put back, cut to its recorded length
// with the overwritten bytes written again (a file it made is removed); a
// complete run keeps its catalog and empties its spent file (removes it,
// when it made it). What is put back is synced before the journal goes, so
// a resolution cut short is done again by the next run.
//
// A journal is acted on only when it is the run's user's own (owned by
// that user, writable by no one else, beside a file that user owns) and
// when the file beside it is still the file it recorded: the same device
// and inode, the same birth time where the host keeps one, the same digest
// of the bytes before where the dead run appended, and no shorter than it
// was. Otherwise nothing is touched and the run stops, saying whose journal
// it is and what to do: a foreign journal could name anything, and a file
// changed since may have been torn.
//
// Every failure raises its message code, as the host's error maps to it for
// making a file (a folder that takes no new file, a full disk).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/sha256.h"
#include "platform/paths/descriptor.h"
#include "platform/paths/file_place.h"

namespace platform {

// What the run found in the file it appends to, as its journal records it.
struct JournalFile {
  bool created = false;  // the run made it: putting it back removes it
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint64_t born = 0;    // when it was made (bornOf), 0 when unknown
  std::uint64_t length = 0;  // its length when the run first opened it
  std::uint64_t start = 0;   // where appending began
  std::string overwritten;   // the bytes from start to length
  // The digest of the `hashed` bytes just before start.
  std::uint64_t hashed = 0;
  Sha256Digest before{};
  friend bool operator==(const JournalFile&, const JournalFile&) = default;
};

// How many bytes before where appending starts a journal's digest covers:
// enough that two files alike there are alike.
inline constexpr std::uint64_t kHashedBefore = std::uint64_t{64} * 1024;

// The record of the regular file open on `descriptor`, found as given:
// identity, birth time and digest read from it. False with errno set when
// it cannot be read.
bool recordOf(int descriptor, JournalFile& file);

// A journal's text, read: the run it belongs to, its file (none when the
// run died before it wrote the record), whether the run may have copied
// the file's lines into its catalog, and whether it was complete, the file
// then spent or kept.
struct JournalText {
  std::string run;
  std::optional<JournalFile> file;
  bool copied = false;
  // When copied: the name of the catalog's journal, when it lies in the
  // same folder (empty when not), which tells whether the run completed.
  std::string catalogJournal;
  bool complete = false;
  bool spent = false;
  friend bool operator==(const JournalText&, const JournalText&) = default;
};

// The journal's lines, each ending in a check of its own, so that a line cut
// short by a kill is known: the header with the run's name, the file's
// line, the line that says its lines may be in the catalog (for a spent
// file the run did not make), then the line that says the run is complete.
std::string journalHeader(std::string_view run);
std::string journalFileLine(const JournalFile& file);
std::string journalCopiedLine(std::string_view catalogJournal = {});
std::string journalCompleteLine(bool spent);
// Reads a journal's text. Reading stops at the first line that is cut short
// or fails its check: it was being written when the run died, before the
// file was touched. Nothing when the text is not a journal's, or records
// what no run would (a text cut short within its header is one of no file).
std::optional<JournalText> readJournal(std::string_view text);

// The journal's name beside a file.
std::string journalNameFor(std::string_view fileName);

// What a run found a dead run had left, and what it made of it.
struct DeadRun {
  bool complete = false;
  std::vector<std::string> putBack;  // host paths cut back to their old length
  std::vector<std::string> removed;  // made by the dead run, or spent
  std::vector<std::string> emptied;  // spent, but not made by it
  // Recorded files no longer there (this run has just made the file anew).
  std::vector<std::string> leftAlone;
};

// Looks for a journal beside `place`, whose file this run has just opened
// on `inHand` (made it, when `madeNow`) and locked, and resolves it;
// nothing when there is none. Afterwards the file may be cut back or gone,
// so the caller opens it again. "Permission denied" when the journal's run
// lives or the journal is not this user's to apply, "Path/File access
// error" when it cannot be applied: then nothing is changed.
std::optional<DeadRun> resolveDeadRun(const FilePlace& place, int inHand, bool madeNow);

// The journals of this run.
class RunJournal {
 public:
  RunJournal();
  // Closes the journals, and with them their locks; it removes none (end()
  // does): a run that did not end leaves them for the next to resolve.
  ~RunJournal();
  RunJournal(const RunJournal&) = delete;
  RunJournal& operator=(const RunJournal&) = delete;

  // Before the first byte of the file at `place` is written: a new journal
  // beside it holds its record. Raises when it cannot be made or written.
  void add(const FilePlace& place, const JournalFile& file);
  // The run is complete and its files synced: every journal says so, the
  // spent file's (nothing: none) last.
  void complete(std::optional<FileIdentity> spent);
  // The run has ended: every journal goes.
  void end() noexcept;
  // The run has ended without putting its files in order durably: the
  // journals are closed and stay, for the next run to resolve.
  void abandon() noexcept;

  [[nodiscard]] const std::string& run() const { return run_; }

 private:
  struct Journal {
    FilePlace place;
    Descriptor descriptor;     // locked while the run lives
    std::uint64_t length = 0;  // bytes written so far
    JournalFile file;          // the file it lies beside
  };

  void append(Journal& journal, std::string_view line);
  // The name of a kept file's journal in the folder of the spent file's
  // journal; empty when there is none.
  [[nodiscard]] std::string catalogJournalBeside(const Journal& spent) const;
  [[nodiscard]] static bool isOf(const Journal& journal, const std::optional<FileIdentity>& file) {
    return file && file->device == journal.file.device && file->inode == journal.file.inode;
  }

  std::string run_;
  std::vector<Journal> journals_;
  // Once the run is complete: its spent file (none: none, or not complete).
  std::optional<FileIdentity> spent_;
};

}  // namespace platform
