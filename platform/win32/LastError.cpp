#include "platform/win32/LastError.h"

#include <cerrno>

namespace {
thread_local DWORD gLastError = ERROR_SUCCESS;
}

DWORD GetLastError() { return gLastError; }

void SetLastError(DWORD dwErrCode) { gLastError = dwErrCode; }

void SetLastErrorFromErrno(int error) {
  switch (error) {
    case 0: gLastError = ERROR_SUCCESS; break;
    case ENOENT: gLastError = ERROR_FILE_NOT_FOUND; break;
    case ENOTDIR: gLastError = ERROR_PATH_NOT_FOUND; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY: gLastError = ERROR_ACCESS_DENIED; break;
    case EEXIST: gLastError = ERROR_ALREADY_EXISTS; break;
    case ENOTEMPTY: gLastError = ERROR_DIR_NOT_EMPTY; break;
    case ENAMETOOLONG: gLastError = ERROR_INVALID_NAME; break;
    case ENOMEM: gLastError = ERROR_NOT_ENOUGH_MEMORY; break;
    default: gLastError = ERROR_INVALID_PARAMETER; break;
  }
}
