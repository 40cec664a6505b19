// A voice whose source runs at the device's rate copies its frames in runs;
// the output must be what the interpolating walk gives, frame for frame:
// here against that walk written out plainly (a 32.32 cursor, linear
// interpolation between the frame due and the one after it, the voice done
// when no frame follows the last one played), for mono and stereo sources,
// looping or not, mixed in chunks of many sizes across the voice's refills.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "platform/audio/PcmSource.h"
#include "platform/audio/PcmVoice.h"

namespace Vireo {
namespace {

// Frames from memory, handed out in reads of at most `most` frames.
class TableSource final : public PcmSource {
 public:
  TableSource(std::vector<std::int16_t> samples, int channels, int rate, long most)
      : mSamples(std::move(samples)), mMost(most) {
    mChannels = channels;
    mRate = rate;
  }
  long Read(std::int16_t* out, long frames) override {
    const long total = static_cast<long>(mSamples.size()) / mChannels;
    const long n = std::min({frames, mMost, total - mAt});
    std::copy_n(mSamples.begin() + mAt * mChannels, n * mChannels, out);
    mAt += n;
    return n;
  }
  bool SeekFrame(std::uint64_t frame) override {
    mAt = static_cast<long>(frame);
    return true;
  }

 private:
  std::vector<std::int16_t> mSamples;
  long mMost;
  long mAt = 0;
};

// The walk as a plain loop over the whole source: the stereo samples it
// adds (scaled by gain) for `frames` output frames; fewer when it ends.
std::vector<float> Walk(const std::vector<std::int16_t>& samples, int channels, int rate, bool loop, float gain,
                        int frames) {
  const long total = static_cast<long>(samples.size()) / channels;
  long next = 0;
  auto fetch = [&](float* f) {
    if (next >= total) {
      if (!loop || total == 0) return false;
      next = 0;
    }
    f[0] = samples[next * channels];
    f[1] = samples[next * channels + channels - 1];
    ++next;
    return true;
  };
  std::vector<float> out;
  float cur[2], ahead[2];
  if (!fetch(cur)) return out;
  if (!fetch(ahead)) std::copy_n(cur, 2, ahead);
  const std::uint64_t one = std::uint64_t{1} << 32, step = (static_cast<std::uint64_t>(rate) << 32) / 44100;
  std::uint64_t frac = 0;
  for (int i = 0; i < frames; ++i) {
    while (frac >= one) {
      frac -= one;
      std::copy_n(ahead, 2, cur);
      if (!fetch(ahead)) return out;
    }
    const float t = static_cast<float>(frac & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
    for (int c = 0; c < 2; ++c) out.push_back((cur[c] + (ahead[c] - cur[c]) * t) * gain);
    frac += step;
  }
  return out;
}

TEST(PcmVoiceTest, SourcesAtTheDeviceRateGiveTheInterpolatingWalksFrames) {
  std::mt19937 gen(44100);
  for (int iter = 0; iter < 48; ++iter) {
    const int channels = 1 + iter % 2;
    const bool loop = iter % 4 >= 2;
    const int rate = iter % 8 < 6 ? 44100 : 32000;  // a few through the interpolating walk too
    const long frames = 1 + static_cast<long>(gen() % 3000);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(frames) * channels);
    for (auto& s : samples) s = static_cast<std::int16_t>(gen());
    const float gain = 0.25f + static_cast<float>(gen() % 100) / 50.0f;
    const int render = 5000;

    PcmVoice voice(std::make_unique<TableSource>(samples, channels, rate, 1 + static_cast<long>(gen() % 1500)));
    voice.SetLooping(loop);
    voice.SetGain(gain);
    std::vector<float> mix(2 * render, 0.0f);
    int done = 0;
    bool playing = true;
    while (done < render && playing) {
      const int n = std::min(render - done, 1 + static_cast<int>(gen() % 700));
      playing = voice.MixInto(mix.data() + 2 * done, n);
      done += n;
    }
    std::vector<float> want = Walk(samples, channels, rate, loop, gain, render);
    const bool ended = static_cast<int>(want.size()) < 2 * render;
    EXPECT_EQ(playing, !ended) << "case " << iter;
    // What the voice added before it ended, then nothing.
    want.resize(2 * render, 0.0f);
    ASSERT_EQ(mix, want) << "case " << iter << " channels " << channels << " loop " << loop << " rate " << rate;
  }
}

}  // namespace
}  // namespace Vireo
