// The plain words a failed file step adds to its message: what it tried on
// which file (its full host path) and why, in the host's words. The channels
// raise with these, so the report can say more than the message does.
#pragma once

#include <string>
#include <string_view>

#include "platform/paths/file_place.h"

namespace platform {

// The host's text for errno value `error` ("No space left on device").
std::string hostWords(int error);

// "<doing> <path>: <why>", where `why` is the host's words for `error`, or
// for a missing folder the folder that is missing.
std::string fileFailure(std::string_view doing, std::string_view path, int error);

// The process, other than this one, that holds an flock on the file:
// "another run (process 1234)", or "another run" when the host does not
// say which (/proc/locks lists the holders of every lock).
std::string lockHolderOf(const FileIdentity& identity);

}  // namespace platform
