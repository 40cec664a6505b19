// WAVE sounds, and the decoded-sound cache files that are WAVE files too:
// the samples go into the buffer as stored, unscrambled when the header
// says so.

#include <cstddef>
#include <cstdint>

#include "framework/audio/DSoundBufferLock.h"
#include "framework/audio/DSoundManager.h"
#include "framework/audio/SoundFile.h"
#include "framework/audio/WaveFile.h"

namespace Vireo {

bool DSoundManager::LoadWAVSound(unsigned int id, const std::string& path) {
  if (id >= MAX_SOURCE_SOUNDS) return false;
  SoundFile file;
  if (!file.Open(path)) return false;
  WaveHeader header;
  if (!ReadWaveHeader(file, header)) return false;
  BufferRef buffer(CreateBuffer(header.channels, header.samplesPerSec, header.bitsPerSample, header.dataSize));
  if (!buffer) return false;
  BufferLock region(buffer.get(), header.dataSize);
  if (!region.Ok()) return false;
  const std::size_t read = file.Read(region.Data(), header.dataSize);
  file.Close();
  if (header.scramble != 0) {
    std::uint8_t* p = region.Data();
    for (std::size_t i = 0; i < read; ++i) p[i] ^= header.scramble;
  }
  if (!region.Unlock() || read != header.dataSize) return false;
  Install(id, buffer.release(), header.dataSize);
  return true;
}

}  // namespace Vireo
