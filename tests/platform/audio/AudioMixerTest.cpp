// The mixer's last step, the float mix to 16-bit samples, against its rule
// written with the library's rounding: nearest integer with halves to even,
// held to -32768 .. 32767. Values around every half, both ends and far past
// them, through the four-at-a-time loop and the samples after it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "platform/audio/AudioMixer.h"

namespace Vireo {
namespace {

// Adds the given stereo samples, once, then leaves the mix.
struct FixedVoice : MixerVoice {
  std::vector<float> samples;
  std::size_t at = 0;
  bool MixInto(float* mix, int frames) override {
    for (int i = 0; i < 2 * frames && at < samples.size(); ++i) mix[i] += samples[at++];
    return at < samples.size();
  }
};

TEST(AudioMixerTest, SamplesRoundToNearestEvenWithinTheSixteenBitRange) {
  std::mt19937 gen(16);
  std::vector<float> values = {0.5f,     1.5f,     2.5f,     -0.5f,    -1.5f,     -2.5f,     32766.5f,
                               32767.0f, 32767.4f, 32767.5f, 32768.0f, -32767.5f, -32768.0f, -32768.5f,
                               -40000.f, 1e9f,     -1e9f,    0.0f,     -0.0f,     1e-30f,    0.49999997f};
  while (values.size() < 2 * 777) {
    const float base = static_cast<float>(static_cast<int>(gen() % 70000) - 35000);
    const float offsets[] = {0.0f, 0.5f, -0.5f, 0.25f, 0.75f, 0.4999f, 0.5001f};
    values.push_back(base + offsets[gen() % 7]);
  }
  AudioMixer& mixer = AudioMixer::Instance();
  mixer.SetOffline(true);
  for (float gain : {1.0f, 0.7f}) {
    FixedVoice voice;
    voice.samples = values;
    mixer.SetMasterGain(gain);
    {
      std::lock_guard lock(mixer.Mutex());
      mixer.AddVoice(&voice);
    }
    std::vector<std::int16_t> out(values.size());
    mixer.Render(out.data(), static_cast<int>(values.size() / 2));
    for (std::size_t i = 0; i < values.size(); ++i) {
      const float v = std::nearbyint(values[i] * gain);
      ASSERT_EQ(out[i], static_cast<std::int16_t>(std::clamp(v, -32768.0f, 32767.0f))) << values[i] << " x " << gain;
    }
  }
  mixer.SetMasterGain(1.0f);
}

}  // namespace
}  // namespace Vireo
