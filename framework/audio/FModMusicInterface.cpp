/*
 * Plays music through FMOD as two kinds of track: modules, which FMOD's FMUSIC functions play, and
 * decoded samples, which play on the FSOUND channel numbered by the track id. The load methods do
 * their file work first and then put the finished track into mMusicMap. The playback methods look
 * the track up under mLock, change its fade state and pass the result to FMOD. Fades are only set
 * up by the fade methods and move on when Update is called. Ogg samples are also kept as
 * unscrambled cache files so that later loads can skip the decoding.
 */
#include "framework/audio/FModMusicInterface.h"

#include <algorithm>
#include <cstring>

#include "framework/audio/DecodedSoundCache.h"
#include "framework/audio/FMOD_INSTANCE.h"
#include "framework/audio/SoundFile.h"
#include "framework/audio/WaveFile.h"
#include "framework/base/SystemHelpers.h"

namespace Vireo {

namespace {

// A track holds either a module or a sample, and the module handle alone decides which family of
// FMOD calls is used for it.
bool IsModule(const FModMusicTrackInfo& track) { return track.mHMusic != nullptr; }

int ChannelsOf(unsigned mode) { return (mode & FSOUND_MONO) ? 1 : 2; }
int BitsOf(unsigned mode) { return (mode & FSOUND_8BITS) ? 8 : 16; }

// A cache file is used only when this program wrote it for this source and
// the source has not changed since: its "dep " chunk, right after the
// format, names the source and the source's time, and its samples are not
// scrambled (the library reads them as plain PCM).
bool CacheFileCurrent(const std::string& cachePath, const std::string& sourcePath) {
  SoundFile file;
  if (!file.Open(cachePath)) return false;
  // The fixed part up to the path: 12 bytes of RIFF head, 24 of format chunk, then "dep " at 36,
  // its chunk size at 40 and the path length at 44. This matches what WriteDecodedSoundCacheFile
  // lays out.
  std::uint8_t head[46];
  if (file.Read(head, sizeof head) != sizeof head || std::memcmp(head + 36, "dep ", 4) != 0) return false;
  // Low byte first: bytes 12 and 1 give 12 + 256 = 268. The length is compared before the path is
  // read, so a different name costs no further read.
  const std::size_t length = head[44] | (head[45] << 8);
  if (length != sourcePath.size()) return false;
  std::string recorded(length, '\0');
  if (file.Read(recorded.data(), length) != length || recorded != sourcePath) return false;
  // The checks above have moved the file position, so the header is read again from the start.
  if (!file.Seek(0, SEEK_SET)) return false;
  WaveHeader header;
  // The sound manager writes its files into the same cache folder with a nonzero scramble byte;
  // FMOD would play those as noise, so they are refused here and the source is decoded instead.
  return ReadWaveHeader(file, header) && header.scramble == 0;
}

}  // namespace

FModMusicInterface::FModMusicInterface(HWND window) {
  // Ends the process when the library is missing, which is why the other methods use gFModDLL
  // without a null check.
  LoadFModDLL();
  mMasterVolume = 1.0;
  mMaxMusicVolume = 100;
  mMaxSampleVolume = 100;
}

FModMusicInterface::~FModMusicInterface() {
  FreeFModDLL();
  std::lock_guard guard(mLock);
  mMusicMap.clear();
}

std::string FModMusicInterface::GetAppDataFolder() { return Vireo::GetAppDataFolder(); }

// Call with mLock held, and keep it while using the pointer, which points into the map. Null means
// that nothing is loaded under the id; the playback methods then do nothing.
FModMusicTrackInfo* FModMusicInterface::Find(MusicTrackId id) {
  auto it = mMusicMap.find(id);
  return it == mMusicMap.end() ? nullptr : &it->second;
}

// The three factors are multiplied and the fraction is cut off: master 0.5, track 0.25 and maximum
// 100 give 12.5, sent as 12. The callers hold mLock.
void FModMusicInterface::SendVolume(MusicTrackId id, const FModMusicTrackInfo& track) {
  if (IsModule(track)) {
    gFModDLL->FMUSIC_SetMasterVolume(track.mHMusic,
                                     static_cast<int>(mMasterVolume * track.mFade.mVolume * mMaxMusicVolume));
  } else {
    gFModDLL->FSOUND_SetVolume(id, static_cast<int>(mMasterVolume * track.mFade.mVolume * mMaxSampleVolume));
  }
}

// Stops only the playback; the track stays in the map and can be started again. The callers hold
// mLock.
void FModMusicInterface::Stop(MusicTrackId id, FModMusicTrackInfo& track) {
  if (IsModule(track))
    gFModDLL->FMUSIC_StopSong(track.mHMusic);
  else
    gFModDLL->FSOUND_StopSound(id);
}

// Takes mLock itself, so the loaders call it without holding the lock.
void FModMusicInterface::Insert(MusicTrackId id, const FModMusicTrackInfo& track) {
  std::lock_guard guard(mLock);
  // An id already in the map keeps its first track, which may be playing. The new sample then has
  // no owner and is freed below.
  if (mMusicMap.emplace(id, track).second) return;
  if (track.mHSample) gFModDLL->FSOUND_Sample_Free(track.mHSample);
}

// The name is passed to FMOD as given, extension included, unlike the sample loaders, which append
// ".ogg". Loading runs outside mLock, so a slow file does not hold up Update.
bool FModMusicInterface::LoadMusic(MusicTrackId id, const std::string& fileName) {
  FMUSIC_MODULE* module = gFModDLL->FMUSIC_LoadSong(fileName.c_str());
  if (!module) return false;
  FModMusicTrackInfo track;
  track.mHMusic = module;
  Insert(id, track);
  return true;
}

void FModMusicInterface::PlayMusic(MusicTrackId id, int offset, bool noLoop) {
  std::lock_guard guard(mLock);
  FModMusicTrackInfo* track = Find(id);
  if (!track) return;
  // Starts at the track's full volume and cancels a fade still under way, which would otherwise go
  // on changing the volume at the next Update.
  track->mFade.mVolume = track->mFade.mVolumeCap;
  track->mFade.mFadeStep = 0.0;
  FMOD_INSTANCE* fmod = gFModDLL;
  if (IsModule(*track)) {
    SendVolume(id, *track);
    fmod->FMUSIC_SetLooping(track->mHMusic, noLoop ? FMUSIC_LOOPING_ONCE : FMUSIC_LOOPING_REPEAT);
    fmod->FMUSIC_PlaySong(track->mHMusic);
    // The offset is an order position in the module. It has no effect on a sample, which starts at
    // its beginning and takes its looping from load time instead of noLoop.
    fmod->FMUSIC_SetOrder(track->mHMusic, offset);
  } else {
    // The sample has to be on its channel first, because the loop mode and volume calls below
    // address the channel by id and not the sample.
    fmod->FSOUND_PlaySound(id, track->mHSample);
    fmod->FSOUND_SetLoopMode(id, track->mLoop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
    SendVolume(id, *track);
  }
}

void FModMusicInterface::StopMusic(MusicTrackId id) {
  std::lock_guard guard(mLock);
  FModMusicTrackInfo* track = Find(id);
  if (!track) return;
  // The stored volume is dropped too, so a later FadeIn rises from silence unless SetSongVolume
  // sets another value first; PlayMusic goes back to the cap.
  track->mFade.mVolume = 0.0;
  Stop(id, *track);
}

// The track's volume and fade step are left alone, so ResumeMusic continues with the same
// settings.
void FModMusicInterface::PauseMusic(MusicTrackId id) {
  std::lock_guard guard(mLock);
  FModMusicTrackInfo* track = Find(id);
  if (!track) return;
  if (IsModule(*track))
    gFModDLL->FMUSIC_SetPaused(track->mHMusic, 1);
  else
    gFModDLL->FSOUND_SetPaused(id, 1);
}

void FModMusicInterface::ResumeMusic(MusicTrackId id) {
  std::lock_guard guard(mLock);
  FModMusicTrackInfo* track = Find(id);
  if (!track) return;
  if (IsModule(*track))
    gFModDLL->FMUSIC_SetPaused(track->mHMusic, 0);
  else
    gFModDLL->FSOUND_SetPaused(id, 0);
}

void FModMusicInterface::StopAllMusic() {
  std::lock_guard guard(mLock);
  for (auto& [id, track] : mMusicMap) {
    track.mFade.mVolume = 0.0;
    Stop(id, track);
  }
}

// Sets only the step and leaves the volume where it is, so a track that is fading out turns round
// at its present level instead of jumping.
void FModMusicInterface::FadeIn(MusicTrackId id, int offset, double speed, bool noLoop) {
  std::lock_guard guard(mLock);
  FModMusicTrackInfo* track = Find(id);
  if (!track) return;
  track->mFade.mFadeStep = speed;
  FMOD_INSTANCE* fmod = gFModDLL;
  if (IsModule(*track)) {
    SendVolume(id, *track);
    fmod->FMUSIC_SetLooping(track->mHMusic, noLoop ? FMUSIC_LOOPING_ONCE : FMUSIC_LOOPING_REPEAT);
    // A module already playing is not restarted, and an offset of -1 leaves its position alone;
    // any other offset moves it even while it plays.
    if (!fmod->FMUSIC_IsPlaying(track->mHMusic)) fmod->FMUSIC_PlaySong(track->mHMusic);
    if (offset != -1) fmod->FMUSIC_SetOrder(track->mHMusic, offset);
  } else {
    // Loop mode is set only along with a fresh start; a sample already on its channel just gets
    // its volume sent again.
    if (!fmod->FSOUND_IsPlaying(id)) {
      fmod->FSOUND_PlaySound(id, track->mHSample);
      fmod->FSOUND_SetLoopMode(id, track->mLoop ? FSOUND_LOOP_NORMAL : FSOUND_LOOP_OFF);
    }
    SendVolume(id, *track);
  }
}

// Only records a negative step and what to do at the end, so speed is given as a positive number.
// Nothing is heard until Update runs.
void FModMusicInterface::FadeOut(MusicTrackId id, bool stopWhenFaded, double speed) {
  std::lock_guard guard(mLock);
  FModMusicTrackInfo* track = Find(id);
  if (!track) return;
  track->mFade.mFadeStep = -speed;
  track->mFade.mStopWhenFaded = stopWhenFaded;
}

void FModMusicInterface::FadeOutAll(bool stopWhenFaded, double speed) {
  std::lock_guard guard(mLock);
  FadeOutAllTracks(mMusicMap, stopWhenFaded, speed);
}

// The fade step is kept, so a running fade carries on from the new volume.
void FModMusicInterface::SetSongVolume(MusicTrackId id, double volume) {
  std::lock_guard guard(mLock);
  FModMusicTrackInfo* track = Find(id);
  if (!track) return;
  track->mFade.mVolume = volume;
  SendVolume(id, *track);
}

bool FModMusicInterface::IsPlaying(MusicTrackId id) {
  std::lock_guard guard(mLock);
  FModMusicTrackInfo* track = Find(id);
  if (!track) return false;
  if (IsModule(*track)) return gFModDLL->FMUSIC_IsPlaying(track->mHMusic) != 0;
  return gFModDLL->FSOUND_IsPlaying(id) != 0;
}

void FModMusicInterface::SetVolume(double volume) {
  std::lock_guard guard(mLock);
  // Tracks keep their own volumes and only the product sent to FMOD changes, so raising the master
  // volume again restores the balance between them.
  mMasterVolume = volume;
  for (auto& [id, track] : mMusicMap) SendVolume(id, track);
}

// Must be called regularly for fades to advance. The stepping itself is shared code working on the
// map; the two callbacks carry its decisions to FMOD while mLock is held.
void FModMusicInterface::Update() {
  std::lock_guard guard(mLock);
  StepMusicFades(
      mMusicMap, [this](MusicTrackId id, FModMusicTrackInfo& track) { Stop(id, track); },
      [this](MusicTrackId id, FModMusicTrackInfo& track) { SendVolume(id, track); });
}

// Returns a sample the caller owns, from the cache file if it is current and otherwise from the
// ".ogg" source, which is then written to the cache. Null means that the source did not load
// either.
FSOUND_SAMPLE* FModMusicInterface::LoadCachedSample(const std::string& fileName) {
  FMOD_INSTANCE* fmod = gFModDLL;
  const std::string sourcePath = fileName + ".ogg";
  // Keyed by the whole relative name, as the decoded-sound cache is: two
  // sources of one file name in different folders keep apart.
  const std::string cachePath = GetCachePath(GetAppDataFolder(), fileName);
  if (!cachePath.empty()) {
    // Made even before a cache file is known to exist, because the write further down needs the
    // folder.
    MakeCacheFolders(cachePath);
    if (CacheFileCurrent(cachePath, sourcePath))
      if (FSOUND_SAMPLE* cached = fmod->FSOUND_Sample_Load(-1, cachePath.c_str(), 0, 0)) return cached;
  }

  FSOUND_SAMPLE* sample = fmod->FSOUND_Sample_Load(-1, sourcePath.c_str(), 0, 0);
  // A name that may not have a cache file still plays; it is just decoded on every load.
  if (!sample || cachePath.empty()) return sample;

  const unsigned mode = fmod->FSOUND_Sample_GetMode(sample);
  int frequency = 0;
  fmod->FSOUND_Sample_GetDefaults(sample, &frequency, nullptr, nullptr, nullptr);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(ChannelsOf(mode));
  format.wBitsPerSample = static_cast<WORD>(BitsOf(mode));
  format.nSamplesPerSec = static_cast<DWORD>(frequency);
  // The length is in frames: 1000 frames of 16-bit stereo make 4000 bytes. The 64-bit product is
  // checked against the int range before the cast for the lock.
  const std::uint64_t bytes = static_cast<std::uint64_t>(fmod->FSOUND_Sample_GetLength(sample)) *
                              (format.nChannels * format.wBitsPerSample / 8);
  void* ptr1 = nullptr;
  void* ptr2 = nullptr;
  unsigned len1 = 0, len2 = 0;
  if (bytes > 0x7FFFFFFF || !fmod->FSOUND_Sample_Lock(sample, 0, static_cast<int>(bytes), &ptr1, &ptr2, &len1, &len2))
    return sample;
  FILETIME sourceTime;
  GetSourceFileTime(sourcePath, sourceTime);
  // Scramble byte 0, since FMOD reads the file itself. The result is ignored: the decoded sample
  // is already usable, and a failed write only means decoding again next time. The unlock has to
  // wait, because ptr1 points into the sample.
  WriteDecodedSoundCacheFile(cachePath, format, sourcePath, sourceTime, 0, static_cast<const std::uint8_t*>(ptr1),
                             len1);
  fmod->FSOUND_Sample_Unlock(sample, ptr1, ptr2, len1, len2);
  return sample;
}

bool FModMusicInterface::LoadSample(MusicTrackId id, const std::string& fileName, bool loop) {
  FSOUND_SAMPLE* sample = LoadCachedSample(fileName);
  if (!sample) return false;
  FModMusicTrackInfo track;
  track.mHSample = sample;
  track.mLoop = loop;
  Insert(id, track);
  return true;
}

// Builds one sample out of an intro and a repeated part, so both play from a single channel
// without a gap between two starts.
bool FModMusicInterface::LoadLoopedSample(MusicTrackId id, const std::string& introFileName,
                                          const std::string& repeatFileName, bool loop) {
  FMOD_INSTANCE* fmod = gFModDLL;
  FSOUND_SAMPLE* intro = LoadCachedSample(introFileName);
  FSOUND_SAMPLE* repeat = LoadCachedSample(repeatFileName);
  // A part that loaded is freed when its partner did not, or does not fit.
  auto fail = [&] {
    if (intro) fmod->FSOUND_Sample_Free(intro);
    if (repeat) fmod->FSOUND_Sample_Free(repeat);
    return false;
  };
  if (!intro || !repeat) return fail();
  int introFrequency = 0, repeatFrequency = 0;
  fmod->FSOUND_Sample_GetDefaults(intro, &introFrequency, nullptr, nullptr, nullptr);
  fmod->FSOUND_Sample_GetDefaults(repeat, &repeatFrequency, nullptr, nullptr, nullptr);
  const unsigned mode = fmod->FSOUND_Sample_GetMode(intro);
  const unsigned introLength = fmod->FSOUND_Sample_GetLength(intro);
  const unsigned repeatLength = fmod->FSOUND_Sample_GetLength(repeat);
  // The joined sample has one rate and one format and the bytes are copied without conversion, so
  // both parts must agree in each.
  if (introFrequency != repeatFrequency || mode != fmod->FSOUND_Sample_GetMode(repeat)) return fail();

  const unsigned frameSize = static_cast<unsigned>(ChannelsOf(mode) * BitsOf(mode) / 8);
  // With 16-bit stereo, an intro of 1000 frames and a repeat of 3000 give 4000 frames of 4 bytes,
  // 16000 bytes in all. The sum is 64-bit so that the limit check cannot be passed by wrapping.
  const std::uint64_t frames = static_cast<std::uint64_t>(introLength) + repeatLength;
  if (frames * frameSize > 0x7FFFFFFF) return fail();
  FSOUND_SAMPLE* joined =
      fmod->FSOUND_Sample_Alloc(-1, static_cast<int>(frames), mode | FSOUND_LOOP_NORMAL, introFrequency, 255, 128, 0);
  if (!joined) return fail();

  void* j1 = nullptr;
  void* j2 = nullptr;
  unsigned jl1 = 0, jl2 = 0;
  if (fmod->FSOUND_Sample_Lock(joined, 0, static_cast<int>(frames * frameSize), &j1, &j2, &jl1, &jl2)) {
    auto copyPart = [&](FSOUND_SAMPLE* part, unsigned length, std::size_t at) {
      void* p1 = nullptr;
      void* p2 = nullptr;
      unsigned l1 = 0, l2 = 0;
      if (!fmod->FSOUND_Sample_Lock(part, 0, static_cast<int>(length * frameSize), &p1, &p2, &l1, &l2)) return;
      // The lock answers the part's bytes; only what fits the joined one
      // is copied.
      const std::size_t room = at < jl1 ? jl1 - at : 0;
      std::memcpy(static_cast<std::uint8_t*>(j1) + at, p1, std::min<std::size_t>(l1, room));
      fmod->FSOUND_Sample_Unlock(part, p1, p2, l1, l2);
    };
    copyPart(intro, introLength, 0);
    // The repeat starts right where the intro ends, at byte 4000 for an intro of 1000 four-byte
    // frames.
    copyPart(repeat, repeatLength, static_cast<std::size_t>(introLength) * frameSize);
    fmod->FSOUND_Sample_Unlock(joined, j1, j2, jl1, jl2);
  }
  // The joined sample has its own memory, so the parts are no longer needed; from here on only the
  // joined sample has to be kept or freed.
  fmod->FSOUND_Sample_Free(intro);
  fmod->FSOUND_Sample_Free(repeat);
  fmod->FSOUND_Sample_SetLoopPoints(joined, static_cast<int>(introLength), static_cast<int>(repeatLength));

  FModMusicTrackInfo track;
  track.mHSample = joined;
  track.mLoop = loop;
  Insert(id, track);
  return true;
}

}  // namespace Vireo
