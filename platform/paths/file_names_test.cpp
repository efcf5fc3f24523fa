/*
 * Checks the file-name rules through hostPathOf: a table of typed names against one fixed current
 * directory, then the root as that directory, then a path too long for the host. The directory is
 * passed in as text, so no such folder has to exist and the process's own one plays no part. The
 * table tells refusals apart by error code, not by wording.
 */
#include "platform/paths/file_names.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/error_code.h"
#include "base/raised_error_test_support.h"

namespace platform {
namespace {

using base::ErrorCode;

// Two parts deep, so two ".." reach the root and a third is refused. The second part would not
// survive the 8.3 counting, so the expected paths also show that the current directory is left
// uncounted.
constexpr const char* kDirectory = "/home/Long Directory Name.with.dots";

// Rows with a path leave `code` value-initialized, and the loop does not read it for them.
struct Case {
  const char* typed;
  const char* path;  // nullptr: refused with `code`
  ErrorCode code;
};

TEST(FileNames, TypedNameAndCurrentDirectoryGiveHostPath) {
  // For abcdefghijklm, eight letters stay, a full stop goes in before the i, and ijkl fills the
  // limit of 4, so m is dropped. longdir.extension has a written full stop and keeps only 3
  // characters after it.
  const Case cases[] = {
      {"home.ssc", "/home/Long Directory Name.with.dots/home.ssc", {}},
      {"mysys.txt", "/home/Long Directory Name.with.dots/mysys.txt", {}},
      {"HoMe.ssc", "/home/Long Directory Name.with.dots/HoMe.ssc", {}},
      {"abcdefgh.ssc", "/home/Long Directory Name.with.dots/abcdefgh.ssc", {}},
      {"c:home.ssc", "/home/Long Directory Name.with.dots/home.ssc", {}},
      {"C:\\cat\\home.ssc", "/cat/home.ssc", {}},
      {"/cat/home.ssc", "/cat/home.ssc", {}},
      {"sub\\home.ssc", "/home/Long Directory Name.with.dots/sub/home.ssc", {}},
      {"sub/home.ssc", "/home/Long Directory Name.with.dots/sub/home.ssc", {}},
      {".\\home.ssc", "/home/Long Directory Name.with.dots/home.ssc", {}},
      {"..\\home.ssc", "/home/home.ssc", {}},
      {"..\\..\\home.ssc", "/home.ssc", {}},
      {"\\..\\home.ssc", nullptr, ErrorCode::BadFileName},
      {"..\\..\\..\\home.ssc", nullptr, ErrorCode::BadFileName},
      {"D:home.ssc", nullptr, ErrorCode::DeviceUnavailable},
      {"a:\\home.ssc", nullptr, ErrorCode::DeviceUnavailable},
      {"1:home.ssc", nullptr, ErrorCode::BadFileName},
      // The catalog's own cases: empty, nine characters, a full stop.
      {".ssc", nullptr, ErrorCode::BadFileName},
      {"abcdefghi.ssc", nullptr, ErrorCode::BadFileName},
      {"a.b.ssc", nullptr, ErrorCode::BadFileName},
      {"sub\\.ssc", nullptr, ErrorCode::BadFileName},
      // Directory parts are counted like names.
      {"longdirectory\\x.ssc", "/home/Long Directory Name.with.dots/longdire.ctor/x.ssc", {}},
      {"longdir.extension\\x.ssc", "/home/Long Directory Name.with.dots/longdir.ext/x.ssc", {}},
      {"abcdefghijklm", "/home/Long Directory Name.with.dots/abcdefgh.ijkl", {}},
      {"sub\\\\x.ssc", nullptr, ErrorCode::BadFileName},
      {"sub\\", nullptr, ErrorCode::BadFileName},
      {".hidden\\x.ssc", nullptr, ErrorCode::BadFileName},
      // Refused characters, anywhere, also in a part the counting cuts.
      {"a+b.ssc", nullptr, ErrorCode::BadFileName},
      {"a,b.ssc", nullptr, ErrorCode::BadFileName},
      {"a;b.ssc", nullptr, ErrorCode::BadFileName},
      {"a<b.ssc", nullptr, ErrorCode::BadFileName},
      {"a=b.ssc", nullptr, ErrorCode::BadFileName},
      {"a>b.ssc", nullptr, ErrorCode::BadFileName},
      {"a[b.ssc", nullptr, ErrorCode::BadFileName},
      {"a]b.ssc", nullptr, ErrorCode::BadFileName},
      {"a|b.ssc", nullptr, ErrorCode::BadFileName},
      {"a\"b.ssc", nullptr, ErrorCode::BadFileName},
      {"a*b.ssc", nullptr, ErrorCode::BadFileName},
      {"a?b.ssc", nullptr, ErrorCode::BadFileName},
      {"c:a:b.ssc", nullptr, ErrorCode::BadFileName},
      {"a\x1a.ssc", nullptr, ErrorCode::BadFileName},
      {"a\tb.ssc", nullptr, ErrorCode::BadFileName},
      {"name.sscx*", nullptr, ErrorCode::BadFileName},
      // Blanks and bytes above 127 are ordinary characters.
      {"a b.ssc", "/home/Long Directory Name.with.dots/a b.ssc", {}},
      {"caf\xc3\xa9.ssc", "/home/Long Directory Name.with.dots/caf\xc3\xa9.ssc", {}},
  };
  // A mismatch does not end the loop; the typed name in the message tells which row failed.
  for (const Case& c : cases) {
    if (c.path != nullptr) {
      EXPECT_EQ(hostPathOf(c.typed, kDirectory), c.path) << c.typed;
    } else {
      EXPECT_EQ(base::codeRaisedBy([&] { hostPathOf(c.typed, kDirectory); }), c.code) << c.typed;
    }
  }
}

// The root splits into no parts, so the path gets one slash rather than two, and the first ".."
// has nothing to remove.
TEST(FileNames, RootAsCurrentDirectory) {
  EXPECT_EQ(hostPathOf("home.ssc", "/"), "/home.ssc");
  EXPECT_THROW(hostPathOf("..\\home.ssc", "/"), base::RunTimeError);
}

TEST(FileNames, PathBeyondHostLimitIsBadFileName) {
  std::string deep = "/";
  // With Linux's PATH_MAX of 4096, this stops at 1 + 152 * 27 = 4105 bytes, and home.ssc makes the
  // path 4113. Were these folders counted like typed names, each would shrink to 13 characters and
  // the path to 2137, within the limit.
  while (deep.size() < PATH_MAX - 4) {
    deep += "abcdefghijklmnopqrstuvwxyz/";
  }
  EXPECT_EQ(base::codeRaisedBy([&] { hostPathOf("home.ssc", deep); }), ErrorCode::BadFileName)
      << "a path of " << deep.size() << " characters";
}

}  // namespace
}  // namespace platform
