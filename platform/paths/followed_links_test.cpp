/*
 * Checks the shared-folder rule as a plain table, then the walk itself on real links in a
 * temporary folder. The second test builds one chain, from loop.ssc over absolute.ssc and
 * relative.ssc to sub/real.ssc, and keeps changing it, so its steps depend on their order. Its
 * last part needs root because it changes owners.
 */
#include "platform/paths/followed_links.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "base/skip_test_support.h"

namespace platform {
namespace {

// A fresh folder, removed with everything in it when the object goes.
class Folder {
 public:
  Folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vornhelm-XXXXXX").string();
    // mkdtemp writes the unique name over the X's in place, so the pattern must be a writable
    // string. On failure path_ stays empty, which the test checks before it makes files.
    if (::mkdtemp(pattern.data()) != nullptr) {
      path_ = pattern;
    }
  }
  ~Folder() {
    // With an error code passed in, a file system error does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, perhaps while the other object still uses
  // it.
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  [[nodiscard]] const std::string& path() const { return path_; }
  [[nodiscard]] std::string file(std::string_view name) const {
    return path_ + "/" + std::string(name);
  }
  void put(std::string_view name, std::string_view bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }

 private:
  std::string path_;
};

// The kernel's rule, case by case: only in a folder both sticky and open
// to all writers is a link's maker asked for.
TEST(FollowedLinks, TheRuleForSharedFolders) {
  constexpr uid_t kUser = 1000;
  constexpr uid_t kOwner = 0;
  constexpr uid_t kStranger = 1001;
  struct Case {
    mode_t folder;
    uid_t link;
    bool followed;
  };
  // 01770 and 01775 lack the write bit for others and 00777 the sticky bit, so a stranger's link
  // is followed there. 01002 has just the two bits the rule looks at, and that is enough to refuse
  // it.
  const Case cases[] = {
      {01777, kStranger, false}, {01777, kUser, true},     {01777, kOwner, true},
      {01770, kStranger, true},  {00777, kStranger, true}, {01775, kStranger, true},
      {01002, kStranger, false},
  };
  for (const Case& known : cases) {
    EXPECT_EQ(mayFollowLink(S_IFDIR | known.folder, kOwner, known.link, kUser), known.followed)
        << std::oct << known.folder << " " << std::dec << known.link;
  }
}

// Links are followed to the name that is none, through relative and
// absolute targets, and one a stranger planted in a shared folder is not.
TEST(FollowedLinks, FollowsToTheFileOrRefusesAStrangersLink) {
  const Folder folder;
  ASSERT_FALSE(folder.path().empty());
  std::filesystem::create_directory(folder.file("sub"));
  folder.put("sub/real.ssc", "x");
  std::filesystem::create_symlink("sub/real.ssc", folder.file("relative.ssc"));
  std::filesystem::create_symlink(folder.file("relative.ssc"), folder.file("absolute.ssc"));
  // No loop yet: three links lead from here to the real file.
  std::filesystem::create_symlink("absolute.ssc", folder.file("loop.ssc"));
  std::filesystem::create_symlink("gone/x.ssc", folder.file("broken.ssc"));
  for (const char* name : {"relative.ssc", "absolute.ssc", "loop.ssc"}) {
    const LinkEnd end = followLinks(*FilePlace::of(folder.file(name)));
    ASSERT_EQ(end.kind, LinkEnd::Kind::Reached) << name;
    EXPECT_TRUE(end.followed);
    EXPECT_EQ(end.place->name(), "real.ssc") << name;
    EXPECT_EQ(end.place->identity(), FilePlace::of(folder.file("sub/real.ssc"))->identity());
  }
  EXPECT_FALSE(followLinks(*FilePlace::of(folder.file("sub/real.ssc"))).followed);
  EXPECT_EQ(followLinks(*FilePlace::of(folder.file("broken.ssc"))).kind, LinkEnd::Kind::Broken);
  std::filesystem::remove(folder.file("sub/real.ssc"));
  // The target is taken from sub, so this closes a circle of four links.
  std::filesystem::create_symlink("../loop.ssc", folder.file("sub/real.ssc"));
  const LinkEnd endless = followLinks(*FilePlace::of(folder.file("loop.ssc")));
  EXPECT_EQ(endless.kind, LinkEnd::Kind::Broken);
  EXPECT_EQ(endless.error, ELOOP);
  std::filesystem::remove(folder.file("sub/real.ssc"));
  folder.put("sub/real.ssc", "x");

  if (::geteuid() != 0) {
    VORNHELM_SKIP_AS_USER("a link another user made needs root to make");
  }
  constexpr uid_t kNobody = 65534;
  ASSERT_EQ(::chmod(folder.path().c_str(), 01777), 0);
  // lchown changes the link itself, where chown would change the file it leads to. Root owns the
  // folder and is the user, so the walk passes absolute.ssc and stops at relative.ssc.
  ASSERT_EQ(::lchown(folder.file("relative.ssc").c_str(), kNobody, kNobody), 0);
  const LinkEnd refused = followLinks(*FilePlace::of(folder.file("absolute.ssc")));
  EXPECT_EQ(refused.kind, LinkEnd::Kind::Refused);
  EXPECT_EQ(refused.link, folder.file("relative.ssc"));
  EXPECT_EQ(refused.linkOwner, kNobody);
  // The folder's owner's link, or the user's own, is followed.
  ASSERT_EQ(::chown(folder.path().c_str(), kNobody, kNobody), 0);
  EXPECT_EQ(followLinks(*FilePlace::of(folder.file("absolute.ssc"))).kind, LinkEnd::Kind::Reached);
  ASSERT_EQ(::chown(folder.path().c_str(), 0, 0), 0);
}

}  // namespace
}  // namespace platform
