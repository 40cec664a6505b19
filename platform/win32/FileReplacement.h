#pragma once
// Replacing a whole file without ever losing the old one. The new bytes go
// to a temporary file beside the target; every write, the flush to the disk
// and the close are checked, and only then is the temporary renamed over the
// target. On any failure (a full disk, a file-size limit, a folder that
// cannot be written) the caller gets false and the target is exactly as it
// was. Paths are native ("/" separated): callers with Windows-style names
// pass them through NativePath first.

#include <cstddef>
#include <cstdint>
#include <string>

namespace win32 {

class FileReplacement {
 public:
  // mode: the permissions of a new file (the umask applies); a file
  // replaced keeps its own.
  explicit FileReplacement(std::string path, unsigned mode = 0666);
  // A replacement never committed removes its temporary file; the target
  // stays as it was.
  ~FileReplacement();
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Appends bytes to the new contents; false once anything failed (the
  // failure sticks: later writes and Commit fail too).
  bool Write(const void* data, std::size_t size);
  // Flushes to the disk, closes and renames over the target; false and the
  // target untouched when any step failed.
  bool Commit();
  bool Failed() const { return mFailed; }
  // The temporary file's name (tests look for leftovers).
  const std::string& TempPath() const { return mTemp; }

 private:
  void Abandon();

  std::string mPath;
  std::string mTemp;
  int mFd = -1;
  bool mFailed = false;
  bool mDone = false;
  std::uint64_t mWritten = 0;
};

// Removes the temporary files that writers of path left when they died
// before their rename ("<path>.tmp-<pid>-<n>" whose process is gone); those
// of a living process, this one's included, stay.
void RemoveDeadWritersFiles(const std::string& path);

// The whole replacement in one call.
bool ReplaceFileContents(const std::string& path, const void* data, std::size_t size, unsigned mode = 0666);

// Test hook: every replacement fails its write once its byte number `byte`
// (counted from 0) would be written, as a full disk does there; negative
// turns the failure off.
void SetFileReplacementFailAt(std::int64_t byte);

}  // namespace win32
