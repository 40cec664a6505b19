// "Save\Profiles.dat" as any bytes, its checksum left aside: reading ends
// within the bytes, and any file read, written again and read back gives
// the same profiles and index.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/base/Buffer.h"
#include "game/services/ProfilesFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ProfilesFile::Contents first;
  ProfilesFile::Read(data, size, &first);
  if (first.profiles.size() > size / ProfilesFile::kRecordSize) std::abort();
  Vireo::Buffer buffer;
  ProfilesFile::Write(buffer, first.profiles, first.currentIndex);
  const std::size_t expected = ProfilesFile::kHeaderSize + first.profiles.size() * ProfilesFile::kRecordSize;
  if (static_cast<std::size_t>(buffer.GetDataLen()) != expected) std::abort();
  ProfilesFile::Contents second;
  ProfilesFile::Read(buffer.GetDataPtr(), static_cast<std::size_t>(buffer.GetDataLen()), &second);
  if (second.currentIndex != first.currentIndex || !(second.profiles == first.profiles)) std::abort();
  return 0;
}
