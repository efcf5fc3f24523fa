/*
 * Checks the mapping from operation and errno to error code with a table of expected results run
 * through one loop. The expectations are written out by hand instead of being taken from the
 * lookup's own table, so an accidental change to a row or a default there shows up as a mismatch.
 * Some cases hit an exact row and others reach the operation's default.
 */
#include "platform/files/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

using base::ErrorCode;

// The errno comes first here, unlike in the lookup's own rows; swapped values would not compile,
// since a scoped enum and an int do not convert to each other implicitly.
struct Case {
  int error;
  FileOperation operation;
  ErrorCode code;
};

TEST(FileErrors, SameErrorMeansDifferentThingsPerOperation) {
  // Pairs that expect the default matter as much as the exact ones: EACCES gives
  // PathFileAccessError for Write, which has no row for it, but PermissionDenied for Replace,
  // which has one.
  const Case cases[] = {
      {ENOENT, FileOperation::OpenAppend, ErrorCode::PathNotFound},
      {ENOTDIR, FileOperation::OpenAppend, ErrorCode::PathNotFound},
      {EACCES, FileOperation::OpenAppend, ErrorCode::PathFileAccessError},
      {EPERM, FileOperation::OpenAppend, ErrorCode::PathFileAccessError},
      {EISDIR, FileOperation::OpenAppend, ErrorCode::PathFileAccessError},
      {EMFILE, FileOperation::OpenAppend, ErrorCode::PathFileAccessError},
      {ENFILE, FileOperation::OpenAppend, ErrorCode::PathFileAccessError},
      {ELOOP, FileOperation::OpenAppend, ErrorCode::PathFileAccessError},
      {EROFS, FileOperation::OpenAppend, ErrorCode::PermissionDenied},
      {ENOSPC, FileOperation::CreateAppend, ErrorCode::TooManyFiles},
      {EDQUOT, FileOperation::CreateAppend, ErrorCode::TooManyFiles},
      {ENOENT, FileOperation::CreateAppend, ErrorCode::PathNotFound},
      {EACCES, FileOperation::CreateAppend, ErrorCode::PathFileAccessError},
      {EROFS, FileOperation::CreateAppend, ErrorCode::PermissionDenied},
      {EACCES, FileOperation::OpenInput, ErrorCode::PathFileAccessError},
      {EPERM, FileOperation::OpenInput, ErrorCode::PathFileAccessError},
      {ENOENT, FileOperation::OpenInput, ErrorCode::FileNotFound},
      {EMFILE, FileOperation::OpenInput, ErrorCode::FileNotFound},
      {ENFILE, FileOperation::OpenInput, ErrorCode::FileNotFound},
      {EISDIR, FileOperation::OpenInput, ErrorCode::FileNotFound},
      {EIO, FileOperation::Read, ErrorCode::DeviceIoError},
      {EISDIR, FileOperation::Read, ErrorCode::PathFileAccessError},
      {ENOSPC, FileOperation::Write, ErrorCode::DiskFull},
      {EDQUOT, FileOperation::Write, ErrorCode::DiskFull},
      {EIO, FileOperation::Write, ErrorCode::DeviceIoError},
      {EROFS, FileOperation::Write, ErrorCode::PermissionDenied},
      {EBADF, FileOperation::Write, ErrorCode::PathFileAccessError},
      {EACCES, FileOperation::Write, ErrorCode::PathFileAccessError},
      {ENOSPC, FileOperation::Replace, ErrorCode::DiskFull},
      {EIO, FileOperation::Replace, ErrorCode::DeviceIoError},
      {EACCES, FileOperation::Replace, ErrorCode::PermissionDenied},
      {EXDEV, FileOperation::Replace, ErrorCode::PathFileAccessError},
  };
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT lets the loop go on, so one run reports every wrong pair. The cast
    // is needed because a scoped enum has no stream output of its own; the number is the
    // enumerator's position counted from 0, so OpenInput prints as 2.
    EXPECT_EQ(errorCodeFor(c.operation, c.error), c.code)
        << "operation " << static_cast<int>(c.operation) << ", errno " << c.error;
  }
}

}  // namespace
}  // namespace platform
