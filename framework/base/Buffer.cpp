/*
 * Packs and unpacks values in a byte vector at bit granularity and computes a table-driven CRC
 * over the bytes. The integer, string and block writers go through WriteByte, and their readers
 * through ReadByte, so the handling of unaligned positions sits in those two; WriteBits and
 * ReadBits move one bit at a time. Writing appends at the back of the vector and then raises the
 * bit size, while reading advances its own position and leaves the bytes alone.
 */
#include "framework/base/Buffer.h"

#include <climits>

namespace Vireo {

namespace {

std::uint32_t gCRC32Table[256];
bool gCRC32TableBuilt = false;

}  // namespace

// Each entry is its index, placed in the top byte, after eight shift steps. Entry 1 reaches the
// top bit after seven shifts, and the eighth turns it into the polynomial itself, 0x04C11DB7.
void BuildCRC32Table() {
  gCRC32TableBuilt = true;
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i << 24;
    for (int k = 0; k < 8; ++k) c = (c & 0x80000000u) ? (c << 1) ^ 0x04C11DB7u : c << 1;
    gCRC32Table[i] = c;
  }
}

// The result can be passed back as crc to continue over data that arrives in pieces. A count of
// zero or less returns crc unchanged.
std::uint32_t UpdateCRC32(std::uint32_t crc, const std::uint8_t* data, int count) {
  if (!gCRC32TableBuilt) BuildCRC32Table();
  for (int i = 0; i < count; ++i) crc = (crc << 8) ^ gCRC32Table[((crc >> 24) ^ data[i]) & 0xFF];
  return crc;
}

std::uint32_t GetCRC32TableEntry(int index) {
  if (!gCRC32TableBuilt) BuildCRC32Table();
  return gCRC32Table[index & 0xFF];
}

void Buffer::Clear() {
  mData.clear();
  mDataBitSize = 0;
  mReadBitPos = 0;
  mWriteBitPos = 0;
}

void Buffer::SetData(const std::uint8_t* data, int count) {
  // INT_MAX / 8 is 268435455 bytes, or 2147483640 bits, the largest whole-byte size an int bit
  // count holds.
  if (count <= 0 || data == nullptr || count > INT_MAX / 8) {
    mData.clear();
    mDataBitSize = 0;
    return;
  }
  mData.assign(data, data + count);
  mDataBitSize = count * 8;
}

std::uint32_t Buffer::ComputeCRC32(std::uint32_t initial) const {
  return UpdateCRC32(initial, mData.data(), static_cast<int>(mData.size()));
}

// Takes the low numBits of value, lowest first, and starts a new byte whenever the position is a
// multiple of 8. Writing 5 in 3 bits and then 1 in 1 bit leaves 0x0D in the byte.
void Buffer::WriteBits(int value, int numBits) {
  if (numBits > 32) numBits = 32;
  const auto bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < numBits; ++i) {
    const int bit = mWriteBitPos % 8;
    if (bit == 0 || mData.empty()) mData.push_back(0);
    if ((bits >> i) & 1u) mData.back() |= static_cast<std::uint8_t>(1u << bit);
    ++mWriteBitPos;
  }
  GrowBitSize();
}

void Buffer::WriteByte(std::uint8_t value) {
  const int offset = mWriteBitPos % 8;
  if (offset == 0) {
    mData.push_back(value);
  } else {
    if (mData.empty()) mData.push_back(0);  // only after SetData without Clear
    // The value straddles two bytes: at offset 3, 0xFF puts its low five bits here as 0xF8 and its
    // top three in the next byte as 0x07.
    mData.back() |= static_cast<std::uint8_t>(value << offset);
    mData.push_back(static_cast<std::uint8_t>(value >> (8 - offset)));
  }
  mWriteBitPos += 8;
  GrowBitSize();
}

void Buffer::WriteInt16(std::int16_t value) {
  const auto v = static_cast<std::uint16_t>(value);
  WriteByte(static_cast<std::uint8_t>(v));
  WriteByte(static_cast<std::uint8_t>(v >> 8));
}

void Buffer::WriteInt32(std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) WriteByte(static_cast<std::uint8_t>(v >> shift));
}

void Buffer::WriteString(const std::string& text) {
  const int length = text.size() > kMaxStringLength ? kMaxStringLength : static_cast<int>(text.size());
  WriteInt16(static_cast<std::int16_t>(length));
  WriteBytes(reinterpret_cast<const std::uint8_t*>(text.data()), length);
}

void Buffer::WriteBytes(const std::uint8_t* data, int count) {
  for (int i = 0; i < count; ++i) WriteByte(data[i]);
}

std::uint8_t Buffer::ReadByte() {
  const auto size = static_cast<std::int64_t>(mData.size());
  // Rounding up gives the last byte this read touches: from bit 3 that is byte 1, from bit 8 also
  // byte 1. If it does not exist, the result is 0 and the position stays put. The 64-bit sum
  // cannot overflow for a position near INT_MAX.
  const std::int64_t byte = (static_cast<std::int64_t>(mReadBitPos) + 7) / 8;
  if (byte >= size) return 0;
  const int index = mReadBitPos / 8;
  const int offset = mReadBitPos % 8;
  std::uint8_t value;
  if (offset == 0)
    value = mData[index];
  else
    value = static_cast<std::uint8_t>((mData[index] >> offset) | (mData[index + 1] << (8 - offset)));
  mReadBitPos += 8;
  return value;
}

int Buffer::ReadBits(int numBits, bool signExtend) {
  if (numBits > 32) numBits = 32;
  std::uint32_t value = 0;
  bool lastBit = false;
  const auto size = static_cast<std::int64_t>(mData.size());
  for (int i = 0; i < numBits; ++i) {
    // Running out of data ends the loop early, and the bits gathered so far are kept.
    if (mReadBitPos / 8 >= size) break;
    lastBit = (mData[mReadBitPos / 8] >> (mReadBitPos % 8)) & 1;
    if (lastBit) value |= 1u << i;
    ++mReadBitPos;
  }
  // The last bit read serves as the sign: 3 bits holding 101 become -3. Shifting a 32-bit value by
  // 32 is undefined, hence the width test.
  if (signExtend && lastBit && numBits < 32) value |= ~0u << numBits;
  return static_cast<int>(value);
}

std::int16_t Buffer::ReadInt16() {
  // Two separate statements fix the order of the reads, low byte first.
  const std::uint16_t lo = ReadByte();
  const std::uint16_t hi = ReadByte();
  return static_cast<std::int16_t>(lo | (hi << 8));
}

std::int32_t Buffer::ReadInt32() {
  std::uint32_t v = 0;
  for (int shift = 0; shift < 32; shift += 8) v |= static_cast<std::uint32_t>(ReadByte()) << shift;
  return static_cast<std::int32_t>(v);
}

std::string Buffer::ReadString() {
  const int length = ReadInt16();
  std::string text;
  if (length <= 0) return text;
  text.reserve(length);
  // ReadByte yields 0 past the end, so a string cut short is filled with zero bytes up to its
  // stated length.
  for (int i = 0; i < length; ++i) text.push_back(static_cast<char>(ReadByte()));
  return text;
}

void Buffer::ReadBytes(std::uint8_t* data, int count) {
  for (int i = 0; i < count; ++i) data[i] = ReadByte();
}

}  // namespace Vireo
