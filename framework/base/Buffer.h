#pragma once
// Growable byte array with independent read and write positions counted in
// bits, so that bit fields, bytes, little-endian integers and strings pack
// back to back. Values are stored least significant bit first.

#include <cstdint>
#include <string>
#include <vector>

namespace Vireo {

class Buffer {
 public:
  // The string length prefix is a signed 16-bit field: WriteString stores at
  // most this many bytes (a longer string is cut), so that the prefix always
  // matches what follows it.
  static constexpr int kMaxStringLength = 32767;

  Buffer() = default;
  virtual ~Buffer() = default;
  Buffer(const Buffer&) = delete;
  Buffer& operator=(const Buffer&) = delete;

  void Clear();
  void ResetReadPos() { mReadBitPos = 0; }
  // Replaces the bytes; the positions are left alone (callers clear first).
  // A count beyond what the 32-bit bit counters can address leaves the data
  // empty.
  void SetData(const std::uint8_t* data, int count);
  const std::uint8_t* GetDataPtr() const { return mData.empty() ? nullptr : mData.data(); }
  int GetDataLen() const { return static_cast<int>((static_cast<std::int64_t>(mDataBitSize) + 7) / 8); }
  bool AtEnd() const { return mReadBitPos >= mDataBitSize; }
  std::uint32_t ComputeCRC32(std::uint32_t initial) const;

  void WriteBits(int value, int numBits);
  void WriteByte(std::uint8_t value);
  void WriteBool(bool value) { WriteByte(value ? 1 : 0); }
  void WriteInt16(std::int16_t value);
  void WriteInt32(std::int32_t value);
  void WriteString(const std::string& text);
  void WriteBytes(const std::uint8_t* data, int count);

  std::uint8_t ReadByte();
  int ReadBits(int numBits, bool signExtend);
  bool ReadBool() { return ReadByte() != 0; }
  std::int16_t ReadInt16();
  std::int32_t ReadInt32();
  std::string ReadString();
  void ReadBytes(std::uint8_t* data, int count);

  int GetReadBitPos() const { return mReadBitPos; }
  int GetWriteBitPos() const { return mWriteBitPos; }
  int GetDataBitSize() const { return mDataBitSize; }
  void SetReadBitPos(int pos) { mReadBitPos = pos < 0 ? 0 : pos; }

 private:
  void GrowBitSize() {
    if (mWriteBitPos > mDataBitSize) mDataBitSize = mWriteBitPos;
  }

  std::vector<std::uint8_t> mData;
  int mDataBitSize = 0;
  int mReadBitPos = 0;
  int mWriteBitPos = 0;
};

// Table-driven CRC-32, polynomial 0x04C11DB7, most significant bit first,
// the caller's initial value and no final XOR.
void BuildCRC32Table();
std::uint32_t UpdateCRC32(std::uint32_t crc, const std::uint8_t* data, int count);
// The table entry i (builds the table on first use).
std::uint32_t GetCRC32TableEntry(int index);

}  // namespace Vireo
