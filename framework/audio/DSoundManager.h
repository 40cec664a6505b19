#pragma once
// The sound manager over DirectSound: 256 loaded sounds, each one static
// buffer holding the whole decoded sound, and up to 96 playing instances.
//
// Threads: the loading thread loads sounds (GetFreeSoundId, LoadSoundInto,
// SetBaseVolume, SetBasePan) while the main thread loads by name and plays.
// One lock guards the tables; files are decoded outside it, and a finished
// buffer is put into its slot under it. Sample memory is reference-counted,
// so a released sound goes on playing in the instances made from it.

#include <array>
#include <cstdint>
#include <mutex>
#include <string>

#include "framework/audio/SoundFrame.h"
#include "framework/audio/SoundManager.h"
#include "platform/dsound/DSound.h"

namespace Vireo {

class DSoundInstance;

class DSoundManager : public SoundManager {
 public:
  static constexpr unsigned int MAX_SOURCE_SOUNDS = 256;
  static constexpr int MAX_CHANNELS = 96;

  // No window: no device is opened and every request succeeds silently.
  // `frame` gives the application's services (SoundFrame::Default() when null).
  DSoundManager(HWND window, bool useFMod, SoundFrame* frame = nullptr);
  ~DSoundManager() override;

  bool Initialized() override;
  int LoadSound(const std::string& name) override;
  bool LoadSoundInto(unsigned int id, const std::string& name) override;
  void ReleaseSound(unsigned int id) override;
  void SetVolume(double volume) override;
  bool SetBaseVolume(unsigned int id, double volume) override;
  bool SetBasePan(unsigned int id, int pan) override;
  SoundInstance* GetSoundInstance(unsigned int id) override;
  void ReleaseSounds() override;
  void ReleaseInstances() override;
  double GetMasterVolume() override;
  void SetMasterVolume(double volume) override;
  void Flush() override;
  void SetCooperativeWindow(HWND window, bool isWindowed) override;
  void StopAllSounds() override;
  int GetFreeSoundId() override;
  int GetNumSounds() override;
  std::uint32_t GetSoundByteSize(unsigned int id) override;

  // The loaders of one format each (DSoundManager<Format>.cpp): on success
  // the id holds the new buffer; on failure the id is left free.
  bool LoadWAVSound(unsigned int id, const std::string& path);
  bool LoadFModSound(unsigned int id, const std::string& path);
  bool LoadOGGSound(unsigned int id, const std::string& path);
  bool LoadAUSound(unsigned int id, const std::string& path);
  // Writes the id's samples as a decoded-sound cache file.
  bool WriteCachedWAV(unsigned int id, const std::string& cachePath, const std::string& sourcePath);

  LPDIRECTSOUND GetDirectSound() const { return mDirectSound; }
  LPDIRECTSOUNDBUFFER GetPrimaryBuffer() const { return mPrimaryBuffer; }
  // The sound-effects volume that scales every instance.
  double GetVolume() const { return mVolume; }
  // Not AddRef'd: valid while the id keeps the sound.
  LPDIRECTSOUNDBUFFER GetSourceBuffer(unsigned int id);
  std::string GetSourceName(unsigned int id);

 private:
  // A new static buffer of the given format, or null.
  LPDIRECTSOUNDBUFFER CreateBuffer(unsigned channels, std::uint32_t samplesPerSec, unsigned bits, std::uint64_t size);
  // Puts a loaded buffer into the id's slot (taking over the reference).
  void Install(unsigned int id, LPDIRECTSOUNDBUFFER buffer, std::uint32_t size);
  int FindFreeInstanceSlot();
  void SweepReleasedInstances();
  bool IsFreeLocked(unsigned int id) const;

  std::recursive_mutex mLock;
  SoundFrame* mFrame;
  std::array<LPDIRECTSOUNDBUFFER, MAX_SOURCE_SOUNDS> mSourceSounds{};
  std::array<std::string, MAX_SOURCE_SOUNDS> mSourceFileNames;
  LPDIRECTSOUNDBUFFER mPrimaryBuffer = nullptr;
  std::array<std::uint32_t, MAX_SOURCE_SOUNDS> mSourceDataSizes{};
  std::array<double, MAX_SOURCE_SOUNDS> mBaseVolumes{};
  std::array<int, MAX_SOURCE_SOUNDS> mBasePans{};
  // Ids a load is running for; no other load picks them meanwhile.
  std::array<int, MAX_SOURCE_SOUNDS> mLoading{};
  std::array<DSoundInstance*, MAX_CHANNELS> mPlayingSounds{};
  double mVolume = 1.0;
  DWORD mLastReleaseTick = 0;
  LPDIRECTSOUND mDirectSound = nullptr;
  bool mUseFMod = false;
};

}  // namespace Vireo
