/*
 * Turns a mutex name into an exclusive flock on a file and keeps the descriptor in a kernel object
 * behind the returned handle. The lock lasts as long as that object keeps the file open. The file
 * itself stays on disk afterwards, so only the lock, not the file's existence, shows that a name
 * is held. A null name skips the file and just gives a handle.
 */
#include "platform/win32/Mutex.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>

#include "platform/win32/LastError.h"
#include "platform/win32/RuntimeFolder.h"
#include "platform/win32/Utf8.h"

namespace {

struct MutexObject : win32::KernelObject {
  int fd = -1;
  ~MutexObject() override {
    if (fd >= 0) close(fd);  // closing the file ends the lock
  }
};

HANDLE Create(const std::string* name) {
  auto object = std::make_unique<MutexObject>();
  if (name == nullptr) {
    SetLastError(ERROR_SUCCESS);
    return win32::OpenKernelHandle(std::move(object));
  }
  const std::string folder = win32::RuntimeFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const std::string path = folder + "/vireo-mutex-" + win32::EscapeFileName(*name) + ".lock";
  // Without O_CLOEXEC a program executed from here would inherit the descriptor and could keep the
  // lock after this process ends.
  object->fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (object->fd < 0) {
    SetLastErrorFromErrno(errno);
    return nullptr;
  }
  bool exists = false;
  // The lock belongs to the opened file, not the process, so a second create within one process
  // also finds the name held.
  if (flock(object->fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) {
      SetLastErrorFromErrno(errno);
      return nullptr;
    }
    // Someone holds it: this handle names the same mutex but holds nothing.
    exists = true;
    close(object->fd);
    object->fd = -1;
  }
  HANDLE handle = win32::OpenKernelHandle(std::move(object));
  // Set last, so that nothing done while opening the handle can overwrite what the caller reads.
  SetLastError(exists ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

}  // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR name) {
  if (name == nullptr) return Create(nullptr);
  const std::string n = name;
  return Create(&n);
}

HANDLE CreateMutexW(LPSECURITY_ATTRIBUTES, BOOL, LPCWSTR name) {
  if (name == nullptr) return Create(nullptr);
  std::wstring wide;
  for (; *name != 0; ++name) wide += *name;
  const std::string n = win32::Utf16ToUtf8(wide);
  return Create(&n);
}

BOOL ReleaseMutex(HANDLE mutex) {
  if (dynamic_cast<MutexObject*>(win32::KernelObjectOf(mutex)) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
