/*
 * Provides the entry points of bass.dll on top of the audio mixer. Lookup hands them out by name;
 * a call then finds its channel by handle in the one shared Library, acts on that channel's
 * PcmVoice and leaves an error code for its own thread. A caller must run BASS_Init before
 * loading, and a loaded channel stays silent until BASS_ChannelPlay. Sources are opened without
 * the mixer lock and added under it. Effects, syncs, samples and plugins are answered with fixed
 * failures.
 */
#include "platform/bass/Bass.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/CallRecorder.h"
#include "platform/audio/PcmVoice.h"
#include "platform/win32/ModuleTable.h"

namespace Vireo {

namespace {

// A handle is its base plus the channel's serial: if the first channel is a stream it gets
// 0x10000001, and a second one holding music gets 0x20000002. Serials start at 1, and 0 is what a
// failed load returns.
constexpr DWORD kStreamBase = 0x10000000;
constexpr DWORD kMusicBase = 0x20000000;
// Valid options are 0 to 7, the indexes of Library::config.
constexpr int kConfigOptions = 8;

// One stream or piece of music. The music flag chooses which global volume applies and which free
// function accepts the handle. paused is set only while playing is set, and both are cleared
// together, so a paused channel still counts as started.
struct Channel {
  int serial = 0;
  bool music = false;
  std::unique_ptr<PcmVoice> voice;
  bool playing = false;  // started and not stopped (it may have run out since)
  bool paused = false;
  int volume = 100;
  int pan = 0;
  DWORD flags = 0;
  // Divided by 50 to give the factor for the source, so 50 means 1.0.
  DWORD amplify = 50;
};

// Everything below lives under the mixer lock, which the audio thread also
// holds while it mixes the channels' voices.
struct Library {
  // initialised spans BASS_Init to BASS_Free; started can go off and on in between through
  // BASS_Stop and BASS_Start, with the channels kept.
  bool initialised = false;
  bool started = false;
  // Set back to 0 by InitLibrary, so serials and handles count from the start again after a new
  // BASS_Init.
  int serials = 0;
  // Owns the channels. The mixer is given a plain pointer to each active voice and the voice's
  // destructor does not withdraw it, so a voice must be halted before its entry is erased.
  std::map<DWORD, std::unique_ptr<Channel>> channels;
  // Indexed by the option number itself: slot 0 is the buffer length, and slots 4, 5 and 6 are the
  // sample, stream and music volumes.
  DWORD config[kConfigOptions] = {500, 0, 0, 0, 100, 100, 100, 0};
  DWORD outputVolume = 100;
};

Library& Lib() {
  static Library library;
  return library;
}

// This is a std::mutex and not recursive: a function that holds it must not call another that
// takes it, such as FreeChannel or InitLibrary.
std::mutex& Lock() { return AudioMixer::Instance().Mutex(); }

// Each thread has its own last error, so a failure on one thread does not show up in
// BASS_ErrorGetCode on another.
thread_local int tError = BASS_OK;
// Atomic because Lookup reads it without the mixer lock.
std::atomic<bool> sOlderForm{false};

// Sets the thread's error and hands the result back, so that a function can fail in a single
// return statement. T is taken from the argument, which is why callers write typed values such as
// HMUSIC{0}.
template <typename T>
T Fail(int error, T result) {
  tError = error;
  return result;
}

// Success clears the error left by an earlier call, so the code always belongs to the latest call
// that ended in Ok or Fail.
template <typename T>
T Ok(T result) {
  tError = BASS_OK;
  return result;
}

// --- Call recording (tests) ---

CallRecorder& Rec() {
  static CallRecorder recorder;
  return recorder;
}

// Live channels are written by serial, unknown handles as the plain number. This has to run before
// the channel is erased, or the record would lose the serial.
std::string HandleText(DWORD handle) {
  // Called with the mixer lock held.
  auto it = Lib().channels.find(handle);
  if (it == Lib().channels.end()) return std::to_string(handle);
  return "#" + std::to_string(it->second->serial);
}

// A DWORD widens to long long without turning negative: 0xFFFFFFFF is written as 4294967295.
std::string Arg(long long v) { return std::to_string(v); }
std::string Ptr(const void* p) { return p ? "ptr" : "null"; }

template <typename... Args>
void Record(const char* name, const Args&... args) {
  Rec().Record(name, args...);
}

// Needs the mixer lock. The pointer is good only while that lock is held, since another thread may
// free the channel afterwards.
Channel* Find(DWORD handle) {
  auto it = Lib().channels.find(handle);
  return it == Lib().channels.end() ? nullptr : it->second.get();
}

// Both volumes are percentages and multiply: a channel at 50 under a global volume of 80 gets a
// gain of 0.4. It must run again whenever either of them changes.
void ApplyGain(Channel& c) {
  const DWORD global = Lib().config[c.music ? BASS_CONFIG_GVOL_MUSIC : BASS_CONFIG_GVOL_STREAM];
  c.voice->SetGain(static_cast<float>(c.volume / 100.0 * global / 100.0));
}

void ApplyAllGains() {
  for (auto& [handle, c] : Lib().channels) ApplyGain(*c);
}

// A channel is heard while it plays, is not paused and the output runs.
void UpdateMixing(Channel& c) {
  if (c.playing && !c.paused && Lib().started)
    c.voice->Start();
  else
    c.voice->Halt();
}

// Needs the mixer lock and an initialised library. The gain is set before the channel enters the
// map, so it starts out with the current global volume.
DWORD AddChannel(std::unique_ptr<PcmSource> source, bool music, DWORD flags) {
  auto c = std::make_unique<Channel>();
  c->music = music;
  c->flags = flags;
  c->voice = std::make_unique<PcmVoice>(std::move(source));
  c->voice->SetLooping((flags & BASS_SAMPLE_LOOP) != 0);
  c->serial = ++Lib().serials;
  const DWORD handle = (music ? kMusicBase : kStreamBase) + static_cast<DWORD>(c->serial);
  ApplyGain(*c);
  Lib().channels[handle] = std::move(c);
  return handle;
}

// Does the work for both forms of BASS_MusicLoad. The lock is dropped while the module is parsed,
// so that a long parse does not hold up the audio thread.
HMUSIC LoadMusic(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
  if (!mem) return Fail(BASS_ERROR_NOTAVAIL, HMUSIC{0});
  // Memory has no end of its own: the caller must say how long the data is.
  if (!file || length == 0) return Fail(BASS_ERROR_ILLPARAM, HMUSIC{0});
  {
    std::lock_guard guard(Lock());
    if (!Lib().initialised) return Fail(BASS_ERROR_INIT, HMUSIC{0});
  }
  // The module is parsed (and copied) by the renderer: the bytes may go.
  auto source = OpenModuleSource(static_cast<const std::uint8_t*>(file) + offset, length);
  if (!source) return Fail(BASS_ERROR_FILEFORM, HMUSIC{0});
  std::lock_guard guard(Lock());
  // Checked a second time because BASS_Free may have run on another thread while the lock was
  // released.
  if (!Lib().initialised) return Fail(BASS_ERROR_INIT, HMUSIC{0});
  return Ok(AddChannel(std::move(source), true, flags));
}

// Recognises an order and row packed into 32 bits. The high half may be all ones because a caller
// that widens a signed 32-bit value copies the flag in bit 31 upwards: 0x80020003 may arrive as
// 0xFFFFFFFF80020003. Any other high half means a byte position.
bool IsMusicPosition(QWORD position) {
  const DWORD low = static_cast<DWORD>(position);
  const DWORD high = static_cast<DWORD>(position >> 32);
  return (low & BASS_MUSIC_POSITION_FLAG) && (high == 0 || high == 0xFFFFFFFFu);
}

}  // namespace

}  // namespace Vireo

using namespace Vireo;

// --- The exported functions ---

namespace bass_older {

// These differ from the newer functions only in their parameters. A namespace of their own keeps
// the names in the export table from being ambiguous, and declaring them here lets Lookup take
// their addresses.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window);
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);

}  // namespace bass_older

namespace {

DWORD BASS_GetVersion() {
  Record("BASS_GetVersion");
  return 0x02030000;
}

// The device opens and closes outside the mixer lock: closing it waits for
// the audio thread, which may be waiting for that lock.
BOOL InitLibrary() {
  {
    std::lock_guard guard(Lock());
    if (Lib().initialised) return Fail(BASS_ERROR_ALREADY, FALSE);
  }
  // The flags are set only once the device is open, so a failure here leaves the library
  // uninitialised and BASS_Init can be tried again.
  if (!AudioMixer::Instance().OpenDevice()) return Fail(BASS_ERROR_DRIVER, FALSE);
  std::lock_guard guard(Lock());
  Lib().initialised = true;
  Lib().started = true;
  Lib().serials = 0;
  return Ok(TRUE);
}

// The arguments are recorded but do not affect how the device is opened.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window, const void* clsid) {
  Record("BASS_Init", Arg(device), Arg(freq), Arg(flags), Ptr(window), Ptr(clsid));
  return InitLibrary();
}

BOOL BASS_Free() {
  Record("BASS_Free");
  {
    std::lock_guard guard(Lock());
    if (!Lib().initialised) return Fail(BASS_ERROR_INIT, FALSE);
    // Halting withdraws each voice from the mixer, which would otherwise keep pointers to voices
    // that the next line destroys.
    for (auto& [handle, c] : Lib().channels) c->voice->Halt();
    Lib().channels.clear();
    Lib().initialised = false;
    Lib().started = false;
  }
  AudioMixer::Instance().CloseDevice();
  return Ok(TRUE);
}

// Silences the output without touching any channel's playing or paused state, so BASS_Start can
// resume the same channels from where they were halted.
BOOL BASS_Stop() {
  Record("BASS_Stop");
  std::lock_guard guard(Lock());
  if (!Lib().initialised) return Fail(BASS_ERROR_INIT, FALSE);
  Lib().started = false;
  for (auto& [handle, c] : Lib().channels) UpdateMixing(*c);
  return Ok(TRUE);
}

BOOL BASS_Start() {
  Record("BASS_Start");
  std::lock_guard guard(Lock());
  if (!Lib().initialised) return Fail(BASS_ERROR_INIT, FALSE);
  Lib().started = true;
  // Channels that are stopped or paused stay silent; the others join the mixer again.
  for (auto& [handle, c] : Lib().channels) UpdateMixing(*c);
  return Ok(TRUE);
}

// A negative value keeps the current volume and a large one is cut to 100: with 70 set, -1 gives
// 70 and 150 gives 100. BASS_SetConfig refuses values above 100 instead.
int VolumeOrUnchanged(int value, DWORD current) { return value < 0 ? static_cast<int>(current) : std::min(value, 100); }

BOOL BASS_SetGlobalVolumes(int music, int sample, int stream) {
  Record("BASS_SetGlobalVolumes", Arg(music), Arg(sample), Arg(stream));
  std::lock_guard guard(Lock());
  DWORD* config = Lib().config;
  config[BASS_CONFIG_GVOL_MUSIC] = VolumeOrUnchanged(music, config[BASS_CONFIG_GVOL_MUSIC]);
  config[BASS_CONFIG_GVOL_SAMPLE] = VolumeOrUnchanged(sample, config[BASS_CONFIG_GVOL_SAMPLE]);
  config[BASS_CONFIG_GVOL_STREAM] = VolumeOrUnchanged(stream, config[BASS_CONFIG_GVOL_STREAM]);
  ApplyAllGains();
  return Ok(TRUE);
}

BOOL BASS_SetVolume(DWORD volume) {
  Record("BASS_SetVolume", Arg(volume));
  if (volume > 100) return Fail(BASS_ERROR_ILLPARAM, FALSE);
  std::lock_guard guard(Lock());
  Lib().outputVolume = volume;
  return Ok(TRUE);
}

DWORD BASS_GetVolume() {
  std::lock_guard guard(Lock());
  return Ok(Lib().outputVolume);
}

BOOL BASS_GetInfo(void*) { return Fail(BASS_ERROR_NOTAVAIL, FALSE); }

DWORD BASS_SetConfig(DWORD option, DWORD value) {
  Record("BASS_SetConfig", Arg(option), Arg(value));
  // The option is unsigned, so this one comparison is enough to keep the index inside config.
  if (option >= kConfigOptions) return Fail(BASS_ERROR_ILLPARAM, DWORD{FALSE});
  const bool volume =
      option == BASS_CONFIG_GVOL_MUSIC || option == BASS_CONFIG_GVOL_STREAM || option == BASS_CONFIG_GVOL_SAMPLE;
  // Only the three volumes have a range; other options store the value as it comes.
  if (volume && value > 100) return Fail(BASS_ERROR_ILLPARAM, DWORD{FALSE});
  std::lock_guard guard(Lock());
  Lib().config[option] = value;
  // Channels hold a gain computed earlier, so a new global volume reaches them only through this.
  if (volume) ApplyAllGains();
  return Ok(DWORD{TRUE});
}

DWORD BASS_GetConfig(DWORD option) {
  // 0 is a legal setting, so failure is reported as all ones.
  if (option >= kConfigOptions) return Fail(BASS_ERROR_ILLPARAM, DWORD{0xFFFFFFFFu});
  std::lock_guard guard(Lock());
  return Ok(Lib().config[option]);
}

// Positions count bytes of 16-bit output, even when the source file holds 8-bit samples. For
// stereo at 44100, 176400 bytes are 176400 / (2 * 2 * 44100) = 1 second.
float BASS_ChannelBytes2Seconds(DWORD handle, QWORD position) {
  std::lock_guard guard(Lock());
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE, -1.0f);
  const PcmSource& s = c->voice->Source();
  return Ok(static_cast<float>(static_cast<double>(position) / (2.0 * s.Channels() * s.Rate())));
}

BOOL BASS_ChannelStop(DWORD handle) {
  std::lock_guard guard(Lock());
  // HandleText reads the channel map, so calls that take a handle are recorded after locking.
  Record("BASS_ChannelStop", HandleText(handle));
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE, FALSE);
  // The source is not rewound: a later BASS_ChannelPlay without restart goes on from here.
  c->playing = c->paused = false;
  UpdateMixing(*c);
  return Ok(TRUE);
}

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart) {
  std::lock_guard guard(Lock());
  Record("BASS_ChannelPlay", HandleText(handle), Arg(restart));
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE, FALSE);
  // A channel that ran out starts again from the beginning.
  if (restart || c->voice->Ended()) c->voice->Rewind();
  // While the output is stopped this only marks the channel; it is heard once BASS_Start runs.
  c->playing = true;
  c->paused = false;
  UpdateMixing(*c);
  return Ok(TRUE);
}

BOOL BASS_ChannelPause(DWORD handle) {
  std::lock_guard guard(Lock());
  Record("BASS_ChannelPause", HandleText(handle));
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE, FALSE);
  // Pausing a channel that is already paused succeeds, as playing stays set during a pause.
  if (!c->playing || c->voice->Ended()) return Fail(BASS_ERROR_NOTAVAIL, FALSE);
  c->paused = true;
  UpdateMixing(*c);
  return Ok(TRUE);
}

// The ranges are checked before anything is stored, so a bad pan leaves the volume unchanged too.
// The frequency is only recorded.
BOOL BASS_ChannelSetAttributes(DWORD handle, int freq, int volume, int pan) {
  std::lock_guard guard(Lock());
  Record("BASS_ChannelSetAttributes", HandleText(handle), Arg(freq), Arg(volume), Arg(pan));
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE, FALSE);
  // -1 leaves the volume as it is, -101 the pan; the rate cannot change here.
  if (volume > 100 || volume < -1 || pan > 100 || pan < -101) return Fail(BASS_ERROR_ILLPARAM, FALSE);
  if (volume >= 0) c->volume = volume;
  if (pan != -101) c->pan = pan;
  ApplyGain(*c);
  return Ok(TRUE);
}

BOOL BASS_ChannelGetAttributes(DWORD handle, DWORD* freq, DWORD* volume, int* pan) {
  std::lock_guard guard(Lock());
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE, FALSE);
  // Each output pointer may be null when the caller does not want that value.
  if (freq) *freq = static_cast<DWORD>(c->voice->Source().Rate());
  if (volume) *volume = static_cast<DWORD>(c->volume);
  if (pan) *pan = c->pan;
  return Ok(TRUE);
}

BOOL BASS_ChannelSetPosition(DWORD handle, QWORD position) {
  std::lock_guard guard(Lock());
  Record("BASS_ChannelSetPosition", HandleText(handle), Arg(static_cast<long long>(position)));
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE, FALSE);
  // Only music has orders and rows; on a stream the same bits are read as a byte position.
  if (c->music && IsMusicPosition(position)) {
    const DWORD low = static_cast<DWORD>(position);
    // For 0x80020003 the order is 3 and the row 2; the 0x7FFF mask removes the flag, which would
    // otherwise sit on top of the row.
    if (!c->voice->SeekOrder(static_cast<int>(low & 0xFFFF), static_cast<int>((low >> 16) & 0x7FFF)))
      return Fail(BASS_ERROR_POSITION, FALSE);
    return Ok(TRUE);
  }
  // Bytes of the channel's 16-bit samples.
  const QWORD frame = position / (2u * static_cast<unsigned>(c->voice->Source().Channels()));
  // The division rounds down to a whole frame: byte 4410 of a stereo channel is frame 1102.
  if (!c->voice->Seek(frame)) return Fail(BASS_ERROR_POSITION, FALSE);
  return Ok(TRUE);
}

// All ones marks the failure, because 0 would be a valid position.
QWORD BASS_ChannelGetPosition(DWORD) { return Fail(BASS_ERROR_NOTAVAIL, ~QWORD{0}); }

BOOL BASS_ChannelSetFlags(DWORD handle, DWORD flags) {
  std::lock_guard guard(Lock());
  Record("BASS_ChannelSetFlags", HandleText(handle), Arg(flags));
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE, FALSE);
  // The new flags replace the old set entirely, so leaving out BASS_SAMPLE_LOOP turns looping off.
  c->flags = flags;
  c->voice->SetLooping((flags & BASS_SAMPLE_LOOP) != 0);
  return Ok(TRUE);
}

DWORD BASS_ChannelIsActive(DWORD handle) {
  std::lock_guard guard(Lock());
  Record("BASS_ChannelIsActive", HandleText(handle));
  Channel* c = Find(handle);
  if (!c) return Fail(BASS_ERROR_HANDLE, BASS_ACTIVE_STOPPED);
  // A voice runs out on the audio thread, which does not touch these flags; they catch up here,
  // when someone asks.
  if (c->playing && c->voice->Ended()) c->playing = c->paused = false;
  // Tested before playing, since a paused channel has both flags set.
  if (c->paused) return Ok(BASS_ACTIVE_PAUSED);
  return Ok(c->playing ? BASS_ACTIVE_PLAYING : BASS_ACTIVE_STOPPED);
}

// Fixed answers that take no lock and record nothing. Removing an effect or a sync reports a bad
// handle because none is ever given out, and BASS_ChannelIsSliding succeeds with 0 because no
// slide can start.
BOOL BASS_ChannelSlideAttributes(DWORD, int, int, int, DWORD) { return Fail(BASS_ERROR_NOTAVAIL, FALSE); }
DWORD BASS_ChannelIsSliding(DWORD) { return Ok(DWORD{0}); }
DWORD BASS_ChannelGetLevel(DWORD) { return Fail(BASS_ERROR_NOTAVAIL, 0xFFFFFFFFu); }
HFX BASS_ChannelSetFX(DWORD, DWORD) { return Fail(BASS_ERROR_NOTAVAIL, HFX{0}); }
BOOL BASS_ChannelRemoveFX(DWORD, HFX) { return Fail(BASS_ERROR_HANDLE, FALSE); }
QWORD BASS_ChannelGetLength(DWORD) { return Fail(BASS_ERROR_NOTAVAIL, ~QWORD{0}); }
DWORD BASS_ChannelGetData(DWORD, void*, DWORD) { return Fail(BASS_ERROR_NOTAVAIL, 0xFFFFFFFFu); }
BOOL BASS_ChannelPreBuf(DWORD) { return Fail(BASS_ERROR_NOTAVAIL, FALSE); }
HSYNC BASS_ChannelSetSync(DWORD, DWORD, QWORD, void*, DWORD) { return Fail(BASS_ERROR_NOTAVAIL, HSYNC{0}); }
BOOL BASS_ChannelRemoveSync(DWORD, HSYNC) { return Fail(BASS_ERROR_HANDLE, FALSE); }

// freq is the argument the older form lacks; it is recorded and not passed on.
HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags, DWORD freq) {
  Record("BASS_MusicLoad", Arg(mem), Ptr(file), Arg(offset), Arg(length), Arg(flags), Arg(freq));
  return LoadMusic(mem, file, offset, length, flags);
}

BOOL FreeChannel(DWORD handle, bool music) {
  std::lock_guard guard(Lock());
  auto it = Lib().channels.find(handle);
  // The kind must match: a stream's handle given to BASS_MusicFree is reported as a bad handle and
  // the stream stays.
  if (it == Lib().channels.end() || it->second->music != music) return Fail(BASS_ERROR_HANDLE, FALSE);
  // Must come before the erase, while the voice still exists to be taken out of the mixer.
  it->second->voice->Halt();
  Lib().channels.erase(it);
  return Ok(TRUE);
}

BOOL BASS_MusicFree(HMUSIC handle) {
  {
    // This scope ends before FreeChannel locks the same mutex; holding it across the call would
    // deadlock. Recording first also lets the channel appear by its serial.
    std::lock_guard guard(Lock());
    Record("BASS_MusicFree", HandleText(handle));
  }
  return FreeChannel(handle, true);
}

// offset is added to the pointer and length counts from there, so the caller must own offset +
// length bytes. Only data in memory is accepted.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
  Record("BASS_StreamCreateFile", Arg(mem), Ptr(file), Arg(offset), Arg(length), Arg(flags));
  if (!mem) return Fail(BASS_ERROR_NOTAVAIL, HSTREAM{0});
  if (!file || length == 0) return Fail(BASS_ERROR_ILLPARAM, HSTREAM{0});
  {
    std::lock_guard guard(Lock());
    if (!Lib().initialised) return Fail(BASS_ERROR_INIT, HSTREAM{0});
  }
  // The stream decodes from the caller's bytes for as long as it exists.
  auto source = OpenStreamSource(static_cast<const std::uint8_t*>(file) + offset, length);
  if (!source) return Fail(BASS_ERROR_FILEFORM, HSTREAM{0});
  std::lock_guard guard(Lock());
  // As in LoadMusic, the library may have been freed while the source was being opened.
  if (!Lib().initialised) return Fail(BASS_ERROR_INIT, HSTREAM{0});
  return Ok(AddChannel(std::move(source), false, flags));
}

BOOL BASS_StreamFree(HSTREAM handle) {
  {
    std::lock_guard guard(Lock());
    Record("BASS_StreamFree", HandleText(handle));
  }
  return FreeChannel(handle, false);
}

// No call hands out an effect, so whatever handle arrives here is unknown.
BOOL BASS_FXSetParameters(HFX, void*) { return Fail(BASS_ERROR_HANDLE, FALSE); }
BOOL BASS_FXGetParameters(HFX, void*) { return Fail(BASS_ERROR_HANDLE, FALSE); }

DWORD BASS_MusicGetAttribute(DWORD handle, DWORD attribute) {
  std::lock_guard guard(Lock());
  Channel* c = Find(handle);
  // Streams have no amplification and are refused like unknown handles.
  if (!c || !c->music) return Fail(BASS_ERROR_HANDLE, 0xFFFFFFFFu);
  if (attribute != BASS_MUSIC_ATTRIB_AMPLIFY) return Fail(BASS_ERROR_ILLTYPE, 0xFFFFFFFFu);
  return Ok(c->amplify);
}

DWORD BASS_MusicSetAttribute(DWORD handle, DWORD attribute, DWORD value) {
  std::lock_guard guard(Lock());
  Record("BASS_MusicSetAttribute", HandleText(handle), Arg(attribute), Arg(value));
  Channel* c = Find(handle);
  if (!c || !c->music) return Fail(BASS_ERROR_HANDLE, DWORD{FALSE});
  if (attribute != BASS_MUSIC_ATTRIB_AMPLIFY) return Fail(BASS_ERROR_ILLTYPE, DWORD{FALSE});
  if (value > 100) return Fail(BASS_ERROR_ILLPARAM, DWORD{FALSE});
  c->amplify = value;
  // The scale is linear with 50 in the middle: 0 gives a factor of 0, 50 gives 1 and 100 gives 2.
  c->voice->Source().SetAmplification(value / 50.0);
  return Ok(DWORD{TRUE});
}

DWORD BASS_MusicGetOrders(HMUSIC) { return Fail(BASS_ERROR_NOTAVAIL, 0xFFFFFFFFu); }
DWORD BASS_MusicGetOrderPosition(HMUSIC) { return Fail(BASS_ERROR_NOTAVAIL, 0xFFFFFFFFu); }
HPLUGIN BASS_PluginLoad(const char*) { return Fail(BASS_ERROR_NOTAVAIL, HPLUGIN{0}); }
HSAMPLE BASS_SampleLoad(BOOL, const void*, DWORD, DWORD, DWORD, DWORD) { return Fail(BASS_ERROR_NOTAVAIL, HSAMPLE{0}); }
BOOL BASS_SampleFree(HSAMPLE) { return Fail(BASS_ERROR_HANDLE, FALSE); }
BOOL BASS_SampleSetInfo(HSAMPLE, void*) { return Fail(BASS_ERROR_HANDLE, FALSE); }
BOOL BASS_SampleGetInfo(HSAMPLE, void*) { return Fail(BASS_ERROR_HANDLE, FALSE); }
HCHANNEL BASS_SampleGetChannel(HSAMPLE, BOOL) { return Fail(BASS_ERROR_HANDLE, HCHANNEL{0}); }
BOOL BASS_SampleStop(HSAMPLE) { return Fail(BASS_ERROR_HANDLE, FALSE); }
// Reads the code without clearing it, so asking twice gives the same answer.
int BASS_ErrorGetCode() { return tError; }

// One row of the table Lookup searches; newerOnly rows are hidden while the older form is on.
struct Export {
  const char* name;
  void* proc;
  bool newerOnly;
};

// The name is made from the function's own identifier, so the two cannot drift apart.
#define VIREO_BASS_EXPORT(fn) \
  { #fn, reinterpret_cast < void*>(&fn), false }
#define VIREO_BASS_NEWER(fn) \
  { #fn, reinterpret_cast < void*>(&fn), true }

const Export kExports[] = {
    VIREO_BASS_EXPORT(BASS_GetVersion),
    VIREO_BASS_EXPORT(BASS_Init),
    VIREO_BASS_EXPORT(BASS_Free),
    VIREO_BASS_EXPORT(BASS_Stop),
    VIREO_BASS_EXPORT(BASS_Start),
    VIREO_BASS_EXPORT(BASS_SetGlobalVolumes),
    VIREO_BASS_EXPORT(BASS_SetVolume),
    VIREO_BASS_EXPORT(BASS_GetVolume),
    VIREO_BASS_EXPORT(BASS_GetInfo),
    VIREO_BASS_NEWER(BASS_SetConfig),
    VIREO_BASS_NEWER(BASS_GetConfig),
    VIREO_BASS_EXPORT(BASS_ChannelBytes2Seconds),
    VIREO_BASS_EXPORT(BASS_ChannelStop),
    VIREO_BASS_EXPORT(BASS_ChannelPlay),
    VIREO_BASS_EXPORT(BASS_ChannelPause),
    VIREO_BASS_EXPORT(BASS_ChannelSetAttributes),
    VIREO_BASS_EXPORT(BASS_ChannelGetAttributes),
    VIREO_BASS_EXPORT(BASS_ChannelSetPosition),
    VIREO_BASS_EXPORT(BASS_ChannelGetPosition),
    VIREO_BASS_EXPORT(BASS_ChannelSetFlags),
    VIREO_BASS_EXPORT(BASS_ChannelIsActive),
    VIREO_BASS_EXPORT(BASS_ChannelSlideAttributes),
    VIREO_BASS_EXPORT(BASS_ChannelIsSliding),
    VIREO_BASS_EXPORT(BASS_ChannelGetLevel),
    VIREO_BASS_EXPORT(BASS_ChannelSetFX),
    VIREO_BASS_EXPORT(BASS_ChannelRemoveFX),
    VIREO_BASS_NEWER(BASS_ChannelGetLength),
    VIREO_BASS_EXPORT(BASS_ChannelGetData),
    VIREO_BASS_NEWER(BASS_ChannelPreBuf),
    VIREO_BASS_EXPORT(BASS_ChannelSetSync),
    VIREO_BASS_EXPORT(BASS_ChannelRemoveSync),
    VIREO_BASS_EXPORT(BASS_MusicLoad),
    VIREO_BASS_EXPORT(BASS_MusicFree),
    VIREO_BASS_EXPORT(BASS_StreamCreateFile),
    VIREO_BASS_EXPORT(BASS_StreamFree),
    VIREO_BASS_EXPORT(BASS_FXSetParameters),
    VIREO_BASS_EXPORT(BASS_FXGetParameters),
    VIREO_BASS_EXPORT(BASS_MusicGetAttribute),
    VIREO_BASS_EXPORT(BASS_MusicSetAttribute),
    VIREO_BASS_EXPORT(BASS_MusicGetOrders),
    VIREO_BASS_EXPORT(BASS_MusicGetOrderPosition),
    VIREO_BASS_NEWER(BASS_PluginLoad),
    VIREO_BASS_EXPORT(BASS_SampleLoad),
    VIREO_BASS_EXPORT(BASS_SampleFree),
    VIREO_BASS_EXPORT(BASS_SampleSetInfo),
    VIREO_BASS_EXPORT(BASS_SampleGetInfo),
    VIREO_BASS_EXPORT(BASS_SampleGetChannel),
    VIREO_BASS_EXPORT(BASS_SampleStop),
    VIREO_BASS_EXPORT(BASS_ErrorGetCode),
};

#undef VIREO_BASS_EXPORT
#undef VIREO_BASS_NEWER

// Returns null for unknown names. The form is read on each lookup, so a switch does not change
// pointers already handed out.
void* Lookup(const char* name) {
  const bool older = sOlderForm.load();
  // These two must be caught before the table, which holds the newer functions under the same
  // names; an older caller would pass those one argument too few.
  if (older && std::strcmp(name, "BASS_Init") == 0) return reinterpret_cast<void*>(&bass_older::BASS_Init);
  if (older && std::strcmp(name, "BASS_MusicLoad") == 0) return reinterpret_cast<void*>(&bass_older::BASS_MusicLoad);
  for (const Export& e : kExports)
    if (std::strcmp(e.name, name) == 0) return older && e.newerOnly ? nullptr : e.proc;
  return nullptr;
}

}  // namespace

namespace bass_older {

// Differs from the newer form only in what is recorded: there is no fifth argument to log.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND window) {
  Record("BASS_Init", Arg(device), Arg(freq), Arg(flags), Ptr(window));
  return InitLibrary();
}

HMUSIC BASS_MusicLoad(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags) {
  Record("BASS_MusicLoad", Arg(mem), Ptr(file), Arg(offset), Arg(length), Arg(flags));
  return Vireo::LoadMusic(mem, file, offset, length, flags);
}

}  // namespace bass_older

// Only makes the name known; the device stays closed until BASS_Init.
void RegisterBassModule() { win32::RegisterModule("bass.dll", &Lookup); }

namespace bass {

void SetOlderForm(bool older) { sOlderForm.store(older); }

void RecordCalls(bool on) { Rec().SetOn(on); }

std::vector<std::string> TakeCalls() { return Rec().Take(); }

bool Initialised() {
  std::lock_guard guard(Lock());
  return Lib().initialised;
}

// Gives 0 for an option out of range and, unlike BASS_GetConfig, leaves the thread's error alone.
DWORD ConfigValue(DWORD option) {
  std::lock_guard guard(Lock());
  return option < kConfigOptions ? Lib().config[option] : 0;
}

void ResetSettings() {
  std::lock_guard guard(Lock());
  // A new Library supplies the defaults, so they are written down in one place. Only the settings
  // are copied; channels and the initialised state stay.
  const Library fresh;
  std::copy(std::begin(fresh.config), std::end(fresh.config), std::begin(Lib().config));
  Lib().outputVolume = fresh.outputVolume;
}

int ChannelCount() {
  std::lock_guard guard(Lock());
  return static_cast<int>(Lib().channels.size());
}

// The map is keyed by handle, so finding a serial takes a walk through the channels.
DWORD ChannelHandle(int serial) {
  std::lock_guard guard(Lock());
  for (const auto& [handle, c] : Lib().channels)
    if (c->serial == serial) return handle;
  return 0;
}

}  // namespace bass
