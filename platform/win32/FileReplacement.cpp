/*
 * Writes new contents to a temporary file in the target's folder and renames it into place. The
 * constructor creates the temporary, Write appends to it, and Commit flushes, closes and renames;
 * a failure sets mFailed, which makes later steps refuse, and Abandon removes what is left.
 * ReplaceFileContents runs that sequence in one call, while RemoveDeadWritersFiles relies on the
 * process id in the temporary names.
 */
#include "platform/win32/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace win32 {

namespace {

std::atomic<std::int64_t> gFailAt{-1};
std::atomic<unsigned> gSerial{0};

// write may take fewer bytes than asked, so the loop goes on from where it stopped. A result of 0
// counts as failure, or the loop might never end.
bool WriteAll(int fd, const unsigned char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// "a/b" gives "a", "/b" gives "/" and "b" gives ".".
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void SetFileReplacementFailAt(std::int64_t byte) { gFailAt = byte; }

FileReplacement::FileReplacement(std::string path, unsigned mode) : mPath(std::move(path)) {
  if (mPath.empty() || mPath.back() == '/') {
    mFailed = true;
    return;
  }
  // The process id leads the suffix, so that a later writer can tell the
  // leftovers of a dead one.
  for (int attempt = 0; attempt < 100 && mFd < 0; ++attempt) {
    mTemp = mPath + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(gSerial++);
    // O_EXCL refuses a name that already exists, even a link. Only that case is worth another
    // serial number; any other error ends the attempts.
    mFd = ::open(mTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
    if (mFd < 0 && errno != EEXIST) break;
  }
  if (mFd < 0) {
    mTemp.clear();
    mFailed = true;
    return;
  }
  // A file replaced keeps its permissions: a private file stays private.
  struct stat old;
  // fchmod ignores the umask, so the old bits arrive unchanged.
  if (::stat(mPath.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(mFd, old.st_mode & 07777) != 0)
    mFailed = true;
}

FileReplacement::~FileReplacement() {
  if (!mDone) Abandon();
}

void FileReplacement::Abandon() {
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
  if (!mTemp.empty()) ::unlink(mTemp.c_str());
  mFailed = true;
  mDone = true;
}

bool FileReplacement::Write(const void* data, std::size_t size) {
  if (mFailed || mDone) return false;
  const auto* bytes = static_cast<const unsigned char*>(data);
  const std::int64_t failAt = gFailAt;
  // With failAt 10 and 8 bytes written, a write of 2 still succeeds, while a write of 5 puts down
  // 2 and fails.
  if (failAt >= 0 && mWritten + size > static_cast<std::uint64_t>(failAt)) {
    // Write what fits before the failing byte, as a disk filling up does.
    const std::size_t fits = static_cast<std::size_t>(static_cast<std::uint64_t>(failAt) - mWritten);
    if (fits > 0) WriteAll(mFd, bytes, fits);
    mWritten += fits;
    mFailed = true;
    return false;
  }
  if (!WriteAll(mFd, bytes, size)) {
    mFailed = true;
    return false;
  }
  mWritten += size;
  return true;
}

bool FileReplacement::Commit() {
  if (mFailed || mDone) {
    Abandon();
    return false;
  }
  // The data must be on the disk before the rename, or a crash could leave the target's name on
  // incomplete contents.
  bool ok = ::fsync(mFd) == 0;
  // close stands first in the expression so that it runs even when fsync failed.
  ok = ::close(mFd) == 0 && ok;
  // Keeps Abandon from closing the same number again, which another thread may have been given by
  // then.
  mFd = -1;
  if (!ok || ::rename(mTemp.c_str(), mPath.c_str()) != 0) {
    Abandon();
    return false;
  }
  mDone = true;
  // The rename itself reaches the disk with its folder; the new file is in
  // place whatever this reports.
  const int folder = ::open(FolderOf(mPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return true;
}

void RemoveDeadWritersFiles(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::size_t slash = path.rfind('/');
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    // strtol stops at the dash: "a.tmp-812-3" gives 812. A suffix without a number gives 0 and the
    // file stays.
    const long pid = std::strtol(entry->d_name + prefix.size(), nullptr, 10);
    // Signal 0 only tests for the process. ESRCH alone proves it gone; EPERM means it lives under
    // another user.
    if (pid > 0 && pid != getpid() && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      ::unlink((folder + "/" + entry->d_name).c_str());
  }
  ::closedir(dir);
}

bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size, unsigned mode) {
  FileReplacement file(path, mode);
  // The result can be dropped because a failed write makes Commit return false. With no bytes,
  // Commit puts an empty file in place.
  if (size > 0) file.Write(data, size);
  return file.Commit();
}

}  // namespace win32
