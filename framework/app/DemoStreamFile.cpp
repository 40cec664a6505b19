// The demo file around the stream: a little-endian header (magic, version,
// seed, product version, marker block, total update count), then the stream's
// bytes to the end of the file.

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "framework/app/DemoStream.h"
#include "framework/base/FileHelpers.h"
#include "platform/win32/NativePath.h"
#include "platform/win32/ReadOnlyFile.h"

namespace Vireo {

namespace {

constexpr const char* kInvalid = "Invalid demo file.";
constexpr std::size_t kMaxVersionLength = 0xFFFF;  // the 16-bit length field

class ByteReader {
 public:
  ByteReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(size) {}
  std::size_t Left() const { return mSize - mPos; }
  bool U16(std::uint32_t* v) {
    if (Left() < 2) return false;
    *v = mData[mPos] | (mData[mPos + 1] << 8);
    mPos += 2;
    return true;
  }
  bool U32(std::uint32_t* v) {
    if (Left() < 4) return false;
    *v = static_cast<std::uint32_t>(mData[mPos]) | (static_cast<std::uint32_t>(mData[mPos + 1]) << 8) |
         (static_cast<std::uint32_t>(mData[mPos + 2]) << 16) | (static_cast<std::uint32_t>(mData[mPos + 3]) << 24);
    mPos += 4;
    return true;
  }
  const std::uint8_t* Take(std::size_t count) {
    if (Left() < count) return nullptr;
    const std::uint8_t* p = mData + mPos;
    mPos += count;
    return p;
  }

 private:
  const std::uint8_t* mData;
  std::size_t mSize;
  std::size_t mPos = 0;
};

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Marker block: count, then per marker a string (16-bit length, bytes) and an
// update count. A block that ends early, or announces more than it can hold,
// is refused.
bool ParseMarkers(const std::uint8_t* data, std::size_t size, std::vector<DemoMarker>& markers) {
  ByteReader in(data, size);
  std::uint32_t count = 0;
  if (!in.U32(&count)) return false;
  const auto signedCount = static_cast<std::int32_t>(count);
  if (signedCount < 0 || static_cast<std::size_t>(signedCount) > in.Left() / 6) return false;
  for (std::int32_t i = 0; i < signedCount; ++i) {
    std::uint32_t length = 0;
    if (!in.U16(&length) || (length & 0x8000u)) return false;  // a negative string length
    const std::uint8_t* name = in.Take(length);
    std::uint32_t update = 0;
    if (name == nullptr || !in.U32(&update)) return false;
    markers.push_back({std::string(reinterpret_cast<const char*>(name), length), static_cast<std::int32_t>(update)});
  }
  return true;
}

// Walks every event of a stream: true when each one, payload and recorded
// lengths included, lies within the stream. The last byte may end in up to 7
// bits of padding.
bool StreamIsWhole(const std::uint8_t* data, std::size_t size) {
  const std::int64_t total = static_cast<std::int64_t>(size) * 8;
  std::int64_t pos = 0;
  auto bits = [&](int count) -> std::uint32_t {
    std::uint32_t v = 0;
    for (int i = 0; i < count && pos < total; ++i, ++pos)
      if ((data[pos >> 3] >> (pos & 7)) & 1) v |= 1u << i;
    return v;
  };
  auto fits = [&](std::int64_t count) { return count <= total - pos; };
  auto block = [&](std::uint32_t length) {
    if (!fits(static_cast<std::int64_t>(length) * 8)) return false;
    pos += static_cast<std::int64_t>(length) * 8;
    return true;
  };
  while (total - pos >= 10) {
    bits(4);
    const bool shortKind = bits(1) != 0;
    const std::uint32_t id = bits(shortKind ? 1 : 5);
    std::int64_t payload = 0;
    if (shortKind) {
      payload = id == DEMO_SHORT_MOUSE_MOVE ? 12 : 4;
      if (!fits(payload)) return false;
      pos += payload;
      continue;
    }
    switch (id) {
      case DEMO_MOUSE_MOVE: payload = 24; break;
      case DEMO_ACTIVATE: payload = 1; break;
      case DEMO_SIZE: payload = 8; break;
      case DEMO_KEY_DOWN:
      case DEMO_KEY_UP: payload = 8; break;
      case DEMO_KEY_CHAR:
        if (!fits(1)) return false;
        payload = bits(1) ? 16 : 8;
        break;
      case DEMO_REGISTRY_WRITE:
      case DEMO_FILE_EXISTS:
      case DEMO_FILE_WRITE: payload = 1; break;
      case DEMO_MOUSE_WHEEL: payload = 8; break;
      case DEMO_VIDEO_DATA: payload = 16; break;
      case DEMO_REGISTRY_READ:
      case DEMO_FILE_READ: {
        if (!fits(1)) return false;
        if (bits(1) == 0) break;
        if (id == DEMO_REGISTRY_READ) {
          if (!fits(32)) return false;
          bits(32);
        }
        if (!fits(32) || !block(bits(32))) return false;
        break;
      }
      case DEMO_HTTP_RESULT: {
        if (!fits(32 + 8 + 16)) return false;
        bits(32);
        bits(8);
        const std::uint32_t length = bits(16);
        if ((length & 0x8000u) || !block(length)) return false;
        break;
      }
      case DEMO_SYNC:
        if (!fits(32) || !block(bits(32))) return false;
        break;
      default: break;
    }
    if (!fits(payload)) return false;
    pos += payload;
  }
  return true;
}

}  // namespace

bool DemoStream::ReadHeader(const std::uint8_t* data, std::size_t size, const std::string& productVersion,
                            std::string& error) {
  ByteReader in(data, size);
  std::uint32_t magic = 0;
  if (!in.U32(&magic) || magic != kMagic) {
    error = kInvalid;
    return false;
  }
  std::uint32_t version = 0;
  std::uint32_t seed = 0;
  if (!in.U32(&version) || (version != 1 && version != 2) || !in.U32(&seed)) {
    error = kInvalid;
    return false;
  }
  // The whole string as written, whatever its length.
  std::uint32_t length = 0;
  const std::uint8_t* text = nullptr;
  if (!in.U16(&length) || (text = in.Take(length)) == nullptr) {
    error = kInvalid;
    return false;
  }
  const std::string recordedVersion(reinterpret_cast<const char*>(text), length);
  if (recordedVersion != productVersion.substr(0, kMaxVersionLength)) {
    error = "This demo file appears to be for '" + recordedVersion + "'";
    return false;
  }
  std::vector<DemoMarker> markers;
  if (version >= 2) {
    std::uint32_t blockSize = 0;
    const std::uint8_t* block = nullptr;
    if (!in.U32(&blockSize) || blockSize >= in.Left() || (block = in.Take(blockSize)) == nullptr ||
        !ParseMarkers(block, blockSize, markers)) {
      error = kInvalid;
      return false;
    }
  }
  // The replay controls count in updates up to the total: a total beyond the
  // signed 32-bit range is no recording.
  std::uint32_t total = 0;
  if (!in.U32(&total) || total > static_cast<std::uint32_t>(INT32_MAX) || in.Left() < 1 ||
      in.Left() > static_cast<std::size_t>(INT32_MAX / 8)) {
    error = kInvalid;
    return false;
  }
  // A marker outside 0..total points at no moment of the recording: the file
  // still plays, and the marker list and its jumps never see that marker.
  std::erase_if(markers, [total](const DemoMarker& marker) {
    return marker.mUpdateCount < 0 || static_cast<std::uint32_t>(marker.mUpdateCount) > total;
  });
  const std::size_t streamSize = in.Left();
  const std::uint8_t* stream = in.Take(streamSize);
  if (!StreamIsWhole(stream, streamSize)) {
    error = kInvalid;
    return false;
  }
  mVersion = static_cast<int>(version);
  mSeed = seed;
  mMarkers = std::move(markers);
  mTotalUpdates = static_cast<std::int32_t>(total);
  mBuffer.Clear();
  mBuffer.SetData(stream, static_cast<int>(streamSize));
  Rewind();
  return true;
}

bool DemoStream::ReadFile(const std::string& path, const std::string& productVersion, std::string& error) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(win32::OpenRegularFileStream(win32::NativePath(path)), std::fclose);
  if (!file) {
    error = "Demo file not found: " + path;
    return false;
  }
  std::vector<std::uint8_t> bytes;
  std::uint8_t chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    if (bytes.size() + got > static_cast<std::size_t>(INT32_MAX / 8)) {
      error = kInvalid;
      return false;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return ReadHeader(bytes.data(), bytes.size(), productVersion, error);
}

std::vector<std::uint8_t> DemoStream::BuildFile(const std::string& productVersion, int updateCount) const {
  std::vector<std::uint8_t> out;
  PutU32(out, kMagic);
  PutU32(out, kVersion);
  PutU32(out, mSeed);
  // The reader takes the string whole, so what is written reads back as it
  // is; only a string beyond the 16-bit field is cut to it.
  const std::size_t length = std::min(productVersion.size(), kMaxVersionLength);
  PutU16(out, static_cast<std::uint32_t>(length));
  out.insert(out.end(), productVersion.begin(), productVersion.begin() + static_cast<std::ptrdiff_t>(length));
  Buffer markers;
  markers.WriteInt32(static_cast<std::int32_t>(mMarkers.size()));
  for (const DemoMarker& marker : mMarkers) {
    markers.WriteString(marker.mName);
    markers.WriteInt32(marker.mUpdateCount);
  }
  PutU32(out, static_cast<std::uint32_t>(markers.GetDataLen()));
  out.insert(out.end(), markers.GetDataPtr(), markers.GetDataPtr() + markers.GetDataLen());
  PutU32(out, static_cast<std::uint32_t>(updateCount));
  if (const std::uint8_t* stream = mBuffer.GetDataPtr()) out.insert(out.end(), stream, stream + mBuffer.GetDataLen());
  return out;
}

bool DemoStream::WriteFile(const std::string& path, const std::string& productVersion, int updateCount) const {
  // A demo recorded over an old one that fails half way leaves the old one,
  // never a cut file that still loads.
  const std::vector<std::uint8_t> bytes = BuildFile(productVersion, updateCount);
  return ReplaceFileBytes(path, bytes.data(), bytes.size());
}

}  // namespace Vireo
