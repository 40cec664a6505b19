// Module music (MOD, S3M, XM, IT and the rest) rendered by libopenmpt.

#include <libopenmpt/libopenmpt.h>

#include <cmath>

#include "platform/audio/PcmSource.h"

namespace Vireo {

namespace {

// Renders a module held in memory as 44,100 Hz stereo frames, with libopenmpt doing the mixing.
// The open function parses the bytes and hands the module to the source, which owns it and
// destroys it. Looping is left to the library through its repeat count, so a channel need not seek
// back to the start.
class ModuleSource final : public PcmSource {
 public:
  explicit ModuleSource(openmpt_module* module) : mModule(module) {
    mRate = 44100;
    mChannels = 2;
    openmpt_module_set_repeat_count(mModule, 0);
  }
  ~ModuleSource() override { openmpt_module_destroy(mModule); }

  long Read(std::int16_t* out, long frames) override {
    return static_cast<long>(openmpt_module_read_interleaved_stereo(mModule, mRate, static_cast<size_t>(frames), out));
  }
  bool SeekFrame(std::uint64_t frame) override {
    // The library seeks by time, so frame 88,200 becomes 2.0 seconds.
    openmpt_module_set_position_seconds(mModule, static_cast<double>(frame) / mRate);
    return true;
  }
  bool LoopsItself() const override { return true; }
  // A repeat count of -1 repeats without end; 0 plays the module once.
  void SetLooping(bool loop) override { openmpt_module_set_repeat_count(mModule, loop ? -1 : 0); }
  bool SeekOrder(int order, int row) override {
    openmpt_module_set_position_order_row(mModule, order, row);
    return true;
  }
  void SetAmplification(double gain) override {
    // Hundredths of a decibel: a gain of 0.5 gives about -602, 1.0 gives 0. Zero and below have no
    // usable logarithm and take -10000, which is -100 dB.
    const double millibel = gain > 0.0 ? 2000.0 * std::log10(gain) : -10000.0;
    openmpt_module_set_render_param(mModule, OPENMPT_MODULE_RENDER_MASTERGAIN_MILLIBEL,
                                    static_cast<int32_t>(std::lround(millibel)));
  }

 private:
  openmpt_module* mModule;
};

}  // namespace

std::unique_ptr<PcmSource> OpenModuleSource(const std::uint8_t* data, std::size_t size) {
  if (!data || size == 0) return nullptr;
  int error = 0;
  openmpt_module* module = openmpt_module_create_from_memory2(
      data, size, &openmpt_log_func_silent, nullptr, &openmpt_error_func_ignore, nullptr, &error, nullptr, nullptr);
  if (!module) return nullptr;
  return std::make_unique<ModuleSource>(module);
}

}  // namespace Vireo
