/*
 * Exercises DirectSound buffers, the software mixer behind them and the WinMM mixer calls, mostly
 * by comparing rendered samples with computed ones. In the fixture the mixer is offline, so
 * playback advances only when a test calls Render. A test usually fills a buffer through Make,
 * sets it up, plays it and checks the interleaved 16-bit stereo output. The mixer is one shared
 * instance whose offline state, gain and voices carry over between tests, so the fixture sets the
 * first two and checks that no voice remains. The last test plays through the SDL device instead
 * and depends on real time.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio/AudioMixer.h"
#include "platform/dsound/DSound.h"
#include "platform/dsound/DirectSoundBuffer.h"
#include "platform/dsound/WinMMMixer.h"

namespace {

using Vireo::AudioMixer;

// Only passed to SetCooperativeLevel, which refuses a null window.
const HWND kWindow = reinterpret_cast<HWND>(0x10);
// The DSBCAPS_CTRL flags declare the frequency, pan and volume controls that the tests go on to
// use.
constexpr DWORD kBufferFlags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN |
                               DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS;

// A device that mixes only through Render(), with nothing left playing from
// an earlier test.
class DirectSoundTest : public ::testing::Test {
 protected:
  // The mixer goes offline before DirectSoundCreate, because creating the object while online
  // opens the audio device, as the last test shows.
  void SetUp() override {
    AudioMixer::Instance().SetOffline(true);
    AudioMixer::Instance().SetMasterGain(1.0f);
    ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
    ASSERT_EQ(ds->SetCooperativeLevel(kWindow, DSSCL_PRIORITY), DS_OK);
  }
  void TearDown() override {
    // Buffers go before the device object. Releasing a buffer that is still playing must also end
    // its voice, or the count below is not zero.
    for (auto* b : buffers) b->Release();
    ds->Release();
    EXPECT_EQ(AudioMixer::Instance().VoiceCount(), 0);
  }

  // Creates a PCM buffer and copies the samples in. The block size is channels x bits / 8, so
  // 16-bit stereo has 4 bytes per frame. The fixture keeps the reference and releases it in
  // TearDown, so a test must not release the result itself unless it also takes it off the list.
  LPDIRECTSOUNDBUFFER Make(WORD channels, WORD bits, DWORD rate, const void* data, DWORD bytes) {
    WAVEFORMATEX f{WAVE_FORMAT_PCM, channels, rate, 0, static_cast<WORD>(channels * bits / 8), bits, 0};
    f.nAvgBytesPerSec = f.nBlockAlign * rate;
    DSBUFFERDESC desc{DSBUFFERDESC_SIZE32, kBufferFlags, bytes, 0, &f};
    LPDIRECTSOUNDBUFFER b = nullptr;
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
    // The failed expectation above does not stop the function, so this check prevents the Lock
    // through a null pointer.
    if (!b) return nullptr;
    LPVOID p = nullptr;
    DWORD n = 0;
    // A lock of the whole buffer from offset 0 cannot wrap, so no second region is requested.
    EXPECT_EQ(b->Lock(0, bytes, &p, &n, nullptr, nullptr, 0), DS_OK);
    std::memcpy(p, data, n);
    EXPECT_EQ(b->Unlock(p, n, nullptr, 0), DS_OK);
    buffers.push_back(b);
    return b;
  }

  // Advances the playing voices by the given number of frames. Left samples are at even indexes
  // and right ones at odd: frame i is out[2 * i] and out[2 * i + 1].
  static std::vector<std::int16_t> Render(int frames) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    AudioMixer::Instance().Render(out.data(), frames);
    return out;
  }

  LPDIRECTSOUND ds = nullptr;
  std::vector<LPDIRECTSOUNDBUFFER> buffers;
};

// The period is counted in frames, so 100 frames at 44100 Hz give the 441 Hz tone used below.
std::vector<std::int16_t> Sine(int frames, double period, double amplitude) {
  std::vector<std::int16_t> s(frames);
  for (int i = 0; i < frames; ++i)
    s[i] = static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * M_PI * i / period)));
  return s;
}

// A 441 Hz mono tone through volume, pan and pitch: every output frame is the
// linearly interpolated input at i x f / 44100, times 10^(dB/2000) on each
// side, within 2 units.
TEST_F(DirectSoundTest, ToneThroughVolumePanAndPitch) {
  struct Case {
    LONG volume, pan;
    DWORD frequency;
    double left, right;  // expected gains
  };
  // Volume lowers both sides; a negative pan lowers the right and a positive one the left. A pan
  // of -2000 leaves 10^(-2000/2000) = 0.1 on the right. At -10000 the factor is 10^-5, which
  // brings an amplitude of 12000 down to 0.12, so zero is expected.
  const Case cases[] = {
      {0, 0, 44100, 1.0, 1.0},
      {-600, 0, 44100, std::pow(10.0, -0.3), std::pow(10.0, -0.3)},
      {0, -2000, 44100, 1.0, 0.1},
      {0, 3000, 44100, std::pow(10.0, -1.5), 1.0},
      {-1000, 10000, 44100, 0.0, std::pow(10.0, -0.5)},
      {-10000, 0, 44100, 0.0, 0.0},
      {0, 0, 88200, 1.0, 1.0},
      {0, 0, 22050, 1.0, 1.0},
      {-300, 1000, 33075, std::pow(10.0, -0.15) * std::pow(10.0, -0.5), std::pow(10.0, -0.15)},
  };
  // Long enough that no case reaches the end: at 88200 Hz the last of 2000 output frames reads
  // input 3998 and its neighbour 3999.
  const auto tone = Sine(8000, 100.0, 12000.0);
  LPDIRECTSOUNDBUFFER b = Make(1, 16, 44100, tone.data(), static_cast<DWORD>(tone.size() * 2));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " pan " << c.pan << " frequency " << c.frequency);
    ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
    ASSERT_EQ(b->SetPan(c.pan), DS_OK);
    ASSERT_EQ(b->SetFrequency(c.frequency), DS_OK);
    // All cases share one buffer, and stopping does not rewind it, so each starts from the first
    // sample again.
    ASSERT_EQ(b->SetCurrentPosition(0), DS_OK);
    ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
    const auto out = Render(2000);
    b->Stop();
    int worst = 0;
    for (int i = 0; i < 2000; ++i) {
      // At 33075 Hz each output frame advances 0.75 input frames. Frame 3 reads at 2.25, so k is 2
      // and t is 0.25: three quarters of tone[2] plus one quarter of tone[3].
      const double at = i * (c.frequency / 44100.0);
      const int k = static_cast<int>(at);
      const double t = at - k;
      const double v = tone[k] + (tone[k + 1] - tone[k]) * t;
      worst = std::max(worst, std::abs(out[2 * i] - static_cast<int>(std::lround(v * c.left))));
      worst = std::max(worst, std::abs(out[2 * i + 1] - static_cast<int>(std::lround(v * c.right))));
    }
    EXPECT_LE(worst, 2);
  }
}

TEST_F(DirectSoundTest, EightBitStereoAndSixteenBitStereoInput) {
  // Three stereo frames of unsigned samples, where 128 is silence, 0 the lowest value and 255 the
  // highest.
  const std::uint8_t eight[] = {128, 128, 255, 0, 0, 192};
  Make(2, 8, 44100, eight, sizeof eight)->Play(0, 0, 0);
  const std::int16_t sixteen[] = {1000, -2000, 3000, -4000, 5, 6};
  Make(2, 16, 44100, sixteen, sizeof sixteen)->Play(0, 0, 0);
  // Both voices are mixed together. In frame 1 the left side is 127 x 256 + 3000 = 35512 and clips
  // to 32767, and the right is -32768 - 4000 and clips to -32768. The fourth frame lies past both
  // buffers, so it is silent and both voices end.
  const auto out = Render(4);
  // (b - 128) x 256 for 8-bit samples; sums beyond 16 bits saturate.
  const std::vector<std::int16_t> expected = {1000, -2000, 32767, -32768, -128 * 256 + 5, 64 * 256 + 6, 0, 0};
  EXPECT_EQ(out, expected);
  EXPECT_EQ(AudioMixer::Instance().VoiceCount(), 0);  // both ended
}

TEST_F(DirectSoundTest, LoopingRepeatsAndOneShotEnds) {
  const std::int16_t ramp[] = {100, 200, 300};
  LPDIRECTSOUNDBUFFER loop = Make(1, 16, 44100, ramp, sizeof ramp);
  ASSERT_EQ(loop->Play(0, 0, DSBPLAY_LOOPING), DS_OK);
  DWORD status = 0;
  loop->GetStatus(&status);
  EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
  // Seven frames pass the seam of the three-sample loop twice: 100, 200, 300, 100, 200, 300, 100.
  auto out = Render(7);
  for (int i = 0; i < 7; ++i) EXPECT_EQ(out[2 * i], ramp[i % 3]) << i;
  loop->Stop();
  loop->GetStatus(&status);
  EXPECT_EQ(status, 0u);

  LPDIRECTSOUNDBUFFER once = Make(1, 16, 44100, ramp, sizeof ramp);
  once->Play(0, 0, 0);
  // Index 4 is the left side of frame 2, the last sample. Index 6 is the frame after it and must
  // be silent, not a held or repeated sample.
  out = Render(5);
  EXPECT_EQ(out[4], 300);
  EXPECT_EQ(out[6], 0);
  // Reaching the end clears the playing status without a call to Stop.
  once->GetStatus(&status);
  EXPECT_EQ(status, 0u);
}

// Saturation, not wrap-around, and 96 voices of one shared sample memory
// mixed at once with their own pans and pitches.
TEST_F(DirectSoundTest, NinetySixVoicesSaturate) {
  std::vector<std::int16_t> loud(44100, 20000);
  LPDIRECTSOUNDBUFFER source = Make(1, 16, 44100, loud.data(), static_cast<DWORD>(loud.size() * 2));
  for (int i = 0; i < 96; ++i) {
    LPDIRECTSOUNDBUFFER dup = nullptr;
    ASSERT_EQ(ds->DuplicateSoundBuffer(source, &dup), DS_OK);
    buffers.push_back(dup);
    // Pans run from -4000 to 4000 in five steps, and the frequencies from 22050 to 22050 + 95 x
    // 700 = 88550, inside the accepted range.
    dup->SetPan((i % 5 - 2) * 2000);
    dup->SetFrequency(22050 + i * 700);
    dup->Play(0, 0, i % 2 ? DSBPLAY_LOOPING : 0);
  }
  // One second of output takes the voices pitched above 44100 Hz past their 44100 samples, so
  // loops wrap and one-shots end while other voices go on.
  const auto out = Render(44100);
  // The 19 voices with a centred pan add up to 380000 by themselves, far past the limit on both
  // sides.
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[1], 32767);
  std::vector<std::int16_t> negative(100, -30000);
  Make(1, 16, 44100, negative.data(), 200)->Play(0, 0, 0);
  Make(1, 16, 44100, negative.data(), 200)->Play(0, 0, 0);
  // Silences the loud positive voices, which would hide the negative sum. The last two buffers are
  // then started again alone: -30000 twice is -60000, which must clip to -32768 and not wrap to a
  // positive value.
  for (LPDIRECTSOUNDBUFFER b : buffers) b->Stop();
  buffers[buffers.size() - 1]->Play(0, 0, 0);
  buffers[buffers.size() - 2]->Play(0, 0, 0);
  const auto low = Render(10);
  EXPECT_EQ(low[0], -32768);
}

TEST_F(DirectSoundTest, OutOfRangeValuesAreRefusedAndTheOldValueKept) {
  const std::int16_t s[] = {1, 2, 3, 4};
  LPDIRECTSOUNDBUFFER b = Make(1, 16, 22050, s, sizeof s);
  LONG value = 0;
  DWORD frequency = 0;
  ASSERT_EQ(b->SetVolume(-738), DS_OK);
  // Volume only attenuates, so any value above 0 is out of range. The refused calls must leave
  // -738 in place.
  EXPECT_EQ(b->SetVolume(376), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetVolume(-10001), DSERR_INVALIDPARAM);
  b->GetVolume(&value);
  EXPECT_EQ(value, -738);
  ASSERT_EQ(b->SetPan(8000), DS_OK);
  EXPECT_EQ(b->SetPan(13000), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetPan(-10001), DSERR_INVALIDPARAM);
  b->GetPan(&value);
  EXPECT_EQ(value, 8000);
  b->GetFrequency(&frequency);
  EXPECT_EQ(frequency, 22050u);
  // The limits 100 and 100000 are themselves valid, and one step outside either is refused.
  EXPECT_EQ(b->SetFrequency(100), DS_OK);
  EXPECT_EQ(b->SetFrequency(99), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetFrequency(100001), DSERR_INVALIDPARAM);
  b->GetFrequency(&frequency);
  EXPECT_EQ(frequency, 100u);
  EXPECT_EQ(b->SetFrequency(100000), DS_OK);
  // This value stands for the rate the buffer was created with, so 22050 comes back whatever was
  // set in between.
  EXPECT_EQ(b->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
  b->GetFrequency(&frequency);
  EXPECT_EQ(frequency, 22050u);
}

TEST_F(DirectSoundTest, DuplicatesShareSamplesAndOutliveTheirSource) {
  // The live count is compared with a baseline, so the test does not rely on it starting at zero.
  const int before = Vireo::DirectSoundBuffer::LiveCount();
  const std::int16_t s[] = {700, 800, 900, 1000};
  LPDIRECTSOUNDBUFFER source = Make(1, 16, 44100, s, sizeof s);
  LPDIRECTSOUNDBUFFER dup = nullptr;
  ASSERT_EQ(ds->DuplicateSoundBuffer(source, &dup), DS_OK);
  EXPECT_EQ(Vireo::DirectSoundBuffer::LiveCount(), before + 2);
  // Writing through the source shows in the duplicate: one sample memory.
  LPVOID p;
  DWORD n;
  source->Lock(0, 2, &p, &n, nullptr, nullptr, 0);
  static_cast<std::int16_t*>(p)[0] = 650;
  source->Unlock(p, n, nullptr, 0);
  // The test releases its buffers by hand from here on; leaving the source on the list would
  // release it a second time in TearDown.
  buffers.clear();
  source->Release();
  // The duplicate plays after its source is gone, so the sample memory lives as long as any buffer
  // that uses it.
  ASSERT_EQ(dup->Play(0, 0, 0), DS_OK);
  const auto out = Render(4);
  EXPECT_EQ(out[0], 650);
  EXPECT_EQ(out[6], 1000);
  dup->Release();
  EXPECT_EQ(Vireo::DirectSoundBuffer::LiveCount(), before);
}

TEST_F(DirectSoundTest, LockUnlockAndCreateValidateTheirArguments) {
  const std::int16_t s[] = {1, 2, 3, 4};
  LPDIRECTSOUNDBUFFER b = Make(1, 16, 44100, s, sizeof s);
  LPVOID p1, p2;
  DWORD n1, n2;
  // The buffer holds 8 bytes, so 4 bytes from offset 6 split into 2 up to the end and 2 at the
  // start.
  ASSERT_EQ(b->Lock(6, 4, &p1, &n1, &p2, &n2, 0), DS_OK);  // wraps around the end
  EXPECT_EQ(n1, 2u);
  EXPECT_EQ(n2, 2u);
  EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
  // An offset equal to the size is already outside, even for one byte, and a lock may not be
  // longer than the buffer.
  EXPECT_EQ(b->Lock(8, 1, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->Lock(0, 9, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
  // DSBLOCK_ENTIREBUFFER overrides the byte count of 0 and yields all 8 bytes.
  ASSERT_EQ(b->Lock(0, 0, &p1, &n1, nullptr, nullptr, DSBLOCK_ENTIREBUFFER), DS_OK);
  EXPECT_EQ(n1, 8u);
  std::int16_t elsewhere[4];
  // Unlock accepts only memory that belongs to the buffer.
  EXPECT_EQ(b->Unlock(elsewhere, 8, nullptr, 0), DSERR_INVALIDPARAM);
  EXPECT_EQ(b->SetCurrentPosition(8), DSERR_INVALIDPARAM);

  DWORD size = 0;
  // The format is read in two steps: the first call reports the size and the second fills a block
  // that large.
  ASSERT_EQ(b->GetFormat(nullptr, 0, &size), DS_OK);
  std::vector<std::uint8_t> block(size);
  ASSERT_EQ(b->GetFormat(reinterpret_cast<LPWAVEFORMATEX>(block.data()), size, nullptr), DS_OK);
  WAVEFORMATEX f;
  std::memcpy(&f, block.data(), sizeof f);
  EXPECT_EQ(f.nChannels, 1);
  EXPECT_EQ(f.nSamplesPerSec, 44100u);
  EXPECT_EQ(f.wBitsPerSample, 16);

  struct Bad {
    WORD tag, channels, bits;
    DWORD rate, bytes, size;
    HRESULT expected;
  };
  const Bad bad[] = {
      {3, 1, 16, 44100, 8, DSBUFFERDESC_SIZE32, DSERR_BADFORMAT},  // float samples
      {1, 6, 16, 44100, 8, DSBUFFERDESC_SIZE32, DSERR_BADFORMAT},  // six channels
      {1, 1, 24, 44100, 8, DSBUFFERDESC_SIZE32, DSERR_BADFORMAT},  // 24-bit
      {1, 1, 16, 99, 8, DSBUFFERDESC_SIZE32, DSERR_BADFORMAT},     // rate too low
      {1, 1, 16, 44100, 0, DSBUFFERDESC_SIZE32, DSERR_INVALIDPARAM},
      {1, 1, 16, 44100, DSBSIZE_MAX + 1, DSBUFFERDESC_SIZE32, DSERR_INVALIDPARAM},
      {1, 1, 16, 44100, 8, 12, DSERR_INVALIDPARAM},  // wrong description size
  };
  for (const Bad& c : bad) {
    WAVEFORMATEX wf{c.tag, c.channels, c.rate, 0, static_cast<WORD>(c.channels * c.bits / 8), c.bits, 0};
    wf.nAvgBytesPerSec = wf.nBlockAlign * c.rate;
    DSBUFFERDESC desc{c.size, kBufferFlags, c.bytes, 0, &wf};
    // A pointer that starts out non-null shows that a refused creation itself writes null to it.
    LPDIRECTSOUNDBUFFER made = reinterpret_cast<LPDIRECTSOUNDBUFFER>(1);
    EXPECT_EQ(ds->CreateSoundBuffer(&desc, &made, nullptr), c.expected);
    EXPECT_EQ(made, nullptr);
  }
}

TEST_F(DirectSoundTest, PrimaryFormatNeedsThePriorityLevel) {
  // The primary buffer is described without a size or a format; the format is set afterwards
  // through SetFormat.
  DSBUFFERDESC desc{DSBUFFERDESC_SIZE32, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
  LPDIRECTSOUNDBUFFER primary = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &primary, nullptr), DS_OK);
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
  EXPECT_EQ(primary->SetFormat(&f), DS_OK);
  ds->SetCooperativeLevel(kWindow, DSSCL_NORMAL);
  EXPECT_EQ(primary->SetFormat(&f), DSERR_PRIOLEVELNEEDED);
  // The refused SetFormat must leave the format accepted at the priority level.
  WAVEFORMATEX got{};
  primary->GetFormat(&got, sizeof got, nullptr);
  EXPECT_EQ(got.nSamplesPerSec, 44100u);
  LPDIRECTSOUNDBUFFER dup = nullptr;
  EXPECT_EQ(ds->DuplicateSoundBuffer(primary, &dup), DSERR_INVALIDCALL);
  // This buffer was not made through Make, so the fixture does not release it.
  primary->Release();
  EXPECT_EQ(ds->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
}

// The system mixer's wave-output volume is the mixer's own master gain.
TEST_F(DirectSoundTest, WaveOutVolumeScalesTheMix) {
  HMIXER mixer = nullptr;
  ASSERT_EQ(mixerOpen(&mixer, 0, 0, 0, MIXER_OBJECTF_MIXER), MMSYSERR_NOERROR);
  // Device 0 is the only one. The refused call must not disturb the handle, which is used from
  // here on.
  EXPECT_EQ(mixerOpen(&mixer, 1, 0, 0, MIXER_OBJECTF_MIXER), MMSYSERR_BADDEVICEID);
  MIXERLINEA line{};
  line.cbStruct = sizeof line;
  // The component type is the search key. The answer supplies the line ID, which finds the volume
  // control, whose ID then addresses the value.
  line.dwComponentType = MIXERLINE_COMPONENTTYPE_SRC_WAVEOUT;
  auto obj = reinterpret_cast<HMIXEROBJ>(mixer);
  ASSERT_EQ(mixerGetLineInfoA(obj, &line, MIXER_OBJECTF_HMIXER | MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_NOERROR);
  MIXERCONTROLA control{};
  MIXERLINECONTROLSA controls{sizeof controls, line.dwLineID, MIXERCONTROL_CONTROLTYPE_VOLUME, 1,
                              sizeof control,  &control};
  ASSERT_EQ(mixerGetLineControlsA(obj, &controls, MIXER_OBJECTF_HMIXER | MIXER_GETLINECONTROLSF_ONEBYTYPE),
            MMSYSERR_NOERROR);
  // Half of the 16-bit volume range, so the gain is about 0.5 and samples of 20000 should come out
  // near 10000.
  MIXERCONTROLDETAILS_UNSIGNED value{32768};
  MIXERCONTROLDETAILS details{sizeof details, control.dwControlID, 1, 0, sizeof value, &value};
  ASSERT_EQ(mixerSetControlDetails(obj, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_NOERROR);
  // Cleared first, so that the 32768 expected below has to come from the call.
  value.dwValue = 0;
  ASSERT_EQ(mixerGetControlDetailsA(obj, &details, MIXER_OBJECTF_HMIXER), MMSYSERR_NOERROR);
  EXPECT_EQ(value.dwValue, 32768u);
  // Without MIXER_OBJECTF_HMIXER the object is a device id, not the handle.
  EXPECT_EQ(mixerGetControlDetailsA(obj, &details, MIXER_OBJECTF_MIXER), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(mixerGetLineInfoA(obj, &line, MIXER_GETLINEINFOF_COMPONENTTYPE), MMSYSERR_BADDEVICEID);
  // Read as a device ID, a null object is device 0 and is accepted.
  EXPECT_EQ(mixerGetLineInfoA(nullptr, &line, MIXER_OBJECTF_MIXER | MIXER_GETLINEINFOF_COMPONENTTYPE),
            MMSYSERR_NOERROR);
  MIXERCAPSA caps{};
  EXPECT_EQ(mixerGetDevCapsA(0, &caps, sizeof caps), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.cDestinations, 1u);
  EXPECT_EQ(mixerGetDevCapsA(1, &caps, sizeof caps), MMSYSERR_BADDEVICEID);
  EXPECT_EQ(mixerClose(mixer), MMSYSERR_NOERROR);

  // The volume still applies after the handle is closed. Indexes 0 and 2 are the left sides of the
  // two frames, and the tolerance of 1 allows for rounding.
  const std::int16_t s[] = {20000, -20000};
  Make(1, 16, 44100, s, sizeof s)->Play(0, 0, 0);
  const auto out = Render(2);
  EXPECT_NEAR(out[0], 10000, 1);
  EXPECT_NEAR(out[2], -10000, 1);
  // The gain lives in the shared mixer and would stay halved for a test that does not use the
  // fixture.
  AudioMixer::Instance().SetMasterGain(1.0f);
}

// Under SDL's dummy driver the device opens and its callback plays a sound
// to its end.
TEST(DirectSoundDeviceTest, PlaysThroughTheSdlDevice) {
  // Has to come before DirectSoundCreate, which opens the device only when the mixer is online.
  AudioMixer::Instance().SetOffline(false);
  LPDIRECTSOUND ds = nullptr;
  ASSERT_EQ(DirectSoundCreate(nullptr, &ds, nullptr), DS_OK);
  EXPECT_TRUE(AudioMixer::Instance().DeviceOpen());
  ASSERT_EQ(ds->SetCooperativeLevel(kWindow, DSSCL_NORMAL), DS_OK);
  std::vector<std::int16_t> s(2205, 1000);
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
  // At 2 bytes per frame, 4410 bytes are 2205 frames, or 50 ms at 44100 Hz.
  DSBUFFERDESC desc{DSBUFFERDESC_SIZE32, kBufferFlags, 4410, 0, &f};
  LPDIRECTSOUNDBUFFER b = nullptr;
  ASSERT_EQ(ds->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
  ASSERT_EQ(b->Play(0, 0, 0), DS_OK);
  DWORD status = DSBSTATUS_PLAYING;
  // The device's callback advances playback, so the test polls every 10 ms. The limit of 500
  // rounds, at least five seconds, turns a callback that never finishes into a failure and not a
  // hang.
  for (int i = 0; i < 500 && (status & DSBSTATUS_PLAYING); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    b->GetStatus(&status);
  }
  EXPECT_EQ(status & DSBSTATUS_PLAYING, 0u);
  b->Release();
  ds->Release();
  // Releasing the last DirectSound object closes the device again.
  EXPECT_FALSE(AudioMixer::Instance().DeviceOpen());
}

}  // namespace
