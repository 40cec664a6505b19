/*
 * Reads AU sound data: ReadAuHeader checks the header and leaves the file at the first sample,
 * after which the caller passes the bytes to the decoder matching header.encoding. Mu-law goes
 * through a 256-entry table built at compile time, so decoding is one lookup per byte. The
 * decoders keep no state and trust the caller for buffer sizes.
 */
#include "framework/audio/AuFile.h"

#include <array>
#include <cstdio>
#include <cstring>

namespace Vireo {

namespace {

std::uint32_t BigU32(const std::uint8_t* p) {
  return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// The top bit gives the sign and the rest picks one of eight segments, each with twice the step of
// the one above. For 0xC5, c is 197, m is (207 - 197) * 16 + 224 = 384, and the result is 1536;
// 0x45 gives -1536.
constexpr std::int16_t MuLawValue(int b) {
  const int c = b | 0x80;
  int m = 0;
  if (c >= 240)
    m = (255 - c) * 2;
  else if (c >= 224)
    m = (239 - c) * 4 + 32;
  else if (c >= 208)
    m = (223 - c) * 8 + 96;
  else if (c >= 192)
    m = (207 - c) * 16 + 224;
  else if (c >= 176)
    m = (191 - c) * 32 + 480;
  else if (c >= 160)
    m = (175 - c) * 64 + 992;
  else if (c >= 144)
    m = (159 - c) * 128 + 2016;
  else
    m = (143 - c) * 256 + 4064;
  return static_cast<std::int16_t>((b >= 128 ? 1 : -1) * m * 4);
}

constexpr std::array<std::int16_t, 256> kMuLaw = [] {
  std::array<std::int16_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = MuLawValue(b);
  return t;
}();

static_assert(kMuLaw[0x80] == 31616 && kMuLaw[0x00] == -31616 && kMuLaw[0xFF] == 0 && kMuLaw[0x7F] == 0);

}  // namespace

bool ReadAuHeader(SoundFile& file, AuHeader& header) {
  std::uint8_t raw[24];
  if (file.Read(raw, sizeof raw) != sizeof raw || std::memcmp(raw, ".snd", 4) != 0) return false;
  header.dataOffset = BigU32(raw + 4);
  header.dataSize = BigU32(raw + 8);
  header.encoding = BigU32(raw + 12);
  header.samplesPerSec = BigU32(raw + 16);
  header.channels = BigU32(raw + 20);
  if (header.encoding != kAuMuLaw && header.encoding != kAuLinear8) return false;
  // The samples must lie inside the file: a size beyond it is a truncated
  // file (or the "size unknown" marker), never a size to allocate for.
  const std::uint64_t fileSize = static_cast<std::uint64_t>(file.Size());
  // The subtraction runs only once the offset is known to fit, so it cannot wrap.
  if (header.dataOffset > fileSize || header.dataSize > fileSize - header.dataOffset) return false;
  return file.Seek(static_cast<long>(header.dataOffset), SEEK_SET);
}

std::int16_t MuLawSample(std::uint8_t b) { return kMuLaw[b]; }

void DecodeMuLaw(const std::uint8_t* in, std::size_t count, std::int16_t* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = kMuLaw[in[i]];
}

void DecodeLinear8(const std::uint8_t* in, std::size_t count, std::uint8_t* out) {
  for (std::size_t i = 0; i < count; ++i) out[i] = in[i] ^ 0x80;
}

}  // namespace Vireo
