/*
 * Runs the search over a small install tree built in a temporary folder for each test. The
 * environment's values are passed as arguments, so the variables of the process running the tests
 * do not affect which files are found.
 */
#include "platform/files/celestia_data.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/files/temporary_folder_test_support.h"

namespace platform {
namespace {

class CelestiaData : public ::testing::Test {
 protected:
  void SetUp() override {
    // The variable's test relies on two of these: "other" has a data folder with no files in it,
    // and "user" has no data folder at all.
    for (const char* folder : {"install/data", "install/extras/addon/deep", "other/data",
                               "user/Celestia/extras/mine", "home/.local/share/Celestia/extras"}) {
      std::filesystem::create_directories(temp.file(folder));
    }
    temp.put("install/data/starnames.dat", "1:A\n");
    temp.put("install/data/nearstars.stc", "");
    temp.put("install/data/readme.txt", "");
    temp.put("install/extras/addon/home.stc", "");
    temp.put("install/extras/addon/deep/b.stc", "");
    temp.put("install/extras/addon/home.ssc", "");
    temp.put("user/Celestia/extras/mine/m.stc", "");
    temp.put("home/.local/share/Celestia/extras/h.stc", "");
    // A link back up is followed once, not for ever.
    std::filesystem::create_directory_symlink(temp.file("install/extras"),
                                              temp.file("install/extras/addon/loop"));
  }

  std::optional<StarFiles> filesFor(const char* data, const char* xdg, const char* home) {
    const std::string install = temp.file("install");
    // The first folder does not exist, so a search without the variable must pass over it to reach
    // the install.
    const char* const folders[] = {"/nonexistent/celestia", install.c_str()};
    return celestiaStarFiles(data, xdg, home, folders);
  }

  TemporaryFolder temp;
};

TEST_F(CelestiaData, ReadsTheInstallFolderAndTheUsersExtras) {
  const std::string xdg = temp.file("user");
  const std::optional<StarFiles> files = filesFor(nullptr, xdg.c_str(), "/nonexistent");
  ASSERT_TRUE(files.has_value());
  EXPECT_EQ(files->nameLists, std::vector<std::string>{temp.file("install/data/starnames.dat")});
  // A folder's own files come before those below it, so home.stc precedes deep/b.stc although
  // plain path order would reverse them. The loop link adds no second home.stc, since it leads to
  // a folder already seen.
  EXPECT_EQ(files->catalogs, (std::vector<std::string>{
                                 temp.file("install/data/nearstars.stc"),
                                 temp.file("install/extras/addon/home.stc"),
                                 temp.file("install/extras/addon/deep/b.stc"),
                                 temp.file("user/Celestia/extras/mine/m.stc"),
                             }));
}

TEST_F(CelestiaData, UserFolderFallsBackToHome) {
  const std::string home = temp.file("home");
  const std::optional<StarFiles> files = filesFor(nullptr, nullptr, home.c_str());
  ASSERT_TRUE(files.has_value());
  // The user's extras are walked last, after the install's catalogs, so the file is looked for at
  // the back.
  EXPECT_EQ(files->catalogs.back(), temp.file("home/.local/share/Celestia/extras/h.stc"));
}

TEST_F(CelestiaData, TheVariableAloneSaysWhereTheDataIs) {
  const std::string other = temp.file("other");
  const std::optional<StarFiles> files = filesFor(other.c_str(), nullptr, nullptr);
  ASSERT_TRUE(files.has_value());
  // A data folder without files still gives a result, with both lists empty, unlike a folder that
  // has no data.
  EXPECT_TRUE(files->nameLists.empty());
  EXPECT_TRUE(files->catalogs.empty());
  // Set to a folder without data, it finds none, whatever is installed.
  EXPECT_FALSE(filesFor(temp.file("user").c_str(), nullptr, nullptr).has_value());
  EXPECT_FALSE(filesFor("/nonexistent", nullptr, nullptr).has_value());
}

TEST_F(CelestiaData, NoDataFoundIsNothing) {
  const char* const none[] = {"/nonexistent/celestia"};
  // The home folder does hold h.stc, but the user's catalogs are not looked for until a data
  // folder is found.
  EXPECT_FALSE(celestiaStarFiles(nullptr, nullptr, temp.file("home").c_str(), none).has_value());
}

}  // namespace
}  // namespace platform
