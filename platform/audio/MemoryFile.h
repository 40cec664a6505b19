#pragma once
// Internal to platform/audio (not installed).
// A file's bytes in memory as the decoders' libraries read them through
// their callbacks: reads stop at the end, and a seek outside the bytes is
// refused and leaves the position where it was.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace Vireo {

struct MemoryFile {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t pos;

  std::size_t Remaining() const { return size - pos; }
  // Up to `bytes` bytes from the position on; the count copied.
  std::size_t Read(void* out, std::size_t bytes) {
    const std::size_t n = std::min(bytes, Remaining());
    std::memcpy(out, data + pos, n);
    pos += n;
    return n;
  }
  // As fseek: from the start, the position or the end (SEEK_SET, SEEK_CUR,
  // SEEK_END); false for another origin or a place outside the bytes.
  bool Seek(std::int64_t offset, int whence) {
    const std::int64_t base = whence == SEEK_SET   ? 0
                              : whence == SEEK_CUR ? static_cast<std::int64_t>(pos)
                                                   : static_cast<std::int64_t>(size);
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return false;
    if (offset < -base || offset > static_cast<std::int64_t>(size) - base) return false;
    pos = static_cast<std::size_t>(base + offset);
    return true;
  }
};

}  // namespace Vireo
