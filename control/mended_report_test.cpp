/*
 * Pins the exact wording of mendedLines, one entry for each kind of finding, so a change to any
 * phrase or separator shows up here.
 */
#include "control/mended_report.h"

#include <gtest/gtest.h>

namespace control {
namespace {

TEST(MendedReport, OneLineForEachThingPutInOrder) {
  // The fields go by position: complete, put back, removed, emptied, left alone. Swapping two
  // lists would still compile, as they are all lists of paths.
  platform::DeadRun undone{false, {"/a/home.ssc"}, {"/a/mysys.txt"}, {}, {}};
  platform::DeadRun finished{true, {}, {}, {"/a/mysys.txt"}, {}};
  platform::DeadRun gone{false, {}, {}, {}, {"/b/x.ssc"}};
  // The last entry has no dead run and leaves out the holed flag, so it reads as a system cut
  // short.
  const std::vector<platform::Mended> mended = {
      {undone, {}, 0}, {finished, {}, 0}, {gone, {}, 0}, {std::nullopt, "/a/mysys.txt", 5321}};
  EXPECT_EQ(mendedLines(mended),
            (std::vector<std::string>{
                "vornhelm: undid a run that was killed before its catalog was complete; put back "
                "as they were /a/home.ssc; removed /a/mysys.txt",
                "vornhelm: a run that was killed after its catalog was complete left its work "
                "file; emptied /a/mysys.txt, whose lines the catalog holds",
                "vornhelm: undid a run that was killed before its catalog was complete; nothing "
                "to put back in /b/x.ssc, which is gone since",
                "vornhelm: /a/mysys.txt ends in a system cut short (5321 bytes, left by a run "
                "that was killed); they were not copied"}));
  // The same kind of entry with the fourth field set, which changes the wording from cut short to
  // holes.
  const std::vector<platform::Mended> holed = {{std::nullopt, "/a/mysys.txt", 9000, true}};
  EXPECT_EQ(mendedLines(holed),
            std::vector<std::string>{"vornhelm: /a/mysys.txt has holes (9000 bytes, left by a run "
                                     "that was killed after its catalog took them); they were not "
                                     "copied"});
}

}  // namespace
}  // namespace control
