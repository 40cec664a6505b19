#pragma once
// File access that takes part in demos: what a read returned, whether a file
// existed and whether a write succeeded are recorded, and a replay gives the
// recorded answer without touching the disk. The outside world is reached
// through a DemoFileSystem (the archive layer in the program, a fake in
// tests); the demo is the application's stream at its current update.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/app/DemoStream.h"
#include "framework/base/Buffer.h"

namespace Vireo {

class DemoFileSystem {
 public:
  virtual ~DemoFileSystem() = default;
  // True when the path opens for "rb" (archive or disk).
  virtual bool Exists(const std::string& path) = 0;
  // The whole file; false when it does not open.
  virtual bool Read(const std::string& path, std::vector<std::uint8_t>& bytes) = 0;
  // Creates the missing folders, then replaces the file on disk whole; true
  // only when every write succeeded (the old file is kept otherwise).
  virtual bool Write(const std::string& path, const std::uint8_t* data, int count) = 0;
};

// The application's stream and the update count the events are stamped with.
struct DemoContext {
  DemoStream* mStream = nullptr;
  int mUpdateCount = 0;
};

bool DemoFileExists(const DemoContext& demo, DemoFileSystem& files, const std::string& path);
bool DemoWriteBytesToFile(const DemoContext& demo, DemoFileSystem& files, const std::string& path,
                          const std::uint8_t* data, int count);
bool DemoWriteBufferToFile(const DemoContext& demo, DemoFileSystem& files, const std::string& path,
                           const Buffer& buffer);
// Replaces the buffer's contents with the file, read position at the start;
// on failure the buffer is left as it was. With dontWriteToDemo the real file
// is read and nothing is recorded or replayed.
bool DemoReadBufferFromFile(const DemoContext& demo, DemoFileSystem& files, const std::string& path, Buffer* buffer,
                            bool dontWriteToDemo);

}  // namespace Vireo
