/*
 * Keeps two fixed tables: source buffers loaded from files, and the instances that play duplicates
 * of them. LoadSoundInto fills a slot from a cached or original file, GetSoundInstance makes an
 * instance over that slot, and finished instances are deleted when a later request looks for room.
 * mLock guards the tables but is not held across a whole load; a count in mLoading keeps the slot
 * from being given away meanwhile. Without a DirectSound device, loads still succeed and instances
 * are silent.
 */
#include "framework/audio/DSoundManager.h"

#include <algorithm>

#include "framework/audio/DSoundInstance.h"
#include "framework/audio/DecodedSoundCache.h"
#include "framework/audio/FMOD_INSTANCE.h"
#include "framework/audio/WaveOutVolume.h"

namespace Vireo {

DSoundManager::DSoundManager(HWND window, bool useFMod, SoundFrame* frame)
    : mFrame(frame ? frame : &SoundFrame::Default()), mUseFMod(useFMod) {
  mBaseVolumes.fill(1.0);
  if (!window) return;
  LPDIRECTSOUNDCREATE create = mFrame->FindDirectSoundCreate();
  if (!create) return;
  if (FAILED(create(nullptr, &mDirectSound, nullptr))) {
    mDirectSound = nullptr;
    return;
  }
  // FMOD is loaded only once DirectSound exists. The destructor tests the same two conditions, so
  // the library is closed and given back only when it was taken here.
  if (mUseFMod) {
    // FMOD decodes the MP3 sounds; its output is started here for the music
    // back end as well. A missing library ends the program in the binding.
    LoadFModDLL();
    gFModDLL->FSOUND_SetHWND(window);
    gFModDLL->FSOUND_SetBufferSize(200);
    gFModDLL->FSOUND_Init(44100, 64, 2);
  }
  // The primary buffer's format can be set only at priority level. After the fallback to normal
  // level, sounds still play, in whatever output format is current.
  if (FAILED(mDirectSound->SetCooperativeLevel(window, DSSCL_PRIORITY))) {
    mDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
    return;
  }
  DSBUFFERDESC desc{};
  desc.dwSize = DSBUFFERDESC_SIZE32;
  desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
  if (SUCCEEDED(mDirectSound->CreateSoundBuffer(&desc, &mPrimaryBuffer, nullptr))) {
    WAVEFORMATEX format{WAVE_FORMAT_PCM, 2, 44100, 176400, 4, 16, 0};
    mPrimaryBuffer->SetFormat(&format);
  } else {
    mPrimaryBuffer = nullptr;
  }
}

DSoundManager::~DSoundManager() {
  // Instances go first, as they point back to this manager and hold duplicates of its buffers. The
  // DirectSound object goes after the buffers made from it.
  ReleaseInstances();
  ReleaseSounds();
  if (mPrimaryBuffer) mPrimaryBuffer->Release();
  if (mDirectSound) {
    if (mUseFMod) gFModDLL->FSOUND_Close();
    mDirectSound->Release();
    if (mUseFMod) FreeFModDLL();
  }
}

bool DSoundManager::Initialized() { return mDirectSound != nullptr; }

// A slot being loaded may have no buffer yet and still not be free. The caller must hold mLock.
bool DSoundManager::IsFreeLocked(unsigned int id) const { return !mSourceSounds[id] && mLoading[id] == 0; }

int DSoundManager::LoadSound(const std::string& name) {
  unsigned int id = 0;
  {
    std::lock_guard lock(mLock);
    for (unsigned int i = 0; i < MAX_SOURCE_SOUNDS; ++i)
      if (mSourceFileNames[i] == name) return static_cast<int>(i);
    int found = -1;
    for (int i = MAX_SOURCE_SOUNDS - 1; i >= 0; --i) {
      if (IsFreeLocked(static_cast<unsigned>(i))) {
        found = i;
        break;
      }
    }
    if (found < 0) return -1;
    id = static_cast<unsigned>(found);
    // Reserves the slot before the lock is dropped. LoadSoundInto adds its own count, so for one
    // load mLoading goes 0, 1, 2 and back to 1 and 0.
    ++mLoading[id];
  }
  const bool loaded = LoadSoundInto(id, name);
  std::lock_guard lock(mLock);
  --mLoading[id];
  return loaded ? static_cast<int>(id) : -1;
}

bool DSoundManager::LoadSoundInto(unsigned int id, const std::string& name) {
  if (id >= MAX_SOURCE_SOUNDS) return false;
  {
    std::lock_guard lock(mLock);
    ++mLoading[id];
  }
  struct Done {
    DSoundManager* self;
    unsigned int id;
    ~Done() {
      std::lock_guard lock(self->mLock);
      --self->mLoading[id];
    }
  } done{this, id};
  // Runs after the count is raised; otherwise the emptied slot would look free to another thread.
  ReleaseSound(id);
  if (!mDirectSound) return true;
  {
    std::lock_guard lock(mLock);
    mSourceFileNames[id] = name;
  }

  const std::string cachePath = GetCachePath(mFrame->GetAppDataFolder(), name);
  // The cached copy is tried first. On a miss its folders are made so that the decoded formats
  // below can be written there; a plain .wav is used without being copied.
  if (!cachePath.empty()) {
    if (LoadWAVSound(id, cachePath)) return true;
    MakeCacheFolders(cachePath);
  }
  if (LoadWAVSound(id, name + ".wav")) return true;
  if (mUseFMod && LoadFModSound(id, name + ".mp3")) {
    WriteCachedWAV(id, cachePath, name + ".mp3");
    return true;
  }
  if (LoadOGGSound(id, name + ".ogg")) {
    WriteCachedWAV(id, cachePath, name + ".ogg");
    return true;
  }
  if (LoadAUSound(id, name + ".au")) {
    WriteCachedWAV(id, cachePath, name + ".au");
    return true;
  }
  return false;
}

void DSoundManager::ReleaseSound(unsigned int id) {
  if (id >= MAX_SOURCE_SOUNDS) return;
  std::lock_guard lock(mLock);
  if (!mSourceSounds[id]) return;
  mSourceSounds[id]->Release();
  mSourceSounds[id] = nullptr;
  mSourceFileNames[id] = "";
}

void DSoundManager::SetVolume(double volume) {
  std::lock_guard lock(mLock);
  mVolume = volume;
  for (DSoundInstance* instance : mPlayingSounds)
    if (instance) instance->ApplyVolume();
}

bool DSoundManager::SetBaseVolume(unsigned int id, double volume) {
  if (id >= MAX_SOURCE_SOUNDS) return false;
  std::lock_guard lock(mLock);
  mBaseVolumes[id] = volume;
  return true;
}

bool DSoundManager::SetBasePan(unsigned int id, int pan) {
  if (id >= MAX_SOURCE_SOUNDS) return false;
  std::lock_guard lock(mLock);
  mBasePans[id] = pan;
  return true;
}

// The caller holds mLock. IsReleased also releases an instance that was played with auto-release
// and has ended, so nobody may keep using a pointer after that or after Release: the instance is
// deleted here or in FindFreeInstanceSlot.
void DSoundManager::SweepReleasedInstances() {
  for (DSoundInstance*& instance : mPlayingSounds) {
    if (instance && instance->IsReleased()) {
      delete instance;
      instance = nullptr;
    }
  }
}

int DSoundManager::FindFreeInstanceSlot() {
  // With the last sweep at 0xFFFFFF00 and a tick of 0x00000300, the difference is 0x400, or 1024
  // ms, and the sweep runs.
  const DWORD now = mFrame->GetTickCount();
  // Unsigned difference: the sweep goes on across the tick counter's wrap.
  if (static_cast<DWORD>(now - mLastReleaseTick) > 1000) {
    SweepReleasedInstances();
    mLastReleaseTick = now;
  }
  for (int i = 0; i < MAX_CHANNELS; ++i) {
    if (!mPlayingSounds[i]) return i;
    if (mPlayingSounds[i]->IsReleased()) {
      delete mPlayingSounds[i];
      mPlayingSounds[i] = nullptr;
      return i;
    }
  }
  return -1;
}

// The manager owns the instance; the caller gives it up through Release. Null means a bad id, no
// free channel, an empty slot or a failed duplicate.
SoundInstance* DSoundManager::GetSoundInstance(unsigned int id) {
  if (id >= MAX_SOURCE_SOUNDS) return nullptr;
  std::lock_guard lock(mLock);
  const int slot = FindFreeInstanceSlot();
  if (slot < 0) return nullptr;
  DSoundInstance* instance = nullptr;
  if (!mDirectSound) {
    instance = new DSoundInstance(this, nullptr);
  } else {
    if (!mSourceSounds[id]) return nullptr;
    instance = new DSoundInstance(this, mSourceSounds[id]);
    if (instance->Failed()) {
      delete instance;
      return nullptr;
    }
  }
  mPlayingSounds[slot] = instance;
  instance->SetBasePan(mBasePans[id]);
  instance->SetBaseVolume(mBaseVolumes[id]);
  return instance;
}

void DSoundManager::ReleaseSounds() {
  std::lock_guard lock(mLock);
  for (LPDIRECTSOUNDBUFFER& buffer : mSourceSounds) {
    if (buffer) buffer->Release();
    buffer = nullptr;
  }
}

void DSoundManager::ReleaseInstances() {
  std::lock_guard lock(mLock);
  for (DSoundInstance*& instance : mPlayingSounds) {
    delete instance;
    instance = nullptr;
  }
}

double DSoundManager::GetMasterVolume() {
  DWORD value = 0;
  WaveOutVolume().Read(value);
  return value / 65535.0;
}

void DSoundManager::SetMasterVolume(double volume) {
  // Outside 0 to 1 (or NaN) the product has no DWORD form.
  const double v = volume >= 0.0 ? std::min(volume, 1.0) : 0.0;
  DWORD value = static_cast<DWORD>(65535.0 * v);
  WaveOutVolume().Write(value);
}

void DSoundManager::Flush() {}

void DSoundManager::SetCooperativeWindow(HWND window, bool isWindowed) {
  if (mDirectSound) mDirectSound->SetCooperativeLevel(window, DSSCL_NORMAL);
}

void DSoundManager::StopAllSounds() {
  std::lock_guard lock(mLock);
  for (DSoundInstance* instance : mPlayingSounds) {
    if (!instance) continue;
    // Stop clears the auto-release flag. If it were not put back, a sound stopped here would hold
    // its channel until someone released it by hand.
    const bool autoRelease = instance->GetAutoRelease();
    instance->Stop();
    instance->SetAutoRelease(autoRelease);
  }
}

// This only looks: the slot is not reserved until LoadSoundInto raises its count.
int DSoundManager::GetFreeSoundId() {
  std::lock_guard lock(mLock);
  for (unsigned int i = 0; i < MAX_SOURCE_SOUNDS; ++i)
    if (IsFreeLocked(i)) return static_cast<int>(i);
  return -1;
}

int DSoundManager::GetNumSounds() {
  std::lock_guard lock(mLock);
  return static_cast<int>(
      std::count_if(mSourceSounds.begin(), mSourceSounds.end(), [](LPDIRECTSOUNDBUFFER b) { return b != nullptr; }));
}

std::uint32_t DSoundManager::GetSoundByteSize(unsigned int id) {
  if (id >= MAX_SOURCE_SOUNDS) return 0;
  std::lock_guard lock(mLock);
  return mSourceDataSizes[id];
}

LPDIRECTSOUNDBUFFER DSoundManager::GetSourceBuffer(unsigned int id) {
  if (id >= MAX_SOURCE_SOUNDS) return nullptr;
  std::lock_guard lock(mLock);
  return mSourceSounds[id];
}

std::string DSoundManager::GetSourceName(unsigned int id) {
  if (id >= MAX_SOURCE_SOUNDS) return "";
  std::lock_guard lock(mLock);
  return mSourceFileNames[id];
}

// The size is 64 bits wide so that an oversized sound is refused before the cast to DWORD. The
// caller owns the returned buffer until it hands it to Install.
LPDIRECTSOUNDBUFFER DSoundManager::CreateBuffer(unsigned channels, std::uint32_t samplesPerSec, unsigned bits,
                                                std::uint64_t size) {
  if (!mDirectSound || size > DSBSIZE_MAX || channels > 0xFFFF || bits > 0xFFFF) return nullptr;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = static_cast<WORD>(channels);
  format.nSamplesPerSec = samplesPerSec;
  format.wBitsPerSample = static_cast<WORD>(bits);
  // Mono 16-bit sound at 22050 Hz gives 2 bytes a frame and 44100 bytes a second.
  format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
  format.nAvgBytesPerSec = format.nBlockAlign * samplesPerSec;
  DSBUFFERDESC desc{};
  desc.dwSize = DSBUFFERDESC_SIZE32;
  // Instances need the three control flags, which their duplicates share: SetFrequency, SetPan and
  // SetVolume fail without them. Global focus keeps sounds audible while another window is in
  // front.
  desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_LOCSOFTWARE | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME |
                 DSBCAPS_GLOBALFOCUS;
  desc.dwBufferBytes = static_cast<DWORD>(size);
  desc.lpwfxFormat = &format;
  LPDIRECTSOUNDBUFFER buffer = nullptr;
  if (FAILED(mDirectSound->CreateSoundBuffer(&desc, &buffer, nullptr))) return nullptr;
  return buffer;
}

// Takes over the caller's reference and releases the buffer it replaces. The id is not checked
// here and must be below MAX_SOURCE_SOUNDS.
void DSoundManager::Install(unsigned int id, LPDIRECTSOUNDBUFFER buffer, std::uint32_t size) {
  std::lock_guard lock(mLock);
  if (mSourceSounds[id]) mSourceSounds[id]->Release();
  mSourceSounds[id] = buffer;
  mSourceDataSizes[id] = size;
}

}  // namespace Vireo
