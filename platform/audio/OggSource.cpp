// Ogg Vorbis streams decoded on the fly with Tremor, from memory.

#include <tremor/ivorbisfile.h>

#include <algorithm>

#include "platform/audio/MemoryFile.h"
#include "platform/audio/PcmSource.h"

namespace Vireo {

namespace {

// Decodes Ogg Vorbis to 16-bit frames, with Tremor reading the bytes through fread-like callbacks
// over a block of memory. Open() takes the rate and channel count from the stream, and the open
// function drops the source if that fails. Read() then gathers decoded pieces until the request is
// filled or the stream gives no more.
size_t MemRead(void* out, size_t size, size_t count, void* source) {
  auto* f = static_cast<MemoryFile*>(source);
  if (size == 0) return 0;
  // Whole items only, as with fread: 10 bytes left and items of 4 give 2 items and move the
  // position by 8.
  const std::size_t n = std::min(count, f->Remaining() / size);
  f->Read(out, n * size);
  return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence) {
  return static_cast<MemoryFile*>(source)->Seek(offset, whence) ? 0 : -1;
}

// The bytes belong to the caller, so there is nothing to release.
int MemClose(void*) { return 0; }
long MemTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

class OggSource final : public PcmSource {
 public:
  OggSource(const std::uint8_t* data, std::size_t size) : mFile{data, size, 0} {}
  ~OggSource() override {
    // Only a file that was opened successfully is cleared.
    if (mOpen) ov_clear(&mVorbis);
  }

  bool Open() {
    const ov_callbacks callbacks{&MemRead, &MemSeek, &MemClose, &MemTell};
    if (ov_open_callbacks(&mFile, &mVorbis, nullptr, 0, callbacks) != 0) return false;
    mOpen = true;
    const vorbis_info* info = ov_info(&mVorbis, -1);
    // Refusing here still clears the decoder, as mOpen is already set when the source is
    // destroyed.
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate < 100 || info->rate > 192000) return false;
    mRate = static_cast<int>(info->rate);
    mChannels = info->channels;
    return true;
  }

  long Read(std::int16_t* out, long frames) override {
    const long frameBytes = 2L * mChannels;
    long done = 0;
    while (done < frames) {
      int section = 0;
      // The library counts in bytes and may return less than asked, hence the loop; one request is
      // held to 65,536 bytes.
      const long want = std::min<long>((frames - done) * frameBytes, 1 << 16);
      const long got =
          ov_read(&mVorbis, reinterpret_cast<char*>(out + done * mChannels), static_cast<int>(want), &section);
      if (got <= 0) break;  // the end, or damage from which nothing more comes
      // A chained stream may change its layout; the rest is not ours to play.
      const vorbis_info* info = ov_info(&mVorbis, section);
      // Leaving before the count is raised keeps the piece just decoded out of the result, though
      // it was written to the buffer.
      if (!info || info->channels != mChannels) break;
      done += got / frameBytes;
    }
    return done;
  }

  bool SeekFrame(std::uint64_t frame) override { return ov_pcm_seek(&mVorbis, static_cast<ogg_int64_t>(frame)) == 0; }

 private:
  MemoryFile mFile;
  OggVorbis_File mVorbis{};
  bool mOpen = false;
};

}  // namespace

std::unique_ptr<PcmSource> OpenOggSource(const std::uint8_t* data, std::size_t size) {
  if (!data) return nullptr;
  auto source = std::make_unique<OggSource>(data, size);
  if (!source->Open()) return nullptr;
  return source;
}

}  // namespace Vireo
