// MP3 sounds, decoded whole by the FMOD library as a sample and copied out
// of it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "framework/audio/DSoundBufferLock.h"
#include "framework/audio/DSoundManager.h"
#include "framework/audio/FMOD_INSTANCE.h"

namespace Vireo {

bool DSoundManager::LoadFModSound(unsigned int id, const std::string& path) {
  if (!mUseFMod || !mDirectSound || id >= MAX_SOURCE_SOUNDS) return false;
  FMOD_INSTANCE* fmod = gFModDLL;
  FSOUND_SAMPLE* sample = fmod->FSOUND_Sample_Load(-1, path.c_str(), 0, 0);
  if (!sample) return false;
  struct SampleFree {
    FMOD_INSTANCE* fmod;
    FSOUND_SAMPLE* sample;
    ~SampleFree() { fmod->FSOUND_Sample_Free(sample); }
  } freeSample{fmod, sample};
  const unsigned mode = fmod->FSOUND_Sample_GetMode(sample);
  int frequency = 0;
  fmod->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
  const unsigned channels = (mode & FSOUND_MONO) ? 1 : 2;
  const unsigned bits = (mode & FSOUND_8BITS) ? 8 : 16;
  const std::uint64_t size = static_cast<std::uint64_t>(fmod->FSOUND_Sample_GetLength(sample)) * (channels * bits / 8);
  if (frequency <= 0 || size > 0x7FFFFFFF) return false;
  BufferRef buffer(CreateBuffer(channels, static_cast<std::uint32_t>(frequency), bits, size));
  if (!buffer) return false;
  BufferLock region(buffer.get(), static_cast<DWORD>(size));
  if (!region.Ok()) return false;
  void* ptr1 = nullptr;
  void* ptr2 = nullptr;
  unsigned len1 = 0, len2 = 0;
  // A sound whose samples could not be read fails, as the Ogg and AU loads
  // do: a silent buffer would otherwise be cached as the sound.
  if (!fmod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(size), &ptr1, &ptr2, &len1, &len2)) return false;
  const std::size_t copied = std::min<std::size_t>(len1, static_cast<std::size_t>(size));
  std::memcpy(region.Data(), ptr1, copied);
  const bool unlocked = region.Unlock();
  fmod->FSOUND_Sample_Unlock(sample, ptr1, ptr2, len1, len2);
  if (!unlocked || copied != size) return false;
  Install(id, buffer.release(), static_cast<std::uint32_t>(size));
  return true;
}

}  // namespace Vireo
