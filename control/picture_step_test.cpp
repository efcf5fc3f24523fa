#include "control/picture_step.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error_code.h"
#include "platform/files/temporary_folder_test_support.h"

namespace control {
namespace {

// The worked planet's answers, as typed.
output::RecordedAnswers workedPlanets() {
  return {3, {"vega", "Vega", "Planet", "1", "1000", "5000", "3", "1", "5", "5", "0.2", "10"}};
}

TEST(PictureStep, TheRemakeCommandTypesTheAnswersForTheSeed) {
  EXPECT_EQ(remakeCommand(workedPlanets(), 22756, "vega.svg"),
            "printf '%s\\n' 3vega Vega Planet 1 1000 5000 3 1 5 5 0.2 10 | "
            "vornhelm --seed 22756 --plot vega.svg");
  // Words the shell would take apart go in single quotes, a quote in them
  // as '\''; the lines stay as they were typed.
  output::RecordedAnswers answers = workedPlanets();
  // The double quotes, the spaces and the comma are typed text and stay inside the single quotes;
  // only the two apostrophes are taken out and escaped.
  answers.lines[1] = "\"O'Neil's star, the one\"";
  // An answer of Enter alone must still appear, as '', to keep the later answers at their prompts.
  answers.lines[2] = "";
  answers.lines[3] = "&H1";
  EXPECT_EQ(remakeCommand(answers, 1, "my pictures/a b.svg"),
            "printf '%s\\n' 3vega '\"O'\\''Neil'\\''s star, the one\"' '' '&H1' 1000 5000 3 1 5 5 "
            "0.2 10 | vornhelm --seed 1 --plot 'my pictures/a b.svg'");
}

// A byte outside UTF-8 or a control byte, which the picture would show as
// some other character, goes in $'\xHH' quotes; UTF-8 stays as it is.
TEST(PictureStep, TheRemakeCommandTypesEveryByteAgain) {
  output::RecordedAnswers answers = workedPlanets();
  answers.lines[1] = "Sol\xff";
  answers.lines[2] = "\x01Terra* \xc3\xa9\x1a\x7f'";
  answers.lines[3] =
      "a\xc2\x85"
      "b\xef\xbf\xbe\xc3";
  EXPECT_EQ(remakeCommand(answers, 1, "pic\x90.svg"),
            "printf '%s\\n' 3vega 'Sol'$'\\xff' $'\\x01''Terra* \xc3\xa9'$'\\x1a\\x7f'''\\''' "
            "'a'$'\\xc2\\x85''b'$'\\xef\\xbf\\xbe\\xc3' 1000 5000 3 1 5 5 0.2 10 | "
            "vornhelm --seed 1 --plot 'pic'$'\\x90''.svg'");
}

TEST(PictureStep, APictureNamedAsTheCatalogIsRefused) {
  const platform::TemporaryFolder folder;
  folder.put("vega.ssc", "the catalog");
  plot::PlottedSystem system;
  try {
    writePicture(folder.file("vega.ssc"), system, {"vega.ssc", 1, "remake"},
                 folder.file("vega.ssc"));
    // Reached only if writePicture returns, so a missing error fails the test as well as a wrong
    // one.
    ADD_FAILURE() << "the picture went over the catalog";
  } catch (const base::RunTimeError& error) {
    EXPECT_EQ(error.code(), base::ErrorCode::PathFileAccessError);
  }
  EXPECT_EQ(folder.read("vega.ssc"), "the catalog");

  // The same call with a different file name goes through, so the refusal above was due to the
  // path.
  writePicture(folder.file("vega.svg"), system, {"vega.ssc", 1, "remake"}, folder.file("vega.ssc"));
  EXPECT_EQ(folder.read("vega.svg").rfind("<?xml", 0), 0U);
}

}  // namespace
}  // namespace control
