/*
 * Owns at most one archive-layer handle, which Close and Detach both leave null; reads, seeks and
 * position queries then fail, and Eof answers true.
 */
#include "framework/audio/SoundFile.h"

#include <climits>
#include <cstdio>

namespace Vireo {

bool SoundFile::Open(const std::string& path) {
  Close();
  mHandle = PakFOpen(path.c_str(), "rb");
  if (!mHandle) return false;
  mSize = 0;
  // The end position is the size; if the seek or the query fails, the size is 0 and the file still
  // opens.
  if (PakFSeek(mHandle, 0, SEEK_END) == 0) mSize = PakFTell(mHandle);
  if (mSize < 0) mSize = 0;
  PakFSeek(mHandle, 0, SEEK_SET);
  return true;
}

void SoundFile::Close() {
  if (mHandle) PakFClose(mHandle);
  mHandle = nullptr;
}

std::size_t SoundFile::Read(void* buffer, std::size_t bytes) {
  if (!mHandle || bytes == 0) return 0;
  return PakFRead(buffer, 1, bytes, mHandle);
}

bool SoundFile::Seek(long offset, int origin) {
  if (!mHandle || offset < INT_MIN || offset > INT_MAX) return false;
  return PakFSeek(mHandle, static_cast<std::int32_t>(offset), origin) == 0;
}

long SoundFile::Tell() { return mHandle ? PakFTell(mHandle) : -1; }

bool SoundFile::Eof() { return !mHandle || PakFEof(mHandle) != 0; }

// The caller must now close the handle; clearing mHandle keeps the destructor from closing it too.
PakFileHandle* SoundFile::Detach() {
  PakFileHandle* h = mHandle;
  mHandle = nullptr;
  return h;
}

}  // namespace Vireo
