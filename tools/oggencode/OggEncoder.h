#pragma once
// Ogg Vorbis encoding for the programs that make Ogg files at build time:
// the sample installation's encoder (oggencode) and the tone maker of the
// audio tests and benchmarks. Only programs of their own link it: the encoder
// library and the game's decoder export the same names and never share one
// program. The stream serial is given and the encoder has no other source of
// change, so the same samples always give the same bytes.

#include <functional>
#include <string>

namespace oggencode {

struct OggFormat {
  int channels = 1;
  long rate = 44100;
  float quality = 0.1f;  // the encoder's variable-bit-rate quality
  int serial = 0;
};

// Puts frames [first, first + count) into buffer[channel][0 .. count), as
// samples of -1 to 1.
using FrameSource = std::function<void(float** buffer, long first, long count)>;

// Encodes `frames` frames into `path`: written beside it, every write
// checked, then renamed over it. False with the reason in `error` when the
// encoder refuses the format or the file cannot be written; then nothing is
// left behind.
bool EncodeOggFile(const std::string& path, const OggFormat& format, long frames, const FrameSource& source,
                   std::string* error);

}  // namespace oggencode
