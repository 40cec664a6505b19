// The decoders the music libraries share (platform/audio) on untrusted
// bytes: the first byte picks the decoder (any format by its header, or
// WAVE, Ogg, MPEG audio or module music forced), the rest is the file. Each
// input is decoded for a while, rewound and decoded again.

#include <cstdint>
#include <vector>

#include "platform/audio/PcmSource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::uint8_t which = data[0] % 5;
  const std::uint8_t* file = data + 1;
  const std::size_t length = size - 1;
  std::unique_ptr<Vireo::PcmSource> source;
  switch (which) {
    case 0: source = Vireo::OpenStreamSource(file, length); break;
    case 1: source = Vireo::OpenWaveSource(file, length); break;
    case 2: source = Vireo::OpenOggSource(file, length); break;
    case 3: source = Vireo::OpenMp3Source(file, length); break;
    default: source = Vireo::OpenModuleSource(file, length); break;
  }
  if (!source) return 0;
  std::vector<std::int16_t> out(2 * 4096);
  for (int pass = 0; pass < 2; ++pass) {
    long total = 0;
    while (total < 1 << 17) {
      const long got = source->Read(out.data(), 4096);
      if (got <= 0) break;
      total += got;
    }
    source->SeekFrame(0);
  }
  source->SeekOrder(1, 0);
  return 0;
}
