#pragma once
// Internal to framework/audio (not installed).
// AU files (".snd"): a big-endian header, then 8-bit mu-law or 8-bit linear
// samples.

#include <cstddef>
#include <cstdint>

#include "framework/audio/SoundFile.h"

namespace Vireo {

inline constexpr std::uint32_t kAuMuLaw = 1;
inline constexpr std::uint32_t kAuLinear8 = 2;

struct AuHeader {
  std::uint32_t dataOffset = 0;
  std::uint32_t dataSize = 0;
  std::uint32_t encoding = 0;
  std::uint32_t samplesPerSec = 0;
  std::uint32_t channels = 0;
};

// Reads the header and seeks to the samples. False for a wrong magic, an
// encoding other than mu-law or 8-bit linear, and a header whose samples do
// not lie inside the file.
bool ReadAuHeader(SoundFile& file, AuHeader& header);

// Mu-law bytes to 16-bit samples, with the curve of the program's own table
// (0x80 gives 31616, 0x00 gives -31616, 0xFF and 0x7F give 0).
void DecodeMuLaw(const std::uint8_t* in, std::size_t count, std::int16_t* out);
std::int16_t MuLawSample(std::uint8_t b);

// AU's 8-bit linear samples are signed; sound buffers hold 8-bit samples
// unsigned, so the sign bit is flipped.
void DecodeLinear8(const std::uint8_t* in, std::size_t count, std::uint8_t* out);

}  // namespace Vireo
