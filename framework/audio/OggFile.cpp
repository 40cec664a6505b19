/*
 * Lets Tremor decode from an archive-layer handle by wrapping the PakF calls as its four
 * callbacks. OpenOggThroughPak installs them, and the decoder then passes the same handle back to
 * each as a void pointer.
 */
#include "framework/audio/OggFile.h"

#include <cstdint>
#include <limits>

namespace Vireo {

namespace {

std::size_t OggPakRead(void* buffer, std::size_t size, std::size_t count, void* handle) {
  if (!handle || size == 0 || count == 0) return 0;
  return PakFRead(buffer, size, count, static_cast<PakFileHandle*>(handle));
}

int OggPakClose(void* handle) { return handle ? PakFClose(static_cast<PakFileHandle*>(handle)) : -1; }

long OggPakTell(void* handle) { return handle ? PakFTell(static_cast<PakFileHandle*>(handle)) : -1; }

}  // namespace

int OggPakSeek(void* handle, ogg_int64_t offset, int whence) {
  if (!handle) return -1;
  // Cutting a wider offset to 32 bits would seek somewhere else entirely.
  if (offset < std::numeric_limits<std::int32_t>::min() || offset > std::numeric_limits<std::int32_t>::max()) return -1;
  // The cast keeps the value: 3,000,000,000 has already returned -1 instead of wrapping to
  // -1,294,967,296.
  return PakFSeek(static_cast<PakFileHandle*>(handle), static_cast<std::int32_t>(offset), whence);
}

int OpenOggThroughPak(PakFileHandle* handle, OggVorbis_File* vorbisFile, const char* initial, long initialBytes) {
  // Passed by value below, so this local need not outlive the call.
  ov_callbacks callbacks;
  callbacks.read_func = &OggPakRead;
  callbacks.seek_func = &OggPakSeek;
  callbacks.close_func = &OggPakClose;
  callbacks.tell_func = &OggPakTell;
  return ov_open_callbacks(handle, vorbisFile, initial, initialBytes, callbacks);
}

}  // namespace Vireo
