/*
 * Loads sounds by name through the sound manager and reads the format, byte size and samples back
 * from the DirectSound buffer. The WAV, AU, Ogg and MP3 files are written under relative names
 * just before each load, and the tests name them without an extension because the loader adds it.
 * Damaged files must make the load return false and leave the id without a buffer. The Ogg helpers
 * split a file into pages and redo a page's checksum, so that an altered length is what gets
 * judged and not a broken CRC. The remaining tests cover which names may be cached and how the MP3
 * route drives FMOD.
 */
#include "framework/audio/AuFile.h"
#include "framework/audio/DecodedSoundCache.h"
#include "framework/audio/FMOD_INSTANCE.h"
#include "platform/audio/PcmSource.h"
#include "platform/fmod/FMod.h"
#include "tests/framework/audio/AudioTestSupport.h"
#include "tests/framework/audio/music/MusicTestSupport.h"

namespace {

using namespace audiotest;

class SoundLoadingTest : public AudioTest {
 protected:
  // An id without a buffer gives an all-zero format, so a failed load shows up as a mismatch in
  // the caller's checks instead of a null call.
  WAVEFORMATEX FormatOf(unsigned id) {
    WAVEFORMATEX f{};
    if (LPDIRECTSOUNDBUFFER b = Manager().GetSourceBuffer(id)) b->GetFormat(&f, sizeof f, nullptr);
    return f;
  }
  Bytes SamplesOf(unsigned id) { return BufferBytes(Manager().GetSourceBuffer(id), Manager().GetSoundByteSize(id)); }
};

// All rows share id 7 and the file s.wav. A failing row that follows a loading one therefore also
// shows that the earlier sound is gone after the failure, not left under the id.
TEST_F(SoundLoadingTest, WaveFiles) {
  // Eight bytes make whole frames both as 16-bit mono and as 8-bit stereo, at two bytes a frame
  // each, so one sample block serves all the rows that load.
  const Bytes pcm = Samples16({1, -2, 3, -4});
  const Bytes odd = {1, 2, 3};
  Bytes OddFmt = FmtBody(1, 2, 11025, 8);
  OddFmt.push_back(0x77);  // one extra byte, then the pad
  OddFmt.push_back(0);
  // The last three members are compared only when loads is true; the failing rows fill them with
  // zeros.
  struct Case {
    const char* what;
    Bytes file;
    bool loads;
    WORD channels;
    DWORD rate;
    WORD bits;
  };
  // A third value in a chunk is the size its header declares, in place of the body's real length.
  // After an odd chunk one zero byte is skipped, but the 9 in {1, 2, 3, 9} is not, so the
  // following header is read out of step and the load fails. Without a fmt chunk the format is
  // 22,050 Hz 16-bit mono. The size 0xFFFFFFF8 plus an 8-byte chunk header is exactly 2^32, which
  // is 0 in 32 bits, so a careless walk would never move on.
  const Case cases[] = {
      {"plain", Riff({{"fmt ", FmtBody(1, 1, 44100, 16)}, {"data", pcm}}), true, 1, 44100, 16},
      {"odd chunk without padding", Riff({{"fmt ", FmtBody(1, 2, 11025, 8)}, {"LIST", odd}, {"data", pcm}}), true, 2,
       11025, 8},
      {"odd chunk with padding byte", Riff({{"LIST", {1, 2, 3, 0}, 3}, {"data", pcm}}), true, 1, 22050, 16},
      {"odd fmt chunk with padding byte", Riff({{"fmt ", OddFmt, 17}, {"data", pcm}}), true, 2, 11025, 8},
      {"odd chunk padded with a non-zero byte", Riff({{"LIST", {1, 2, 3, 9}, 3}, {"data", pcm}}), false, 0, 0, 0},
      {"no fmt chunk", Riff({{"data", pcm}}), true, 1, 22050, 16},
      {"format tag 3", Riff({{"fmt ", FmtBody(3, 1, 44100, 32)}, {"data", pcm}}), false, 0, 0, 0},
      {"six channels", Riff({{"fmt ", FmtBody(1, 6, 44100, 16)}, {"data", Bytes(24, 0)}}), false, 0, 0, 0},
      {"short fmt chunk", Riff({{"fmt ", Bytes(10, 1)}, {"data", pcm}}), false, 0, 0, 0},
      {"data beyond the file", Riff({{"data", pcm, 1000}}), false, 0, 0, 0},
      {"chunk size near 2^32", Riff({{"junk", {}, 0xFFFFFFF8}, {"data", pcm}}), false, 0, 0, 0},
      {"no data chunk", Riff({{"fmt ", FmtBody(1, 1, 44100, 16)}}), false, 0, 0, 0},
      {"empty data", Riff({{"data", {}}}), false, 0, 0, 0},
      {"not RIFF", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, 0, 0, 0},
      {"header cut short", Bytes{'R', 'I', 'F', 'F', 0, 0}, false, 0, 0, 0},
  };
  auto& m = Manager();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("s.wav", c.file);
    EXPECT_EQ(m.LoadSoundInto(7, "s"), c.loads);
    if (!c.loads) {
      // A failed load holds neither a buffer nor the id.
      EXPECT_EQ(m.GetSourceBuffer(7), nullptr);
      EXPECT_EQ(m.GetFreeSoundId(), 0);
      continue;
    }
    const WAVEFORMATEX f = FormatOf(7);
    EXPECT_EQ(f.nChannels, c.channels);
    EXPECT_EQ(f.nSamplesPerSec, c.rate);
    EXPECT_EQ(f.wBitsPerSample, c.bits);
    EXPECT_EQ(SamplesOf(7), pcm);
  }
  EXPECT_FALSE(Exists(dir + "/appdata/cached/s.wav"));  // WAV files are never cached
}

// A valid file with the pad byte after an odd-sized chunk loads alike as a
// sound effect and as music.
TEST_F(SoundLoadingTest, ThePadByteIsSkippedAlikeByEveryLoader) {
  const Bytes pcm = Samples16({7, -8});
  Bytes fmt = FmtBody(1, 1, 8000, 16);
  fmt.push_back(0x01);  // one extra byte, then the pad
  fmt.push_back(0);
  // The first file has the pad after a chunk that is passed over, the second after the fmt chunk,
  // whose contents are used. There the declared 17 bytes are 16 of format and one extra, and the
  // pad makes 18.
  for (const Bytes& file : {Riff({{"LIST", {1, 2, 3, 0}, 3}, {"fmt ", FmtBody(1, 1, 8000, 16)}, {"data", pcm}}),
                            Riff({{"fmt ", fmt, 17}, {"data", pcm}})}) {
    WriteFile("p.wav", file);
    EXPECT_TRUE(Manager().LoadSoundInto(3, "p"));
    EXPECT_EQ(SamplesOf(3), pcm);
    Vireo::WaveLayout layout;
    ASSERT_TRUE(Vireo::ParseWave(file.data(), file.size(), layout));
    EXPECT_EQ(Bytes(layout.samples, layout.samples + layout.bytes), pcm);
  }
}

// Size tells which file was loaded: two 16-bit samples are 4 bytes, while the mono Ogg tone
// decodes to 22,050. The absent cache file shows that nothing was decoded on the way.
TEST_F(SoundLoadingTest, WaveIsTriedBeforeOgg) {
  ::mkdir("sounds", 0777);
  WriteFile("sounds/click.wav", Riff({{"data", Samples16({5, 6})}}));
  WriteFile("sounds/click.ogg", ReadFile(FixturePath("tone_mono.ogg")));
  ASSERT_TRUE(Manager().LoadSoundInto(0, "sounds\\click"));
  EXPECT_EQ(Manager().GetSoundByteSize(0), 4u);
  EXPECT_FALSE(Exists(dir + "/appdata/cached/sounds/click.wav"));
}

TEST_F(SoundLoadingTest, AuFiles) {
  Bytes mulaw(1000);
  // Because 7 is odd, i * 7 runs through all 256 byte values before it repeats, so 1000 bytes
  // cover the whole mu-law code range.
  for (std::size_t i = 0; i < mulaw.size(); ++i) mulaw[i] = static_cast<std::uint8_t>(i * 7);
  auto& m = Manager();

  // The numbers are the data offset, data size, encoding, rate and channel count. Encoding 1 is
  // mu-law, whose one-byte codes widen to 16 bits, hence 2000 bytes from 1000.
  WriteFile("a.au", Au(24, 1000, 1, 8000, 1, mulaw));
  ASSERT_TRUE(m.LoadSoundInto(1, "a"));
  EXPECT_EQ(m.GetSoundByteSize(1), 2000u);
  EXPECT_EQ(FormatOf(1).wBitsPerSample, 16);
  const Bytes out = SamplesOf(1);
  for (std::size_t i = 0; i < mulaw.size(); ++i) {
    const std::int16_t v = static_cast<std::int16_t>(out[2 * i] | (out[2 * i + 1] << 8));
    ASSERT_EQ(v, Vireo::MuLawSample(mulaw[i])) << i;
  }
  // The loop above only compares the loader with MuLawSample itself; these points fix the curve.
  // Codes with the top bit set are positive and fall from 31616 at 0x80 to 0 at 0xFF, and the
  // codes from 0x00 to 0x7F mirror them below zero.
  const std::pair<std::uint8_t, int> curve[] = {{0x80, 31616}, {0x00, -31616}, {0xFF, 0},     {0x7F, 0},
                                                {0xF0, 120},   {0x8F, 16256},  {0x0F, -16256}};
  for (auto [b, v] : curve) EXPECT_EQ(Vireo::MuLawSample(b), v) << int(b);

  // 8-bit linear AU samples are signed: 0 is silence, 128 in the buffer.
  WriteFile("b.au", Au(32, 4, 2, 11025, 2, {0x00, 0x7F, 0x80, 0xFF}));
  ASSERT_TRUE(m.LoadSoundInto(2, "b"));
  EXPECT_EQ(FormatOf(2).wBitsPerSample, 8);
  EXPECT_EQ(FormatOf(2).nChannels, 2);
  // Adding 128 modulo 256 maps signed to unsigned: 0x7F becomes 0xFF, 0x80 becomes 0x00 and 0xFF
  // becomes 0x7F.
  EXPECT_EQ(SamplesOf(2), (Bytes{0x80, 0xFF, 0x00, 0x7F}));

  struct Bad {
    const char* what;
    Bytes file;
  };
  // Doubling 0x80000001 for 16-bit output gives 2 in 32 bits, so the size has to be checked before
  // it is doubled. The size 0xFFFFFFFF is refused too; the loader does not fall back on the length
  // of the file.
  const Bad bad[] = {
      {"encoding 3", Au(24, 4, 3, 8000, 1, Bytes(4, 0))},
      {"size beyond the file", Au(24, 5000, 1, 8000, 1, Bytes(1000, 0))},
      {"size that wraps when doubled", Au(24, 0x80000001u, 1, 8000, 1, Bytes(16, 0))},
      {"size unknown", Au(24, 0xFFFFFFFFu, 2, 8000, 1, Bytes(16, 0))},
      {"zero channels", Au(24, 4, 1, 8000, 0, Bytes(4, 0))},
      {"rate 0", Au(24, 4, 1, 0, 1, Bytes(4, 0))},
      {"bad magic", Bytes{'.', 's', 'n', 'x', 0, 0, 0, 24}},
      {"header cut short", Bytes{'.', 's', 'n', 'd', 0, 0, 0, 24, 0, 0}},
  };
  for (const Bad& c : bad) {
    SCOPED_TRACE(c.what);
    WriteFile("c.au", c.file);
    EXPECT_FALSE(m.LoadSoundInto(3, "c"));
    EXPECT_EQ(m.GetSourceBuffer(3), nullptr);
  }
  // A complete 24-byte header whose data offset lies far past the end of the file.
  Bytes far;
  PutTag(far, ".snd");
  for (std::uint32_t v : {0x7FFFFFF0u, 4u, 1u, 8000u, 1u}) PutBigU32(far, v);
  WriteFile("d.au", far);
  EXPECT_FALSE(m.LoadSoundInto(3, "d"));
}

TEST_F(SoundLoadingTest, OggFilesDecodeToTheirLength) {
  auto& m = Manager();
  WriteFile("mono.ogg", ReadFile(FixturePath("tone_mono.ogg")));
  WriteFile("stereo.ogg", ReadFile(FixturePath("tone_stereo.ogg")));
  ASSERT_TRUE(m.LoadSoundInto(0, "mono"));
  EXPECT_EQ(m.GetSoundByteSize(0), 11025u * 2);  // 0.25 s at 44,100 Hz
  EXPECT_EQ(FormatOf(0).nSamplesPerSec, 44100u);
  ASSERT_TRUE(m.LoadSoundInto(1, "stereo"));
  EXPECT_EQ(m.GetSoundByteSize(1), 11025u * 4);  // 0.5 s at 22,050 Hz
  EXPECT_EQ(FormatOf(1).nChannels, 2);
  // A tone, not silence.
  const Bytes s = SamplesOf(0);
  int peak = 0;
  for (std::size_t i = 0; i + 1 < s.size(); i += 2)
    peak = std::max(peak, std::abs(static_cast<std::int16_t>(s[i] | (s[i + 1] << 8))));
  EXPECT_GT(peak, 8000);
}

// Ogg's CRC: polynomial 0x04C11DB7, no reflection, over the page with its
// CRC field zeroed.
void FixPageCrc(Bytes& file, std::size_t page, std::size_t length) {
  for (int i = 0; i < 4; ++i) file[page + 22 + i] = 0;
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) {
    // Without reflection each byte enters at the top of the register and the bits leave to the
    // left.
    crc ^= static_cast<std::uint32_t>(file[page + i]) << 24;
    for (int k = 0; k < 8; ++k) crc = crc & 0x80000000u ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  // The checksum is stored low byte first.
  for (int i = 0; i < 4; ++i) file[page + 22 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
}

// Offset of a page in the file and its full length in bytes, header included.
struct OggPage {
  std::size_t at, length;
};

// A page is a 27-byte header, whose last byte counts the segments, then one length byte for each
// segment, then the data. Two segments of 255 and 10 bytes give 27 + 2 + 265 = 294. The walk goes
// by these lengths alone and does not look for the page tag, so the input must be intact and begin
// on a page.
std::vector<OggPage> Pages(const Bytes& ogg) {
  std::vector<OggPage> pages;
  for (std::size_t at = 0; at + 27 <= ogg.size();) {
    const std::size_t segments = ogg[at + 26];
    std::size_t length = 27 + segments;
    for (std::size_t i = 0; i < segments; ++i) length += ogg[at + 27 + i];
    pages.push_back({at, length});
    at += length;
  }
  return pages;
}

// Rewrites the 64-bit end position at offset 6 of the last page, low byte first; a decoder takes
// the length of the stream from it. The file comes in by value, so the caller's copy stays as it
// was. It must hold at least one page.
Bytes WithLastGranule(Bytes ogg, std::uint64_t granule) {
  const OggPage last = Pages(ogg).back();
  for (int i = 0; i < 8; ++i) ogg[last.at + 6 + i] = static_cast<std::uint8_t>(granule >> (8 * i));
  FixPageCrc(ogg, last.at, last.length);
  return ogg;
}

TEST_F(SoundLoadingTest, BadOggFilesFail) {
  auto& m = Manager();
  const Bytes ogg = ReadFile(FixturePath("tone_pages.ogg"));
  WriteFile("good.ogg", ogg);
  ASSERT_TRUE(m.LoadSoundInto(4, "good"));
  EXPECT_EQ(m.GetSoundByteSize(4), 441000u * 2);
  const std::vector<OggPage> pages = Pages(ogg);
  // With six pages or more, the page at index 3 has others on both sides, so removing it leaves a
  // gap in the middle and not a shorter file.
  ASSERT_GT(pages.size(), 5u);
  Bytes hole = ogg;
  hole.erase(hole.begin() + static_cast<long>(pages[3].at),
             hole.begin() + static_cast<long>(pages[3].at + pages[3].length));

  // The real length is 441,000 samples, so a claim of 541,000 runs out 100,000 early. That fails
  // the load and is not padded with silence.
  const std::pair<const char*, Bytes> cases[] = {
      {"a page missing", hole},
      {"longer than it is", WithLastGranule(ogg, 541000)},
      // Cut to 32 bits this length would ask for gigabytes.
      {"length beyond any buffer", WithLastGranule(ogg, 0x3FFFFFFFFFFFFFFFull)},
      {"not Ogg", Bytes(500, 'x')},
      {"cut after the headers", Bytes(ogg.begin(), ogg.begin() + 200)},
  };
  for (const auto& [what, file] : cases) {
    SCOPED_TRACE(what);
    WriteFile("bad.ogg", file);
    EXPECT_FALSE(m.LoadSoundInto(4, "bad"));
    // Id 4 held the good sound before the first bad file, so a failed load also gives up what the
    // id had.
    EXPECT_EQ(m.GetSourceBuffer(4), nullptr);
  }
}

// An empty result means that the name is not cached. Names under three characters, rooted or drive
// paths and any ".." component are refused, while the dots inside "a...b" are part of a plain
// name. Slashes are kept as they were given.
TEST_F(SoundLoadingTest, CachePaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"sounds\\click", "A\\cached\\sounds\\click.wav"},
      {"sounds/a...b", "A\\cached\\sounds/a...b.wav"},
      {"abc", "A\\cached\\abc.wav"},
      {"ab", ""},
      {"\\sounds\\click", ""},
      {"/sounds/click", ""},
      {"C:\\x", ""},
      {"..\\evil", ""},
      {"sounds\\..\\..\\evil", ""},
      {"sounds/../x", ""},
      {"sounds\\..", ""},
  };
  for (auto [name, path] : cases) EXPECT_EQ(Vireo::GetCachePath("A\\", name), path) << name;
}

// A name that climbs out with ".." still loads, but nothing is written
// outside the cache folder.
TEST_F(SoundLoadingTest, DotDotNamesAreNotCached) {
  ::mkdir("sounds", 0777);
  WriteFile("sounds/up.ogg", ReadFile(FixturePath("tone_mono.ogg")));
  ::mkdir("appdata", 0777);
  // The appdata folder has to exist already, since the system resolves "appdata/.." only through a
  // real folder.
  ASSERT_TRUE(Manager().LoadSoundInto(0, "appdata\\..\\sounds\\up"));
  EXPECT_FALSE(Exists(dir + "/appdata/cached"));
  EXPECT_FALSE(Exists(dir + "/appdata/sounds"));
}

// With FMOD on, the manager starts its output, decodes MP3 sounds through it
// (after the WAV file, before the Ogg one), caches them, and closes it.
TEST_F(SoundLoadingTest, Mp3SoundsDecodeThroughFMod) {
  ::mkdir("sounds", 0777);
  WriteFile("sounds/m.mp3", musictest::SilentMp3(8));
  // Channel count tells the two sources apart: the Ogg file is mono and the MP3 decodes to stereo.
  WriteFile("sounds/m.ogg", ReadFile(FixturePath("tone_mono.ogg")));
  // Without FMOD the MP3 file is never tried: the Ogg one loads.
  ASSERT_TRUE(Manager().LoadSoundInto(1, "sounds\\m"));
  EXPECT_EQ(FormatOf(1).nChannels, 1);
  // The Ogg load left a cache file for this name. It goes away with the old manager, or the new
  // one could take its sound from there and never ask FMOD.
  manager.reset();
  ::unlink("appdata/cached/sounds/m.wav");

  fmodlib::RecordCalls(true);
  fmodlib::TakeCalls();
  manager = std::make_unique<Vireo::DSoundManager>(kWindow, true, &frame);
  EXPECT_EQ(fmodlib::TakeCalls(),
            (std::vector<std::string>{"FSOUND_SetHWND(ptr)", "FSOUND_SetBufferSize(200)", "FSOUND_Init(44100,64,2)"}));
  EXPECT_EQ(Vireo::gFModDLLRefCount.load(), 1);
  ASSERT_TRUE(manager->LoadSoundInto(1, "sounds\\m"));
  const std::vector<std::string> calls = fmodlib::TakeCalls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.front(), "FSOUND_Sample_Load(-1,\"sounds\\m.mp3\",0,0)");
  // Freeing the sample comes last, yet the sound keeps its bytes: they were copied into the
  // DirectSound buffer first.
  EXPECT_EQ(calls.back(), "FSOUND_Sample_Free(s1)");
  const WAVEFORMATEX f = FormatOf(1);
  EXPECT_EQ(f.nChannels, 2);
  EXPECT_EQ(f.nSamplesPerSec, 44100u);
  EXPECT_EQ(f.wBitsPerSample, 16);
  EXPECT_GT(manager->GetSoundByteSize(1), 0u);
  // One 16-bit stereo frame is 4 bytes, so the buffer ends on a whole frame.
  EXPECT_EQ(manager->GetSoundByteSize(1) % 4, 0u);
  EXPECT_TRUE(Exists(dir + "/appdata/cached/sounds/m.wav"));

  // A name with no file at all: FMOD answers no sample and the chain goes on.
  EXPECT_FALSE(manager->LoadSoundInto(2, "sounds\\none"));
  // Drops the calls of the failed load, so that only the shutdown is left in the record.
  fmodlib::TakeCalls();
  manager.reset();
  EXPECT_EQ(fmodlib::TakeCalls(), (std::vector<std::string>{"FSOUND_Close()"}));
  fmodlib::RecordCalls(false);
  EXPECT_EQ(Vireo::gFModDLL, nullptr);
}

}  // namespace
