// AU sounds: mu-law samples widened to 16 bits, linear 8-bit ones to
// unsigned 8 bits.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/audio/AuFile.h"
#include "framework/audio/DSoundBufferLock.h"
#include "framework/audio/DSoundManager.h"
#include "framework/audio/SoundFile.h"

namespace Vireo {

// Decodes straight into the locked buffer and touches the id's slot only through Install at the
// end, so any earlier failure leaves the tables as they were.
bool DSoundManager::LoadAUSound(unsigned int id, const std::string& path) {
  if (id >= MAX_SOURCE_SOUNDS) return false;
  SoundFile file;
  if (!file.Open(path)) return false;
  AuHeader header;
  if (!ReadAuHeader(file, header)) return false;
  const unsigned bits = header.encoding == kAuMuLaw ? 16 : 8;
  // Mu-law doubles the size, 8000 stored bytes becoming 16000, and 64-bit arithmetic keeps that
  // from wrapping for a large dataSize.
  const std::uint64_t size = static_cast<std::uint64_t>(header.dataSize) * bits / 8;
  BufferRef buffer(CreateBuffer(header.channels, header.samplesPerSec, bits, size));
  if (!buffer) return false;
  BufferLock region(buffer.get(), static_cast<DWORD>(size));
  if (!region.Ok()) return false;
  std::vector<std::uint8_t> block(header.dataSize);
  const std::size_t read = file.Read(block.data(), block.size());
  file.Close();
  if (header.encoding == kAuMuLaw) {
    DecodeMuLaw(block.data(), read, reinterpret_cast<std::int16_t*>(region.Data()));
  } else {
    DecodeLinear8(block.data(), read, region.Data());
  }
  // Unlock runs first whatever was read, and a short read then fails the load. Install gets the
  // buffer unlocked, with release() handing over its reference.
  if (!region.Unlock() || read != header.dataSize) return false;
  Install(id, buffer.release(), static_cast<std::uint32_t>(size));
  return true;
}

}  // namespace Vireo
