// The music library's cost per second of audio: an Ogg stream decoded on
// the fly and mixed, against Tremor decoding the same second straight from
// memory; and a module rendered through a channel, against libopenmpt
// rendering the same second directly; both references in the same run.

#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>
#include <tremor/ivorbisfile.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/bass/Bass.h"
#include "platform/bass/PcmSource.h"
#include "platform/dsound/AudioMixer.h"
#include "platform/win32/ModuleTable.h"
#include "tests/framework/audio/music/MusicTestSupport.h"

namespace {

constexpr int kFrames = Vireo::AudioMixer::kRate;

template <typename F>
double SecondsPerRun(F&& run, int reps) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < reps; ++i) run();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps;
}

template <typename Fn>
Fn Proc(const char* name) {
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(LoadLibraryA("bass.dll"), name)));
}

// The library started offline, and one looping channel made by `make`.
DWORD StartChannel(const std::function<DWORD()>& make) {
  static bool started = [] {
    Vireo::AudioMixer::Instance().SetOffline(true);
    RegisterBassModule();
    return Proc<bassapi::Init>("BASS_Init")(1, 44100, 0, nullptr, nullptr) != 0;
  }();
  if (!started) return 0;
  const DWORD channel = make();
  if (channel) Proc<bassapi::ChannelPlay>("BASS_ChannelPlay")(channel, TRUE);
  return channel;
}

void Report(benchmark::State& state, const std::vector<std::int16_t>& out, double reference) {
  const double ours =
      SecondsPerRun([&] { Vireo::AudioMixer::Instance().Render(const_cast<std::int16_t*>(out.data()), kFrames); }, 10);
  state.counters["ms_per_audio_second"] = ours * 1000;
  state.counters["x_reference"] = ours / reference;
}

void BM_OggStreamOneSecond(benchmark::State& state) {
  static const musictest::Bytes file = musictest::ReadFile(VIREO_BENCH_MUSIC_OGG);
  const DWORD stream = StartChannel([] {
    return Proc<bassapi::StreamCreateFile>("BASS_StreamCreateFile")(TRUE, file.data(), 0,
                                                                    static_cast<DWORD>(file.size()), BASS_SAMPLE_LOOP);
  });
  if (!stream) return state.SkipWithError("the stream did not open");
  std::vector<std::int16_t> out(kFrames * 2);
  for (auto _ : state) {
    Vireo::AudioMixer::Instance().Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  // Tremor alone: one second of the same file from memory, looping.
  std::unique_ptr<Vireo::PcmSource> tremor = Vireo::OpenOggSource(file.data(), file.size());
  std::vector<std::int16_t> pcm(kFrames * 2);
  const double reference = SecondsPerRun(
      [&] {
        long done = 0;
        while (done < kFrames) {
          const long got = tremor->Read(pcm.data() + 2 * done, kFrames - done);
          if (got <= 0)
            tremor->SeekFrame(0);
          else
            done += got;
        }
        benchmark::DoNotOptimize(pcm.data());
      },
      10);
  Report(state, out, reference);
  Proc<bassapi::StreamFree>("BASS_StreamFree")(stream);
}
BENCHMARK(BM_OggStreamOneSecond)->Unit(benchmark::kMillisecond);

void BM_ModuleOneSecond(benchmark::State& state) {
  static const musictest::Bytes file = musictest::MakeModule();
  const DWORD music = StartChannel([] {
    return Proc<bassapi::MusicLoad>("BASS_MusicLoad")(TRUE, file.data(), 0, static_cast<DWORD>(file.size()),
                                                      BASS_SAMPLE_LOOP, 0);
  });
  if (!music) return state.SkipWithError("the module did not load");
  std::vector<std::int16_t> out(kFrames * 2);
  for (auto _ : state) {
    Vireo::AudioMixer::Instance().Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  openmpt_module* module = openmpt_module_create_from_memory2(file.data(), file.size(), nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr);
  openmpt_module_set_repeat_count(module, -1);
  std::vector<std::int16_t> pcm(kFrames * 2);
  const double reference = SecondsPerRun(
      [&] {
        openmpt_module_read_interleaved_stereo(module, 44100, kFrames, pcm.data());
        benchmark::DoNotOptimize(pcm.data());
      },
      10);
  openmpt_module_destroy(module);
  Report(state, out, reference);
  Proc<bassapi::MusicFree>("BASS_MusicFree")(music);
}
BENCHMARK(BM_ModuleOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
