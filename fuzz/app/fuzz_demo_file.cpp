// A demo file from arbitrary bytes: the header and stream checks, then a whole
// replay in which the calls that own result events take about half of them
// and leave the rest for the player to drop. A refused file must say why.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "framework/app/DemoStream.h"

namespace {

class NullPlayer : public Vireo::DemoPlayer {
 public:
  void DemoMouseMove(int, int) override {}
  void DemoMouseButton(int, int, bool, int) override {}
  void DemoActivate(bool) override {}
  void DemoMinimise(bool) override {}
  void DemoKeyDown(int) override {}
  void DemoKeyUp(int) override {}
  void DemoKeyChar(int) override {}
  void DemoClose() override {}
  void DemoMouseEnter() override {}
  void DemoMouseExit(int, int) override {}
  void DemoLoadingCompleted() override {}
  void DemoMouseWheel(int) override {}
  void DemoDisplayState(bool, int) override {}
  bool DemoShuttingDown() override { return false; }
};

void TakeResult(Vireo::DemoStream& demo, int now) {
  Vireo::Buffer block;
  std::uint32_t type = 0;
  std::uint32_t length = 64;
  std::uint8_t data[64];
  int result = 0;
  std::string content;
  switch (demo.GetCurrentId()) {
    case Vireo::DEMO_REGISTRY_READ: demo.TakeRegistryRead(now, &type, data, &length); break;
    case Vireo::DEMO_FILE_READ: demo.TakeFileRead(now, &block); break;
    case Vireo::DEMO_SYNC: demo.TakeSyncBlock(now, &block); break;
    case Vireo::DEMO_HTTP_RESULT: demo.TakeHTTPResult(now, now & 3, &result, &content); break;
    default: demo.TakeResultBit(now, demo.GetCurrentId()); break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The product version the file names, so that the fuzzer gets past it.
  std::string version;
  if (size >= 14) {
    const std::size_t length = data[12] | (data[13] << 8);
    if (14 + length <= size) version.assign(reinterpret_cast<const char*>(data + 14), length);
  }
  Vireo::DemoStream demo;
  std::string error;
  if (!demo.ReadHeader(data, size, version, error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  demo.SetPlaying(true);
  NullPlayer player;
  for (int now = 0; !demo.IsExhausted(); ++now) {
    // A replayed loading completion holds the stream until its handler has
    // run; the null player's handler is done at once.
    demo.Process(now, player);
    demo.LoadingCompletionHandled();
    if (demo.GetDueUpdate() == now && (now & 1)) TakeResult(demo, now);
    while (demo.HoldUpdate(now, player) && !demo.IsExhausted()) demo.LoadingCompletionHandled();
    // Past the gate only events of later updates are left: nothing stalls.
    if (!demo.IsExhausted() && demo.GetDueUpdate() <= now) std::abort();
  }
  return 0;
}
