#include "framework/audio/SoundFile.h"

#include <cstdio>

namespace Vireo {

// Until the archive layer is in the tree, sound files are plain files on disk
// (with "\" read as "/").
struct SoundFile::Handle {
  std::FILE* file;
};

bool SoundFile::Open(const std::string& path) {
  Close();
  std::string disk = path;
  for (char& c : disk)
    if (c == '\\') c = '/';
  std::FILE* f = std::fopen(disk.c_str(), "rb");
  if (!f) return false;
  mHandle = new Handle{f};
  mSize = 0;
  if (SeekHandle(mHandle, 0, SEEK_END) == 0) mSize = TellHandle(mHandle);
  if (mSize < 0) mSize = 0;
  SeekHandle(mHandle, 0, SEEK_SET);
  return true;
}

void SoundFile::Close() {
  if (mHandle) CloseHandle(mHandle);
  mHandle = nullptr;
}

std::size_t SoundFile::Read(void* buffer, std::size_t bytes) { return ReadHandle(buffer, 1, bytes, mHandle); }

bool SoundFile::Seek(long offset, int origin) { return SeekHandle(mHandle, offset, origin) == 0; }

long SoundFile::Tell() { return TellHandle(mHandle); }

bool SoundFile::Eof() { return !mHandle || std::feof(mHandle->file) != 0; }

SoundFile::Handle* SoundFile::Detach() {
  Handle* h = mHandle;
  mHandle = nullptr;
  return h;
}

std::size_t SoundFile::ReadHandle(void* buffer, std::size_t size, std::size_t count, Handle* h) {
  if (!h || size == 0 || count == 0) return 0;
  return std::fread(buffer, size, count, h->file);
}

int SoundFile::SeekHandle(Handle* h, long offset, int origin) {
  if (!h) return -1;
  return std::fseek(h->file, offset, origin);
}

long SoundFile::TellHandle(Handle* h) { return h ? std::ftell(h->file) : -1; }

int SoundFile::CloseHandle(Handle* h) {
  if (!h) return -1;
  const int r = std::fclose(h->file);
  delete h;
  return r;
}

}  // namespace Vireo
