// Ogg Vorbis sounds, decoded whole through the archive layer.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "framework/audio/DSoundBufferLock.h"
#include "framework/audio/DSoundManager.h"
#include "framework/audio/OggFile.h"
#include "framework/audio/SoundFile.h"

namespace Vireo {

namespace {

struct VorbisCloser {
  void operator()(OggVorbis_File* vf) const { ov_clear(vf); }
};

}  // namespace

bool DSoundManager::LoadOGGSound(unsigned int id, const std::string& path) {
  if (id >= MAX_SOURCE_SOUNDS) return false;
  SoundFile file;
  if (!file.Open(path)) return false;
  auto vf = std::make_unique<OggVorbis_File>();
  PakFileHandle* handle = file.Detach();
  if (OpenOggThroughPak(handle, vf.get(), nullptr, 0) < 0) {
    // The handle is still ours after a failed open.
    PakFClose(handle);
    return false;
  }
  std::unique_ptr<OggVorbis_File, VorbisCloser> open(vf.get());
  const vorbis_info* info = ov_info(vf.get(), -1);
  if (!info || info->channels <= 0) return false;
  const unsigned channels = static_cast<unsigned>(info->channels);
  const std::uint64_t blockAlign = channels * 2;
  // The length is 64-bit and may be negative (an unseekable stream) or far
  // beyond anything a buffer holds.
  const ogg_int64_t frames = ov_pcm_total(vf.get(), -1);
  if (frames <= 0 || static_cast<std::uint64_t>(frames) > DSBSIZE_MAX / blockAlign) return false;
  const std::uint64_t size = static_cast<std::uint64_t>(frames) * blockAlign;
  BufferRef buffer(CreateBuffer(channels, static_cast<std::uint32_t>(info->rate), 16, size));
  if (!buffer) return false;
  BufferLock region(buffer.get(), static_cast<DWORD>(size));
  if (!region.Ok()) return false;
  char* out = reinterpret_cast<char*>(region.Data());
  long remaining = static_cast<long>(size);
  int bitstream = 0;
  while (remaining > 0) {
    const long got = ov_read(vf.get(), out, static_cast<int>(std::min<long>(remaining, 1 << 20)), &bitstream);
    if (got < 1) break;
    out += got;
    remaining -= got;
  }
  const bool unlocked = region.Unlock();
  open.reset();
  // A stream shorter than its stated length fails the load.
  if (!unlocked || remaining != 0) return false;
  Install(id, buffer.release(), static_cast<std::uint32_t>(size));
  return true;
}

}  // namespace Vireo
