// The player profile's defaults and copies, the profiles file byte for byte,
// and the profile list's loads and deletions.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "game/services/ProfileFileStore.h"
#include "game/services/ProfilesFile.h"
#include "tests/game/services/ProfileTestSupport.h"
#include "tests/platform/win32/HostileFiles.h"

namespace alembra::test {
namespace {

// The four bytes are joined low byte first, so 63 00 00 00 reads as 99 and FF FF FF FF as -1. The
// top byte is widened to unsigned before its shift, since 0x80 or more moved up by 24 doesn't fit
// a signed int. Nothing checks the range: at + 3 must lie inside b. Joining single bytes also
// works at unaligned offsets, such as the spice levels at 554 in a record.
std::int32_t IntAt(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::int32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16 |
                                   static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// The upgrade values expected here are those that the fixture's SetUp puts in the parameter
// arrays: 45 for glass, 43 for burners, 42 for amulets, 44 for decor, 75 for spices and 922 for
// trader visits. A change there has to be made here too.
TEST_F(ProfileTest, ANewProfileHasItsDefaults) {
  const PlayerProfile p;
  EXPECT_EQ(p.name, L"");
  EXPECT_EQ(p.episode, 1);
  EXPECT_EQ(p.level, 1);
  EXPECT_EQ(p.money, 0);
  EXPECT_EQ(p.traderLevel, -1);
  EXPECT_FALSE(p.introSeen || p.gameFinished || p.finishedNotice);
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(p.mg1Done[i] || p.mg2Done[i]);
  const bool glass[4] = {true, false, false, true}, burner[4] = {true, true, false, false};
  const bool amulet[4] = {false, true, false, false}, decor[4] = {false, false, true, false};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.glassOwned[i], glass[i]);
    EXPECT_EQ(p.burnerOwned[i], burner[i]);
    EXPECT_EQ(p.amuletOwned[i], amulet[i]);
    EXPECT_EQ(p.decorOwned[i], decor[i]);
  }
  const int spices[5] = {2, -1, 0, -1, 5}, age[5] = {0, 0, -1, -1, -1};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(p.spiceLevel[i], spices[i]);
    EXPECT_EQ(p.spiceAge[i], age[i]);
  }
  for (int i = 0; i < 28; ++i) EXPECT_EQ(p.offerFlags[i], i != 5 && i != 9 && i != 13 && i != 19) << i;
  for (int k = 0; k < PlayerProfile::kNumLevels; ++k) {
    const LevelRecord& r = p.levels[k];
    EXPECT_EQ(r.openingFlag, k == 0);
    EXPECT_TRUE(r.firstStart);
    EXPECT_EQ(r.traderVisits, k == 3 || k == 35);
    EXPECT_EQ(r.traderSlots[0], -1);
    EXPECT_EQ(r.levelMoney + r.reserved + r.glassValue[3] + r.spiceValue[4], 0);
  }
  for (int g : p.traderGoods) EXPECT_EQ(g, -1);
  for (bool f : p.mg1Found) EXPECT_FALSE(f);

  // A copy is a profile of its own, its name included.
  PlayerProfile copy = p;
  copy.name = L"Bo";
  copy.levels[9].levelMoney = 7;
  EXPECT_EQ(p.name, L"");
  EXPECT_EQ(p.levels[9].levelMoney, 0);
}

TEST_F(ProfileTest, ArraysShorterThanTheFieldsOrMissingMeanNotOwned) {
  // SetUp has already filled the arrays, so they are taken away before the profile is built. The
  // constructor reads them, and a profile built earlier would keep the old upgrades.
  GetParams().GetTestHook().Reset();
  GetParams().Clear();  // a failed parameter load: no arrays at all
  PlayerProfile none;
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(none.glassOwned[i] || none.burnerOwned[i] || none.amuletOwned[i]);
  for (int s : none.spiceLevel) EXPECT_EQ(s, -1);
  for (const LevelRecord& r : none.levels) EXPECT_FALSE(r.traderVisits);

  // Each array now ends before its field does. Entries past the end fall back to the missing
  // value, which is false for flags and -1 for spice levels: {4, 4} gives spiceLevel[1] = 4 but
  // spiceLevel[2] = -1.
  GetParams().GetTestHook().SetArray(45, std::vector<bool>{true});
  GetParams().GetTestHook().SetArray(75, std::vector<std::int32_t>{4, 4});
  GetParams().GetTestHook().SetArray(922, std::vector<bool>{true, true});
  PlayerProfile shortArrays;
  EXPECT_TRUE(shortArrays.glassOwned[0]);
  EXPECT_FALSE(shortArrays.glassOwned[1] || shortArrays.glassOwned[3]);
  EXPECT_EQ(shortArrays.spiceLevel[1], 4);
  EXPECT_EQ(shortArrays.spiceLevel[2], -1);
  EXPECT_TRUE(shortArrays.levels[1].traderVisits);
  EXPECT_FALSE(shortArrays.levels[2].traderVisits);
}

TEST_F(ProfileTest, TheChecksumIsTheUnreflectedCrcFromZero) {
  Vireo::Buffer b;
  b.WriteBytes(reinterpret_cast<const std::uint8_t*>("123456789"), 9);
  // The nine digits are the customary check input for CRCs. The common reflected CRC-32, with its
  // inverted start and end, gives 0xCBF43926 for them, so a switch to that variant would show up
  // here and not first as refused player files.
  EXPECT_EQ(b.ComputeCRC32(0), 0x89A1897Fu);
}

TEST_F(ProfileTest, TwoProfilesAreStoredAtTheirOffsets) {
  TestGameApp app;
  ProfileManager manager;
  // SaveProfiles takes no argument, so the app handed over here is the one that receives the
  // checksum compared at the end of the test. A missing file counts as a successful load.
  ASSERT_TRUE(manager.LoadProfiles(&app));  // no file yet
  // Each value set below differs from the default of its field, so a field that is skipped or
  // written elsewhere can't pass by chance. Several sit at the end of their arrays, such as
  // mg1Found[94] and traderGoods[2], which also pins the array lengths.
  PlayerProfile ann = Named(L"Ann", 250);
  ann.episode = 2;
  ann.level = 3;
  ann.traderLevel = 10;
  ann.mg1Done[4] = true;
  ann.mg2Done[0] = true;
  ann.glassOwned[1] = true;
  ann.burnerOwned[2] = true;
  ann.amuletOwned[3] = true;
  ann.decorOwned[0] = true;
  ann.spiceLevel[4] = 7;
  ann.offerFlags[5] = true;
  ann.spiceAge[1] = 3;
  LevelRecord& r = ann.levels[1];
  r.levelMoney = 99;
  r.reserved = 5;
  r.traderVisits = true;
  r.firstStart = false;
  r.openingFlag = true;
  r.traderSlots[2] = 8;
  r.glassValue[0] = 286;
  r.amuletValue[3] = 284;
  r.decorValue[1] = 285;
  r.spiceValue[4] = 287;
  ann.traderGoods[2] = 11;
  ann.mg1Found[94] = true;
  ann.introSeen = true;
  ann.gameFinished = true;
  ann.finishedNotice = true;
  manager.AddProfile(ann);
  manager.AddProfile(Named(L"Bo"));
  manager.currentIndex = 1;
  ASSERT_TRUE(manager.SaveProfiles());

  const std::vector<std::uint8_t> b = Bytes(Path());
  // An 8-byte header, the count and then the current index, is followed by two records of 4044
  // bytes: 8 + 2 * 4044 = 8096.
  ASSERT_EQ(b.size(), 8096u);
  EXPECT_EQ(IntAt(b, 0), 2);
  EXPECT_EQ(IntAt(b, 4), 1);
  // The name field: the units of "Ann", then 253 zero units.
  EXPECT_EQ(std::vector<std::uint8_t>(b.begin() + 8, b.begin() + 14),
            (std::vector<std::uint8_t>{0x41, 0, 0x6E, 0, 0x6E, 0}));
  EXPECT_TRUE(std::all_of(b.begin() + 14, b.begin() + 8 + 512, [](std::uint8_t v) { return v == 0; }));
  // clang-format off
  const struct { std::size_t offset; int value; bool isInt; } fields[] = {
    {512, 2, true}, {516, 3, true}, {520, 250, true}, {524, 10, true},
    {528 + 4, 1, false}, {533, 1, false}, {538 + 1, 1, false}, {542 + 2, 1, false}, {546 + 3, 1, false},
    {550, 1, false}, {554 + 16, 7, true}, {574 + 5, 1, false}, {574 + 13, 0, false}, {602 + 4, 3, true},
    {622 + 92, 99, true}, {622 + 92 + 4, 5, true}, {622 + 92 + 8, 1, false}, {622 + 92 + 9, 0, false},
    {622 + 92 + 10, 1, false}, {622 + 92 + 11, 0, false}, {622 + 92 + 12 + 8, 8, true},
    {622 + 92 + 24, 286, true}, {622 + 92 + 40 + 12, 284, true}, {622 + 92 + 56 + 4, 285, true},
    {622 + 92 + 72 + 16, 287, true}, {622 + 9, 1, false}, {622 + 10, 1, false},
    {3934 + 8, 11, true}, {3946 + 94, 1, false}, {4041, 1, false}, {4042, 1, false}, {4043, 1, false},
  };
  // clang-format on
  for (const auto& f : fields) {
    // Table offsets count from the start of a record, and 8 skips the file header. A level takes
    // 92 bytes and the levels begin at 622, so the money of level 1 is at 622 + 92 = 714 in the
    // record and 722 in the file. Flags take one byte each, and no padding follows them.
    const std::size_t at = 8 + f.offset;
    EXPECT_EQ(f.isInt ? IntAt(b, at) : b[at], f.value) << "offset " << f.offset;
  }
  EXPECT_EQ(b[8 + 4044], 'B');  // the second record follows at once

  // The checksum went to the registry, and the file reads back the same.
  EXPECT_EQ(static_cast<std::uint32_t>(app.mProfilesChecksum), Crc(b));
  ProfileManager again;
  // The index is set to 0 first, so the 1 found after the load can only have come from the file.
  again.currentIndex = 0;
  ASSERT_TRUE(again.LoadProfiles(&app));
  ASSERT_EQ(again.profiles.size(), 2u);
  EXPECT_TRUE(again.profiles[0] == ann);
  EXPECT_EQ(again.currentIndex, 1);  // the first load takes the file's index
}

TEST_F(ProfileTest, NamesAreCutAt255UnitsSoEveryLaterFieldStaysInPlace) {
  TestGameApp app;
  ProfileManager manager;
  manager.LoadProfiles(&app);
  manager.AddProfile(Named(std::wstring(300, L'x'), 77));
  ASSERT_TRUE(manager.SaveProfiles());
  std::vector<std::uint8_t> b = Bytes(Path());
  ASSERT_EQ(b.size(), 8u + 4044u);
  // Unit 254 is the last one kept of the 300, and unit 255 must be the closing zero. Money still
  // starts at 520 in the record, which shows that the long name didn't push it along.
  EXPECT_EQ(b[8 + 2 * 254], 'x');
  EXPECT_EQ(b[8 + 2 * 255] | b[8 + 2 * 255 + 1], 0);
  EXPECT_EQ(IntAt(b, 8 + 520), 77);

  // A name field without its zero unit, as another writer may leave it.
  for (int i = 0; i < 256; ++i) b[8 + 2 * i] = 'y', b[8 + 2 * i + 1] = 0;
  ProfilesFile::Contents contents;
  // Read is called on the bytes directly, so no checksum has to match the edited name. All 256
  // units are now 'y', and the reader must stop at 255 by itself instead of running on into the
  // episode field.
  ProfilesFile::Read(b.data(), b.size(), &contents);
  ASSERT_EQ(contents.profiles.size(), 1u);
  EXPECT_EQ(contents.profiles[0].name, std::wstring(255, L'y'));
  EXPECT_EQ(contents.profiles[0].money, 77);
}

TEST_F(ProfileTest, CountAndIndexAreHeldToWhatTheFileHolds) {
  // clang-format off
  const struct { std::int32_t count, index; std::size_t records; std::size_t profiles; int current; } cases[] = {
    {0x7FFFFFFF, 0, 1, 1, 0},   // a huge count: the records there
    {3, 1, 2, 2, 1},            // fewer records than the count says
    {2, 5, 2, 2, 0},            // an index past the list
    {-4, -1, 1, 0, 0},          // a negative count reads no profile
    {1, 0, 0, 0, 0},            // a header alone
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " " << c.index << " " << c.records);
    Vireo::Buffer buffer;
    ProfilesFile::Write(buffer, std::vector<PlayerProfile>(c.records, Named(L"Cy")), 0);
    std::vector<std::uint8_t> b(buffer.GetDataPtr(), buffer.GetDataPtr() + buffer.GetDataLen());
    // The file is written with a true header first, and then its count and index are overwritten,
    // so they can disagree with the records that follow. With count 3 and two records, only 2 *
    // 4044 bytes plus a rest of 100 are there, so two profiles load.
    std::memcpy(b.data(), &c.count, 4);
    std::memcpy(b.data() + 4, &c.index, 4);
    b.resize(b.size() + 100);  // part of a record more is no record
    Put(Path(), b);
    TestGameApp app;
    // The checksum is taken after the last edit. Otherwise the load would refuse the file for its
    // checksum and never get to the count and index.
    app.mProfilesChecksum = static_cast<int>(Crc(b));
    ProfileManager manager;
    ASSERT_TRUE(manager.LoadProfiles(&app));
    EXPECT_EQ(manager.profiles.size(), c.profiles);
    EXPECT_EQ(manager.currentIndex, c.current);
    EXPECT_EQ(manager.GetCurrentProfile().name, c.profiles ? L"Cy" : L"");
  }
}

TEST_F(ProfileTest, WithoutProfilesTheCurrentOneIsADefaultThatIsNeverSaved) {
  TestGameApp app;
  ProfileManager manager;
  ASSERT_TRUE(manager.LoadProfiles(&app));
  // Index 3 points at nothing, as the list is empty. The call below must still return a usable
  // profile, and the save writes the index as it stands, behind a count of 0.
  manager.currentIndex = 3;
  PlayerProfile& none = manager.GetCurrentProfile();
  none.money = 500;
  EXPECT_EQ(none.episode, 1);
  EXPECT_EQ(manager.GetCurrentProfile().money, 0);  // fresh on every call
  ASSERT_TRUE(manager.SaveProfiles());
  const std::vector<std::uint8_t> b = Bytes(Path());
  EXPECT_EQ(b, (std::vector<std::uint8_t>{0, 0, 0, 0, 3, 0, 0, 0}));
}

TEST_F(ProfileTest, ALaterLoadKeepsTheIndexInMemory) {
  TestGameApp app;
  ProfileManager manager;
  manager.LoadProfiles(&app);
  for (const wchar_t* n : {L"A", L"B", L"C"}) manager.AddProfile(Named(n));
  manager.currentIndex = 2;
  ASSERT_TRUE(manager.SaveProfiles());
  ProfileManager other;
  ASSERT_TRUE(other.LoadProfiles(&app));
  EXPECT_EQ(other.currentIndex, 2);
  // The file still says 2, so a second load by the same manager that leaves 1 in place has kept
  // its own index. Taking the file's index happens once per manager, not once per process.
  other.currentIndex = 1;
  ASSERT_TRUE(other.LoadProfiles(&app));
  EXPECT_EQ(other.currentIndex, 1);
}

TEST_F(ProfileTest, DeletingMovesTheCurrentIndexWithItsProfile) {
  // clang-format off
  const struct { int size, current, index; bool result; int after; } cases[] = {
    {3, 0, 0, true, 0},   // the current first one: the new first is current
    {4, 3, 2, true, 2},   // one before the current: the same profile stays
    {4, 1, 3, true, 1},   // one behind the current
    {3, 2, 2, true, 1},   // the current: the one before it
    {1, 0, 0, false, 0},  // the last profile stays
    {3, 0, 5, false, 0},  // outside the list
  };
  // clang-format on
  for (const auto& c : cases) {
    ProfileManager manager;
    for (int i = 0; i < c.size; ++i) manager.AddProfile(Named(std::wstring(1, static_cast<wchar_t>(L'A' + i))));
    // Deleting needs no load beforehand. With four profiles and the fourth current, removing index
    // 2 moves that profile from 3 to 2, and the index has to follow it. Removing the current first
    // one must leave 0, not -1.
    manager.currentIndex = c.current;
    EXPECT_EQ(manager.DeleteProfile(c.index), c.result);
    EXPECT_EQ(manager.currentIndex, c.after);
    EXPECT_EQ(manager.profiles.size(), static_cast<std::size_t>(c.size - (c.result ? 1 : 0)));
  }
}

TEST_F(ProfileTest, NothingIsSavedDuringTheClosingEpisode) {
  TestGameApp app;
  ProfileManager manager;
  manager.LoadProfiles(&app);
  manager.AddProfile(Named(L"Ann"));
  // The episode that blocks saving is the level manager's, not the profile's. It is set after
  // AddProfile, so the absent file also shows that adding a profile writes nothing. The refusal is
  // silent: false is returned and no popup appears.
  GetLevelManager().episode = 6;
  EXPECT_FALSE(manager.SaveProfiles());
  EXPECT_FALSE(Exists(Path()));
  EXPECT_TRUE(app.mPopups.empty());
}

TEST_F(ProfileTest, AChangedByteIsRefusedAndTheFileKeptAside) {
  TestGameApp app;
  {
    ProfileManager manager;
    manager.LoadProfiles(&app);
    manager.AddProfile(Named(L"Ann"));
    ASSERT_TRUE(manager.SaveProfiles());
  }
  std::vector<std::uint8_t> b = Bytes(Path());
  // This flips the lowest bit of the money field, turning 0 into 1. The record stays well formed,
  // so only the checksum that the save left in app can tell that it changed.
  b[8 + 520] ^= 1;
  Put(Path(), b);
  ProfileManager manager;
  EXPECT_FALSE(manager.LoadProfiles(&app));
  EXPECT_EQ(app.mPopups, (std::vector<std::string>{"Could not read contents of " + Path()}));
  EXPECT_TRUE(manager.profiles.empty());
  EXPECT_FALSE(Exists(Path()));
  EXPECT_EQ(Bytes(Path() + ".refused"), b);

  // Without a checksum in the registry (a first run) any file is taken.
  Put(Path(), b);
  // These are the same bytes that were refused above, so the checksum was all that stood against
  // them.
  app.mProfilesChecksum = GameApp::kNoProfilesChecksum;
  ProfileManager first;
  EXPECT_TRUE(first.LoadProfiles(&app));
  EXPECT_EQ(first.profiles.size(), 1u);
}

// The saved players are read from a regular file only: a FIFO in their
// place reads as no file, at once.
TEST(ProfileFileStoreTest, ReadDiskTakesRegularFilesOnly) {
  const char* out = std::getenv("VIREO_TEST_OUTPUT");
  const std::string base = std::string(out ? out : "/tmp") + "/profiles-" + std::to_string(::getpid());
  std::vector<std::uint8_t> bytes;
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before it is read.
  std::ofstream(base + ".dat", std::ios::binary) << "abc";
  EXPECT_TRUE(ProfileFileStore::ReadDisk(base + ".dat", &bytes));
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{'a', 'b', 'c'}));
  EXPECT_FALSE(ProfileFileStore::ReadDisk(base + ".missing", &bytes));
  // A plain open of a FIFO for reading waits until some writer opens it, so a reader that didn't
  // look at the file type first could hang here.
  EXPECT_TRUE(hostile_files::ReturnsOnAFifo(base + ".fifo", [&] {
    std::vector<std::uint8_t> none;
    EXPECT_FALSE(ProfileFileStore::ReadDisk(base + ".fifo", &none));
  }));
  std::remove((base + ".dat").c_str());
}

}  // namespace
}  // namespace alembra::test
