// Writes a sine tone as an Ogg Vorbis file, for the audio tests and the
// benchmarks, through the build-time encoder of the sample data
// (tools/oggencode/OggEncoder.h): a program of its own, as the encoder
// library and the decoder under test export the same names. Channel c sounds
// at (c + 1) times the tone.
// Usage: make_test_ogg out.ogg seconds rate channels tone_hz

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/oggencode/OggEncoder.h"

int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: %s out.ogg seconds rate channels tone_hz\n", argv[0]);
    return 2;
  }
  const double seconds = std::atof(argv[2]);
  const int rate = std::atoi(argv[3]);
  const int channels = std::atoi(argv[4]);
  const double tone = std::atof(argv[5]);
  const long frames = std::lround(seconds * rate);
  const oggencode::OggFormat format{channels, rate, 0.3f, 1234};
  std::string error;
  const bool encoded = oggencode::EncodeOggFile(
      argv[1], format, frames,
      [&](float** buffer, long first, long count) {
        for (long i = 0; i < count; ++i) {
          const double t = static_cast<double>(first + i) / rate;
          for (int c = 0; c < channels; ++c)
            buffer[c][i] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * tone * (c + 1) * t));
        }
      },
      &error);
  if (!encoded) {
    std::fprintf(stderr, "make_test_ogg: %s\n", error.c_str());
    return 1;
  }
  return 0;
}
