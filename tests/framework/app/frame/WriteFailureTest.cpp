// Every writer that replaces a file, on a disk that fails: a write failing at
// byte N, or a file-size limit as a full disk gives, reports false and leaves
// the old file byte for byte as it was, with nothing left beside it.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "framework/app/DemoStream.h"
#include "framework/audio/DecodedSoundCache.h"
#include "framework/resources/ImageLib.h"
#include "platform/win32/FileReplacement.h"
#include "platform/win32/Registry.h"
#include "tests/framework/app/frame/TestApp.h"
#include "tools/pakwriter/PakWriter.h"
#include "tests/support/TestHome.h"

namespace Vireo::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unchanged for the comparison. A file that cannot be opened reads as
// an empty string, so a missing file looks like an empty one here.
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// One row of the table that both tests walk through. A row's write must produce contents of the
// same length each time, since the failing offsets are taken from the size of the first result.
struct Writer {
  const char* name;
  // Writes new contents over the file; what the writer reports.
  std::function<bool(const std::string& path)> write;
  // The file the writer replaces, given the folder of the test.
  std::function<std::string(const fs::path& folder)> target;
};

std::string InFolder(const fs::path& folder, const char* name) { return (folder / name).string(); }

// The image is filled on the first call and shared afterwards, and the caller must not free it.
// Its pixels follow from their index alone, so repeated writes encode the same picture.
ImageLib::Image* Picture() {
  static ImageLib::Image image;
  if (image.bits == nullptr) {
    image.Allocate(16, 8);
    // The product wraps at 32 bits and the OR sets the top byte to FF: pixel 0 is 0xFF000000 and
    // pixel 1 is 0xFF3779B1.
    for (int i = 0; i < 16 * 8; ++i) image.bits[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u);
  }
  return &image;
}

// Shared by the registry row's write and its target, which must name the same key for the
// comparison to look at the right file.
const std::string kRegistryKey = "SOFTWARE\\Brin Moor\\Games\\WriteFailure";

std::vector<Writer> Writers() {
  return {
      {"the frame's file write",
       [](const std::string& path) {
         TestApp app;
         const std::string data(5000, 'n');
         return app.WriteBytesToFile(path, data.data(), data.size());
       },
       [](const fs::path& f) { return InFolder(f, "save.dat"); }},
      {"a demo file",
       [](const std::string& path) {
         DemoStream demo;
         // A fixed seed and fixed entries make each recording the same.
         demo.SetSeed(1234);
         for (int i = 0; i < 400; ++i) demo.WriteNormal(i, 3);
         return demo.WriteFile(path, "1.0", 400);
       },
       [](const fs::path& f) { return InFolder(f, "vireoapp1.dmo"); }},
      {"a PNG image", [](const std::string& path) { return ImageLib::WritePNGImage(path, Picture()); },
       [](const fs::path& f) { return InFolder(f, "shot.png"); }},
      {"a JPEG image", [](const std::string& path) { return ImageLib::WriteJPEGImage(path, Picture()); },
       [](const fs::path& f) { return InFolder(f, "shot.jpg"); }},
      {"the decoded-sound cache",
       [](const std::string& path) {
         WAVEFORMATEX format{};
         format.nChannels = 2;
         format.nSamplesPerSec = 22050;
         format.wBitsPerSample = 16;
         const std::vector<std::uint8_t> samples(40000, 0x11);
         return WriteDecodedSoundCacheFile(path, format, "sounds\\click.ogg", FILETIME{1, 2}, kCacheScrambleByte,
                                           samples.data(), static_cast<std::uint32_t>(samples.size()));
       },
       [](const fs::path& f) { return InFolder(f, "click.wav"); }},
      {"the archive writer",
       [](const std::string& path) {
         PakWriter writer;
         writer.Add("data\\level.txt", std::vector<std::uint8_t>(3000, 'L'));
         return writer.Write(path);
       },
       [](const fs::path& f) { return InFolder(f, "main.pak"); }},
      {"the registry store",
       [](const std::string&) {
         // The path is ignored, because the store chooses its own file and the row's target asks
         // for it. The result is the status of setting the value, not of opening the key.
         HKEY key = nullptr;
         if (RegCreateKeyExA(HKEY_CURRENT_USER, kRegistryKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr) != ERROR_SUCCESS)
           return false;
         const std::string text(3000, 'r');
         const LSTATUS status =
             RegSetValueExA(key, "Profile", 0, REG_BINARY, reinterpret_cast<const BYTE*>(text.data()), 3000);
         RegCloseKey(key);
         return status == ERROR_SUCCESS;
       },
       [](const fs::path&) { return win32::RegistryFileOf(kRegistryKey.c_str()); }},
  };
}

// Runs a write in a child process with a file-size limit (what a full disk
// gives a writer: the write fails with an error); the writer's result.
bool WriteUnderSizeLimit(const Writer& writer, const std::string& path, rlim_t limit) {
  // The limit is set in a child because it applies to the whole process, and an unprivileged
  // process cannot raise its hard limit again. The parent keeps its own limits and can go on
  // writing.
  const pid_t child = fork();
  if (child == 0) {
    // By default this signal ends a process that writes past the limit. Ignored, it lets the write
    // return an error that the writer can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit cap{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &cap) != 0) _exit(2);
    // _exit skips the exit handlers and stream buffers copied from the parent, so no test output
    // appears twice. Code 1 means the writer reported success, 0 that it reported failure, and 2
    // that the limit could not be set.
    _exit(writer.write(path) ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child that was killed or could not set its limit also makes this function return false, just
  // like a refused write. This check makes the test fail in those cases.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2);
  return WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

class WriteFailure : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = Vireo::test::TestOutputFolder() / "write-failure";
    fs::create_directories(folder);
  }
  void TearDown() override {
    // Turns the failure point off again even when a test stopped early, as it would otherwise
    // carry over into later writes of this process.
    win32::SetFileReplacementFailAt(-1);
    fs::remove_all(folder);
  }

  // The file as a good earlier write left it.
  std::string MakeOld(const Writer& writer) {
    // Must run with no failure point set. The check for an empty result also catches a target that
    // names a file the writer did not produce.
    const std::string path = writer.target(folder);
    EXPECT_TRUE(writer.write(path)) << "the first write";
    const std::string old = ReadAll(path);
    EXPECT_FALSE(old.empty());
    return old;
  }

  // Nothing but the target is beside it.
  void ExpectNoLeftovers(const std::string& path) {
    const fs::path target(path);
    for (const auto& entry : fs::directory_iterator(target.parent_path())) {
      const std::string name = entry.path().filename().string();
      // Looks just for the target's name followed by the temporary suffix, as in "shot.png.tmp-1".
      // Targets of earlier rows stay in the same folder and do not count.
      EXPECT_EQ(name.find(target.filename().string() + ".tmp-"), std::string::npos) << name;
    }
  }

  fs::path folder;
};

TEST_F(WriteFailure, AWriteFailingAtByteNLeavesTheOldFile) {
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const std::string path = writer.target(folder);
    const std::string old = MakeOld(writer);
    const auto size = static_cast<std::int64_t>(old.size());  // the new contents are as long
    // Covers the first byte, the second, the middle and the last: for an old file of 5000 bytes
    // these are 0, 1, 2500 and 4999.
    for (std::int64_t byte : {std::int64_t{0}, std::int64_t{1}, size / 2, size - 1}) {
      SCOPED_TRACE("failing at byte " + std::to_string(byte));
      win32::SetFileReplacementFailAt(byte);
      EXPECT_FALSE(writer.write(path));
      // Switched off here so that the next row's MakeOld can write its file.
      win32::SetFileReplacementFailAt(-1);
      EXPECT_EQ(ReadAll(path), old);
      ExpectNoLeftovers(path);
    }
  }
}

TEST_F(WriteFailure, AFullDiskLeavesTheOldFile) {
  for (const Writer& writer : Writers()) {
    SCOPED_TRACE(writer.name);
    const std::string path = writer.target(folder);
    const std::string old = MakeOld(writer);
    // Limit 0 refuses the first byte, while 100 lets a write begin and then fail. Each row's file
    // must therefore be longer than 100 bytes, or its write would fit.
    for (rlim_t limit : {rlim_t{0}, rlim_t{100}}) {
      SCOPED_TRACE("file-size limit " + std::to_string(limit));
      EXPECT_FALSE(WriteUnderSizeLimit(writer, path, limit));
      EXPECT_EQ(ReadAll(path), old);
      ExpectNoLeftovers(path);
    }
  }
}

}  // namespace
}  // namespace Vireo::test
