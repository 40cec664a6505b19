/*
 * Puts file checks, writes and reads behind the demo stream, so that a replay gets the recorded
 * outcomes instead of those of the present disk. While playing, results are taken from the stream;
 * otherwise the file system is used, and while recording the outcome is also stored under the
 * current update count. Results must be requested in the same order as they were recorded.
 */
#include "framework/app/DemoFileAccess.h"

#include <climits>

namespace Vireo {

namespace {

bool Recording(const DemoContext& demo) { return demo.mStream != nullptr && demo.mStream->IsRecording(); }
bool Playing(const DemoContext& demo) { return demo.mStream != nullptr && demo.mStream->IsPlaying(); }

}  // namespace

bool DemoFileExists(const DemoContext& demo, DemoFileSystem& files, const std::string& path) {
  if (Playing(demo)) {
    // After a user close the stream is not consulted, and a fixed answer is given.
    if (demo.mStream->UserClosed()) return true;
    return demo.mStream->TakeResultBit(demo.mUpdateCount, DEMO_FILE_EXISTS);
  }
  const bool exists = files.Exists(path);
  if (Recording(demo)) demo.mStream->WriteResultBit(demo.mUpdateCount, DEMO_FILE_EXISTS, exists);
  return exists;
}

bool DemoWriteBytesToFile(const DemoContext& demo, DemoFileSystem& files, const std::string& path,
                          const std::uint8_t* data, int count) {
  if (Playing(demo)) {
    if (demo.mStream->UserClosed()) return true;
    return demo.mStream->TakeResultBit(demo.mUpdateCount, DEMO_FILE_WRITE);
  }
  // A negative count is written as zero bytes.
  const bool opened = files.Write(path, data, count < 0 ? 0 : count);
  if (Recording(demo)) demo.mStream->WriteResultBit(demo.mUpdateCount, DEMO_FILE_WRITE, opened);
  return opened;
}

bool DemoWriteBufferToFile(const DemoContext& demo, DemoFileSystem& files, const std::string& path,
                           const Buffer& buffer) {
  return DemoWriteBytesToFile(demo, files, path, buffer.GetDataPtr(), buffer.GetDataLen());
}

bool DemoReadBufferFromFile(const DemoContext& demo, DemoFileSystem& files, const std::string& path, Buffer* buffer,
                            bool dontWriteToDemo) {
  // With dontWriteToDemo set, the disk is read even during playback and nothing is recorded.
  if (!dontWriteToDemo && Playing(demo)) {
    if (demo.mStream->UserClosed()) return false;
    return demo.mStream->TakeFileRead(demo.mUpdateCount, buffer);
  }
  std::vector<std::uint8_t> bytes;
  // The buffer counts its size in bits in an int.
  const bool ok = files.Read(path, bytes) && bytes.size() <= static_cast<std::size_t>(INT_MAX / 8);
  // On failure the caller's buffer keeps its contents.
  if (ok) {
    buffer->Clear();
    buffer->SetData(bytes.data(), static_cast<int>(bytes.size()));
  }
  if (!dontWriteToDemo && Recording(demo))
    demo.mStream->WriteFileRead(demo.mUpdateCount, ok, bytes.data(), static_cast<std::uint32_t>(bytes.size()));
  return ok;
}

}  // namespace Vireo
