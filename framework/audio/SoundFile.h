#pragma once
// The sound loaders' files, opened and read through the archive layer, so a
// sound may lie in the packed archive or on disk.

#include <cstddef>
#include <string>

#include "framework/resources/PakInterface.h"

namespace Vireo {

class SoundFile {
 public:
  SoundFile() = default;
  ~SoundFile() { Close(); }
  SoundFile(const SoundFile&) = delete;
  SoundFile& operator=(const SoundFile&) = delete;

  // Opens for reading ("rb") and learns the size; false when nothing opens.
  bool Open(const std::string& path);
  void Close();

  // Bytes actually read.
  std::size_t Read(void* buffer, std::size_t bytes);
  bool Seek(long offset, int origin);
  long Tell();
  bool Eof();
  // The file's length in bytes, as found when it was opened.
  long Size() const { return mSize; }

  // Hands the open handle over (the Ogg decoder closes it through its
  // callbacks); this object forgets it.
  PakFileHandle* Detach();

 private:
  PakFileHandle* mHandle = nullptr;
  long mSize = 0;
};

}  // namespace Vireo
