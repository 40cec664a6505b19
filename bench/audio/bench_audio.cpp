// The mixer's cost per second of audio for 8, 32 and 96 voices (each with
// its own volume, pan and pitch), against copying the same source bytes with
// memcpy; and the Ogg loader on a 60-second file against Tremor called
// directly, in the same run.

#include <benchmark/benchmark.h>
#include <tremor/ivorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "framework/audio/DSoundManager.h"
#include "platform/dsound/AudioMixer.h"

namespace {

template <typename F>
double SecondsPerRun(F&& run, int reps) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}

Vireo::DSoundManager& Manager() {
  static Vireo::DSoundManager* manager = [] {
    Vireo::AudioMixer::Instance().SetOffline(true);
    return new Vireo::DSoundManager(reinterpret_cast<HWND>(0x40), false);
  }();
  return *manager;
}

void BM_MixOneSecond(benchmark::State& state) {
  auto& m = Manager();
  const int voices = static_cast<int>(state.range(0));
  constexpr int kFrames = Vireo::AudioMixer::kRate;
  // One second of a 44,100 Hz mono tone in id 0.
  std::vector<std::int16_t> tone(kFrames);
  for (int i = 0; i < kFrames; ++i) tone[i] = static_cast<std::int16_t>(9000 * std::sin(i * 0.0627));
  LPDIRECTSOUND ds = m.GetDirectSound();
  WAVEFORMATEX f{WAVE_FORMAT_PCM, 1, 44100, 88200, 2, 16, 0};
  DSBUFFERDESC desc{DSBUFFERDESC_SIZE32, DSBCAPS_STATIC | DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME,
                    kFrames * 2, 0, &f};
  LPDIRECTSOUNDBUFFER source = nullptr;
  ds->CreateSoundBuffer(&desc, &source, nullptr);
  LPVOID p;
  DWORD n;
  source->Lock(0, 0, &p, &n, nullptr, nullptr, DSBLOCK_ENTIREBUFFER);
  std::memcpy(p, tone.data(), n);
  source->Unlock(p, n, nullptr, 0);
  std::vector<LPDIRECTSOUNDBUFFER> playing;
  for (int v = 0; v < voices; ++v) {
    LPDIRECTSOUNDBUFFER b = nullptr;
    ds->DuplicateSoundBuffer(source, &b);
    b->SetVolume(-(v % 7) * 150);
    b->SetPan((v % 9 - 4) * 2000);
    b->SetFrequency(static_cast<DWORD>(44100 * std::pow(2.0, ((v % 11) - 5) / 12.0)));
    b->Play(0, 0, DSBPLAY_LOOPING);
    playing.push_back(b);
  }
  std::vector<std::int16_t> out(kFrames * 2);
  for (auto _ : state) {
    Vireo::AudioMixer::Instance().Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  const double mix = SecondsPerRun([&] { Vireo::AudioMixer::Instance().Render(out.data(), kFrames); }, 20);
  std::vector<std::int16_t> copy(kFrames);
  const double reference = SecondsPerRun(
      [&] {
        for (int v = 0; v < voices; ++v) {
          std::memcpy(copy.data(), tone.data(), kFrames * 2);
          benchmark::DoNotOptimize(copy.data());
        }
      },
      20);
  state.counters["ms_per_audio_second"] = mix * 1000;
  state.counters["x_memcpy"] = mix / reference;
  for (auto* b : playing) b->Release();
  source->Release();
}
BENCHMARK(BM_MixOneSecond)->Arg(8)->Arg(32)->Arg(96)->Unit(benchmark::kMillisecond);

// Tremor straight from a FILE into one allocation of the stated length.
long DecodeDirectly(const char* path) {
  std::FILE* file = std::fopen(path, "rb");
  OggVorbis_File vf;
  if (!file || ov_open(file, &vf, nullptr, 0) < 0) return -1;
  const long size = static_cast<long>(ov_pcm_total(&vf, -1)) * ov_info(&vf, -1)->channels * 2;
  std::vector<char> pcm(static_cast<std::size_t>(size));
  long done = 0;
  int bitstream = 0;
  while (done < size) {
    const long got =
        ov_read(&vf, pcm.data() + done, static_cast<int>(std::min<long>(size - done, 1 << 20)), &bitstream);
    if (got < 1) break;
    done += got;
  }
  ov_clear(&vf);
  return done;
}

void BM_DecodeOgg60s(benchmark::State& state) {
  auto& m = Manager();
  for (auto _ : state) {
    if (!m.LoadOGGSound(0, VIREO_BENCH_OGG)) state.SkipWithError("the Ogg file did not load");
  }
  const double ours = SecondsPerRun([&] { m.LoadOGGSound(0, VIREO_BENCH_OGG); }, 3);
  const double tremor = SecondsPerRun([] { DecodeDirectly(VIREO_BENCH_OGG); }, 3);
  state.counters["x_tremor_direct"] = ours / tremor;
  state.counters["MB_decoded"] = m.GetSoundByteSize(0) / 1e6;
}
BENCHMARK(BM_DecodeOgg60s)->Unit(benchmark::kMillisecond);

}  // namespace
