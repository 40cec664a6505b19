#pragma once
// The one place where the sound loaders open and read their files. Sound
// files are read through the archive layer, so a sound may lie in the packed
// archive or on disk; the loaders see only this small stream interface.

#include <cstddef>
#include <string>

namespace Vireo {

class SoundFile {
 public:
  struct Handle;

  SoundFile() = default;
  ~SoundFile() { Close(); }
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  // Opens for reading ("rb") and learns the size; false when nothing opens.
  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return mHandle != nullptr; }

  // Bytes actually read.
  std::size_t Read(void* buffer, std::size_t bytes);
  bool Seek(long offset, int origin);
  long Tell();
  bool Eof();
  // The file's length in bytes, as found when it was opened.
  long Size() const { return mSize; }

  // Hands the open handle over (the Ogg decoder closes it through its
  // callbacks); this object forgets it.
  Handle* Detach();

  // The stream calls on a raw handle, as the archive layer offers them.
  static std::size_t ReadHandle(void* buffer, std::size_t size, std::size_t count, Handle* h);
  static int SeekHandle(Handle* h, long offset, int origin);
  static long TellHandle(Handle* h);
  static int CloseHandle(Handle* h);

 private:
  Handle* mHandle = nullptr;
  long mSize = 0;
};

}  // namespace Vireo
