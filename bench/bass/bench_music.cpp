// The music library's cost per second of audio: an Ogg stream decoded on
// the fly and mixed, against Tremor decoding the same second straight from
// memory; and a module rendered through a channel, against libopenmpt
// rendering the same second directly; both references in the same run. At
// the end a table gives each reference's time over ours (above 1: ours is
// faster; the goal is the decoder's time within a little of ours).

#include <benchmark/benchmark.h>
#include <libopenmpt/libopenmpt.h>
#include <tremor/ivorbisfile.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "bench/common/BenchMain.h"
#include "bench/common/RatioReporter.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/PcmSource.h"
#include "platform/bass/Bass.h"
#include "platform/win32/ModuleTable.h"
#include "tests/framework/audio/music/MusicTestSupport.h"

namespace {

constexpr int kFrames = Vireo::AudioMixer::kRate;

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

const musictest::Bytes& OggFile() {
  static const musictest::Bytes file = musictest::ReadFile(VIREO_BENCH_MUSIC_OGG);
  return file;
}

const musictest::Bytes& ModuleFile() {
  static const musictest::Bytes file = musictest::MakeModule();
  return file;
}

void OggStreamOneSecond(benchmark::State& state) {
  const musictest::Bytes& file = OggFile();
  const DWORD stream = StartChannel([&] {
    return Proc<bassapi::StreamCreateFile>("BASS_StreamCreateFile")(TRUE, file.data(), 0,
                                                                    static_cast<DWORD>(file.size()), BASS_SAMPLE_LOOP);
  });
  if (!stream) return state.SkipWithError("the stream did not open");
  std::vector<std::int16_t> out(kFrames * 2);
  for (auto _ : state) {
    Vireo::AudioMixer::Instance().Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  Proc<bassapi::StreamFree>("BASS_StreamFree")(stream);
}

// Tremor alone: one second of the same file from memory, looping.
void TremorOneSecond(benchmark::State& state) {
  const musictest::Bytes& file = OggFile();
  std::unique_ptr<Vireo::PcmSource> tremor = Vireo::OpenOggSource(file.data(), file.size());
  std::vector<std::int16_t> pcm(kFrames * 2);
  for (auto _ : state) {
    long done = 0;
    while (done < kFrames) {
      const long got = tremor->Read(pcm.data() + 2 * done, kFrames - done);
      if (got <= 0)
        tremor->SeekFrame(0);
      else
        done += got;
    }
    benchmark::DoNotOptimize(pcm.data());
  }
}

void ModuleOneSecond(benchmark::State& state) {
  const musictest::Bytes& file = ModuleFile();
  const DWORD music = StartChannel([&] {
    return Proc<bassapi::MusicLoad>("BASS_MusicLoad")(TRUE, file.data(), 0, static_cast<DWORD>(file.size()),
                                                      BASS_SAMPLE_LOOP, 0);
  });
  if (!music) return state.SkipWithError("the module did not load");
  std::vector<std::int16_t> out(kFrames * 2);
  for (auto _ : state) {
    Vireo::AudioMixer::Instance().Render(out.data(), kFrames);
    benchmark::DoNotOptimize(out.data());
  }
  Proc<bassapi::MusicFree>("BASS_MusicFree")(music);
}

// libopenmpt alone: one second of the same module, looping.
void OpenMptOneSecond(benchmark::State& state) {
  const musictest::Bytes& file = ModuleFile();
  openmpt_module* module = openmpt_module_create_from_memory2(file.data(), file.size(), nullptr, nullptr, nullptr,
                                                              nullptr, nullptr, nullptr, nullptr);
  openmpt_module_set_repeat_count(module, -1);
  std::vector<std::int16_t> pcm(kFrames * 2);
  for (auto _ : state) {
    openmpt_module_read_interleaved_stereo(module, 44100, kFrames, pcm.data());
    benchmark::DoNotOptimize(pcm.data());
  }
  openmpt_module_destroy(module);
}

BENCHMARK(OggStreamOneSecond)->Name("OggStreamOneSecond/vireo")->Unit(benchmark::kMillisecond);
BENCHMARK(TremorOneSecond)->Name("OggStreamOneSecond/tremor")->Unit(benchmark::kMillisecond);
BENCHMARK(ModuleOneSecond)->Name("ModuleOneSecond/vireo")->Unit(benchmark::kMillisecond);
BENCHMARK(OpenMptOneSecond)->Name("ModuleOneSecond/libopenmpt")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  Vireo::Bench::RatioReporter reporter;
  return Vireo::Bench::RunBenchmarks(argc, argv, reporter);
}
