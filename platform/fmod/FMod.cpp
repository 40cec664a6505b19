/*
 * Plays samples and music modules through AudioMixer and offers the calls under their fmod.dll
 * export names. Lookup finds an exported function in kExports; those given a sample or module
 * handle check it against the maps in Library under the mixer lock. Samples are decoded whole into
 * memory and mixed by SampleChannel, while each module owns a PcmVoice that UpdateModule starts or
 * halts. Init must succeed before PlaySound or PlaySong will play, though loading works without
 * it. Close destroys what the handles point to, so none from before it may be used afterwards.
 */
#include "platform/fmod/FMod.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/CallRecorder.h"
#include "platform/audio/PcmSource.h"
#include "platform/audio/PcmVoice.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/ReadOnlyFile.h"

using Vireo::AudioMixer;
using Vireo::CallRecorder;
using Vireo::MixerVoice;
using Vireo::PcmSource;
using Vireo::PcmVoice;

// The caller holds a raw pointer to this as its handle. Volume, pan and priority are kept for
// Sample_GetDefaults; mixing takes the rate and loop range from here but the volume from the
// channel.
struct FSOUND_SAMPLE {
  int serial = 0;
  std::vector<std::uint8_t> data;
  unsigned frames = 0;
  unsigned mode = 0;
  int frequency = 44100;
  int volume = 255;
  int pan = 128;
  int priority = 0;
  unsigned loopStart = 0;
  unsigned loopLength = 0;  // 0: the whole sample

  // A mode with neither flag counts as 16-bit stereo, which makes a frame 2 * 16 / 8 = 4 bytes.
  int Channels() const { return (mode & FSOUND_MONO) ? 1 : 2; }
  int Bits() const { return (mode & FSOUND_8BITS) ? 8 : 16; }
  unsigned FrameBytes() const { return static_cast<unsigned>(Channels() * Bits() / 8); }
};

// playing and paused hold what the caller asked for; UpdateModule turns them into Start or Halt on
// the voice.
struct FMUSIC_MODULE {
  int serial = 0;
  std::unique_ptr<PcmVoice> voice;
  bool playing = false;
  bool paused = false;
  int volume = 100;
};

namespace {

// The longest sample the library holds, in bytes.
constexpr std::size_t kMaxSampleBytes = std::size_t{1} << 30;
// Init refuses a larger count, which also bounds the search for a free channel in PlaySound.
constexpr int kMaxChannels = 1024;

// A numbered channel playing one sample from memory.
class SampleChannel final : public MixerVoice {
 public:
  FSOUND_SAMPLE* sample = nullptr;
  bool playing = false;  // started and not stopped or finished
  bool paused = false;
  // Whether the mixer currently has this voice; it keeps UpdateMixing from adding or removing it
  // twice.
  bool inMix = false;
  bool loop = false;
  int volume = 100;
  // The high 32 bits are the frame index and the low 32 the fraction: frame 2.5 is 0x280000000.
  std::uint64_t position = 0;  // frames, 32.32

  // Call with the mixer lock held after each change to playing or paused. The mixer keeps a raw
  // pointer, so a channel must leave the mix through here before it is freed.
  void UpdateMixing() {
    const bool want = playing && !paused && sample;
    if (want && !inMix) AudioMixer::Instance().AddVoice(this);
    if (!want && inMix) AudioMixer::Instance().RemoveVoice(this);
    inMix = want;
  }

  // Adds this channel to an interleaved stereo buffer, resampling by linear interpolation, and
  // returns false once the sound is over. sample is not null here, since UpdateMixing adds no
  // channel without one.
  bool MixInto(float* mix, int frames) override {
    const FSOUND_SAMPLE& s = *sample;
    // Without this, an empty sample would have its frame 0 read from an empty buffer.
    if (s.frames == 0) return Finish();
    // Source frames per output frame in 32.32: a sample at half the mixer rate steps by 0.5, or
    // 0x80000000. The shift needs the 64-bit cast.
    const std::uint64_t step = (static_cast<std::uint64_t>(s.frequency) << 32) / AudioMixer::kRate;
    const unsigned loopEnd = s.loopLength ? s.loopStart + s.loopLength : s.frames;
    const unsigned loopStart = s.loopLength ? s.loopStart : 0;
    // A one-shot runs to the last frame even if loop points are set.
    const std::uint64_t end = static_cast<std::uint64_t>(loop ? loopEnd : s.frames) << 32;
    const float gain = volume / 100.0f;
    for (int i = 0; i < frames; ++i) {
      if (position >= end) {
        if (!loop) return Finish();
        // Subtracting the loop length instead of jumping to loopStart keeps the fraction, so the
        // pitch holds across the seam: with a loop of 100 to 150, position 150.25 becomes 100.25.
        position -= static_cast<std::uint64_t>(loopEnd - loopStart) << 32;
      }
      const unsigned index = static_cast<unsigned>(position >> 32);
      unsigned next = index + 1;
      // The last frame blends into the loop's first frame when looping; a one-shot has nothing
      // after it, so it blends with itself rather than read past the data.
      if (next >= (loop ? loopEnd : s.frames)) next = loop ? loopStart : index;
      // Scales the low 32 bits to 0..1 by dividing by 2^32.
      const float t = static_cast<float>(position & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
      float l0, r0, l1, r1;
      Frame(s, index, l0, r0);
      Frame(s, next, l1, r1);
      // Adds rather than assigns, because the other voices share this buffer.
      mix[2 * i] += (l0 + (l1 - l0) * t) * gain;
      mix[2 * i + 1] += (r0 + (r1 - r0) * t) * gain;
      position += step;
    }
    return true;
  }

 private:
  static float Value(const FSOUND_SAMPLE& s, const std::uint8_t* p) {
    // 8-bit samples are unsigned around 128 and are scaled to the 16-bit range: 0 gives -32768,
    // 128 gives 0 and 255 gives 32512.
    if (s.Bits() == 8) return static_cast<float>((static_cast<int>(*p) - 128) * 256);
    std::int16_t v;
    // Copied because the byte buffer is read without assuming 16-bit alignment.
    std::memcpy(&v, p, 2);
    return v;
  }
  static void Frame(const FSOUND_SAMPLE& s, unsigned index, float& left, float& right) {
    const std::uint8_t* p = s.data.data() + static_cast<std::size_t>(index) * s.FrameBytes();
    left = Value(s, p);
    // Mono goes to both sides at full level.
    right = s.Channels() == 2 ? Value(s, p + s.Bits() / 8) : left;
  }
  // Clears inMix without calling RemoveVoice, since this runs inside the mixer's own pass; the
  // false result reports the end instead. A later PlaySound can then add the channel afresh.
  bool Finish() {
    playing = false;
    inMix = false;
    return false;
  }
};

// Everything below lives under the mixer lock, which the audio thread also
// holds while it mixes.
struct Library {
  // True between a successful Init and Close.
  bool started = false;
  int sampleSerials = 0;
  int moduleSerials = 0;
  std::vector<std::unique_ptr<SampleChannel>> channels;
  // Keyed by the same pointer the caller holds, so a handle can be looked up without being
  // dereferenced; an unknown one is simply not found.
  std::map<FSOUND_SAMPLE*, std::unique_ptr<FSOUND_SAMPLE>> samples;
  std::map<FMUSIC_MODULE*, std::unique_ptr<FMUSIC_MODULE>> modules;
};

// Built on first use, so it does not depend on the order in which static objects are initialised.
Library& Lib() {
  static Library library;
  return library;
}

// A std::mutex is not recursive: a function that holds it must not call another that locks, so
// helpers such as Channel, FindModule and UpdateModule leave locking to their caller.
std::mutex& Lock() { return AudioMixer::Instance().Mutex(); }

// --- Call recording (tests) ---

CallRecorder& Rec() {
  static CallRecorder recorder;
  return recorder;
}

// Small integer types such as signed char convert to long long here, so they are recorded as
// numbers, not characters.
std::string Arg(long long v) { return std::to_string(v); }
std::string Text(const char* s) { return s ? std::string("\"") + s + "\"" : "null"; }
// With the mixer lock held.
std::string Arg(const FSOUND_SAMPLE* s) {
  // The serial is read only after the lookup succeeds. The first sample reads "s1", an unknown
  // pointer "ptr"; serials make the text the same from run to run, which addresses would not.
  auto it = Lib().samples.find(const_cast<FSOUND_SAMPLE*>(s));
  return it != Lib().samples.end() ? "s" + std::to_string(s->serial) : s ? "ptr" : "null";
}
std::string Arg(const FMUSIC_MODULE* m) {
  auto it = Lib().modules.find(const_cast<FMUSIC_MODULE*>(m));
  return it != Lib().modules.end() ? "m" + std::to_string(m->serial) : m ? "ptr" : "null";
}

template <typename... Args>
void Record(const char* name, const Args&... args) {
  Rec().Record(name, args...);
}

SampleChannel* Channel(int number) {
  // Before Init and after Close the list is empty, so every number gives null and the channel
  // calls fail.
  if (number < 0 || number >= static_cast<int>(Lib().channels.size())) return nullptr;
  return Lib().channels[static_cast<std::size_t>(number)].get();
}

// A regular file only (a FIFO would block the open), no larger than the
// largest sample with room for its headers.
bool ReadDiskFile(const char* name, std::vector<std::uint8_t>& bytes) {
  if (!name) return false;
  // 1 GiB plus 1 MiB. This limits the file as stored; DecodeSample limits the decoded size
  // separately, as a small compressed file can expand far beyond it.
  constexpr std::size_t kMaxFileBytes = kMaxSampleBytes + (std::size_t{1} << 20);
  if (win32::ReadRegularFile(win32::NativePath(name), kMaxFileBytes, bytes) != win32::FileOpenResult::Ok) return false;
  // An empty file fails like a missing one, so the decoders are not given zero bytes.
  return !bytes.empty();
}

// Decodes a whole file: WAVE samples as they are stored, Ogg Vorbis and
// MPEG audio to 16 bits.
std::unique_ptr<FSOUND_SAMPLE> DecodeSample(const std::vector<std::uint8_t>& bytes) {
  auto sample = std::make_unique<FSOUND_SAMPLE>();
  Vireo::WaveLayout wave;
  if (Vireo::ParseWave(bytes.data(), bytes.size(), wave)) {
    sample->mode = FSOUND_LOOP_OFF | (wave.bits == 8 ? FSOUND_8BITS : FSOUND_16BITS) |
                   (wave.channels == 1 ? FSOUND_MONO : FSOUND_STEREO);
    sample->frequency = wave.rate;
    // Drops a partial frame at the end: 1003 bytes of 16-bit stereo become 1000, or 250 frames.
    const std::size_t usable = wave.bytes - wave.bytes % sample->FrameBytes();
    if (usable > kMaxSampleBytes) return nullptr;
    sample->data.assign(wave.samples, wave.samples + usable);
  } else {
    std::unique_ptr<PcmSource> source = Vireo::OpenStreamSource(bytes.data(), bytes.size());
    if (!source) return nullptr;
    sample->mode = FSOUND_LOOP_OFF | FSOUND_16BITS | (source->Channels() == 1 ? FSOUND_MONO : FSOUND_STEREO);
    sample->frequency = source->Rate();
    std::vector<std::int16_t> block(static_cast<std::size_t>(4096) * source->Channels());
    for (;;) {
      // Read counts frames, not samples. An error ends the loop just as the end does, and what was
      // decoded so far is kept.
      const long got = source->Read(block.data(), 4096);
      if (got <= 0) break;
      const std::size_t n = static_cast<std::size_t>(got) * source->Channels() * 2;
      // Checked before each insert, so the buffer does not grow past the limit.
      if (sample->data.size() + n > kMaxSampleBytes) return nullptr;
      const auto* p = reinterpret_cast<const std::uint8_t*>(block.data());
      sample->data.insert(sample->data.end(), p, p + n);
    }
  }
  sample->frames = static_cast<unsigned>(sample->data.size() / sample->FrameBytes());
  return sample;
}

// Call with the mixer lock held. The map takes ownership, and the raw pointer is taken before the
// move empties the unique_ptr.
FSOUND_SAMPLE* AddSample(std::unique_ptr<FSOUND_SAMPLE> sample) {
  sample->serial = ++Lib().sampleSerials;
  FSOUND_SAMPLE* p = sample.get();
  Lib().samples[p] = std::move(sample);
  return p;
}

// --- The exported functions ---

signed char SetBufferSize(int milliseconds) {
  Record("FSOUND_SetBufferSize", Arg(milliseconds));
  return milliseconds > 0 ? 1 : 0;
}

signed char SetHWND(void* window) {
  Record("FSOUND_SetHWND", window ? std::string("ptr") : std::string("null"));
  return 1;
}

// mixRate and flags are only recorded; the output runs at the mixer's own rate. A second Init
// without a Close between returns 0.
signed char Init(int mixRate, int maxChannels, unsigned flags) {
  Record("FSOUND_Init", Arg(mixRate), Arg(maxChannels), Arg(flags));
  {
    std::lock_guard guard(Lock());
    if (Lib().started || maxChannels < 1 || maxChannels > kMaxChannels) return 0;
  }
  // The device opens and closes outside the mixer lock: closing it waits
  // for the audio thread, which may be waiting for that lock.
  if (!AudioMixer::Instance().OpenDevice()) return 0;
  std::lock_guard guard(Lock());
  // Fresh channels start idle, at volume 100 and with no sample.
  Lib().channels.clear();
  for (int i = 0; i < maxChannels; ++i) Lib().channels.push_back(std::make_unique<SampleChannel>());
  Lib().started = true;
  return 1;
}

// Ends the output and frees every channel, sample and module.
void Close() {
  Record("FSOUND_Close");
  std::unique_lock guard(Lock());
  // Each channel leaves the mix before the clear below frees it, or the mixer would keep a
  // dangling pointer.
  for (auto& c : Lib().channels) {
    c->playing = false;
    c->UpdateMixing();
  }
  // Stops the voices before their modules are destroyed.
  for (auto& [p, m] : Lib().modules) m->voice->Halt();
  Lib().channels.clear();
  Lib().modules.clear();
  Lib().samples.clear();
  // Numbering starts over, so the first sample after the next Init is s1 again.
  Lib().sampleSerials = Lib().moduleSerials = 0;
  // Only an Init that succeeded opened the device, so a repeated Close does not close it twice.
  const bool started = std::exchange(Lib().started, false);
  // CloseDevice waits for the audio thread, which needs this lock to finish a pass.
  guard.unlock();
  if (started) AudioMixer::Instance().CloseDevice();
}

// index, mode and length are only recorded; format and rate come from the file. Reading and
// decoding happen before the lock is taken, so a large file does not hold up the mixing.
FSOUND_SAMPLE* Sample_Load(int index, const char* name, unsigned mode, int length) {
  Record("FSOUND_Sample_Load", Arg(index), Text(name), Arg(mode), Arg(length));
  std::vector<std::uint8_t> bytes;
  if (!ReadDiskFile(name, bytes)) return nullptr;
  std::unique_ptr<FSOUND_SAMPLE> sample = DecodeSample(bytes);
  if (!sample) return nullptr;
  std::lock_guard guard(Lock());
  return AddSample(std::move(sample));
}

// length is in frames: 44100 frames of 16-bit stereo take 176400 bytes. index is only recorded.
FSOUND_SAMPLE* Sample_Alloc(int index, int length, unsigned mode, int frequency, int volume, int pan, int priority) {
  Record("FSOUND_Sample_Alloc", Arg(index), Arg(length), Arg(mode), Arg(frequency), Arg(volume), Arg(pan),
         Arg(priority));
  auto sample = std::make_unique<FSOUND_SAMPLE>();
  sample->mode = mode;
  // The sign is tested first, since a negative length would turn huge in the cast to size_t.
  if (length < 0 || frequency < 100 || frequency > 192000 ||
      static_cast<std::size_t>(length) * sample->FrameBytes() > kMaxSampleBytes)
    return nullptr;
  sample->frequency = frequency;
  sample->volume = volume;
  sample->pan = pan;
  sample->priority = priority;
  sample->frames = static_cast<unsigned>(length);
  sample->data.assign(static_cast<std::size_t>(length) * sample->FrameBytes(), 0);
  std::lock_guard guard(Lock());
  return AddSample(std::move(sample));
}

void Sample_Free(FSOUND_SAMPLE* sample) {
  std::lock_guard guard(Lock());
  // Recorded under the lock, which Arg needs, and before the erase, after which the serial could
  // not be found.
  Record("FSOUND_Sample_Free", Arg(sample));
  auto it = Lib().samples.find(sample);
  if (it == Lib().samples.end()) return;
  // Any number of channels may be playing this sample; all of them let go before its data is
  // freed.
  for (auto& c : Lib().channels) {
    if (c->sample != sample) continue;
    c->playing = false;
    c->UpdateMixing();
    c->sample = nullptr;
  }
  Lib().samples.erase(it);
}

bool KnownSample(FSOUND_SAMPLE* sample) { return Lib().samples.count(sample) != 0; }

// Offset and length are in bytes, unlike the frames of Sample_Alloc. The range comes back as one
// piece, so the second pointer is null with length 0. The first points into the sample's own data,
// valid until Sample_Free or Close.
signed char Sample_Lock(FSOUND_SAMPLE* sample, int offset, int length, void** ptr1, void** ptr2, unsigned* len1,
                        unsigned* len2) {
  std::lock_guard guard(Lock());
  Record("FSOUND_Sample_Lock", Arg(sample), Arg(offset), Arg(length));
  if (!KnownSample(sample) || !ptr1 || !ptr2 || !len1 || !len2 || offset < 0 || length < 0 ||
      static_cast<std::size_t>(offset) + static_cast<std::size_t>(length) > sample->data.size())
    return 0;
  *ptr1 = sample->data.data() + offset;
  *len1 = static_cast<unsigned>(length);
  *ptr2 = nullptr;
  *len2 = 0;
  return 1;
}

signed char Sample_Unlock(FSOUND_SAMPLE* sample, void*, void*, unsigned, unsigned) {
  std::lock_guard guard(Lock());
  Record("FSOUND_Sample_Unlock", Arg(sample));
  // Writes went straight into the sample, so there is nothing to copy back.
  return KnownSample(sample) ? 1 : 0;
}

signed char Sample_SetLoopPoints(FSOUND_SAMPLE* sample, int loopStart, int loopLength) {
  std::lock_guard guard(Lock());
  Record("FSOUND_Sample_SetLoopPoints", Arg(sample), Arg(loopStart), Arg(loopLength));
  // Both values are in frames, and the loop may end exactly at the sample's end: in 1000 frames,
  // 900 with length 100 passes and with 101 fails. Length 0 restores looping over the whole
  // sample.
  if (!KnownSample(sample) || loopStart < 0 || loopLength < 0 ||
      static_cast<std::uint64_t>(loopStart) + static_cast<std::uint64_t>(loopLength) > sample->frames)
    return 0;
  sample->loopStart = static_cast<unsigned>(loopStart);
  sample->loopLength = static_cast<unsigned>(loopLength);
  return 1;
}

unsigned Sample_GetLength(FSOUND_SAMPLE* sample) {
  std::lock_guard guard(Lock());
  return KnownSample(sample) ? sample->frames : 0;
}

// A null output pointer is skipped, so a caller can ask for just some of the values.
signed char Sample_GetDefaults(FSOUND_SAMPLE* sample, int* frequency, int* volume, int* pan, int* priority) {
  std::lock_guard guard(Lock());
  if (!KnownSample(sample)) return 0;
  if (frequency) *frequency = sample->frequency;
  if (volume) *volume = sample->volume;
  if (pan) *pan = sample->pan;
  if (priority) *priority = sample->priority;
  return 1;
}

unsigned Sample_GetMode(FSOUND_SAMPLE* sample) {
  std::lock_guard guard(Lock());
  return KnownSample(sample) ? sample->mode : 0;
}

int PlaySound(int channel, FSOUND_SAMPLE* sample) {
  std::lock_guard guard(Lock());
  Record("FSOUND_PlaySound", Arg(channel), Arg(sample));
  if (!Lib().started || !KnownSample(sample)) return -1;
  // Picks the lowest channel that is not playing; a paused one is not free. If all are busy the
  // number stays FSOUND_FREE, which is negative in FMOD, so Channel returns null and the call
  // gives -1.
  if (channel == FSOUND_FREE) {
    for (std::size_t i = 0; i < Lib().channels.size() && channel == FSOUND_FREE; ++i)
      if (!Lib().channels[i]->playing) channel = static_cast<int>(i);
  }
  SampleChannel* c = Channel(channel);
  if (!c) return -1;
  // A busy channel named by number drops its old sound and starts this one from frame 0. Its
  // volume carries over from before.
  c->sample = sample;
  c->position = 0;
  // Overwrites any earlier SetLoopMode, so that call has to follow PlaySound. A loaded sample
  // starts as a one-shot, as DecodeSample sets FSOUND_LOOP_OFF.
  c->loop = (sample->mode & FSOUND_LOOP_NORMAL) != 0;
  c->playing = true;
  c->paused = false;
  c->UpdateMixing();
  return channel;
}

signed char StopSound(int channel) {
  std::lock_guard guard(Lock());
  Record("FSOUND_StopSound", Arg(channel));
  SampleChannel* c = Channel(channel);
  if (!c) return 0;
  c->playing = false;
  c->UpdateMixing();
  return 1;
}

signed char SetVolume(int channel, int volume) {
  std::lock_guard guard(Lock());
  Record("FSOUND_SetVolume", Arg(channel), Arg(volume));
  SampleChannel* c = Channel(channel);
  if (!c) return 0;
  // Out-of-range values are clamped, not refused: 150 becomes 100 and still returns 1.
  c->volume = std::clamp(volume, 0, 100);
  return 1;
}

signed char SetPaused(int channel, signed char paused) {
  std::lock_guard guard(Lock());
  Record("FSOUND_SetPaused", Arg(channel), Arg(paused));
  SampleChannel* c = Channel(channel);
  if (!c) return 0;
  // Pausing takes the channel out of the mix but leaves its position, so it resumes where it
  // stopped.
  c->paused = paused != 0;
  c->UpdateMixing();
  return 1;
}

signed char SetLoopMode(int channel, unsigned loopMode) {
  std::lock_guard guard(Lock());
  Record("FSOUND_SetLoopMode", Arg(channel), Arg(loopMode));
  SampleChannel* c = Channel(channel);
  // Only off and normal looping are supported; another mode returns 0 and leaves the channel as it
  // was.
  if (!c || (loopMode != FSOUND_LOOP_OFF && loopMode != FSOUND_LOOP_NORMAL)) return 0;
  c->loop = loopMode == FSOUND_LOOP_NORMAL;
  return 1;
}

// A paused channel still holds its sound: it counts as playing.
signed char IsPlaying(int channel) {
  std::lock_guard guard(Lock());
  Record("FSOUND_IsPlaying", Arg(channel));
  SampleChannel* c = Channel(channel);
  return c && c->playing ? 1 : 0;
}

// Streams are not played: opening gives null, and play gives -1, the same failure value as
// PlaySound.
FSOUND_STREAM* Stream_OpenFile(const char*, unsigned, int) { return nullptr; }
signed char Stream_Close(FSOUND_STREAM*) { return 0; }
int Stream_Play(int, FSOUND_STREAM*) { return -1; }

FMUSIC_MODULE* LoadSong(const char* name) {
  Record("FMUSIC_LoadSong", Text(name));
  std::vector<std::uint8_t> bytes;
  if (!ReadDiskFile(name, bytes)) return nullptr;
  std::unique_ptr<PcmSource> source = Vireo::OpenModuleSource(bytes.data(), bytes.size());
  if (!source) return nullptr;
  auto module = std::make_unique<FMUSIC_MODULE>();
  module->voice = std::make_unique<PcmVoice>(std::move(source));
  // Songs repeat unless SetLooping is called with FMUSIC_LOOPING_ONCE.
  module->voice->SetLooping(true);
  std::lock_guard guard(Lock());
  module->serial = ++Lib().moduleSerials;
  FMUSIC_MODULE* p = module.get();
  Lib().modules[p] = std::move(module);
  return p;
}

FMUSIC_MODULE* FindModule(FMUSIC_MODULE* module) { return Lib().modules.count(module) ? module : nullptr; }

// Brings the voice in line with the module's fields; call it with the lock held after changing
// them. Volume 50 becomes a gain of 0.5.
void UpdateModule(FMUSIC_MODULE& m) {
  m.voice->SetGain(m.volume / 100.0f);
  if (m.playing && !m.paused && Lib().started)
    m.voice->Start();
  else
    m.voice->Halt();
}

signed char PlaySong(FMUSIC_MODULE* module) {
  std::lock_guard guard(Lock());
  Record("FMUSIC_PlaySong", Arg(module));
  FMUSIC_MODULE* m = FindModule(module);
  if (!m || !Lib().started) return 0;
  // Playing again restarts the song from the beginning, even when it is already playing or paused.
  m->voice->Rewind();
  m->playing = true;
  m->paused = false;
  UpdateModule(*m);
  return 1;
}

signed char StopSong(FMUSIC_MODULE* module) {
  std::lock_guard guard(Lock());
  Record("FMUSIC_StopSong", Arg(module));
  FMUSIC_MODULE* m = FindModule(module);
  if (!m) return 0;
  m->playing = m->paused = false;
  UpdateModule(*m);
  return 1;
}

signed char SetLooping(FMUSIC_MODULE* module, unsigned char looping) {
  std::lock_guard guard(Lock());
  Record("FMUSIC_SetLooping", Arg(module), Arg(looping));
  FMUSIC_MODULE* m = FindModule(module);
  // Values other than once and repeat are refused, and the voice keeps its setting.
  if (!m || (looping != FMUSIC_LOOPING_ONCE && looping != FMUSIC_LOOPING_REPEAT)) return 0;
  m->voice->SetLooping(looping == FMUSIC_LOOPING_REPEAT);
  return 1;
}

signed char SetOrder(FMUSIC_MODULE* module, int order) {
  std::lock_guard guard(Lock());
  Record("FMUSIC_SetOrder", Arg(module), Arg(order));
  FMUSIC_MODULE* m = FindModule(module);
  if (!m || order < 0) return 0;
  // The voice decides whether the order exists; its refusal is passed on as 0.
  return m->voice->SeekOrder(order, 0) ? 1 : 0;
}

signed char SetModulePaused(FMUSIC_MODULE* module, signed char paused) {
  std::lock_guard guard(Lock());
  Record("FMUSIC_SetPaused", Arg(module), Arg(paused));
  FMUSIC_MODULE* m = FindModule(module);
  if (!m) return 0;
  // Remembered even when the song is stopped, but PlaySong clears it.
  m->paused = paused != 0;
  UpdateModule(*m);
  return 1;
}

signed char SetMasterVolume(FMUSIC_MODULE* module, int volume) {
  std::lock_guard guard(Lock());
  Record("FMUSIC_SetMasterVolume", Arg(module), Arg(volume));
  FMUSIC_MODULE* m = FindModule(module);
  if (!m) return 0;
  m->volume = std::clamp(volume, 0, 100);
  UpdateModule(*m);
  return 1;
}

signed char ModuleIsPlaying(FMUSIC_MODULE* module) {
  std::lock_guard guard(Lock());
  Record("FMUSIC_IsPlaying", Arg(module));
  FMUSIC_MODULE* m = FindModule(module);
  if (!m) return 0;
  // The end of a song is noticed only when this is called; until then playing stays set.
  if (m->playing && m->voice->Ended()) m->playing = m->paused = false;
  return m->playing ? 1 : 0;
}

struct Export {
  const char* name;
  void* proc;
};

template <typename Fn>
Export Make(const char* name, Fn* fn) {
  // The signature is lost in the cast, so whoever calls the pointer must cast it back to the exact
  // function type.
  return {name, reinterpret_cast<void*>(fn)};
}

// Names carry the 32-bit stdcall decoration: an underscore, then @ and 4 bytes per argument, so
// Init with three is @12. SetModulePaused and ModuleIsPlaying serve the FMUSIC names whose short
// forms the channel functions already use.
const Export kExports[] = {
    Make("_FSOUND_SetBufferSize@4", &SetBufferSize),
    Make("_FSOUND_SetHWND@4", &SetHWND),
    Make("_FSOUND_Init@12", &Init),
    Make("_FSOUND_Close@0", &Close),
    Make("_FSOUND_Sample_Load@16", &Sample_Load),
    Make("_FSOUND_Sample_Alloc@28", &Sample_Alloc),
    Make("_FSOUND_Sample_Free@4", &Sample_Free),
    Make("_FSOUND_Sample_Lock@28", &Sample_Lock),
    Make("_FSOUND_Sample_Unlock@20", &Sample_Unlock),
    Make("_FSOUND_Sample_SetLoopPoints@12", &Sample_SetLoopPoints),
    Make("_FSOUND_Sample_GetLength@4", &Sample_GetLength),
    Make("_FSOUND_Sample_GetDefaults@20", &Sample_GetDefaults),
    Make("_FSOUND_Sample_GetMode@4", &Sample_GetMode),
    Make("_FSOUND_PlaySound@8", &PlaySound),
    Make("_FSOUND_StopSound@4", &StopSound),
    Make("_FSOUND_SetVolume@8", &SetVolume),
    Make("_FSOUND_SetPaused@8", &SetPaused),
    Make("_FSOUND_SetLoopMode@8", &SetLoopMode),
    Make("_FSOUND_IsPlaying@4", &IsPlaying),
    Make("_FSOUND_Stream_OpenFile@12", &Stream_OpenFile),
    Make("_FSOUND_Stream_Close@4", &Stream_Close),
    Make("_FSOUND_Stream_Play@8", &Stream_Play),
    Make("_FMUSIC_LoadSong@4", &LoadSong),
    Make("_FMUSIC_PlaySong@4", &PlaySong),
    Make("_FMUSIC_StopSong@4", &StopSong),
    Make("_FMUSIC_SetLooping@8", &SetLooping),
    Make("_FMUSIC_SetOrder@8", &SetOrder),
    Make("_FMUSIC_SetPaused@8", &SetModulePaused),
    Make("_FMUSIC_SetMasterVolume@8", &SetMasterVolume),
    Make("_FMUSIC_IsPlaying@4", &ModuleIsPlaying),
};

// Needs the full decorated name in matching case; an unknown one gives null.
void* Lookup(const char* name) {
  for (const Export& e : kExports)
    if (std::strcmp(e.name, name) == 0) return e.proc;
  return nullptr;
}

}  // namespace

void RegisterFModModule() { win32::RegisterModule("fmod.dll", &Lookup); }

namespace fmodlib {

void RecordCalls(bool on) { Rec().SetOn(on); }

std::vector<std::string> TakeCalls() { return Rec().Take(); }

bool OutputStarted() {
  std::lock_guard guard(Lock());
  return Lib().started;
}

int SampleCount() {
  std::lock_guard guard(Lock());
  return static_cast<int>(Lib().samples.size());
}

int ModuleCount() {
  std::lock_guard guard(Lock());
  return static_cast<int>(Lib().modules.size());
}

}  // namespace fmodlib
