/*
 * Walks a chain of symbolic links one hop at a time, checking each link's folder and owner before
 * moving on, and ends as reached, refused or broken.
 */
#include "platform/paths/followed_links.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

// As many links as the kernel follows in one path.
constexpr int kMostLinks = 40;

}  // namespace

LinkEnd followLinks(FilePlace place) {
  LinkEnd end;
  for (int links = 0;; ++links) {
    struct stat name {};
    // A status that fails also ends the walk, so a name that does not exist counts as reached.
    if (!place.status(name) || !S_ISLNK(name.st_mode)) {
      end.place = std::move(place);
      return end;
    }
    end.link = place.path();
    end.target = place.linkText();
    // Tested only once another link is found: 40 links are followed, and the 41st gives ELOOP.
    if (links == kMostLinks) {
      end.kind = LinkEnd::Kind::Broken;
      end.error = ELOOP;
      return end;
    }
    struct stat folder {};
    if (!place.folderStatus(folder) ||
        !mayFollowLink(folder.st_mode, folder.st_uid, name.st_uid, ::geteuid())) {
      end.kind = LinkEnd::Kind::Refused;
      end.linkOwner = name.st_uid;
      end.folderOwner = folder.st_uid;
      return end;
    }
    std::optional<FilePlace> next = end.target.empty() ? std::nullopt : place.reached(end.target);
    if (!next) {
      end.kind = LinkEnd::Kind::Broken;
      end.error = end.target.empty() ? ENOENT : errno;
      return end;
    }
    end.followed = true;
    place = std::move(*next);
  }
}

}  // namespace platform
