#pragma once
// Internal to platform/dsound (not installed).
// A DirectSound buffer: its sample memory (shared, reference-counted, by the
// buffer it was made from and all its duplicates) and its own play state,
// which the mixer reads on the audio thread under the mixer lock.

#include <atomic>
#include <cstdint>
#include <memory>

#include "platform/audio/AudioMixer.h"
#include "platform/dsound/DSound.h"

namespace Vireo {

class DirectSoundDevice;

class DirectSoundBuffer final : public IDirectSoundBuffer, public MixerVoice {
 public:
  // Validates the description as DirectSound does and makes the buffer.
  static HRESULT Create(DirectSoundDevice* device, const DSBUFFERDESC& desc, DirectSoundBuffer** out);
  // A new buffer on the same sample memory, stopped at position 0.
  HRESULT Duplicate(DirectSoundBuffer** out);
  bool IsPrimary() const { return (mFlags & DSBCAPS_PRIMARYBUFFER) != 0; }
  // Buffer objects alive in the process, for leak and sharing checks.
  static int LiveCount() { return sLive.load(); }

  HRESULT QueryInterface(REFIID iid, void** object) override;
  ULONG AddRef() override;
  ULONG Release() override;
  HRESULT GetFormat(LPWAVEFORMATEX format, DWORD sizeAllocated, DWORD* sizeWritten) override;
  HRESULT GetStatus(DWORD* status) override;
  HRESULT GetFrequency(DWORD* frequency) override;
  HRESULT GetVolume(LONG* volume) override;
  HRESULT GetPan(LONG* pan) override;
  HRESULT Lock(DWORD offset, DWORD bytes, LPVOID* ptr1, DWORD* bytes1, LPVOID* ptr2, DWORD* bytes2,
               DWORD flags) override;
  HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) override;
  HRESULT SetCurrentPosition(DWORD position) override;
  HRESULT SetFormat(const WAVEFORMATEX* format) override;
  HRESULT SetVolume(LONG volume) override;
  HRESULT SetPan(LONG pan) override;
  HRESULT SetFrequency(DWORD frequency) override;
  HRESULT Stop() override;
  HRESULT Unlock(LPVOID ptr1, DWORD bytes1, LPVOID ptr2, DWORD bytes2) override;

  bool MixInto(float* mix, int frames) override;

 private:
  struct Samples {
    explicit Samples(DWORD size);
    ~Samples();
    std::uint8_t* bytes;
    DWORD size;
  };

  DirectSoundBuffer(DirectSoundDevice* device, DWORD flags, const WAVEFORMATEX& format,
                    std::shared_ptr<Samples> samples);
  ~DirectSoundBuffer() override;
  void UpdateGains();
  void SetStep();
  template <int Bits, int Channels>
  bool Mix(float* mix, int frames);

  static inline std::atomic<int> sLive{0};

  DirectSoundDevice* mDevice;  // held by primary buffers only, for the level check
  std::atomic<ULONG> mRefs{1};
  const DWORD mFlags;
  WAVEFORMATEX mFormat;
  std::shared_ptr<Samples> mSamples;
  DWORD mFrames = 0;

  // Play state, under the mixer lock.
  bool mPlaying = false;
  bool mLooping = false;
  std::uint64_t mPosition = 0;  // frames, 32.32 fixed point
  std::uint64_t mStep = 0;      // frames per output frame, 32.32
  LONG mVolume = 0;
  LONG mPan = 0;
  DWORD mFrequency = 0;
  float mGainLeft = 1.0f;
  float mGainRight = 1.0f;
};

}  // namespace Vireo
