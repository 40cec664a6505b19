// PCM WAVE files: 8-bit unsigned or 16-bit signed samples, one or two
// channels, read straight from the file's bytes.

#include <algorithm>
#include <cstring>

#include "platform/audio/PcmSource.h"

namespace Vireo {

namespace {

// Bytes are read lowest first, whatever the host's order. The top byte is widened to unsigned
// before its shift, as a shifted int could run into the sign bit.
std::uint32_t U32(const std::uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

class WaveSource final : public PcmSource {
 public:
  explicit WaveSource(const WaveLayout& layout) : mLayout(layout) {
    mRate = layout.rate;
    mChannels = layout.channels;
    // Two channels of 16 bits make 2 * 16 / 8 = 4 bytes a frame. ParseWave lets through layouts
    // that give 1, 2 or 4 here, so the division below never meets zero; it drops a partial last
    // frame.
    mFrameBytes = static_cast<std::size_t>(layout.channels * layout.bits / 8);
    mFrames = layout.bytes / mFrameBytes;
  }

  long Read(std::int16_t* out, long frames) override {
    // mPos never passes mFrames, so the subtraction cannot wrap; at the end n is 0.
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(frames), mFrames - mPos);
    const std::uint8_t* p = mLayout.samples + mPos * mFrameBytes;
    const std::size_t values = static_cast<std::size_t>(n) * mChannels;
    if (mLayout.bits == 8) {
      // Unsigned 8-bit silence is 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
      for (std::size_t i = 0; i < values; ++i) out[i] = static_cast<std::int16_t>((p[i] - 128) * 256);
    } else {
      for (std::size_t i = 0; i < values; ++i) out[i] = static_cast<std::int16_t>(U16(p + 2 * i));
    }
    mPos += n;
    return static_cast<long>(n);
  }

  bool SeekFrame(std::uint64_t frame) override {
    if (frame > mFrames) return false;
    mPos = frame;
    return true;
  }

 private:
  WaveLayout mLayout;
  std::size_t mFrameBytes = 0;
  std::uint64_t mFrames = 0;
  std::uint64_t mPos = 0;
};

}  // namespace

bool ParseWave(const std::uint8_t* data, std::size_t size, WaveLayout& layout) {
  layout = WaveLayout{};
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) return false;
  bool haveFormat = false;
  std::size_t at = 12;
  // The checks below keep at within size, so size - at cannot wrap.
  while (size - at >= 8) {
    const std::uint8_t* chunk = data + at;
    const std::uint64_t length = U32(chunk + 4);
    at += 8;
    if (length > size - at) return false;  // a chunk must lie inside the file
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // Format 1 is plain PCM; the 16 bytes cover the fields up to the sample size at offset 14.
      if (length < 16 || U16(data + at) != 1) return false;
      layout.channels = U16(data + at + 2);
      // The cap makes the rate fit an int, and a capped rate still fails the 192000 limit below.
      layout.rate = static_cast<int>(std::min<std::uint32_t>(U32(data + at + 4), 1u << 20));
      layout.bits = U16(data + at + 14);
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat || (layout.channels != 1 && layout.channels != 2) || (layout.bits != 8 && layout.bits != 16) ||
          layout.rate < 100 || layout.rate > 192000)
        return false;
      // Nothing is copied: the caller's bytes must outlive any source made from this layout.
      layout.samples = data + at;
      layout.bytes = static_cast<std::size_t>(length);
      return true;
    }
    at += static_cast<std::size_t>(length);
    // A chunk of odd size may be followed by a padding byte (0, where a
    // chunk name never starts); some writers leave it out.
    if ((length & 1) && at < size && data[at] == 0) ++at;
  }
  return false;
}

std::unique_ptr<PcmSource> OpenWaveSource(const std::uint8_t* data, std::size_t size) {
  WaveLayout layout;
  if (!ParseWave(data, size, layout)) return nullptr;
  return std::make_unique<WaveSource>(layout);
}

}  // namespace Vireo
