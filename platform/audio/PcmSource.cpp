/*
 * Picks a decoder by the first bytes of the data, each size test coming before the bytes it covers
 * are read.
 */
#include "platform/audio/PcmSource.h"

#include <cstring>

namespace Vireo {

PcmFormat DetectStreamFormat(const std::uint8_t* data, std::size_t size) {
  if (!data) return PcmFormat::kUnknown;
  // "WAVE" ends at byte 12, after the tag and a four-byte size.
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0) return PcmFormat::kWave;
  if (size >= 4 && std::memcmp(data, "OggS", 4) == 0) return PcmFormat::kOgg;
  if (size >= 3 && std::memcmp(data, "ID3", 3) == 0) return PcmFormat::kMp3;
  // Eleven set bits mark a frame: FF FB passes, as FB & E0 is E0.
  if (size >= 2 && data[0] == 0xFF && (data[1] & 0xE0) == 0xE0) return PcmFormat::kMp3;
  return PcmFormat::kUnknown;
}

std::unique_ptr<PcmSource> OpenStreamSource(const std::uint8_t* data, std::size_t size) {
  switch (DetectStreamFormat(data, size)) {
    case PcmFormat::kWave: return OpenWaveSource(data, size);
    case PcmFormat::kOgg: return OpenOggSource(data, size);
    case PcmFormat::kMp3: return OpenMp3Source(data, size);
    case PcmFormat::kUnknown: break;
  }
  return nullptr;
}

}  // namespace Vireo
