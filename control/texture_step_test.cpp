/*
 * Runs paintTextures against real temporary folders with a scripted console and a fake clock, then
 * compares what it returns with what the folder holds. The clock is moved by hand, so the progress
 * line can be tested without waiting. Besides the normal course, the tests cover a folder that
 * cannot be made and a break in the middle of the painting.
 */
#include "control/texture_step.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>

#include "base/raised_error_test_support.h"
#include "control/break_request.h"
#include "control/painting_line.h"
#include "paint/texture_painting.h"
#include "platform/files/temporary_folder_test_support.h"
#include "platform/process/fake_clock_test_support.h"
#include "platform/screen/scripted_console_test_support.h"

namespace control {
namespace {

std::vector<std::string> folderNames(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // The directory iterator gives entries in no set order, so they are sorted to be compared with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TextureStep, TheCatalogsOwnTexturesFolder) {
  EXPECT_EQ(texturesFolderOf("/srv/extras/mine/home.ssc"), "/srv/extras/mine/textures/medres");
  // The only slash is the first character, so the folder part is empty and the result still starts
  // at the root.
  EXPECT_EQ(texturesFolderOf("/home.ssc"), "/textures/medres");
}

// Missing folders are made, missing textures painted whole, a file that is
// there kept byte for byte and named, and a name without a look passed
// over; nothing else is left in the folder.
TEST(TextureStep, PaintsWhatIsMissingAndKeepsWhatIsThere) {
  const platform::TemporaryFolder folder;
  const std::string textures = folder.file("extras/mine/textures/medres");
  std::filesystem::create_directories(textures);
  // Text that is no picture shows that the name alone decides: a taken name is kept whatever the
  // file holds.
  folder.put("extras/mine/textures/medres/moon.jpg", "an author's own moon");
  platform::ScriptedConsole scripted(false, false);
  platform::FakeClock clock;
  const PaintedTextures painted =
      paintTextures(textures, {"asteroid.png", "moon.jpg", "cheese.jpg", "12.jpg"},
                    scripted.console, clock, clock.monotonic());
  // The painted names keep the order they were asked for in, whichever thread finished first;
  // cheese.jpg is in neither list.
  EXPECT_EQ(painted.painted, (std::vector<std::string>{"asteroid.png", "12.jpg"}));
  EXPECT_EQ(painted.kept, std::vector<std::string>{"moon.jpg"});
  // The whole listing is compared, so a leftover working file would fail the test as well.
  EXPECT_EQ(folderNames(textures),
            (std::vector<std::string>{"12.jpg", "asteroid.png", "moon.jpg"}));
  EXPECT_EQ(folder.read("extras/mine/textures/medres/moon.jpg"), "an author's own moon");
  // The stop flag stays false, so the reference painting below runs to its end. It is made on the
  // test's own thread and must match byte for byte what the painting step wrote.
  const std::atomic<bool> go = false;
  EXPECT_EQ(folder.read("extras/mine/textures/medres/asteroid.png"),
            paint::paintedFile("asteroid.png", go));
  EXPECT_EQ(folder.read("extras/mine/textures/medres/12.jpg"), paint::paintedFile("12.jpg", go));
  EXPECT_EQ(keptTexturesLine(painted),
            "vornhelm: " + textures +
                " holds moon.jpg already, which was kept as it is; remove a file to have it "
                "painted");
}

TEST(TextureStep, MakesTheFoldersOnItsWay) {
  const platform::TemporaryFolder folder;
  platform::ScriptedConsole scripted(false, false);
  platform::FakeClock clock;
  const std::string textures = folder.file("new/textures/medres");
  const PaintedTextures painted =
      paintTextures(textures, {"asteroid.png"}, scripted.console, clock, clock.monotonic());
  EXPECT_EQ(painted.painted, std::vector<std::string>{"asteroid.png"});
  // Nothing was kept, so there is no line at all rather than one with an empty list.
  EXPECT_EQ(keptTexturesLine(painted), std::nullopt);
  EXPECT_EQ(folderNames(textures), std::vector<std::string>{"asteroid.png"});
}

// A file where a folder must go: the run ends, naming that folder.
TEST(TextureStep, AFolderThatCannotBeMade) {
  const platform::TemporaryFolder folder;
  // The file takes the name of the parent folder, so the error must name "textures" and not the
  // "textures/medres" that was asked for.
  folder.put("textures", "a file in the way");
  platform::ScriptedConsole scripted(false, false);
  platform::FakeClock clock;
  const std::optional<base::RunTimeError> error = base::raisedBy([&] {
    paintTextures(folder.file("textures/medres"), {"asteroid.png"}, scripted.console, clock,
                  clock.monotonic());
  });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), base::ErrorCode::PathNotFound);
  EXPECT_NE(error->detail().find("cannot make the folder " + folder.file("textures")),
            std::string::npos)
      << error->detail();
}

// The line shows once the run has gone on for a second, and goes.
TEST(TextureStep, ProgressLineAfterASecond) {
  const platform::TemporaryFolder folder;
  platform::ScriptedConsole scripted(false, false);
  platform::FakeClock clock;
  const std::chrono::nanoseconds since = clock.monotonic();
  // The start was taken before this step, so the run already counts as two seconds old and the
  // line shows from its first call, with 0 done.
  clock.advance(std::chrono::seconds(2));
  paintTextures(folder.path(), {"asteroid.png"}, scripted.console, clock, since);
  EXPECT_EQ(scripted.display.statuses,
            (std::vector<std::string>{"Painting textures: 0 of 1", "Painting textures: 1 of 1"}));
  // The line belongs to an object local to paintTextures, so it is gone once the call has
  // returned.
  EXPECT_EQ(scripted.display.status, "");
  EXPECT_EQ(paintingLine(12, 30), "Painting textures: 12 of 30");
}

// Ctrl+C at the terminal while painting: the break ending, the line gone,
// the textures painted by then whole and the rest not there.
TEST(TextureStep, CtrlCEndsThePainting) {
  const platform::TemporaryFolder folder;
  platform::ScriptedConsole scripted(true, true);
  // The break comes at the second look at the keys, late enough for the first texture to be
  // written and too early for the second.
  scripted.keys.breakAtLook = 2;
  platform::FakeClock clock;
  const std::chrono::nanoseconds since = clock.monotonic();
  clock.advance(std::chrono::seconds(2));
  EXPECT_THROW(paintTextures(folder.path(), {"asteroid.png", "moon.jpg", "3.jpg"}, scripted.console,
                             clock, since),
               BreakRequest);
  EXPECT_EQ(scripted.display.status, "");
  // Painting threads only fill memory; files are written by the calling thread, one by one in the
  // order of the names. So the result does not depend on how far the threads had got with the
  // other two.
  EXPECT_EQ(folderNames(folder.path()), std::vector<std::string>{"asteroid.png"});
}

}  // namespace
}  // namespace control
