/*
 * Checks that values written to a bit-level buffer read back unchanged, and pins the byte layout
 * and the CRC they produce. Writes append at a position counted in bits, lowest bit first, while
 * reads move a separate position, so a reader must repeat the order and the widths of the writes.
 * Fixed cases cover the ends and odd lengths; the last test records random writes and replays them
 * as reads.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "framework/base/Buffer.h"

namespace {

// Copies the written bytes out for comparison; an empty buffer hands out a null pointer, which
// becomes an empty vector here.
std::vector<std::uint8_t> Bytes(const Vireo::Buffer& b) {
  const std::uint8_t* p = b.GetDataPtr();
  return p ? std::vector<std::uint8_t>(p, p + b.GetDataLen()) : std::vector<std::uint8_t>();
}

TEST(CRC32, CheckValueAndTable) {
  const char* digits = "123456789";
  // The register starts at all ones and is compared without a final inversion. Entry 1 equals the
  // polynomial, as bits are taken highest first.
  EXPECT_EQ(Vireo::UpdateCRC32(0xFFFFFFFFu, reinterpret_cast<const std::uint8_t*>(digits), 9), 0x0376E6E7u);
  EXPECT_EQ(Vireo::GetCRC32TableEntry(0), 0u);
  EXPECT_EQ(Vireo::GetCRC32TableEntry(1), 0x04C11DB7u);
  EXPECT_EQ(Vireo::GetCRC32TableEntry(128), 0x690CE0EEu);
}

TEST(CRC32, ContinuesAcrossCallsAndBuffers) {
  const std::uint8_t data[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  std::uint32_t crc = Vireo::UpdateCRC32(0xFFFFFFFFu, data, 4);
  EXPECT_EQ(Vireo::UpdateCRC32(crc, data + 4, 5), 0x0376E6E7u);
  Vireo::Buffer b;
  EXPECT_EQ(b.ComputeCRC32(0x12345678u), 0x12345678u);
  b.WriteBytes(data, 9);
  EXPECT_EQ(b.ComputeCRC32(0xFFFFFFFFu), 0x0376E6E7u);
}

TEST(Buffer, BitsThenUnalignedByte) {
  Vireo::Buffer b;
  b.WriteBits(5, 3);
  b.WriteByte(255);
  // 5 is 101 in the lowest three bits; the low five bits of 255 fill the first byte to 11111101
  // (0xFD), and its other three give 0x07.
  EXPECT_EQ(Bytes(b), (std::vector<std::uint8_t>{0xFD, 0x07}));
  EXPECT_EQ(b.GetDataBitSize(), 11);
  EXPECT_EQ(b.GetDataLen(), 2);
  EXPECT_EQ(b.ReadBits(3, false), 5);
  EXPECT_EQ(b.ReadByte(), 255);
}

TEST(Buffer, SignExtension) {
  Vireo::Buffer b;
  b.WriteBits(5, 3);
  b.WriteBits(2, 3);
  // 101 read as signed is 5 - 8 = -3, as its highest bit is set.
  EXPECT_EQ(b.ReadBits(3, true), -3);
  b.ResetReadPos();
  EXPECT_EQ(b.ReadBits(3, false), 5);
  EXPECT_EQ(b.ReadBits(3, true), 2);  // last bit 0: never extended
}

TEST(Buffer, LittleEndianIntegers) {
  Vireo::Buffer b;
  b.WriteInt32(0x12345678);
  b.WriteInt16(-2);
  EXPECT_EQ(Bytes(b), (std::vector<std::uint8_t>{0x78, 0x56, 0x34, 0x12, 0xFE, 0xFF}));
  EXPECT_EQ(b.ReadInt32(), 0x12345678);
  EXPECT_EQ(b.ReadInt16(), -2);
  EXPECT_TRUE(b.AtEnd());
}

TEST(Buffer, EmptyBufferAndEmptyString) {
  Vireo::Buffer b;
  EXPECT_EQ(b.GetDataPtr(), nullptr);
  EXPECT_TRUE(b.AtEnd());
  EXPECT_EQ(b.ReadByte(), 0);
  EXPECT_EQ(b.GetReadBitPos(), 0);
  b.WriteString("");
  EXPECT_EQ(Bytes(b), (std::vector<std::uint8_t>{0, 0}));
  EXPECT_EQ(b.ReadString(), "");
}

TEST(Buffer, ReadByteNeedsAWholeByte) {
  Vireo::Buffer b;
  b.WriteBits(0xABC, 12);
  b.SetReadBitPos(4);
  // Stored lowest bit first, the bytes are BC 0A, so the eight bits from position 4 are AB. From
  // position 9 only three bits remain, and the read returns 0 without moving.
  EXPECT_EQ(b.ReadByte(), 0xAB);
  b.SetReadBitPos(9);
  EXPECT_EQ(b.ReadByte(), 0);
  EXPECT_EQ(b.GetReadBitPos(), 9);
}

TEST(Buffer, ReadBitsStopsAtTheEnd) {
  Vireo::Buffer b;
  b.WriteByte(0xFF);
  // Only 8 of the 12 bits exist: the read gives those and stops at 8, unlike ReadByte, which gives
  // nothing for a partial byte.
  EXPECT_EQ(b.ReadBits(12, false), 0xFF);
  EXPECT_EQ(b.GetReadBitPos(), 8);
}

TEST(Buffer, NegativeStringLengthReadsNothing) {
  Vireo::Buffer b;
  b.WriteInt16(-5);
  b.WriteByte('x');
  // The length is read as signed and its two bytes are consumed, so the next read starts at the x.
  EXPECT_EQ(b.ReadString(), "");
  EXPECT_EQ(b.ReadByte(), 'x');
}

// A string longer than its 16-bit length field can say is cut, so that the
// fields after it still read back.
TEST(Buffer, LongStringIsCutToItsLengthField) {
  // 32767 is the largest signed 16-bit length, 32768 would turn negative, and 70000 would wrap
  // even an unsigned field, to 4464.
  for (std::size_t length : {32767u, 32768u, 70000u}) {
    Vireo::Buffer b;
    const std::string text(length, 'q');
    b.WriteString(text);
    b.WriteInt32(-123456);
    EXPECT_EQ(b.ReadString(), text.substr(0, 32767)) << length;
    EXPECT_EQ(b.ReadInt32(), -123456) << length;
    EXPECT_TRUE(b.AtEnd());
  }
}

TEST(Buffer, SetDataReplacesBytes) {
  Vireo::Buffer b;
  const std::uint8_t data[] = {1, 2, 3};
  b.SetData(data, 3);
  EXPECT_EQ(b.GetDataLen(), 3);
  EXPECT_EQ(b.ReadByte(), 1);
  b.SetData(data, -1);
  EXPECT_EQ(b.GetDataLen(), 0);
  EXPECT_EQ(b.GetDataPtr(), nullptr);
}

// Random sequences of every kind of write, at every bit alignment, read back
// identically.
TEST(Buffer, RandomWriteSequencesReadBack) {
  std::mt19937 rng(12345);
  for (int round = 0; round < 200; ++round) {
    struct Op {
      int kind;
      int bits;
      std::int64_t value;
      std::string text;
    };
    std::vector<Op> ops;
    Vireo::Buffer b;
    const int count = 1 + static_cast<int>(rng() % 40);
    for (int i = 0; i < count; ++i) {
      Op op{static_cast<int>(rng() % 7), 0, 0, {}};
      switch (op.kind) {
        case 0:
          // Widths run from 0 to 32 while the value keeps all 32 bits, so the buffer must drop
          // those above the width.
          op.bits = static_cast<int>(rng() % 33);
          op.value = static_cast<std::int32_t>(rng());
          b.WriteBits(static_cast<int>(op.value), op.bits);
          break;
        case 1:
          op.value = rng() & 0xFF;
          b.WriteByte(static_cast<std::uint8_t>(op.value));
          break;
        case 2:
          op.value = rng() & 1;
          b.WriteBool(op.value != 0);
          break;
        case 3:
          op.value = static_cast<std::int16_t>(rng());
          b.WriteInt16(static_cast<std::int16_t>(op.value));
          break;
        case 4:
          op.value = static_cast<std::int32_t>(rng());
          b.WriteInt32(static_cast<std::int32_t>(op.value));
          break;
        case 5:
          // Up to 19 arbitrary bytes, zero included, so reading back cannot rely on a terminator.
          for (int k = static_cast<int>(rng() % 20); k > 0; --k) op.text.push_back(static_cast<char>(rng()));
          b.WriteString(op.text);
          break;
        default:
          for (int k = static_cast<int>(rng() % 9); k > 0; --k) op.text.push_back(static_cast<char>(rng()));
          b.WriteBytes(reinterpret_cast<const std::uint8_t*>(op.text.data()), static_cast<int>(op.text.size()));
          break;
      }
      ops.push_back(op);
    }
    EXPECT_EQ(b.GetDataLen(), (b.GetWriteBitPos() + 7) / 8);
    for (const Op& op : ops) {
      switch (op.kind) {
        case 0: {
          // Shifting a 32-bit value by 32 is undefined, so the full width gets its own mask; 3
          // bits give 7.
          const std::uint32_t mask = op.bits == 32 ? ~0u : (1u << op.bits) - 1;
          EXPECT_EQ(static_cast<std::uint32_t>(b.ReadBits(op.bits, false)),
                    static_cast<std::uint32_t>(op.value) & mask);
          break;
        }
        case 1: EXPECT_EQ(b.ReadByte(), op.value); break;
        case 2: EXPECT_EQ(b.ReadBool(), op.value != 0); break;
        case 3: EXPECT_EQ(b.ReadInt16(), op.value); break;
        case 4: EXPECT_EQ(b.ReadInt32(), op.value); break;
        case 5: EXPECT_EQ(b.ReadString(), op.text); break;
        default: {
          std::string got(op.text.size(), '\0');
          b.ReadBytes(reinterpret_cast<std::uint8_t*>(got.data()), static_cast<int>(got.size()));
          EXPECT_EQ(got, op.text);
          break;
        }
      }
    }
    // Equal positions show that the reads used exactly the bits written.
    EXPECT_EQ(b.GetReadBitPos(), b.GetWriteBitPos());
    EXPECT_TRUE(b.AtEnd());
  }
}

}  // namespace
