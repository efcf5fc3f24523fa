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
// for a journal; one of a dead run it resolves, with the journals of the
// same run it names: a run that was not complete has every file it held
// put back, cut to its recorded length with the overwritten bytes written
// again (a file it made is removed); a complete run has its spent file
// removed and its catalog kept. What is put back is synced before the
// journals go, so a resolution cut short is done again by the next run.
// A file is touched only when the name the journal gives still leads to the
// file it recorded (by inode) and no other run holds it.
//
// Every failure raises its message code, as the host's error maps to it for
// making a file (a folder that takes no new file, a full disk).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/paths/file_place.h"

namespace platform {

// What the run found in one file it appends to, as a journal records it.
struct JournalFile {
  // The host path; in a journal, a file in the journal's own folder is
  // named by its name alone, so the folder can be renamed meanwhile.
  std::string path;
  std::uint64_t inode = 0;
  std::uint64_t born = 0;    // when it was made (bornOf), 0 when unknown
  bool created = false;      // the run made it: putting it back removes it
  std::uint64_t length = 0;  // its length when the run first opened it
  std::uint64_t start = 0;   // where appending began
  std::string overwritten;   // the bytes from start to length
  friend bool operator==(const JournalFile&, const JournalFile&) = default;
};

// A journal's text, read: the run it belongs to, its files, and whether the
// run was complete (then the inode of its spent file, 0 for none).
struct JournalText {
  std::string run;
  std::vector<JournalFile> files;
  bool complete = false;
  std::uint64_t spent = 0;
  friend bool operator==(const JournalText&, const JournalText&) = default;
};

// The journal's lines, each ending in a check of its own, so that a line cut
// short by a kill is known: the header with the run's name, a line a file,
// then the line that says the run is complete.
std::string journalHeader(std::string_view run);
std::string journalFileLine(const JournalFile& file);
std::string journalCompleteLine(std::uint64_t spentInode);
// Reads a journal's text. Reading stops at the first line that is cut short
// or fails its check: it was being written when the run died, before the
// file it names was touched. Nothing when the text is not a journal's (a
// text cut short within its header is one of no files).
std::optional<JournalText> readJournal(std::string_view text);

// The journal's name beside a file.
std::string journalNameFor(std::string_view fileName);

// What a run found a dead run had left, and what it made of it.
struct DeadRun {
  bool complete = false;
  std::vector<std::string> putBack;  // host paths cut back to their old length
  std::vector<std::string> removed;  // made by the dead run, or spent
  // Recorded files no longer there as recorded (removed or replaced since,
  // or held by this run): left as they are.
  std::vector<std::string> leftAlone;
};

// Whether this run holds a file already (it has appended to it since, so
// a dead run's record of it no longer tells its old state).
using HeldByThisRun = std::function<bool(const FileIdentity&)>;

// Looks for a journal beside `place`, whose file this run has just opened
// on `inHand` and locked, and resolves the dead run it belongs to; nothing
// when there is none. Afterwards the file may be cut back or gone, so the
// caller opens it again. "Permission denied" when the journal's run lives,
// or a file to put back is held by another run: then nothing is changed.
std::optional<DeadRun> resolveDeadRun(const FilePlace& place, int inHand,
                                      const HeldByThisRun& heldByThisRun);

// The journals of this run.
class RunJournal {
 public:
  RunJournal();
  // Closes the journals, and with them their locks; it removes none (end()
  // does): a run that did not end leaves them for the next to resolve.
  ~RunJournal();
  RunJournal(const RunJournal&) = delete;
  RunJournal& operator=(const RunJournal&) = delete;

  // Before the first byte of the file at `place` is written: its record
  // goes into every journal of the run, and a new journal beside it holds
  // all of them. Raises when a journal cannot be made or written.
  void add(const FilePlace& place, const JournalFile& file);
  // The run is complete and its files synced: every journal says so,
  // naming the spent file (nothing: none).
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
    int descriptor = -1;
    std::uint64_t length = 0;     // bytes written so far
    std::uint64_t fileInode = 0;  // the file it lies beside
  };

  void append(Journal& journal, std::string_view line);

  std::string run_;
  std::vector<JournalFile> files_;  // host paths
  std::vector<Journal> journals_;
  // Once the run is complete: its spent file (0: none, or not complete).
  std::uint64_t spent_ = 0;
};

}  // namespace platform
