// MPEG audio streams decoded on the fly with mpg123, from memory.

#include <mpg123.h>
#include <sys/types.h>

#include <mutex>

#include "platform/audio/MemoryFile.h"
#include "platform/audio/PcmSource.h"

namespace Vireo {

namespace {

// Decodes MPEG audio to 16-bit frames, pulling the file bytes through a pair of callbacks over a
// block of memory. The open function builds the source and keeps it only if Open() accepts the
// stream. Open() fixes the rate and channel count, which Read() then holds the stream to. The
// handle keeps a pointer to the source's own memory file, so both live and end together.
mpg123_ssize_t MemRead(void* source, void* out, size_t bytes) {
  return static_cast<mpg123_ssize_t>(static_cast<MemoryFile*>(source)->Read(out, bytes));
}

// The library expects the new position back, or -1 for a refused seek.
off_t MemSeek(void* source, off_t offset, int whence) {
  auto* f = static_cast<MemoryFile*>(source);
  return f->Seek(offset, whence) ? static_cast<off_t>(f->pos) : -1;
}

class Mp3Source final : public PcmSource {
 public:
  Mp3Source(const std::uint8_t* data, std::size_t size) : mFile{data, size, 0} {}
  // The handle may be null, as when Open() failed to create it; the file bytes belong to the
  // caller and are not freed.
  ~Mp3Source() override {
    if (mHandle) {
      mpg123_close(mHandle);
      mpg123_delete(mHandle);
    }
  }

  bool Open() {
    static std::once_flag once;
    // The library is set up once per process, even when several sources open at the same time.
    std::call_once(once, [] { mpg123_init(); });
    int error = 0;
    mHandle = mpg123_new(nullptr, &error);
    if (!mHandle) return false;
    mpg123_param(mHandle, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // One output encoding at the file's own rate and channel count.
    mpg123_format_none(mHandle);
    const long* rates = nullptr;
    size_t count = 0;
    mpg123_rates(&rates, &count);
    // With every format cleared above, each rate the library knows is allowed again, in mono and
    // stereo but only as signed 16-bit samples.
    for (size_t i = 0; i < count; ++i)
      mpg123_format(mHandle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The callbacks have to be in place before the handle is opened, since opening starts to use
    // them.
    if (mpg123_replace_reader_handle(mHandle, &MemRead, &MemSeek, nullptr) != MPG123_OK) return false;
    if (mpg123_open_handle(mHandle, &mFile) != MPG123_OK) return false;
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK) return false;
    if ((channels != 1 && channels != 2) || encoding != MPG123_ENC_SIGNED_16 || rate < 100 || rate > 192000)
      return false;
    mRate = static_cast<int>(rate);
    mChannels = channels;
    return true;
  }

  long Read(std::int16_t* out, long frames) override {
    // Two bytes per sample: 4 for a stereo frame, 2 for a mono one.
    const std::size_t frameBytes = 2u * static_cast<std::size_t>(mChannels);
    std::size_t done = 0;
    const std::size_t want = static_cast<std::size_t>(frames) * frameBytes;
    while (done < want) {
      size_t got = 0;
      const int result = mpg123_read(mHandle, reinterpret_cast<unsigned char*>(out) + done, want - done, &got);
      // Counted before the result is looked at, because the call that reports the end may still
      // deliver bytes.
      done += got;
      if (result == MPG123_NEW_FORMAT) {
        long rate = 0;
        int channels = 0, encoding = 0;
        // The layout is fixed for the stream's life; a change ends it.
        if (mpg123_getformat(mHandle, &rate, &channels, &encoding) != MPG123_OK || channels != mChannels ||
            rate != mRate)
          break;
        continue;
      }
      if (result != MPG123_OK || got == 0) break;
    }
    // Whole frames only: 4,098 stereo bytes count as 1,024 frames.
    return static_cast<long>(done / frameBytes);
  }

  bool SeekFrame(std::uint64_t frame) override {
    return mpg123_seek(mHandle, static_cast<off_t>(frame), SEEK_SET) >= 0;
  }

 private:
  MemoryFile mFile;
  mpg123_handle* mHandle = nullptr;
};

}  // namespace

std::unique_ptr<PcmSource> OpenMp3Source(const std::uint8_t* data, std::size_t size) {
  if (!data || size == 0) return nullptr;
  auto source = std::make_unique<Mp3Source>(data, size);
  if (!source->Open()) return nullptr;
  return source;
}

}  // namespace Vireo
