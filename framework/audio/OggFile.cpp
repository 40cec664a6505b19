#include "framework/audio/OggFile.h"

#include <cstdint>
#include <limits>

namespace Vireo {

namespace {

std::size_t OggPakRead(void* buffer, std::size_t size, std::size_t count, void* handle) {
  return SoundFile::ReadHandle(buffer, size, count, static_cast<SoundFile::Handle*>(handle));
}

int OggPakClose(void* handle) { return SoundFile::CloseHandle(static_cast<SoundFile::Handle*>(handle)); }

long OggPakTell(void* handle) { return SoundFile::TellHandle(static_cast<SoundFile::Handle*>(handle)); }

}  // namespace

int OggPakSeek(void* handle, ogg_int64_t offset, int whence) {
  if (!handle) return -1;
  if (offset < std::numeric_limits<std::int32_t>::min() || offset > std::numeric_limits<std::int32_t>::max())
    return -1;
  return SoundFile::SeekHandle(static_cast<SoundFile::Handle*>(handle), static_cast<long>(offset), whence);
}

int OpenOggThroughPak(SoundFile::Handle* handle, OggVorbis_File* vorbisFile, const char* initial,
                      long initialBytes) {
  ov_callbacks callbacks;
  callbacks.read_func = &OggPakRead;
  callbacks.seek_func = &OggPakSeek;
  callbacks.close_func = &OggPakClose;
  callbacks.tell_func = &OggPakTell;
  return ov_open_callbacks(handle, vorbisFile, initial, initialBytes, callbacks);
}

}  // namespace Vireo
