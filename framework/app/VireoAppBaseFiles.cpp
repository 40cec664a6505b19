// The application's file operations: reads go through the archive layer, so
// a file may come from "main.pak" or the disk; writes go to the disk. All
// take part in demos (what was read, whether a file existed, whether a
// write succeeded).

#include <cstdio>

#include "framework/app/DemoFileAccess.h"
#include "framework/app/VireoAppBase.h"
#include "framework/base/FileHelpers.h"
#include "framework/base/PathHelpers.h"
#include "framework/resources/PakInterface.h"
#include "platform/win32/NativePath.h"

namespace Vireo {

namespace {

constexpr std::int32_t kMaxWholeFileBytes = 64 << 20;

class PakFiles : public DemoFileSystem {
 public:
  bool Exists(const std::string& path) override {
    PakFileHandle* file = PakFOpen(path.c_str(), "rb");
    if (file == nullptr) return false;
    PakFClose(file);
    return true;
  }

  bool Read(const std::string& path, std::vector<std::uint8_t>& bytes) override {
    PakFileHandle* file = PakFOpen(path.c_str(), "rb");
    if (file == nullptr) return false;
    PakFSeek(file, 0, SEEK_END);
    const std::int32_t length = PakFTell(file);
    PakFSeek(file, 0, SEEK_SET);
    // The files read whole this way (the parameter file, the volume table,
    // the profiles) are small; a larger one is refused before any of it is
    // held, as a file of 2 GB or more, whose length the handle cannot give
    // (nor a folder by the name).
    if (length < 0 || length > kMaxWholeFileBytes) {
      PakFClose(file);
      return false;
    }
    bytes.assign(static_cast<std::size_t>(length), 0);
    // A file that shrank meanwhile gives what could be read; a read that
    // stops short of the end is an error (no permission, the disk), never a
    // shorter file.
    const std::size_t got = bytes.empty() ? 0 : PakFRead(bytes.data(), 1, bytes.size(), file);
    const bool whole = got == bytes.size() || PakFEof(file) != 0;
    bytes.resize(got);
    PakFClose(file);
    return whole;
  }

  bool Write(const std::string& path, const std::uint8_t* data, int count) override {
    MakeDirectories(GetFileDir(path, false));
    return ReplaceFileBytes(path, data, count > 0 ? static_cast<std::size_t>(count) : 0);
  }
};

}  // namespace

static DemoContext Context(VireoAppBase& app) {
  if (app.mRecordingDemoBuffer) app.mDemo.SetRecording(true);
  if (app.mPlayingDemoBuffer) app.mDemo.SetPlaying(true);
  app.mDemo.SetUserClosed(app.mManualShutdown);
  if (!app.mRecordingDemoBuffer && !app.mPlayingDemoBuffer) return DemoContext{};
  return DemoContext{&app.mDemo, app.mUpdateCount};
}

bool VireoAppBase::FileExists(const std::string& path) {
  PakFiles files;
  return DemoFileExists(Context(*this), files, path);
}

bool VireoAppBase::WriteBytesToFile(const std::string& path, const void* data, unsigned long count) {
  // A count the buffer's bit positions cannot hold is refused, never written
  // as an empty file that reports success.
  if (count > static_cast<unsigned long>(INT32_MAX / 8)) return false;
  PakFiles files;
  return DemoWriteBytesToFile(Context(*this), files, path, static_cast<const std::uint8_t*>(data),
                              static_cast<int>(count));
}

bool VireoAppBase::WriteBufferToFile(const std::string& path, const Buffer* buffer) {
  PakFiles files;
  return DemoWriteBufferToFile(Context(*this), files, path, *buffer);
}

bool VireoAppBase::ReadBufferFromFile(const std::string& path, Buffer* buffer, bool dontWriteToDemo) {
  PakFiles files;
  return DemoReadBufferFromFile(Context(*this), files, path, buffer, dontWriteToDemo);
}

}  // namespace Vireo
