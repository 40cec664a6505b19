/*
 * Turns the profile list into the bytes of the save file and back. Write and Read walk the same
 * fields in the same order, one through a RecordWriter that appends to a buffer, the other through
 * a RecordReader that moves a position over raw bytes. No tag or offset marks a field, so its
 * place follows only from the sizes before it: a field added, dropped or moved on one side must
 * change on the other too, and the size constants with it.
 */
#include "game/services/ProfilesFile.h"

#include <cstring>

#include "framework/base/Buffer.h"

namespace {

// Holds only a reference, so the buffer must outlive the writer.
class RecordWriter {
 public:
  explicit RecordWriter(Vireo::Buffer& out) : mOut(out) {}
  void Int(int value) { mOut.WriteInt32(value); }
  // The array length comes from the type, so resizing such an array in the profile changes the
  // file layout.
  template <int N>
  void Ints(const int (&values)[N]) {
    for (int v : values) Int(v);
  }
  void Bool(bool value) { mOut.WriteByte(value ? 1 : 0); }
  template <int N>
  void Bools(const bool (&values)[N]) {
    for (bool v : values) Bool(v);
  }
  void Name(const std::wstring& name) {
    const std::size_t length = name.size() < ProfilesFile::kMaxNameLength ? name.size() : ProfilesFile::kMaxNameLength;
    for (std::size_t i = 0; i < ProfilesFile::kNameUnits; ++i) {
      // Each unit goes out low byte first, so 0x0416 becomes 16 04. Past the end of the name the
      // units are zero; a name of 300 units stops after 255.
      const auto unit = i < length ? static_cast<std::uint32_t>(name[i]) & 0xFFFF : 0u;
      mOut.WriteByte(static_cast<std::uint8_t>(unit));
      mOut.WriteByte(static_cast<std::uint8_t>(unit >> 8));
    }
  }

 private:
  Vireo::Buffer& mOut;
};

class RecordReader {
 public:
  // Null data counts as zero bytes, whatever the size says.
  RecordReader(const std::uint8_t* data, std::size_t size) : mData(data), mSize(data ? size : 0) {}
  std::size_t Left() const { return mSize - mPos; }
  // The position stops at the end of the data, so Left never wraps below zero.
  std::uint8_t Byte() { return mPos < mSize ? mData[mPos++] : 0; }
  int Int() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return static_cast<int>(v);
  }
  template <int N>
  void Ints(int (&values)[N]) {
    for (int& v : values) v = Int();
  }
  bool Bool() { return Byte() != 0; }
  template <int N>
  void Bools(bool (&values)[N]) {
    for (bool& v : values) v = Bool();
  }
  std::wstring Name() {
    std::wstring name;
    bool ended = false;
    // All 256 units are consumed even after the zero unit, since the next field starts right
    // behind them.
    for (int i = 0; i < ProfilesFile::kNameUnits; ++i) {
      // The low byte is read in a statement of its own because the operands of | have no fixed
      // order of evaluation.
      const int low = Byte();
      const int unit = low | Byte() << 8;
      if (unit == 0) ended = true;
      if (!ended && name.size() < ProfilesFile::kMaxNameLength) name.push_back(static_cast<wchar_t>(unit));
    }
    return name;
  }

 private:
  const std::uint8_t* mData;
  std::size_t mSize;
  std::size_t mPos = 0;
};

void WriteLevel(RecordWriter& w, const LevelRecord& r) {
  w.Int(r.levelMoney);
  w.Int(r.reserved);
  w.Bool(r.traderVisits);
  w.Bool(r.firstStart);
  w.Bool(r.openingFlag);
  w.Bool(false);  // alignment
  w.Ints(r.traderSlots);
  w.Ints(r.glassValue);
  w.Ints(r.amuletValue);
  w.Ints(r.decorValue);
  w.Ints(r.spiceValue);
}

void ReadLevel(RecordReader& in, LevelRecord& r) {
  r.levelMoney = in.Int();
  r.reserved = in.Int();
  r.traderVisits = in.Bool();
  r.firstStart = in.Bool();
  r.openingFlag = in.Bool();
  // Skips the byte WriteLevel puts after the three flags.
  in.Byte();
  in.Ints(r.traderSlots);
  in.Ints(r.glassValue);
  in.Ints(r.amuletValue);
  in.Ints(r.decorValue);
  in.Ints(r.spiceValue);
}

}  // namespace

void ProfilesFile::Write(Vireo::Buffer& out, const std::vector<PlayerProfile>& profiles, int currentIndex) {
  RecordWriter w(out);
  w.Int(static_cast<int>(profiles.size()));
  w.Int(currentIndex);
  for (const PlayerProfile& p : profiles) {
    w.Name(p.name);
    w.Int(p.episode);
    w.Int(p.level);
    w.Int(p.money);
    w.Int(p.traderLevel);
    w.Bools(p.mg1Done);
    w.Bools(p.mg2Done);
    w.Bools(p.glassOwned);
    w.Bools(p.burnerOwned);
    w.Bools(p.amuletOwned);
    w.Bools(p.decorOwned);
    w.Ints(p.spiceLevel);
    w.Bools(p.offerFlags);
    w.Ints(p.spiceAge);
    for (const LevelRecord& r : p.levels) WriteLevel(w, r);
    w.Ints(p.traderGoods);
    w.Bools(p.mg1Found);
    w.Bool(p.introSeen);
    w.Bool(p.gameFinished);
    w.Bool(p.finishedNotice);
  }
}

void ProfilesFile::Read(const std::uint8_t* data, std::size_t size, Contents* out) {
  RecordReader in(data, size);
  out->storedCount = in.Int();
  out->currentIndex = in.Int();
  out->profiles.clear();
  // Only whole records count: 8096 bytes less the 8 of the header hold two records of 4044, so a
  // stored count of 5 gives 2, and a count of zero or below gives none. This also bounds the
  // memory reserved below.
  const std::size_t held = in.Left() / kRecordSize;
  const std::size_t count =
      out->storedCount <= 0 ? 0 : (static_cast<std::size_t>(out->storedCount) < held ? out->storedCount : held);
  out->profiles.reserve(count);
  for (std::size_t n = 0; n < count; ++n) {
    const std::wstring name = in.Name();
    const int episode = in.Int();
    const int level = in.Int();
    const int money = in.Int();
    const int traderLevel = in.Int();
    PlayerProfile p;
    in.Bools(p.mg1Done);
    in.Bools(p.mg2Done);
    in.Bools(p.glassOwned);
    in.Bools(p.burnerOwned);
    in.Bools(p.amuletOwned);
    in.Bools(p.decorOwned);
    in.Ints(p.spiceLevel);
    in.Bools(p.offerFlags);
    in.Ints(p.spiceAge);
    for (LevelRecord& r : p.levels) ReadLevel(in, r);
    in.Ints(p.traderGoods);
    in.Bools(p.mg1Found);
    p.introSeen = in.Bool();
    p.gameFinished = in.Bool();
    p.finishedNotice = in.Bool();
    p.name = name;
    p.episode = episode;
    p.level = level;
    p.money = money;
    p.traderLevel = traderLevel;
    out->profiles.push_back(p);
  }
}
