#pragma once
// Shared pieces of the music tests: a scratch folder as the current folder
// holding "music/Menu.ogg" (the test tone encoded at build time) and small
// files written by the tests, builders of a one-pattern MOD module, of WAVE
// files and of silent MP3 frames, and measures of the offline mix.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "tests/support/TestHome.h"

namespace musictest {

using Bytes = std::vector<std::uint8_t>;

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A 4-channel module with one looped square-wave sample that sounds on
// every row of its one pattern (about 7.7 seconds).
inline Bytes MakeModule() {
  Bytes m(20, 0);
  const char* title = "test tune";
  std::copy(title, title + 9, m.begin());
  constexpr int kSampleWords = 32;
  for (int s = 0; s < 31; ++s) {
    Bytes header(30, 0);
    if (s == 0) {
      header[22] = 0;
      header[23] = kSampleWords;  // length in words, big-endian
      header[25] = 64;            // volume
      header[28] = 0;
      header[29] = kSampleWords;  // loop over the whole sample
    } else {
      header[29] = 1;
    }
    m.insert(m.end(), header.begin(), header.end());
  }
  m.push_back(1);    // song length
  m.push_back(127);  // restart
  for (int i = 0; i < 128; ++i) m.push_back(0);
  m.insert(m.end(), {'M', '.', 'K', '.'});
  Bytes pattern(64 * 4 * 4, 0);
  const int period = 428;
  pattern[0] = static_cast<std::uint8_t>((1 & 0xF0) | (period >> 8));
  pattern[1] = static_cast<std::uint8_t>(period & 0xFF);
  pattern[2] = static_cast<std::uint8_t>((1 & 0x0F) << 4);
  m.insert(m.end(), pattern.begin(), pattern.end());
  for (int i = 0; i < kSampleWords * 2; ++i) m.push_back(static_cast<std::uint8_t>(i % 16 < 8 ? 100 : -100));
  return m;
}

// A PCM WAVE file of a sine tone.
inline Bytes MakeWave(int rate, int channels, int bits, int frames, double hz = 440.0) {
  Bytes data;
  for (int i = 0; i < frames; ++i) {
    const double v = 0.5 * std::sin(2.0 * M_PI * hz * i / rate);
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        data.push_back(static_cast<std::uint8_t>(128 + std::lround(v * 127)));
      } else {
        const auto s = static_cast<std::int16_t>(std::lround(v * 32767));
        data.push_back(static_cast<std::uint8_t>(s & 0xFF));
        data.push_back(static_cast<std::uint8_t>((s >> 8) & 0xFF));
      }
    }
  }
  auto u16 = [](Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
  };
  auto u32 = [&](Bytes& b, std::uint32_t v) {
    u16(b, v & 0xFFFF);
    u16(b, v >> 16);
  };
  Bytes w = {'R', 'I', 'F', 'F'};
  u32(w, static_cast<std::uint32_t>(36 + data.size()));
  w.insert(w.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  u32(w, 16);
  u16(w, 1);
  u16(w, static_cast<std::uint32_t>(channels));
  u32(w, static_cast<std::uint32_t>(rate));
  const int align = channels * bits / 8;
  u32(w, static_cast<std::uint32_t>(rate * align));
  u16(w, static_cast<std::uint32_t>(align));
  u16(w, static_cast<std::uint32_t>(bits));
  w.insert(w.end(), {'d', 'a', 't', 'a'});
  u32(w, static_cast<std::uint32_t>(data.size()));
  w.insert(w.end(), data.begin(), data.end());
  return w;
}

// MPEG-1 layer III frames (128 kbit/s, 44,100 Hz, stereo) whose side
// information is all zero: they decode to silence, 1,152 frames each.
inline Bytes SilentMp3(int frames) {
  Bytes frame = {0xFF, 0xFB, 0x90, 0x00};
  frame.resize(417, 0);
  Bytes out;
  for (int i = 0; i < frames; ++i) out.insert(out.end(), frame.begin(), frame.end());
  return out;
}

// Renders `seconds` of the offline mix; the root mean square of the left
// channel, 0 for silence and about 11,600 for a full-volume tone of the
// test files' amplitude.
inline double RenderRms(double seconds) {
  const int frames = static_cast<int>(seconds * Vireo::AudioMixer::kRate);
  std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
  Vireo::AudioMixer::Instance().Render(out.data(), frames);
  double sum = 0;
  for (int i = 0; i < frames; ++i) sum += static_cast<double>(out[2 * i]) * out[2 * i];
  return std::sqrt(sum / frames);
}

#ifdef VIREO_MUSIC_FIXTURES
// A fresh scratch folder as the current folder, with music/Menu.ogg.
class ScratchFolder {
 public:
  ScratchFolder() {
    mPath = (Vireo::test::TestOutputFolder() / "scratch").string();
    std::filesystem::create_directories(mPath + "/music");
    std::filesystem::copy_file(std::string(VIREO_MUSIC_FIXTURES) + "/Menu.ogg", mPath + "/music/Menu.ogg");
    mOld = std::filesystem::current_path();
    std::filesystem::current_path(mPath);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(mOld);
    std::filesystem::remove_all(mPath);
  }
  const std::string& Path() const { return mPath; }

 private:
  std::string mPath;
  std::filesystem::path mOld;
};
#endif

}  // namespace musictest
