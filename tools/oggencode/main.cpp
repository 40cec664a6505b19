// oggencode <in.wav> <out.ogg> <serial>: encodes a 16-bit PCM WAV file (one
// or two channels) as Ogg Vorbis, for the sample installation's music and
// voices, through the encoder it shares with the tests' tone maker
// (OggEncoder.h: a program of its own, the same input always the same bytes,
// the output written beside its place and renamed over it).

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/oggencode/OggEncoder.h"

namespace {

int Fail(const std::string& message) {
  std::fprintf(stderr, "oggencode: %s\n", message.c_str());
  return 1;
}

std::uint32_t Get32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
unsigned Get16(const std::vector<std::uint8_t>& b, std::size_t at) { return b[at] | b[at + 1] << 8; }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: oggencode <in.wav> <out.ogg> <serial>\n");
    return 2;
  }
  std::vector<std::uint8_t> wav;
  if (std::FILE* in = std::fopen(argv[1], "rb")) {
    std::uint8_t chunk[65536];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in)) > 0) wav.insert(wav.end(), chunk, chunk + n);
    std::fclose(in);
  }
  // The plain header our builder writes: RIFF, "fmt " of 16 bytes, "data".
  if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 8, "WAVEfmt ", 8) != 0 ||
      Get16(wav, 20) != 1 || Get16(wav, 34) != 16 || std::memcmp(wav.data() + 36, "data", 4) != 0)
    return Fail(std::string(argv[1]) + " is not a 16-bit PCM WAV file");
  const int channels = static_cast<int>(Get16(wav, 22));
  const long rate = static_cast<long>(Get32(wav, 24));
  const std::size_t bytes = std::min<std::size_t>(Get32(wav, 40), wav.size() - 44);
  if (channels < 1 || channels > 2 || rate < 8000 || rate > 48000) return Fail("unsupported channels or rate");
  const long frames = static_cast<long>(bytes / (2 * channels));

  const std::uint8_t* pcm = wav.data() + 44;
  const oggencode::OggFormat format{channels, rate, 0.1f, std::atoi(argv[3])};
  std::string error;
  const bool encoded = oggencode::EncodeOggFile(
      argv[2], format, frames,
      [&](float** buffer, long first, long count) {
        for (long i = 0; i < count; ++i)
          for (int c = 0; c < channels; ++c) {
            const std::size_t at = (static_cast<std::size_t>(first + i) * channels + c) * 2;
            buffer[c][i] = static_cast<std::int16_t>(pcm[at] | pcm[at + 1] << 8) / 32768.0f;
          }
      },
      &error);
  if (!encoded) return Fail(error);
  return 0;
}
