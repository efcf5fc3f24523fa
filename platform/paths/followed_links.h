// Where a name leads once the symbolic links it is are followed, one link at
// a time and each by the rule the kernel applies when fs.protected_symlinks
// is set, whatever it is set to here: in a folder that is sticky and that
// everyone may write to (/tmp), a link is followed only when the run's user
// or the folder's owner made it. Anyone can plant a link there, and a run
// appending through one would write wherever its maker chose.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

#include "platform/paths/file_place.h"

namespace platform {

struct LinkEnd {
  enum class Kind : unsigned char {
    Reached,  // `place` is no symbolic link: a file, something else, or nothing
    Refused,  // a link in a shared folder made by someone else
    Broken,   // a link whose target's folder is missing, or links without end
  };
  Kind kind = Kind::Reached;
  std::optional<FilePlace> place;  // Reached: the name at the end
  bool followed = false;           // a link was followed on the way
  std::string link;                // Refused: the link's path; Broken: the last link's
  std::string target;              // the last link's text
  uid_t linkOwner = 0;             // Refused: who made the link
  uid_t folderOwner = 0;           // Refused: whose folder it is in
  int error = 0;                   // Broken: why its target cannot be reached
};

// Follows the links `place` is, for the run's user.
LinkEnd followLinks(FilePlace place);

// The kernel's rule itself: whether a link owned by `linkOwner`, in a folder
// of mode `folderMode` owned by `folderOwner`, is followed for `user`.
constexpr bool mayFollowLink(mode_t folderMode, uid_t folderOwner, uid_t linkOwner, uid_t user) {
  const bool shared = (folderMode & S_ISVTX) != 0 && (folderMode & S_IWOTH) != 0;
  return !shared || linkOwner == user || linkOwner == folderOwner;
}

}  // namespace platform
