#include <fcntl.h>
#include <sys/stat.h>

#include "framework/audio/DecodedSoundCache.h"
#include "framework/resources/PakInterface.h"
#include "tests/framework/audio/AudioTestSupport.h"
#include "tools/pakwriter/PakWriter.h"

namespace {

using namespace audiotest;

// A cache file as the format table lays it out, field by field.
Bytes CacheFile(WORD channels, DWORD rate, WORD bits, const std::string& source, FILETIME time, std::uint8_t scramble,
                const Bytes& samples) {
  Bytes b;
  PutTag(b, "RIFF");
  PutU32(b, static_cast<std::uint32_t>(samples.size() + 36));
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  PutU32(b, 16);
  PutU16(b, 1);
  PutU16(b, channels);
  PutU32(b, rate);
  PutU32(b, rate * channels * bits / 8);
  PutU16(b, channels * bits / 8);
  PutU16(b, bits);
  PutTag(b, "dep ");
  PutU32(b, static_cast<std::uint32_t>(source.size() + 10));
  PutU16(b, static_cast<std::uint32_t>(source.size()));
  for (char c : source) b.push_back(static_cast<std::uint8_t>(c));
  PutU32(b, time.dwLowDateTime);
  PutU32(b, time.dwHighDateTime);
  PutTag(b, "xor ");
  PutU32(b, 1);
  b.push_back(scramble);
  PutTag(b, "data");
  PutU32(b, static_cast<std::uint32_t>(samples.size()));
  for (std::uint8_t s : samples) b.push_back(s ^ scramble);
  return b;
}

class DecodedSoundCacheTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    ::mkdir("sounds", 0777);
    WriteFile("sounds/click.ogg", ReadFile(FixturePath("tone_stereo.ogg")));
    cachePath = dir + "/appdata/cached/sounds/click.wav";
  }
  void TearDown() override {
    GetPakInstance()->RemovePakFiles();
    AudioTest::TearDown();
  }
  Bytes Loaded(unsigned id) { return BufferBytes(Manager().GetSourceBuffer(id), Manager().GetSoundByteSize(id)); }
  void Touch(const char* path, long seconds) {
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path, times, 0), 0);
  }
  std::string cachePath;
};

// 1000 bytes of 44,100 Hz 16-bit stereo decoded from sounds\click.ogg.
TEST_F(DecodedSoundCacheTest, TheFormatByteForByte) {
  Bytes samples(1000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint8_t>(i * 13);
  const FILETIME time{0x89ABCDEFu, 0x01D2A3B4u};
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  ASSERT_TRUE(Vireo::WriteDecodedSoundCacheFile("out.wav", format, "sounds\\click.ogg", time, Vireo::kCacheScrambleByte,
                                                samples.data(), 1000));
  const Bytes written = ReadFile("out.wav");
  EXPECT_EQ(written.size(), 1087u);
  EXPECT_EQ(written[4] | (written[5] << 8), 1036);
  EXPECT_EQ(written, CacheFile(2, 44100, 16, "sounds\\click.ogg", time, Vireo::kCacheScrambleByte, samples));
  EXPECT_FALSE(Vireo::WriteDecodedSoundCacheFile("no-such-folder/out.wav", format, "x", time, 0, samples.data(), 4));
}

TEST_F(DecodedSoundCacheTest, DecodeCacheReloadAndStaleness) {
  auto& m = Manager();
  ASSERT_TRUE(m.LoadSoundInto(0, "sounds\\click"));
  const Bytes decoded = Loaded(0);
  ASSERT_TRUE(Exists(cachePath));
  FILETIME sourceTime;
  ASSERT_TRUE(Vireo::GetSourceFileTime("sounds\\click.ogg", sourceTime));
  EXPECT_EQ(ReadFile(cachePath),
            CacheFile(2, 22050, 16, "sounds\\click.ogg", sourceTime, Vireo::kCacheScrambleByte, decoded));

  // The reload comes from the cache and is exact.
  m.ReleaseSound(0);
  ASSERT_TRUE(m.LoadSoundInto(0, "sounds\\click"));
  EXPECT_EQ(Loaded(0), decoded);
  // Seen by a change made to the cache file only.
  Bytes cache = ReadFile(cachePath);
  cache.back() ^= 0x01;
  WriteFile(cachePath, cache);
  ASSERT_TRUE(m.LoadSoundInto(0, "sounds\\click"));
  EXPECT_NE(Loaded(0), decoded);

  // A new time on the source makes the copy stale: decoded again, rewritten.
  Touch("sounds/click.ogg", 1500000000);
  ASSERT_TRUE(m.LoadSoundInto(0, "sounds\\click"));
  EXPECT_EQ(Loaded(0), decoded);
  ASSERT_TRUE(Vireo::GetSourceFileTime("sounds\\click.ogg", sourceTime));
  EXPECT_EQ(ReadFile(cachePath),
            CacheFile(2, 22050, 16, "sounds\\click.ogg", sourceTime, Vireo::kCacheScrambleByte, decoded));

  // A deleted source makes it stale too, and then nothing loads.
  ::unlink("sounds/click.ogg");
  EXPECT_FALSE(m.LoadSoundInto(0, "sounds\\click"));
}

// A source that cannot be opened on disk (one inside the archive) counts as
// time 0 at both ends, so its cache file stays valid; a recorded 0 for a
// source that is on disk is stale.
TEST_F(DecodedSoundCacheTest, TimeZeroAndTheScrambleByte) {
  const Bytes pcm = Samples16({10, -20, 30, -40});
  ::mkdir("appdata", 0777);
  ::mkdir("appdata/cached", 0777);
  ::mkdir("appdata/cached/sounds", 0777);
  auto& m = Manager();
  for (std::uint8_t scramble : {std::uint8_t{0}, std::uint8_t{0xA7}}) {
    WriteFile(dir + "/appdata/cached/sounds/packed.wav",
              CacheFile(1, 44100, 16, "sounds\\packed.ogg", FILETIME{0, 0}, scramble, pcm));
    ASSERT_TRUE(m.LoadSoundInto(1, "sounds\\packed")) << int(scramble);
    EXPECT_EQ(Loaded(1), pcm);
  }
  WriteFile(cachePath.substr(0, cachePath.rfind('/')) + "/click.wav",
            CacheFile(1, 44100, 16, "sounds\\click.ogg", FILETIME{0, 0}, 0, pcm));
  ASSERT_TRUE(m.LoadSoundInto(2, "sounds\\click"));
  EXPECT_EQ(m.GetSoundByteSize(2), 11025u * 4);  // decoded from the Ogg file instead
}

// Damaged cache files are read like any other untrusted file: the loader
// goes on to the source and writes a good copy over the bad one.
TEST_F(DecodedSoundCacheTest, DamagedCacheFilesFallBackToTheSource) {
  auto& m = Manager();
  ASSERT_TRUE(m.LoadSoundInto(0, "sounds\\click"));
  const Bytes good = ReadFile(cachePath);
  const Bytes decoded = Loaded(0);
  const std::size_t dep = 36, data = 71 + 16;  // offsets of "dep " and the samples
  auto patched = [&](std::size_t at, std::initializer_list<std::uint8_t> bytes) {
    Bytes b = good;
    std::size_t i = at;
    for (std::uint8_t v : bytes) b[i++] = v;
    return b;
  };
  Bytes absolute = good;
  absolute[dep + 10] = '/';
  const std::pair<const char*, Bytes> cases[] = {
      {"wrong magic", patched(0, {'R', 'I', 'F', 'X'})},
      {"no data chunk", Bytes(good.begin(), good.begin() + data - 8)},
      {"samples cut short", Bytes(good.begin(), good.end() - 1)},
      {"dep length beyond its chunk", patched(dep + 8, {0xFF, 0x00})},
      {"dep chunk size near 2^32", patched(dep + 4, {0xFA, 0xFF, 0xFF, 0xFF})},
      {"dep path made absolute", absolute},
      {"xor chunk of size 0", patched(dep + 8 + 26 + 4, {0, 0, 0, 0})},
      {"data size near 2^32", patched(data - 4, {0xF0, 0xFF, 0xFF, 0xFF})},
      {"empty file", Bytes{}},
  };
  for (const auto& [what, file] : cases) {
    SCOPED_TRACE(what);
    WriteFile(cachePath, file);
    ASSERT_TRUE(m.LoadSoundInto(0, "sounds\\click"));
    EXPECT_EQ(Loaded(0), decoded);
    EXPECT_EQ(ReadFile(cachePath), good);
  }
}

// Sounds inside the archive decode like loose files; their cache files
// record time 0 (no file on disk) and stay valid.
TEST_F(DecodedSoundCacheTest, SoundsFromTheArchive) {
  ::unlink("sounds/click.ogg");
  PakWriter pak;
  const Bytes wav = Riff({{"data", Samples16({1, 2, 3})}});
  ASSERT_TRUE(pak.Add("sounds\\packed.ogg", ReadFile(FixturePath("tone_mono.ogg"))));
  ASSERT_TRUE(pak.Add("sounds\\Plain.wav", wav));
  ASSERT_TRUE(pak.Write("test.pak"));
  ASSERT_TRUE(GetPakInstance()->AddPakFile("test.pak"));

  auto& m = Manager();
  ASSERT_TRUE(m.LoadSoundInto(0, "sounds/plain"));  // names ignore case and separators in the archive
  EXPECT_EQ(m.GetSoundByteSize(0), 6u);
  ASSERT_TRUE(m.LoadSoundInto(1, "sounds\\packed"));
  EXPECT_EQ(m.GetSoundByteSize(1), 11025u * 2);
  const Bytes decoded = Loaded(1);
  const std::string cache = dir + "/appdata/cached/sounds/packed.wav";
  EXPECT_EQ(ReadFile(cache),
            CacheFile(1, 44100, 16, "sounds\\packed.ogg", FILETIME{0, 0}, Vireo::kCacheScrambleByte, decoded));
  Bytes patched = ReadFile(cache);
  patched.back() ^= 1;
  WriteFile(cache, patched);
  ASSERT_TRUE(m.LoadSoundInto(1, "sounds\\packed"));
  EXPECT_NE(Loaded(1), decoded);  // read from the cache file
}

}  // namespace
