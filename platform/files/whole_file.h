// A file written whole or not at all. Its bytes go to a temporary file in
// the same folder (so that the rename stays within one file system), which
// is synced, given the permissions of the file it replaces (or the usual
// 0666 less the umask for a new one) and renamed over the name; the folder
// is synced after. Until the rename the name keeps what it held, and every
// way out before it (an error, a break, a signal's ending, as the object
// goes) removes the temporary file. A terminating signal recorded while the
// file is written ends the run as that signal, up to just before the
// rename. Every failure raises its message code, with the path and the
// host's words for it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/paths/descriptor.h"

namespace platform {

// Why no file can be made at `path`, in a few words ("there is no folder
// x"): its folder is missing, is no folder or cannot be written, or the path
// names a folder, a device or a pipe. Nothing when one can. A symbolic link
// is no reason: the new file takes its place, as it takes a file's.
std::optional<std::string> whyNoFileAt(const std::string& path);

// Whether the two paths lead to one file that exists.
bool sameFile(const std::string& a, const std::string& b);

// Whether anything stands at `path`: a file, a folder, a link (even one
// that leads nowhere).
bool nameTaken(const std::string& path);

// Makes the folder `path` and the folders on the way to it that are
// missing (as mkdir -p), each 0777 less the umask. A folder that is there
// already is no failure; anything else in the way is.
void makeFolders(const std::string& path);

class WholeFile {
 public:
  // Makes the temporary file beside `path`. `what` names the file in the
  // plain words of a failure ("the picture").
  WholeFile(std::string path, std::string what);
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  void write(std::string_view bytes);
  // The path holds the bytes written, whole, from now on.
  void keep();
  // The same for a name that must not be taken from anyone: false, and
  // nothing kept, when something stands at the path by the time of the
  // rename.
  bool keepNew();

  // The temporary file's path, while there is one.
  [[nodiscard]] const std::string& temporaryPath() const { return temporary_; }

 private:
  void discard() noexcept;
  // Syncs and closes the temporary file, up to the rename.
  void finishWriting();

  std::string path_;
  std::string what_;
  std::string temporary_;
  Descriptor descriptor_;
};

}  // namespace platform
