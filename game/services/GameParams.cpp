/*
 * Turns the bytes of a "META" file into one table per value type, plus descriptors that name runs
 * of elements inside those tables. Load fetches the bytes through the application and hands them
 * to LoadFromBytes, which checks signature and version, then fills the tables in the file's fixed
 * order through a reader that pads with zeros. ResolveArrays comes last and turns each descriptor
 * into a pointer and a byte size. Those pointers aim into the tables' own storage, so they must be
 * resolved again after anything that may resize a table.
 */
#include "game/services/GameParams.h"

#include <bit>
#include <clocale>

#include "framework/base/Buffer.h"
#include "game/services/GameAppFace.h"
#include "game/services/ParamTestHook.h"
#include "platform/win32/CodePage.h"

// The tables are filled by copying the file's little-endian bytes, so the
// value types must have exactly the file's layout.
static_assert(std::endian::native == std::endian::little);
static_assert(sizeof(Vireo::Point) == 8 && sizeof(Vireo::FPoint) == 16);
static_assert(sizeof(Vireo::Rect) == 16 && sizeof(Vireo::FRect) == 32);
static_assert(sizeof(float) == 4 && sizeof(double) == 8);

// The getters return references, so their fallbacks must be objects that outlive the call, not
// temporaries.
const std::wstring GameParams::kUnknown = L"Unknown";
const Vireo::Point GameParams::kZeroPoint;
const Vireo::FPoint GameParams::kZeroFPoint;
const Vireo::Rect GameParams::kZeroRect;
const Vireo::FRect GameParams::kZeroFRect;

namespace {

// Reads the file's fields in order; past the end every byte reads as 0, as
// the file format lets a short file read as if padded with zeros.
class MetaReader {
 public:
  // A null pointer counts as size 0, so it is never read from.
  MetaReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(data ? size : 0) {}

  // Every move of mPos is capped at mSize, so this unsigned subtraction cannot wrap.
  std::size_t Left() const { return mSize - mPos; }
  std::int32_t ReadInt32() {
    std::uint8_t bytes[4] = {};
    Take(bytes, 4);
    // The first byte is the lowest: 2C 01 00 00 gives 300, and FF FF FF FF gives -1. The top byte
    // is widened to unsigned first, since a value of 0x80 or more shifted by 24 does not fit an
    // int.
    return static_cast<std::int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
                                     static_cast<std::uint32_t>(bytes[3]) << 24);
  }
  void Take(void* out, std::size_t count) {
    const std::size_t n = count < Left() ? count : Left();
    if (n) std::memcpy(out, mData + mPos, n);
    std::memset(static_cast<std::uint8_t*>(out) + n, 0, count - n);
    mPos += n;
  }
  const std::uint8_t* Here() const { return mData + mPos; }
  void Skip(std::size_t count) { mPos += count < Left() ? count : Left(); }
  void SkipToEnd() { mPos = mSize; }

 private:
  const std::uint8_t* mData;
  std::size_t mSize;
  std::size_t mPos = 0;
};

// How many of count elements of size bytes are really there: a count
// longer than the file is cut, and what follows then reads as zeros.
std::size_t Available(MetaReader& in, std::int32_t count, std::size_t size) {
  if (count <= 0) return 0;
  // Dividing the bytes left, rather than multiplying the count, cannot overflow. With 20 bytes
  // left and 8-byte elements, at most 2 fit.
  const std::size_t fit = in.Left() / size;
  if (static_cast<std::uint64_t>(count) <= fit) return static_cast<std::size_t>(count);
  return fit;
}

template <typename T>
void ReadTable(MetaReader& in, std::vector<T>& table) {
  const std::int32_t count = in.ReadInt32();
  const std::size_t n = Available(in, count, sizeof(T));
  table.assign(n, T());
  if (n) in.Take(table.data(), n * sizeof(T));
  // A cut table may leave a partial element behind, which must not be taken for the next table's
  // count. A count of 3 four-byte elements with 10 bytes left loads 2 and drops the last 2 bytes.
  if (count > 0 && n < static_cast<std::size_t>(count)) in.SkipToEnd();
}

void ReadStrings(MetaReader& in, std::vector<std::wstring>& strings) {
  const std::int32_t count = in.ReadInt32();
  // The block's length in bytes, not in characters. It is read before the count is tested, so both
  // header fields are consumed even when there are no strings.
  const std::int32_t length = in.ReadInt32();
  // With no strings the block is not read, whatever its length says.
  if (count <= 0) return;
  std::size_t bytes = length > 0 ? static_cast<std::size_t>(length) : 0;
  const bool cut = bytes > in.Left();
  if (cut) bytes = in.Left();
  const std::uint8_t* block = in.Here();
  const std::size_t units = bytes / 2;
  // Every string takes at least its NUL unit, so the block holds no more
  // strings than units.
  const std::size_t n = static_cast<std::uint64_t>(count) < units ? static_cast<std::size_t>(count) : units;
  strings.assign(n, std::wstring());
  std::size_t unit = 0;
  // Strings the block has no data for stay empty, and a last string without its NUL keeps the
  // units read so far.
  for (std::size_t k = 0; k < n && unit < units; ++k) {
    std::wstring& s = strings[k];
    for (; unit < units; ++unit) {
      const wchar_t c = static_cast<wchar_t>(block[2 * unit] | block[2 * unit + 1] << 8);
      if (c == 0) {
        ++unit;
        break;
      }
      s.push_back(c);
    }
  }
  // Moves by the length the file gives, not by the units used, so the next table starts in the
  // right place even when the block holds more than count strings or an odd byte.
  in.Skip(bytes);
  if (cut) in.SkipToEnd();
}

// Sets bytes and size only when the whole run lies inside the table. The sum is made in 64 bits so
// that two large values cannot wrap: in a table of 10, first 8 with count 2 passes and first 9
// with count 2 fails. For strings the size counts the std::wstring objects, not their characters.
template <typename T>
void View(const std::vector<T>& table, const ParamArrayDesc& d, const std::uint8_t** bytes, std::size_t* size,
          bool* ok) {
  *ok = d.first >= 0 && d.count >= 0 && static_cast<std::uint64_t>(d.first) + d.count <= table.size();
  if (!*ok) return;
  *bytes = reinterpret_cast<const std::uint8_t*>(table.data() + d.first);
  *size = static_cast<std::size_t>(d.count) * sizeof(T);
}

}  // namespace

GameParams::GameParams() = default;
GameParams::~GameParams() = default;

GameParams& GetParams() {
  static GameParams* params = new GameParams();  // never destroyed: the game clears it
  return *params;
}

ParamTestHook& GameParams::GetTestHook() {
  if (!mTestHook) mTestHook = std::make_unique<ParamTestHook>(this);
  return *mTestHook;
}

// The views go together with the tables they point into. The test hook is left alone, so its
// overrides can be laid again after the next load.
void GameParams::Clear() {
  mInts.clear();
  mFloats.clear();
  mDoubles.clear();
  mBooleans.clear();
  mStrings.clear();
  mPoints.clear();
  mFPoints.clear();
  mRects.clear();
  mFRects.clear();
  mArrayDescs.clear();
  mArrays.clear();
}

int GameParams::GetCount(int table) const {
  // The position in this list is the table number callers pass, from 0 for ints to 9 for array
  // descriptors.
  const std::size_t counts[] = {mInts.size(),   mFloats.size(),  mDoubles.size(), mBooleans.size(), mStrings.size(),
                                mPoints.size(), mFPoints.size(), mRects.size(),   mFRects.size(),   mArrayDescs.size()};
  return table >= 0 && table < 10 ? static_cast<int>(counts[table]) : 0;
}

bool GameParams::Load() {
  // Cleared here as well as in LoadFromBytes, since a missing or unreadable file never gets that
  // far.
  Clear();
  // The parameter texts are Cyrillic: from here on the narrow code page is
  // Windows-1251 (the project's own tables; the system locale is untouched).
  crt::setlocale(LC_ALL, "Russian_Russia.1251");
  auto* app = GetGameApp();
  bool ok = false;
  if (app) {
    const std::string name = app->GetParamFileName();
    Vireo::Buffer buffer;
    std::string error;
    if (!app->FileExists(name)) {
      app->Popup("File not found: " + name);
    } else if (!app->ReadBufferFromFile(name, &buffer)) {
      app->Popup("Could not read contents of " + name);
    } else {
      ok = LoadFromBytes(buffer.GetDataPtr(), static_cast<std::size_t>(buffer.GetDataLen()), &error);
      if (!ok) app->Popup("Reading " + name + error);
    }
  }
  // Also covers the paths where LoadFromBytes did not run, so overrides are in place even without
  // a file. The result still tells only how the file fared.
  if (mTestHook) mTestHook->Apply();
  return ok;
}

bool GameParams::LoadFromBytes(const std::uint8_t* data, std::size_t size, std::string* error) {
  Clear();
  MetaReader in(data, size);
  std::uint8_t signature[4];
  // Data shorter than 4 bytes is padded with zeros and so simply fails the comparison.
  in.Take(signature, 4);
  bool ok = true;
  if (std::memcmp(signature, "META", 4) != 0) {
    if (error) *error = ": bad opening signature!";
    ok = false;
  } else if (in.ReadInt32() != 1) {
    if (error) *error = ": incorrect version!";
    ok = false;
  }
  if (ok) {
    // The tables carry no tags: each one's start is known only because the one before it was
    // consumed exactly, so this order is part of the format.
    ReadTable(in, mInts);
    ReadTable(in, mFloats);
    ReadTable(in, mDoubles);
    ReadTable(in, mBooleans);
    ReadStrings(in, mStrings);
    ReadTable(in, mPoints);
    ReadTable(in, mFPoints);
    ReadTable(in, mRects);
    ReadTable(in, mFRects);
    const std::int32_t count = in.ReadInt32();
    // A descriptor is three 32-bit fields, 12 bytes in the file.
    const std::size_t n = Available(in, count, 12);
    mArrayDescs.assign(n, ParamArrayDesc());
    for (ParamArrayDesc& d : mArrayDescs) {
      d.type = in.ReadInt32();
      d.first = in.ReadInt32();
      d.count = in.ReadInt32();
    }
    ResolveArrays();
  }
  if (mTestHook) mTestHook->Apply();
  return ok;
}

void GameParams::ResolveArrays() {
  // One view per descriptor at the same index, so an array id works for both lists.
  mArrays.assign(mArrayDescs.size(), ArrayView());
  for (std::size_t i = 0; i < mArrayDescs.size(); ++i) {
    const ParamArrayDesc& d = mArrayDescs[i];
    ArrayView& v = mArrays[i];
    bool ok = false;
    // A descriptor with type 1, first 10 and count 3 gives a pointer to mInts[10] and a size of 12
    // bytes.
    switch (d.type) {
      case PARAM_INT: View(mInts, d, &v.bytes, &v.byteSize, &ok); break;
      case PARAM_FLOAT: View(mFloats, d, &v.bytes, &v.byteSize, &ok); break;
      case PARAM_DOUBLE: View(mDoubles, d, &v.bytes, &v.byteSize, &ok); break;
      case PARAM_BOOLEAN: View(mBooleans, d, &v.bytes, &v.byteSize, &ok); break;
      case PARAM_STRING: View(mStrings, d, &v.bytes, &v.byteSize, &ok); break;
      case PARAM_POINT: View(mPoints, d, &v.bytes, &v.byteSize, &ok); break;
      case PARAM_FPOINT: View(mFPoints, d, &v.bytes, &v.byteSize, &ok); break;
      case PARAM_RECT: View(mRects, d, &v.bytes, &v.byteSize, &ok); break;
      case PARAM_FRECT: View(mFRects, d, &v.bytes, &v.byteSize, &ok); break;
      default: break;  // an unknown type gives no pointer
    }
    if (ok) {
      v.type = d.type;
      v.count = d.count;
    } else {
      // The default view has a null pointer, size 0 and count -1, so GetArray gives null,
      // GetArraySize gives -1 and GetArrayElement gives its fallback.
      v = ArrayView();
    }
  }
}
