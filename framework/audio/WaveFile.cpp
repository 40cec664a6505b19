#include "framework/audio/WaveFile.h"

#include <cstdio>
#include <cstring>

#include "framework/audio/DecodedSoundCache.h"

namespace Vireo {

namespace {

std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool ReadExactly(SoundFile& file, void* buffer, std::size_t bytes) { return file.Read(buffer, bytes) == bytes; }

bool DependencyCurrent(SoundFile& file, std::uint32_t chunkSize) {
  std::uint8_t lengthBytes[2];
  if (chunkSize < 2 || !ReadExactly(file, lengthBytes, 2)) return false;
  std::uint32_t length = U16(lengthBytes);
  if (length > 255) length = 255;
  if (chunkSize < 2 + length + 8) return false;
  char path[255];
  std::uint8_t time[8];
  if (!ReadExactly(file, path, length) || !ReadExactly(file, time, 8)) return false;
  const std::string source(path, length);
  // The writer records names relative to the program's folder; a cache file
  // naming anything else did not come from it.
  if (!IsPlainRelativeName(source)) return false;
  FILETIME now;
  GetSourceFileTime(source, now);
  return now.dwLowDateTime == U32(time) && now.dwHighDateTime == U32(time + 4);
}

}  // namespace

bool ReadWaveHeader(SoundFile& file, WaveHeader& header) {
  header = WaveHeader{};
  std::uint8_t riff[12];
  if (!ReadExactly(file, riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return false;
  const long fileSize = file.Size();
  for (;;) {
    std::uint8_t chunk[8];
    if (file.Eof() || !ReadExactly(file, chunk, 8)) return false;
    const std::uint32_t size = U32(chunk + 4);
    const long start = file.Tell();
    // Every chunk must lie inside the file; that also keeps the walk moving
    // forward, at least past each chunk header.
    if (start < 0 || static_cast<std::uint64_t>(size) > static_cast<std::uint64_t>(fileSize - start)) return false;
    if (std::memcmp(chunk, "data", 4) == 0) {
      header.dataSize = size;
      return true;
    }
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      std::uint8_t fmt[16];
      if (size < 16 || !ReadExactly(file, fmt, 16)) return false;
      if (U16(fmt) != 1) return false;
      header.channels = U16(fmt + 2);
      header.samplesPerSec = U32(fmt + 4);
      header.bitsPerSample = U16(fmt + 14);
    } else if (std::memcmp(chunk, "dep ", 4) == 0) {
      if (!DependencyCurrent(file, size)) return false;
    } else if (std::memcmp(chunk, "xor ", 4) == 0) {
      if (size < 1 || !ReadExactly(file, &header.scramble, 1)) return false;
    }
    if (!file.Seek(start + static_cast<long>(size), SEEK_SET)) return false;
    // A chunk of odd size is followed by a padding byte (0, where a chunk
    // name never starts); some writers, this program's cache among them,
    // leave it out. The music loaders take the same rule.
    std::uint8_t pad = 0;
    if ((size & 1) && file.Tell() < fileSize && (!ReadExactly(file, &pad, 1) || pad != 0) &&
        !file.Seek(start + static_cast<long>(size), SEEK_SET))
      return false;
  }
}

}  // namespace Vireo
