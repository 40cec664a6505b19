/*
 * Keeps music tracks in one map under the caller's id, each with its channel, fade state and, for
 * a stream, the file's bytes. LoadMusic adds a track, PlayMusic and FadeIn set its fade state and
 * start its channel through StartChannel, and Update has to be called repeatedly because fades
 * advance only there. A volume change is stored in the track and then sent on by SendVolume. The
 * lock is recursive because some methods call others while holding it.
 */
#include "framework/audio/BassMusicInterface.h"

#include <cstdio>
#include <limits>
#include <new>

#include "framework/audio/BASS_INSTANCE.h"
#include "framework/audio/WaveOutVolume.h"
#include "framework/base/StringHelpers.h"
#include "framework/resources/PakInterface.h"

namespace Vireo {

namespace {

// Initialising the library may reset the system's wave-output volume: it is
// read before and written back after.
class WaveOutVolumeGuard {
 public:
  WaveOutVolumeGuard() {
    MIXERCAPSA caps{};
    mixerGetDevCapsA(0, &caps, sizeof caps);
    mRead = mVolume.Read(mValue);
  }
  void Restore() {
    if (mRead) mVolume.Write(mValue);
  }

 private:
  WaveOutVolume mVolume;
  DWORD mValue = 0;
  bool mRead = false;
};

int Percent(double value) { return static_cast<int>(value * 100.0); }

// The whole file through the archive layer, or null. The size comes from
// the handle and is checked before anything is allocated or read.
std::unique_ptr<std::uint8_t[]> ReadWholeFile(const std::string& fileName, std::size_t& size) {
  size = 0;
  PakFileHandle* file = PakFOpen(fileName.c_str(), "rb");
  if (!file) return nullptr;
  std::unique_ptr<std::uint8_t[]> data;
  if (PakFSeek(file, 0, SEEK_END) == 0) {
    const std::int32_t end = PakFTell(file);
    // An empty file ends at 0 and is refused here, as is a negative position, which the cast below
    // would turn into a huge size.
    if (end > 0 && PakFSeek(file, 0, SEEK_SET) == 0) {
      data.reset(new (std::nothrow) std::uint8_t[static_cast<std::size_t>(end)]);
      if (data && PakFRead(data.get(), 1, static_cast<std::size_t>(end), file) == static_cast<std::size_t>(end))
        size = static_cast<std::size_t>(end);
      else
        data.reset();
    }
  }
  PakFClose(file);
  return data;
}

}  // namespace

BassMusicInterface::BassMusicInterface(HWND window) {
  LoadBassDLL();
  BASS_INSTANCE* bass = gBassDLL;
  WaveOutVolumeGuard waveOut;
  // Device 1 is the library's first real output, while -1 in the older form asks for the default
  // one. The buffer length is in milliseconds.
  if (bass->mVersion2) {
    bass->BASS_Init2(1, 44100, 0, window, nullptr);
    bass->BASS_SetConfig(BASS_CONFIG_BUFFER, 2000);
  } else {
    bass->BASS_Init(-1, 44100, 0, window);
  }
  waveOut.Restore();
  bass->BASS_Start();
  mMaxMusicVolume = 40;
  mMusicLoadFlags = bass->mVersion2 ? BASS_MUSIC_RAMP | BASS_SAMPLE_LOOP : BASS_SAMPLE_LOOP;
}

// Every call through gBassDLL must come before FreeBassDLL, which deletes the instance when this
// was the last reference.
BassMusicInterface::~BassMusicInterface() {
  gBassDLL->BASS_Stop();
  gBassDLL->BASS_Free();
  FreeBassDLL();
  // BASS_Free ended every channel; the streams' bytes can go now.
  std::lock_guard guard(mLock);
  mMusicMap.clear();
}

MusicTrackInfo* BassMusicInterface::Find(MusicTrackId id) {
  auto it = mMusicMap.find(id);
  return it == mMusicMap.end() ? nullptr : &it->second;
}

void BassMusicInterface::SendVolume(const MusicTrackInfo& track) {
  gBassDLL->BASS_ChannelSetAttributes(track.Channel(), -1, Percent(track.mFade.mVolume), -101);
}

// The stream is freed before its bytes, since the library reads them while it lives. The handles
// are not cleared, so the caller must drop the track afterwards, as the unload methods do.
void BassMusicInterface::FreeChannel(MusicTrackInfo& track) {
  if (track.mHStream)
    gBassDLL->BASS_StreamFree(track.mHStream);
  else if (track.mHMusic)
    gBassDLL->BASS_MusicFree(track.mHMusic);
  track.mStreamData.reset();
}

bool BassMusicInterface::LoadMusic(MusicTrackId id, const std::string& fileName) {
  const std::size_t dot = fileName.rfind('.');
  // "Theme.OGG" gives "ogg". A name without a dot gives an empty extension and is tried as a
  // module, like every extension not listed below.
  const std::string ext = dot == std::string::npos ? "" : StringToLower(fileName.substr(dot + 1));
  std::size_t size = 0;
  std::unique_ptr<std::uint8_t[]> data = ReadWholeFile(fileName, size);
  // The library takes 32-bit lengths.
  if (!data || size > std::numeric_limits<DWORD>::max()) return false;

  BASS_INSTANCE* bass = gBassDLL;
  MusicTrackInfo track;
  if (ext == "wav" || ext == "ogg" || ext == "mp3") {
    // The stream reads its samples from the block for as long as it lives.
    track.mHStream = bass->BASS_StreamCreateFile(TRUE, data.get(), 0, static_cast<DWORD>(size), 0);
    if (track.mHStream) track.mStreamData = std::move(data);
  } else {
    // A block in memory has no end the library could find: its size goes
    // with it. The module is parsed during the call; the block goes after.
    const DWORD length = static_cast<DWORD>(size);
    if (bass->mVersion2)
      track.mHMusic = bass->BASS_MusicLoad2(TRUE, data.get(), 0, length, mMusicLoadFlags, 0);
    else
      track.mHMusic = bass->BASS_MusicLoad(TRUE, data.get(), 0, length, mMusicLoadFlags);
  }
  if (!track.mHMusic && !track.mHStream) return false;

  // try_emplace leaves its argument untouched when the id is already present, so track still holds
  // the handle and bytes that FreeChannel then frees. The load counts as a success either way.
  std::lock_guard guard(mLock);
  // A second load under an id keeps the first track, as the other back end
  // does; the channel and bytes this load made are freed, not lost.
  if (!mMusicMap.try_emplace(id, std::move(track)).second) FreeChannel(track);
  return true;
}

// The caller holds mLock, has sent the volume and has stopped the channel. The offset is an order
// number for a module and a byte position for a stream.
void BassMusicInterface::StartChannel(MusicTrackInfo& track, int offset, bool noLoop, bool fadeIn) {
  BASS_INSTANCE* bass = gBassDLL;
  const DWORD loop = noLoop ? 0 : BASS_SAMPLE_LOOP;
  if (track.mHMusic) {
    if (fadeIn && offset == -1) {
      bass->RestartChannel(track.mHMusic);
      return;
    }
    // On the newer form a plain play adds the position reset flag, which cuts notes still sounding
    // when the position jumps; a fade in leaves it out.
    const DWORD extra = bass->mVersion2 ? (fadeIn ? BASS_MUSIC_RAMP : BASS_MUSIC_POSRESET | BASS_MUSIC_RAMP) : 0;
    bass->PlayMusicFromOrder(track.mHMusic, offset, loop | extra, 1);
    return;
  }
  // For a stream, offset -1 asks for no restart, 0 restarts it without a seek, and 5000 restarts
  // it and then moves to byte 5000.
  bass->PlayStream(track.mHStream, offset != -1, loop);
  if (offset > 0) bass->BASS_ChannelSetPosition(track.mHStream, static_cast<QWORD>(offset));
}

void BassMusicInterface::PlayMusic(MusicTrackId id, int offset, bool noLoop) {
  std::lock_guard guard(mLock);
  MusicTrackInfo* track = Find(id);
  if (!track) return;
  // A plain play cancels any fade and begins at the track's cap. The volume is sent before the
  // channel starts, so the first samples are not heard at an old level.
  track->mFade.mVolume = track->mFade.mVolumeCap;
  track->mFade.mFadeStep = 0.0;
  track->mFade.mStopWhenFaded = noLoop;
  SendVolume(*track);
  gBassDLL->BASS_ChannelStop(track->Channel());
  StartChannel(*track, offset, noLoop, false);
}

void BassMusicInterface::StopMusic(MusicTrackId id) {
  std::lock_guard guard(mLock);
  MusicTrackInfo* track = Find(id);
  if (!track) return;
  // With the stored volume at 0, a later FadeIn climbs from silence and a later FadeOut sees a
  // silent track.
  track->mFade.mVolume = 0.0;
  gBassDLL->BASS_ChannelStop(track->Channel());
}

void BassMusicInterface::PauseMusic(MusicTrackId id) {
  std::lock_guard guard(mLock);
  if (MusicTrackInfo* track = Find(id)) gBassDLL->BASS_ChannelPause(track->Channel());
}

void BassMusicInterface::ResumeMusic(MusicTrackId id) {
  std::lock_guard guard(mLock);
  if (MusicTrackInfo* track = Find(id)) gBassDLL->ResumeChannel(track->Channel());
}

void BassMusicInterface::StopAllMusic() {
  std::lock_guard guard(mLock);
  for (auto& [id, track] : mMusicMap) {
    track.mFade.mVolume = 0.0;
    gBassDLL->BASS_ChannelStop(track.Channel());
  }
}

void BassMusicInterface::UnloadMusic(MusicTrackId id) {
  std::lock_guard guard(mLock);
  // StopMusic takes mLock again on the same thread, which only a recursive mutex allows. An
  // unknown id has no effect there and returns below.
  StopMusic(id);
  auto it = mMusicMap.find(id);
  if (it == mMusicMap.end()) return;
  FreeChannel(it->second);
  mMusicMap.erase(it);
}

void BassMusicInterface::UnloadAllMusic() {
  std::lock_guard guard(mLock);
  StopAllMusic();
  for (auto& [id, track] : mMusicMap) FreeChannel(track);
  mMusicMap.clear();
}

void BassMusicInterface::PauseAllMusic() {
  std::lock_guard guard(mLock);
  for (auto& [id, track] : mMusicMap)
    if (gBassDLL->BASS_ChannelIsActive(track.Channel()) == BASS_ACTIVE_PLAYING)
      gBassDLL->BASS_ChannelPause(track.Channel());
}

// This goes by the library's channel state, so a track paused singly through PauseMusic is resumed
// here too.
void BassMusicInterface::ResumeAllMusic() {
  std::lock_guard guard(mLock);
  for (auto& [id, track] : mMusicMap)
    if (gBassDLL->BASS_ChannelIsActive(track.Channel()) == BASS_ACTIVE_PAUSED) gBassDLL->ResumeChannel(track.Channel());
}

void BassMusicInterface::FadeIn(MusicTrackId id, int offset, double speed, bool noLoop) {
  std::lock_guard guard(mLock);
  MusicTrackInfo* track = Find(id);
  if (!track) return;
  // The current volume is not reset: a track standing at 0.4 fades in from 0.4, a stopped one from
  // 0.
  track->mFade.mFadeStep = speed;
  track->mFade.mStopWhenFaded = noLoop;
  gBassDLL->BASS_ChannelStop(track->Channel());
  SendVolume(*track);
  StartChannel(*track, offset, noLoop, true);
}

void BassMusicInterface::FadeOut(MusicTrackId id, bool stopWhenFaded, double speed) {
  std::lock_guard guard(mLock);
  MusicTrackInfo* track = Find(id);
  if (!track) return;
  // A silent track keeps whatever fade it has (a fade in goes on).
  if (track->mFade.mVolume != 0.0) track->mFade.mFadeStep = -speed;
  track->mFade.mStopWhenFaded = stopWhenFaded;
}

void BassMusicInterface::FadeOutAll(bool stopWhenFaded, double speed) {
  std::lock_guard guard(mLock);
  FadeOutAllTracks(mMusicMap, stopWhenFaded, speed);
}

void BassMusicInterface::SetSongVolume(MusicTrackId id, double volume) {
  std::lock_guard guard(mLock);
  MusicTrackInfo* track = Find(id);
  if (!track) return;
  track->mFade.mVolume = volume;
  SendVolume(*track);
}

void BassMusicInterface::SetSongMaxVolume(MusicTrackId id, double maxVolume) {
  std::lock_guard guard(mLock);
  MusicTrackInfo* track = Find(id);
  if (!track) return;
  track->mFade.mVolumeCap = maxVolume;
  // With a cap of 0.5, a track at 0.8 drops to 0.5 at once and one at 0.3 stays. Raising the cap
  // does not raise the volume here.
  if (track->mFade.mVolume >= maxVolume) track->mFade.mVolume = maxVolume;
  SendVolume(*track);
}

bool BassMusicInterface::IsPlaying(MusicTrackId id) {
  std::lock_guard guard(mLock);
  MusicTrackInfo* track = Find(id);
  return track && gBassDLL->BASS_ChannelIsActive(track->Channel()) == BASS_ACTIVE_PLAYING;
}

// No lock is needed, as the track map is not touched. A volume of 0.5 goes out as 50 on the newer
// form, but as 20 through BASS_SetGlobalVolumes, where mMaxMusicVolume of 40 is full volume.
void BassMusicInterface::SetVolume(double volume) {
  BASS_INSTANCE* bass = gBassDLL;
  if (bass->mVersion2) {
    bass->BASS_SetConfig(BASS_CONFIG_GVOL_MUSIC, static_cast<DWORD>(Percent(volume)));
    bass->BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, static_cast<DWORD>(Percent(volume)));
  } else if (bass->BASS_SetGlobalVolumes) {
    const int v = static_cast<int>(volume * mMaxMusicVolume);
    bass->BASS_SetGlobalVolumes(v, v, v);
  } else {
    // An older library with only the output volume: the music is all that
    // plays through it here.
    bass->BASS_SetVolume(static_cast<DWORD>(Percent(volume)));
  }
}

void BassMusicInterface::SetMusicAmplify(MusicTrackId id, double amplify) {
  std::lock_guard guard(mLock);
  if (MusicTrackInfo* track = Find(id))
    gBassDLL->SetMusicAmplification(track->Channel(), static_cast<DWORD>(Percent(amplify)));
}

void BassMusicInterface::Update() {
  std::lock_guard guard(mLock);
  StepMusicFades(
      mMusicMap, [](MusicTrackId, MusicTrackInfo& track) { gBassDLL->BASS_ChannelStop(track.Channel()); },
      [this](MusicTrackId, MusicTrackInfo& track) { SendVolume(track); });
}

}  // namespace Vireo
