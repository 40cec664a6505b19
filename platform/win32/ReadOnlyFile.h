#pragma once
// Reading files that are untrusted input and may change underneath: only a
// regular file is opened (a FIFO never blocks the open, a device or folder
// is refused), whole-file reads have a size cap, and reads at an offset are
// checked against the file as it is now, so a file cut short meanwhile gives
// a short read instead of a fault. Paths are native ("/" separated).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace win32 {

enum class FileOpenResult { Ok, Missing, NotRegular, TooLarge, Failed };

// What tells one state of a file from another: a rewrite changes the size
// or the change time, a replacement the identity.
struct FileStamp {
  std::uint64_t size = 0;
  std::timespec modified{};
  std::timespec changed{};
  std::uint64_t device = 0;
  std::uint64_t inode = 0;

  bool operator==(const FileStamp& o) const;
};

class ReadOnlyFile {
 public:
  ReadOnlyFile() = default;
  ~ReadOnlyFile();
  ReadOnlyFile(const ReadOnlyFile&) = delete;
  ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

  // followLinks false: a symbolic link itself is refused (NotRegular).
  FileOpenResult Open(const std::string& path, bool followLinks = true);
  void Close();
  bool IsOpen() const { return mFd >= 0; }
  // The open file's current state; false when it cannot be asked.
  bool Stamp(FileStamp* out) const;
  // Up to size bytes from offset: fewer at the end of the file, 0 when the
  // read fails.
  std::size_t ReadAt(std::uint64_t offset, void* dest, std::size_t size) const;
  // The whole file; TooLarge (and nothing read) beyond maxSize bytes.
  FileOpenResult ReadAll(std::size_t maxSize, std::vector<unsigned char>& out) const;
  // A read stream on the open file, which then belongs to the stream; null
  // (and the file left open) when none can be made.
  std::FILE* ReleaseToStream();

 private:
  int mFd = -1;
};

// Open and ReadAll in one call.
FileOpenResult ReadRegularFile(const std::string& path, std::size_t maxSize, std::vector<unsigned char>& out,
                               bool followLinks = true);
// A binary read stream on a regular file: a FIFO, device or folder is
// refused at once instead of blocking the open or the first read; null then.
std::FILE* OpenRegularFileStream(const std::string& path, FileOpenResult* result = nullptr);
// The state of a regular file by name (links followed); false for anything
// else or nothing.
bool GetRegularFileStamp(const std::string& path, FileStamp* out);

}  // namespace win32
