// The file-name rules: a typed name and the current directory give the host
// path, or the name is refused. Only the typed parts are checked and counted
// (drive, separators, "." and "..", refused characters, the 8.3 counting with
// its put-in full stop); the current directory is taken as the host reports
// it. Letter case is kept. Raises "Bad file name" for a refused name and
// "Device unavailable" for a drive other than C:, each with the rule broken
// in plain words.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// `currentDirectory` is absolute ("/" for the root). The result is an
// absolute path with no "." or ".." parts.
std::string hostPathOf(std::string_view typedName, std::string_view currentDirectory);

// The same path, or nothing for a name the rules refuse; raises nothing.
std::optional<std::string> acceptedHostPathOf(std::string_view typedName,
                                              std::string_view currentDirectory);

// The process's current directory as the host reports it.
std::string currentDirectory();

// Why the run cannot work in `folder` (-C), in a few words ("it does not
// exist"), or nothing when it can: a folder the process may enter.
std::optional<std::string> whyNoFolderAt(const std::string& folder);

// Makes `folder` the process's current directory; the host's words why
// not, or nothing.
std::optional<std::string> enterFolder(const std::string& folder);

// `path` taken from the process's current directory, now: itself when
// absolute. So a path given before the run enters another folder keeps
// leading where it did.
std::string fromCurrentDirectory(const std::string& path);

// The host path of a name typed in a run that works in `folder` (absolute,
// as the host gives it; empty: the process's current directory, asked now).
std::string hostPathIn(std::string_view folder, std::string_view typedName);

}  // namespace platform
