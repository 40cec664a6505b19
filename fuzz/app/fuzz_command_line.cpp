// The command line over arbitrary text, with numbered demo files of
// arbitrary names already in the demo folder: the options, the rotation that
// deletes the oldest and numbers the next, never an overflow or a crash.
// "-crash" ends the program on purpose and an unknown option ends it with a
// message; both are left to the frame's tests.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "framework/app/VireoAppBase.h"
#include "framework/base/SystemHelpers.h"

namespace {

class FuzzApp : public Vireo::VireoAppBase {
 public:
  void HandleCommandLineParam(const std::string& name, const std::string& value) override {
    static const std::set<std::string> kKnown = {"-play",    "-record",      "-demofile",  "-recnum",
                                                 "-playnum", "-screensaver", "-changedir", "-editmode"};
    if (kKnown.count(name) != 0) VireoAppBase::HandleCommandLineParam(name, value);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace fs = std::filesystem;
  static const std::string folder = "/tmp/vireo_fuzz_" + std::to_string(getpid()) + "_demos/";
  fs::remove_all(folder);
  fs::create_directories(folder);
  // Up to the first newline: demo-file numbers (or anything) separated by
  // spaces, each made a file "vireoapp<text>.dmo"; the rest is the command
  // line.
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = text.find('\n');
  const std::string names = newline == std::string::npos ? "" : text.substr(0, newline);
  const std::string line = newline == std::string::npos ? text : text.substr(newline + 1);
  std::size_t made = 0;
  for (std::size_t start = 0; start < names.size() && made < 32; ++made) {
    std::size_t end = names.find(' ', start);
    if (end == std::string::npos) end = names.size();
    const std::string number = names.substr(start, end - start);
    start = end + 1;
    if (number.empty() || number.size() > 40 || number.find_first_of("/\\", 0) != std::string::npos ||
        number.find('\0') != std::string::npos)
      continue;
    std::ofstream(folder + "vireoapp" + number + ".dmo");
  }
  FuzzApp app;
  Vireo::SetAppDataFolder(folder);
  app.ParseCommandLineParam(line);
  // No demo file is written when the application goes.
  app.mRecordingDemoBuffer = false;
  app.mPlayingDemoBuffer = false;
  return 0;
}
