/*
 * Turns an errno met during a file operation into the error code to raise. The lookup has two
 * stages: errorCodeFor searches kRows for the exact pair of operation and errno, and falls back to
 * defaultFor when no row fits. A row is therefore needed only where the code differs from the
 * operation's default. Both stages depend on their arguments alone and keep no state.
 */
#include "platform/files/file_errors.h"

#include <array>
#include <cerrno>

namespace platform {
namespace {

using base::ErrorCode;

// One exact pair and its code; the initialisers in kRows rely on this field order.
struct Row {
  FileOperation operation;
  int error;
  ErrorCode code;
};

// Errors without a row fall back to the operation's default below.
constexpr std::array kRows{
    Row{FileOperation::OpenAppend, ENOENT, ErrorCode::PathNotFound},
    Row{FileOperation::OpenAppend, ENOTDIR, ErrorCode::PathNotFound},
    // A write-protected file system.
    Row{FileOperation::OpenAppend, EROFS, ErrorCode::PermissionDenied},
    Row{FileOperation::OpenAppend, ETXTBSY, ErrorCode::PermissionDenied},
    Row{FileOperation::CreateAppend, ENOENT, ErrorCode::PathNotFound},
    Row{FileOperation::CreateAppend, ENOTDIR, ErrorCode::PathNotFound},
    Row{FileOperation::CreateAppend, EROFS, ErrorCode::PermissionDenied},
    // The directory has no room for another entry.
    Row{FileOperation::CreateAppend, ENOSPC, ErrorCode::TooManyFiles},
    Row{FileOperation::CreateAppend, EDQUOT, ErrorCode::TooManyFiles},
    Row{FileOperation::OpenInput, EACCES, ErrorCode::PathFileAccessError},
    Row{FileOperation::OpenInput, EPERM, ErrorCode::PathFileAccessError},
    Row{FileOperation::Read, EIO, ErrorCode::DeviceIoError},
    Row{FileOperation::Write, ENOSPC, ErrorCode::DiskFull},
    Row{FileOperation::Write, EDQUOT, ErrorCode::DiskFull},
    Row{FileOperation::Write, EFBIG, ErrorCode::DiskFull},
    Row{FileOperation::Write, EIO, ErrorCode::DeviceIoError},
    Row{FileOperation::Write, EROFS, ErrorCode::PermissionDenied},
    // Another run holds the file: the lock violation.
    Row{FileOperation::Lock, EWOULDBLOCK, ErrorCode::PermissionDenied},
    Row{FileOperation::Replace, ENOSPC, ErrorCode::DiskFull},
    Row{FileOperation::Replace, EDQUOT, ErrorCode::DiskFull},
    Row{FileOperation::Replace, EIO, ErrorCode::DeviceIoError},
    Row{FileOperation::Replace, EROFS, ErrorCode::PermissionDenied},
    Row{FileOperation::Replace, EACCES, ErrorCode::PermissionDenied},
    Row{FileOperation::Replace, EPERM, ErrorCode::PermissionDenied},
};

// With no default label, a compiler that checks enum switches can point out an operation added
// without a case here.
ErrorCode defaultFor(FileOperation operation) {
  switch (operation) {
    case FileOperation::OpenInput:
      return ErrorCode::FileNotFound;
    case FileOperation::OpenAppend:
    case FileOperation::CreateAppend:
    case FileOperation::Read:
    case FileOperation::Write:
    case FileOperation::Lock:
    case FileOperation::Replace:
      return ErrorCode::PathFileAccessError;
  }
  // Reached only by a value that names no enumerator, which a cast can produce; without it such a
  // call would run off the end of the function.
  return ErrorCode::PathFileAccessError;
}

}  // namespace

// The errno comes in as an argument, so a caller must save it before another call overwrites it.
// Zero matches no row and still yields the operation's default, so the result never means success.
// For example, OpenInput with EACCES finds its row and gives PathFileAccessError, while OpenInput
// with ENOENT finds none and gives FileNotFound.
ErrorCode errorCodeFor(FileOperation operation, int error) {
  for (const Row& row : kRows) {
    if (row.operation == operation && row.error == error) {
      return row.code;
    }
  }
  return defaultFor(operation);
}

}  // namespace platform
