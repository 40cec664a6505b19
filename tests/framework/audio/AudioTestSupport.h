/*
 * Gives audio tests a sound manager whose surroundings they control, and byte-exact input files to
 * feed it. A test builds a file in memory from the Put helpers, writes it to the current folder
 * and has the manager load it by name. AudioTest owns the frame and creates the manager on first
 * use, so settings on the frame can be made before that. What was played is then read back through
 * Render or BufferBytes.
 */
#pragma once
// Shared pieces of the audio tests: a frame whose clock and data folder the
// test sets, a scratch folder as the current folder, and builders of small
// WAV and AU files.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/audio/DSoundManager.h"
#include "framework/audio/SoundFrame.h"
#include "platform/audio/AudioMixer.h"
#include "tests/support/TestHome.h"

namespace audiotest {

using Bytes = std::vector<std::uint8_t>;

// Time moves just when a test assigns tick, which lets it step to an exact millisecond or across
// the counter's wrap.
class TestFrame : public Vireo::SoundFrame {
 public:
  LPDIRECTSOUNDCREATE FindDirectSoundCreate() override {
    // Null is the answer for a missing entry point, and leaves the manager without a device.
    return hideDirectSound ? nullptr : SoundFrame::FindDirectSoundCreate();
  }
  DWORD GetTickCount() override { return tick; }
  std::string GetAppDataFolder() override { return appData; }

  DWORD tick = 500;
  std::string appData;
  bool hideDirectSound = false;
};

// An arbitrary handle that is not null; a null window leaves the manager without a device.
inline const HWND kWindow = reinterpret_cast<HWND>(0x20);

// Low byte first, and bits above 16 are dropped: 0x1234 is stored as 34 12.
inline void PutU16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void PutU32(Bytes& b, std::uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}
inline void PutBigU32(Bytes& b, std::uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}
// Reads exactly four characters, so a shorter tag needs its own padding spaces.
inline void PutTag(Bytes& b, const char* tag) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct Chunk {
  std::string id;
  Bytes body;
  std::int64_t size = -1;  // the size field, when it is not the body's length
};

inline Bytes FmtBody(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits) {
  Bytes b;
  PutU16(b, tag);
  PutU16(b, channels);
  PutU32(b, rate);
  // Byte rate and block size are derived: 44100 Hz mono at 16 bits gives 88200 and 2.
  PutU32(b, rate * channels * bits / 8);
  PutU16(b, channels * bits / 8);
  PutU16(b, bits);
  return b;
}

inline Bytes Samples16(std::initializer_list<int> values) {
  Bytes b;
  // Negative samples wrap to two's complement, so -1 is stored as FF FF.
  for (int v : values) PutU16(b, static_cast<std::uint16_t>(v));
  return b;
}

inline Bytes Riff(const std::vector<Chunk>& chunks) {
  Bytes b;
  b.reserve(64);
  PutTag(b, "RIFF");
  PutU32(b, 0);
  PutTag(b, "WAVE");
  for (const Chunk& c : chunks) {
    b.insert(b.end(), c.id.begin(), c.id.end());
    // A size of 0 or more replaces the real length, so a chunk can claim more or fewer bytes than
    // follow it.
    PutU32(b, c.size >= 0 ? static_cast<std::uint32_t>(c.size) : static_cast<std::uint32_t>(c.body.size()));
    b.insert(b.end(), c.body.begin(), c.body.end());
  }
  return b;
}

inline Bytes Au(std::uint32_t offset, std::uint32_t size, std::uint32_t encoding, std::uint32_t rate,
                std::uint32_t channels, const Bytes& data) {
  Bytes b;
  PutTag(b, ".snd");
  for (std::uint32_t v : {offset, size, encoding, rate, channels}) PutBigU32(b, v);
  // The header takes 24 bytes. Offset 32 adds 8 zero bytes before the data, while an offset below
  // 24 leaves the header whole.
  b.resize(std::max<std::size_t>(b.size(), offset), 0);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

inline std::string FixturePath(const char* name) { return std::string(VIREO_AUDIO_FIXTURES) + "/" + name; }

// The samples held by a buffer.
inline Bytes BufferBytes(LPDIRECTSOUNDBUFFER buffer, std::uint32_t size) {
  LPVOID p = nullptr;
  DWORD n = 0;
  // An empty result stands for a null buffer, a zero size or a refused lock. The bytes are copied
  // out before Unlock, after which the pointer may no longer be used.
  if (!buffer || size == 0 || FAILED(buffer->Lock(0, size, &p, &n, nullptr, nullptr, 0))) return {};
  Bytes out(static_cast<std::uint8_t*>(p), static_cast<std::uint8_t*>(p) + n);
  buffer->Unlock(p, n, nullptr, 0);
  return out;
}

// Each test runs in a scratch folder of its own, with an offline mixer and a
// manager on a device.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Vireo::AudioMixer::Instance().SetOffline(true);
    dir = Vireo::test::TestOutputFolder().string();
    // Tests use bare file names such as "click.wav", which must land in the scratch folder.
    ASSERT_EQ(::chdir(dir.c_str()), 0);
    frame.appData = dir + "/appdata/";
  }
  void TearDown() override { manager.reset(); }

  Vireo::DSoundManager& Manager(HWND window = kWindow) {
    // The window matters on the first call alone; later calls return the same manager. Faults and
    // frame fields that affect its creation must be set before that.
    if (!manager) manager = std::make_unique<Vireo::DSoundManager>(window, false, &frame);
    return *manager;
  }

  static std::vector<std::int16_t> Render(int frames) {
    // Two values per frame, left then right: frame 8 starts at out[16].
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    Vireo::AudioMixer::Instance().Render(out.data(), frames);
    return out;
  }

  std::string dir;
  TestFrame frame;
  // Holds a pointer to frame, so it is declared after it and destroyed first.
  std::unique_ptr<Vireo::DSoundManager> manager;
};

}  // namespace audiotest
