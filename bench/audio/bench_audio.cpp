// The mixer's cost per second of audio for 8, 32 and 96 voices (each with
// its own volume, pan and pitch), against a plain scalar loop mixing the same
// voices the same way (linear interpolation into a float mix, rounded and
// clamped to 16 bits); and the Ogg loader on a 60-second file against Tremor
// called directly, in the same run. At the end a table gives each
// reference's time over ours (above 1: ours is faster).

#include <benchmark/benchmark.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "framework/audio/DSoundManager.h"
#include "platform/audio/AudioMixer.h"

using namespace Vireo;

namespace {

Vireo::DSoundManager& Manager() {
  static Vireo::DSoundManager* manager = [] {
    Vireo::AudioMixer::Instance().SetOffline(true);
    return new Vireo::DSoundManager(reinterpret_cast<HWND>(0x40), false);
  }();
  return *manager;
}

constexpr int kFrames = Vireo::AudioMixer::kRate;

// One second of a 44,100 Hz mono tone.
const std::vector<std::int16_t>& Tone() {
  static const std::vector<std::int16_t> tone = [] {
    std::vector<std::int16_t> t(kFrames);
    for (int i = 0; i < kFrames; ++i) t[i] = static_cast<std::int16_t>(9000 * std::sin(i * 0.0627));
    return t;
  }();
  return tone;
}

// Voice v's volume (hundredths of a decibel), pan and frequency.
LONG VolumeOf(int v) { return -(v % 7) * 150; }
LONG PanOf(int v) { return (v % 9 - 4) * 2000; }
DWORD FrequencyOf(int v) { return static_cast<DWORD>(44100 * std::pow(2.0, ((v % 11) - 5) / 12.0)); }

void MixOneSecond(benchmark::State& state, int voices) {
  auto& m = Manager();
  const std::vector<std::int16_t>& tone = Tone();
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
    b->SetVolume(VolumeOf(v));
    b->SetPan(PanOf(v));
    b->SetFrequency(FrequencyOf(v));
    b->Play(0, 0, DSBPLAY_LOOPING);
    playing.push_back(b);
  }
  std::vector<std::int16_t> out(kFrames * 2);
  for (auto _ : state) {
    Vireo::AudioMixer::Instance().Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  for (auto* b : playing) b->Release();
  source->Release();
}

// The reference: the same voices mixed by the plainest loop that does the
// same work, one voice after another over the whole second.
void ScalarMixOneSecond(benchmark::State& state, int voices) {
  const std::vector<std::int16_t>& tone = Tone();
  struct Voice {
    std::uint64_t pos = 0, step;
    float left, right;
  };
  std::vector<Voice> vs;
  for (int v = 0; v < voices; ++v) {
    const float volume = static_cast<float>(std::pow(10.0, VolumeOf(v) / 2000.0));
    const LONG pan = PanOf(v);
    vs.push_back({0, (static_cast<std::uint64_t>(FrequencyOf(v)) << 32) / kFrames,
                  volume * (pan > 0 ? static_cast<float>(std::pow(10.0, -pan / 2000.0)) : 1.0f),
                  volume * (pan < 0 ? static_cast<float>(std::pow(10.0, pan / 2000.0)) : 1.0f)});
  }
  const std::uint64_t end = static_cast<std::uint64_t>(kFrames) << 32;
  std::vector<float> mix(kFrames * 2);
  std::vector<std::int16_t> out(kFrames * 2);
  for (auto _ : state) {
    std::fill(mix.begin(), mix.end(), 0.0f);
    for (Voice& v : vs) {
      for (int i = 0; i < kFrames; ++i, v.pos += v.step) {
        if (v.pos >= end) v.pos -= end;
        const std::uint32_t at = static_cast<std::uint32_t>(v.pos >> 32);
        const float t = static_cast<float>(v.pos & 0xFFFFFFFFu) * (1.0f / 4294967296.0f);
        const float a = tone[at], b = tone[at + 1 < kFrames ? at + 1 : 0];
        const float s = a + (b - a) * t;
        mix[2 * i] += s * v.left;
        mix[2 * i + 1] += s * v.right;
      }
    }
    for (int i = 0; i < kFrames * 2; ++i)
      out[i] = static_cast<std::int16_t>(std::clamp(std::nearbyint(mix[i]), -32768.0f, 32767.0f));
    benchmark::DoNotOptimize(out.data());
  }
}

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

void DecodeOgg60s(benchmark::State& state) {
  auto& m = Manager();
  for (auto _ : state) {
    if (!m.LoadOGGSound(0, VIREO_BENCH_OGG)) state.SkipWithError("the Ogg file did not load");
  }
}

void TremorOgg60s(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(DecodeDirectly(VIREO_BENCH_OGG));
}

void RegisterAll() {
  for (int voices : {8, 32, 96}) {
    const std::string base = "Mix" + std::to_string(voices) + "VoicesOneSecond/";
    benchmark::RegisterBenchmark((base + Bench::RatioReporter::kOurs).c_str(), [=](benchmark::State& st) {
      MixOneSecond(st, voices);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((base + "scalarLoop").c_str(), [=](benchmark::State& st) {
      ScalarMixOneSecond(st, voices);
    })->Unit(benchmark::kMillisecond);
  }
  benchmark::RegisterBenchmark("DecodeOgg60s/vireo", DecodeOgg60s)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("DecodeOgg60s/tremor", TremorOgg60s)->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  Bench::RatioReporter reporter;
  return Bench::RunBenchmarks(argc, argv, reporter);
}
