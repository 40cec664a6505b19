#pragma once
// Internal to framework/audio (not installed).
// The chunk walk of a RIFF WAVE file, the decoded-sound cache files
// included: everything up to the start of the sample data.

#include <cstdint>

#include "framework/audio/SoundFile.h"

namespace Vireo {

struct WaveHeader {
  // Without a "fmt " chunk the samples are 22,050 Hz 16-bit mono.
  std::uint16_t channels = 1;
  std::uint32_t samplesPerSec = 22050;
  std::uint16_t bitsPerSample = 16;
  std::uint32_t dataSize = 0;
  std::uint8_t scramble = 0;  // from an "xor " chunk
};

// Walks the chunks up to "data" and leaves the file at the first sample
// byte. False for anything but PCM, for a chunk that does not fit in the
// file (the data chunk included), and for a stale cache file (its "dep "
// source has changed since the file was written).
bool ReadWaveHeader(SoundFile& file, WaveHeader& header);

}  // namespace Vireo
