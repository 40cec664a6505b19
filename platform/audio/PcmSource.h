#pragma once
// A source of decoded samples for the music libraries' channels: 16-bit
// frames, interleaved, at the source's own rate and channel count (1 or 2).
// Every source reads from a block of file bytes that the caller keeps alive
// for as long as the source exists, and treats those bytes as untrusted:
// anything that does not parse gives no source, never a crash.

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Vireo {

class PcmSource {
 public:
  virtual ~PcmSource() = default;
  int Rate() const { return mRate; }
  int Channels() const { return mChannels; }
  // Up to `frames` frames into `out`; 0 at the end of the samples.
  virtual long Read(std::int16_t* out, long frames) = 0;
  // Moves to a frame counted from the start; false when that is not possible.
  virtual bool SeekFrame(std::uint64_t frame) = 0;
  // Modules repeat themselves; other sources are looped by their channel.
  virtual bool LoopsItself() const { return false; }
  virtual void SetLooping(bool loop) {}
  // A module position: order and row. False for anything but a module.
  virtual bool SeekOrder(int order, int row) { return false; }
  virtual void SetAmplification(double gain) {}

 protected:
  int mRate = 44100;
  int mChannels = 2;
};

enum class PcmFormat { kUnknown, kWave, kOgg, kMp3 };

// Which stream format the bytes hold: a RIFF WAVE or an Ogg header, else
// MPEG audio (a tag or a frame sync at the start).
PcmFormat DetectStreamFormat(const std::uint8_t* data, std::size_t size);

// A stream source of whichever format the bytes hold, or null.
std::unique_ptr<PcmSource> OpenStreamSource(const std::uint8_t* data, std::size_t size);
std::unique_ptr<PcmSource> OpenWaveSource(const std::uint8_t* data, std::size_t size);
std::unique_ptr<PcmSource> OpenOggSource(const std::uint8_t* data, std::size_t size);
std::unique_ptr<PcmSource> OpenMp3Source(const std::uint8_t* data, std::size_t size);
// MOD, S3M, XM, IT and the other module formats, rendered at 44,100 Hz stereo.
std::unique_ptr<PcmSource> OpenModuleSource(const std::uint8_t* data, std::size_t size);

// The PCM layout of a WAVE file's samples as stored: for the sample loader,
// which keeps 8-bit samples as they are.
struct WaveLayout {
  int rate = 0;
  int channels = 0;
  int bits = 0;
  const std::uint8_t* samples = nullptr;
  std::size_t bytes = 0;
};
bool ParseWave(const std::uint8_t* data, std::size_t size, WaveLayout& layout);

}  // namespace Vireo
