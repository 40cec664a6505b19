#pragma once
// The software mixer behind every sound the program plays: DirectSound
// buffers and the music libraries' channels are voices that add themselves
// into one 44,100 Hz 16-bit stereo stream, which SDL's audio callback pulls.
// Render() produces the same stream offline, without a device.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

namespace Vireo {

class MixerVoice {
 public:
  virtual ~MixerVoice() = default;
  // Adds `frames` stereo frames into `mix` (left, right interleaved). Runs
  // with the mixer lock held. Returns false once the voice has finished; the
  // mixer then drops it.
  virtual bool MixInto(float* mix, int frames) = 0;
};

class AudioMixer {
 public:
  static constexpr int kRate = 44100;
  static constexpr int kChannels = 2;

  static AudioMixer& Instance();

  // Guards the voice list and every voice's playing state. Voices change
  // their own state only while holding it.
  std::mutex& Mutex() { return mMutex; }
  // Both with Mutex() held.
  void AddVoice(MixerVoice* voice);
  void RemoveVoice(MixerVoice* voice);

  // Mixes `frames` stereo frames into `out`, advancing every voice.
  void Render(std::int16_t* out, int frames);

  // The internal master gain (the system mixer's wave-output volume here);
  // 1.0 leaves the mix as it is.
  void SetMasterGain(float gain) { mMasterGain.store(gain, std::memory_order_relaxed); }
  float GetMasterGain() const { return mMasterGain.load(std::memory_order_relaxed); }

  // Opens the SDL audio device on the first call and closes it after the last
  // matching CloseDevice. Main thread only. Offline, no device is opened and
  // the mix advances only through Render().
  bool OpenDevice();
  void CloseDevice();
  void SetOffline(bool offline) { mOffline = offline; }
  bool IsOffline() const { return mOffline; }
  bool DeviceOpen() const { return mDevice != 0; }
  int VoiceCount();

 private:
  AudioMixer() = default;
  static void SdlCallback(void* self, std::uint8_t* stream, int len);

  std::mutex mMutex;
  std::vector<MixerVoice*> mVoices;
  std::vector<float> mScratch;
  std::atomic<float> mMasterGain{1.0f};
  std::uint32_t mDevice = 0;
  int mDeviceUsers = 0;
  bool mOffline = false;
};

}  // namespace Vireo
