// The member table: what FillTriangleRasterTable puts in each slot, and how
// RasterizeTriangle picks a slot.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/swtri/core/TriangleRaster.h"
#include "tests/framework/swtri/SwtriTestSupport.h"

using namespace Vireo;

namespace {

// The assignment as the table of members by index lists it: for each index
// within a format, the member of formats 0, 1, 2 and 3.
std::vector<std::string> ExpectedNames() {
  // The position is the format number used in the slot index, 0 to 3.
  static const char* const kLayouts[4] = {"A8R8G8B8", "X8R8G8B8", "R5G6B5", "X1R5G5B5"};
  // Ordered by the low four bits of the slot, Bilin 1, Col 2, VCol 4 and Blend 8, so entry 9 is
  // Blend plus Bilin.
  static const char* const kTexturedFlags[16] = {
      "Tex",          "TexBilin",          "TexCol",          "TexColBilin",         "TexVCol",     "TexVColBilin",
      "TexVColCol",   "TexVColColBilin",   "TexBlend",        "TexBlendBilin",       "TexBlendCol", "TexBlendColBilin",
      "TexBlendVCol", "TexBlendVColBilin", "TexBlendVColCol", "TexBlendVColColBilin"};
  std::vector<std::string> names(128);
  for (int format = 0; format < 4; ++format) {
    const std::string layout = kLayouts[format];
    // Members that draw nothing differ only by pixel size, so formats 0 and 1 share one and
    // formats 2 and 3 share the other.
    const std::string none = format < 2 ? "TriRaster_Any32_None" : "TriRaster_Any16_None";
    for (int low = 0; low < 32; ++low) {
      std::string& name = names[format * 32 + low];
      // Dropping bit 8 ignores Blend without a texture: low 13 becomes 5, the VCol member. Bilin
      // makes no difference either, and Col counts only together with VCol.
      const int untextured = low & 7;  // entries 8-15 are as 0-7
      if (low < 16) {
        if (untextured < 4)
          name = none;
        else if (untextured < 6)
          name = "TriRaster_" + layout + "_VCol";
        else
          name = "TriRaster_" + layout + "_VColCol";
      } else if (format < 2 && low == 16) {
        // Only the plain Tex and TexBilin entries are shared by both 32-bit formats; every other
        // textured entry has a member per format.
        name = "TriRaster_Any32_Tex";
      } else if (format < 2 && low == 17) {
        name = "TriRaster_Any32_TexBilin";
      } else {
        // For slot 57, format is 1 and low is 25, so entry 9 gives
        // TriRaster_X8R8G8B8_TexBlendBilin.
        name = "TriRaster_" + layout + "_" + kTexturedFlags[low - 16];
      }
    }
  }
  return names;
}

// The table is global, so a test that overwrites it takes a copy first and writes it back itself
// at the end; the snapshot does not restore anything on destruction.
struct TableSnapshot {
  TriangleRasterFunc entries[kTriangleRasterTableSize];
  TableSnapshot() { std::memcpy(entries, TriangleRasterTable, sizeof entries); }
};

}  // namespace

TEST(TriangleRasterTable, EverySlotHoldsTheListedMember) {
  FillTriangleRasterTable();
  const auto expected = ExpectedNames();
  // Two maps check both directions: byName finds one name with two functions, byFunc finds one
  // function under two names. emplace keeps the first entry, so later slots are compared with the
  // first one seen.
  std::map<std::string, TriangleRasterFunc> byName;
  std::map<TriangleRasterFunc, std::string> byFunc;
  for (int i = 0; i < kTriangleRasterTableSize; ++i) {
    ASSERT_NE(TriangleRasterTable[i], nullptr) << i;
    EXPECT_EQ(TriangleRasterMemberName(i), expected[i]) << "slot " << i;
    // One name, one member: equal names share a function, different names do not.
    auto [it, fresh] = byName.emplace(expected[i], TriangleRasterTable[i]);
    if (!fresh) {
      EXPECT_EQ(it->second, TriangleRasterTable[i]) << expected[i];
    }
    auto [jt, freshFunc] = byFunc.emplace(TriangleRasterTable[i], expected[i]);
    if (!freshFunc) {
      EXPECT_EQ(jt->second, expected[i]) << "slot " << i;
    }
  }
  // 72 members in all.
  EXPECT_EQ(byName.size(), 2u /*None*/ + 2u /*Any32 Tex, TexBilin*/ + 4u * 2u /*VCol, VColCol*/ +
                               2u * 14u /*32-bit textured*/ + 2u * 16u /*16-bit textured*/);
  // Indices just outside 0..127 must give null instead of reading past the names.
  EXPECT_EQ(TriangleRasterMemberName(-1), nullptr);
  EXPECT_EQ(TriangleRasterMemberName(128), nullptr);
}

TEST(TriangleRasterTable, SecondInitChangesNothing) {
  FillTriangleRasterTable();
  const TableSnapshot first;
  FillTriangleRasterTable();
  EXPECT_EQ(std::memcmp(first.entries, TriangleRasterTable, sizeof first.entries), 0);
}

TEST(TriangleRasterTable, EmptyTableDrawsNothing) {
  const TableSnapshot saved;
  // Null entries stand for a table that was not filled. The call below asks for vertex colours,
  // which would draw with a filled table, so unchanged pixels show that the dispatcher skips null
  // entries.
  std::memset(TriangleRasterTable, 0, sizeof TriangleRasterTable);
  std::uint32_t dest[16 * 16];
  std::memset(dest, 0x5A, sizeof dest);
  const TriangleSetupVertex tri[3] = {SwtriTest::Vertex(0, 0, 0xFFFFFFFF), SwtriTest::Vertex(16, 0, 0xFFFFFFFF),
                                      SwtriTest::Vertex(0, 16, 0xFFFFFFFF)};
  TriangleTexture texture{};
  TriangleColor colour{255, 255, 255, 255};
  for (int format : {0x8888, 0x888, 0x565, 0x555})
    RasterizeTriangle(false, false, true, false, tri, dest, 64, &texture, &colour, format, false);
  for (std::uint32_t p : dest) ASSERT_EQ(p, 0x5A5A5A5Au);
  // Puts the previous entries back for the tests that run after this one.
  std::memcpy(TriangleRasterTable, saved.entries, sizeof saved.entries);
}

namespace {

// Records the slot that the dispatcher reached.
int gReached = -1;
// A plain function pointer cannot carry its slot number, so each slot gets its own instantiation.
// The arguments are never touched, which lets the test pass a null destination.
template <int Slot>
void Spy(const TriangleSetupVertex*, void*, std::int32_t, const TriangleTexture*, const TriangleColor*) {
  gReached = Slot;
}

template <std::size_t... I>
void InstallSpies(std::index_sequence<I...>) {
  ((TriangleRasterTable[I] = &Spy<static_cast<int>(I)>), ...);
}

}  // namespace

TEST(RasterizeTriangle, IndexFromFlagsAndFormat) {
  const TableSnapshot saved;
  InstallSpies(std::make_index_sequence<kTriangleRasterTableSize>{});
  TriangleSetupVertex tri[3] = {};
  TriangleTexture texture{};
  TriangleColor colour{};
  // Resets the record before each call; otherwise a format that draws nothing would appear to
  // reach the slot of the previous call.
  auto reach = [&](bool tex, bool blend, bool vcol, bool col, int format, bool bilin) {
    gReached = -1;
    RasterizeTriangle(tex, blend, vcol, col, tri, nullptr, 0, &texture, &colour, format, bilin);
    return gReached;
  };
  struct Case {
    bool tex, blend, vcol, col;
    int format;
    bool bilin;
    int slot;
  };
  // Slot 69 shows that Bilin still counts in the index without a texture: 2 * 32 + 4 + 1.
  const Case cases[] = {
      {true, true, false, false, 0x888, true, 57},    // TriRaster_X8R8G8B8_TexBlendBilin
      {false, false, true, false, 0x565, false, 68},  // TriRaster_R5G6B5_VCol
      {false, false, true, false, 0x565, true, 69},
      {true, true, true, true, 0x555, true, 127},
      {true, false, false, false, 0x8888, false, 16},
      {false, false, false, true, 0x8888, false, 2},
      // Unknown pixel formats draw nothing: taking them for 32-bit pixels
      // would write past a 16-bit buffer.
      {true, false, false, false, 0, false, -1},
      {true, false, false, false, 0x1555, false, -1},
      {true, false, false, false, 0x8565, false, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reach(c.tex, c.blend, c.vcol, c.col, c.format, c.bilin), c.slot)
        << c.tex << c.blend << c.vcol << c.col << " format " << std::hex << c.format;
  // Every combination reaches bilinear | col << 1 | vcol << 2 | blend << 3 | tex << 4 | format << 5.
  const int formats[4] = {0x8888, 0x888, 0x565, 0x555};
  // Takes the slot number apart into flags and format, and the dispatcher must put the same number
  // together again. Any nonzero masked bit converts to true.
  for (int slot = 0; slot < 128; ++slot)
    ASSERT_EQ(reach(slot & 16, slot & 8, slot & 4, slot & 2, formats[slot >> 5], slot & 1), slot);
  std::memcpy(TriangleRasterTable, saved.entries, sizeof saved.entries);
}

TEST(RasterizeTriangle, UntexturedWithoutVertexColoursChangesNothing) {
  FillTriangleRasterTable();
  const TriangleSetupVertex tri[3] = {SwtriTest::Vertex(0, 0, 0xFFFFFFFF), SwtriTest::Vertex(16, 0, 0xFFFFFFFF),
                                      SwtriTest::Vertex(0, 16, 0xFFFFFFFF)};
  TriangleTexture texture{};
  // A visible colour with alpha 128, so a member that wrongly applied it would alter the pattern.
  TriangleColor colour{128, 10, 20, 30};
  for (int format : {0x8888, 0x888, 0x565, 0x555}) {
    // A new buffer per format takes all eight flag combinations before it is checked; the pitch of
    // 64 bytes is 16 pixels of 32 bits, and more than enough for 16-bit ones.
    std::uint32_t dest[16 * 16];
    std::memset(dest, 0xA5, sizeof dest);
    for (bool col : {false, true})
      for (bool blend : {false, true})
        for (bool bilin : {false, true})
          RasterizeTriangle(false, blend, false, col, tri, dest, 64, &texture, &colour, format, bilin);
    for (std::uint32_t p : dest) ASSERT_EQ(p, 0xA5A5A5A5u) << format;
  }
}
