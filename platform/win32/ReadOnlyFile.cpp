/*
 * Wraps one file descriptor that is kept only once fstat has shown a regular file, so the checks
 * concern the very file later read, not whatever its name leads to by then. Open must succeed
 * before Stamp, ReadAt, ReadAll or ReleaseToStream can give anything. The free functions at the
 * end run these steps on a local object, whose destructor closes a descriptor not handed to a
 * stream.
 */
#include "platform/win32/ReadOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace win32 {

namespace {

void FillStamp(const struct stat& st, FileStamp* out) {
  out->size = static_cast<std::uint64_t>(st.st_size);
  out->modified = st.st_mtim;
  out->changed = st.st_ctim;
  out->device = static_cast<std::uint64_t>(st.st_dev);
  out->inode = static_cast<std::uint64_t>(st.st_ino);
}

bool SameTime(const std::timespec& a, const std::timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

// The change time is compared too because a program can set the modification time back, while the
// kernel sets the change time itself.
bool FileStamp::operator==(const FileStamp& o) const {
  return size == o.size && SameTime(modified, o.modified) && SameTime(changed, o.changed) && device == o.device &&
         inode == o.inode;
}

ReadOnlyFile::~ReadOnlyFile() { Close(); }

void ReadOnlyFile::Close() {
  if (mFd >= 0) ::close(mFd);
  mFd = -1;
}

FileOpenResult ReadOnlyFile::Open(const std::string& path, bool followLinks) {
  // Dropping the old file first means a failed Open leaves the object closed, not still on the
  // previous file.
  Close();
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  int flags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
  // This covers only the last part of the path; links among its folders are still followed.
  if (!followLinks) flags |= O_NOFOLLOW;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileOpenResult::Missing;
    // ELOOP is how O_NOFOLLOW reports a link, and ENXIO comes from opening a socket. A folder
    // opens read-only without error and is caught by S_ISREG below.
    if (errno == ELOOP || errno == ENXIO || errno == EISDIR) return FileOpenResult::NotRegular;
    return FileOpenResult::Failed;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return FileOpenResult::Failed;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return FileOpenResult::NotRegular;
  }
  // Reads of a regular file never wait; the flag only mattered for the open.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  mFd = fd;
  return FileOpenResult::Ok;
}

bool ReadOnlyFile::Stamp(FileStamp* out) const {
  struct stat st;
  if (mFd < 0 || ::fstat(mFd, &st) != 0) return false;
  FillStamp(st, out);
  return true;
}

std::size_t ReadOnlyFile::ReadAt(std::uint64_t offset, void* dest, std::size_t size) const {
  if (mFd < 0) return 0;
  auto* out = static_cast<unsigned char*>(dest);
  std::size_t done = 0;
  while (done < size) {
    // pread leaves the descriptor's file position alone, so ReleaseToStream still hands over a
    // stream at the start.
    const ssize_t n = ::pread(mFd, out + done, size - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return 0;
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

FileOpenResult ReadOnlyFile::ReadAll(std::size_t maxSize, std::vector<unsigned char>& out) const {
  out.clear();
  FileStamp stamp;
  if (!Stamp(&stamp)) return FileOpenResult::Failed;
  if (stamp.size > maxSize) return FileOpenResult::TooLarge;
  // Read to the end rather than to the size seen, so that a file grown
  // meanwhile is read whole, or refused beyond the cap.
  out.resize(static_cast<std::size_t>(stamp.size) + 1);
  std::size_t got = 0;
  for (;;) {
    const std::size_t n = ReadAt(got, out.data() + got, out.size() - got);
    got += n;
    // The buffer is always at least one byte larger than the data expected, so a full buffer means
    // there may be more. With size 10 and maxSize 15 it holds 11, then min(22, 16) = 16; a 16th
    // byte proves the file too large.
    if (got > maxSize) {
      out.clear();
      return FileOpenResult::TooLarge;
    }
    if (got < out.size()) break;
    out.resize(std::min(out.size() * 2, maxSize + 1));
  }
  out.resize(got);
  return FileOpenResult::Ok;
}

std::FILE* ReadOnlyFile::ReleaseToStream() {
  if (mFd < 0) return nullptr;
  std::FILE* stream = ::fdopen(mFd, "rb");
  // The stream's fclose now closes the descriptor; keeping it here would close it twice.
  if (stream != nullptr) mFd = -1;
  return stream;
}

std::FILE* OpenRegularFileStream(const std::string& path, FileOpenResult* result) {
  ReadOnlyFile file;
  FileOpenResult open = file.Open(path);
  std::FILE* stream = open == FileOpenResult::Ok ? file.ReleaseToStream() : nullptr;
  if (open == FileOpenResult::Ok && stream == nullptr) open = FileOpenResult::Failed;
  if (result != nullptr) *result = open;
  return stream;
}

FileOpenResult ReadRegularFile(const std::string& path, std::size_t maxSize, std::vector<unsigned char>& out,
                               bool followLinks) {
  out.clear();
  ReadOnlyFile file;
  const FileOpenResult open = file.Open(path, followLinks);
  return open == FileOpenResult::Ok ? file.ReadAll(maxSize, out) : open;
}

bool GetRegularFileStamp(const std::string& path, FileStamp* out) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  FillStamp(st, out);
  return true;
}

}  // namespace win32
