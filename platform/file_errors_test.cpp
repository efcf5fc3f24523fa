/*
 * Checks errorCodeFor() against a table of operation, errno and expected code. The operation
 * matters as much as the errno: ENOENT is PathNotFound when opening for append but FileNotFound
 * when opening for input, and ENOSPC is TooManyFiles when creating but DiskFull when writing. One
 * loop runs through the table, so a new case is just a new row.
 */
#include "platform/file_errors.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace platform {
namespace {

using control::ErrorCode;

struct Case {
  FileOperation operation;
  // An errno value handed over directly, so no row has to provoke a real failure such as a full
  // disk.
  int error;
  ErrorCode code;
};

TEST(FileErrors, SameErrorMeansDifferentThingsPerOperation) {
  // Some errors keep one meaning throughout: EROFS is PermissionDenied in its three rows, EACCES
  // is PathFileAccessError in its four.
  const Case cases[] = {
      {FileOperation::OpenAppend, ENOENT, ErrorCode::PathNotFound},
      {FileOperation::OpenAppend, ENOTDIR, ErrorCode::PathNotFound},
      {FileOperation::OpenAppend, EACCES, ErrorCode::PathFileAccessError},
      {FileOperation::OpenAppend, EPERM, ErrorCode::PathFileAccessError},
      {FileOperation::OpenAppend, EISDIR, ErrorCode::PathFileAccessError},
      {FileOperation::OpenAppend, EMFILE, ErrorCode::PathFileAccessError},
      {FileOperation::OpenAppend, ENFILE, ErrorCode::PathFileAccessError},
      {FileOperation::OpenAppend, ELOOP, ErrorCode::PathFileAccessError},
      {FileOperation::OpenAppend, EROFS, ErrorCode::PermissionDenied},
      {FileOperation::CreateAppend, ENOSPC, ErrorCode::TooManyFiles},
      {FileOperation::CreateAppend, EDQUOT, ErrorCode::TooManyFiles},
      {FileOperation::CreateAppend, ENOENT, ErrorCode::PathNotFound},
      {FileOperation::CreateAppend, EACCES, ErrorCode::PathFileAccessError},
      {FileOperation::CreateAppend, EROFS, ErrorCode::PermissionDenied},
      {FileOperation::OpenInput, EACCES, ErrorCode::PathFileAccessError},
      {FileOperation::OpenInput, EPERM, ErrorCode::PathFileAccessError},
      {FileOperation::OpenInput, ENOENT, ErrorCode::FileNotFound},
      {FileOperation::OpenInput, EMFILE, ErrorCode::FileNotFound},
      {FileOperation::OpenInput, ENFILE, ErrorCode::FileNotFound},
      {FileOperation::OpenInput, EISDIR, ErrorCode::FileNotFound},
      {FileOperation::Read, EIO, ErrorCode::DeviceIoError},
      {FileOperation::Read, EISDIR, ErrorCode::PathFileAccessError},
      {FileOperation::Write, ENOSPC, ErrorCode::DiskFull},
      {FileOperation::Write, EDQUOT, ErrorCode::DiskFull},
      {FileOperation::Write, EIO, ErrorCode::DeviceIoError},
      {FileOperation::Write, EROFS, ErrorCode::PermissionDenied},
      {FileOperation::Write, EBADF, ErrorCode::PathFileAccessError},
      {FileOperation::Write, EACCES, ErrorCode::PathFileAccessError},
  };
  for (const Case& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch; the message identifies the row, which
    // the line number alone cannot.
    EXPECT_EQ(errorCodeFor(c.operation, c.error), c.code)
        << "operation " << static_cast<int>(c.operation) << ", errno " << c.error;
  }
}

}  // namespace
}  // namespace platform
