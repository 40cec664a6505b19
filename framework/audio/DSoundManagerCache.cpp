// A loaded sound written out as a decoded-sound cache file, so that the
// next start reads it as a WAVE sound instead of decoding its source again.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "framework/audio/DSoundBufferLock.h"
#include "framework/audio/DSoundManager.h"
#include "framework/audio/DecodedSoundCache.h"

namespace Vireo {

bool DSoundManager::WriteCachedWAV(unsigned int id, const std::string& cachePath, const std::string& sourcePath) {
  if (cachePath.empty() || id >= MAX_SOURCE_SOUNDS) return false;
  BufferRef buffer;
  std::uint32_t size = 0;
  {
    std::lock_guard lock(mLock);
    if (!mSourceSounds[id]) return false;
    mSourceSounds[id]->AddRef();
    buffer.reset(mSourceSounds[id]);
    size = mSourceDataSizes[id];
  }
  BufferLock region(buffer.get(), size);
  if (!region.Ok()) return false;
  DWORD formatSize = 0;
  buffer->GetFormat(nullptr, 0, &formatSize);
  std::vector<std::uint8_t> formatBlock(std::max<DWORD>(formatSize, sizeof(WAVEFORMATEX)));
  WAVEFORMATEX format{};
  if (FAILED(buffer->GetFormat(reinterpret_cast<LPWAVEFORMATEX>(formatBlock.data()),
                               static_cast<DWORD>(formatBlock.size()), nullptr)))
    return false;
  std::memcpy(&format, formatBlock.data(), sizeof format);
  FILETIME sourceTime;
  GetSourceFileTime(sourcePath, sourceTime);
  const bool written =
      WriteDecodedSoundCacheFile(cachePath, format, sourcePath, sourceTime, kCacheScrambleByte, region.Data(), size);
  return region.Unlock() && written;
}

}  // namespace Vireo
