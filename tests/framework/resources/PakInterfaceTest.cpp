/*
 * Packs small archives with PakWriter, reads them back through PakInterface and checks names,
 * reads, seeks, listings and the refusal of damaged files. A test writes an archive, adds it to an
 * instance, then opens, reads and closes handles on that same instance. A handle's entry tells
 * where its bytes come from: set for an archive entry, null for a file on the disk. File names are
 * relative to the working directory, which is also the folder that absolute names are cut down by.
 * The free Pak calls share one process-wide instance; the other checks use instances of their own.
 */
#include <chrono>
#include <cstring>
#include <random>

#include "framework/resources/PakInterface.h"
#include "framework/resources/TextHelpers.h"
#include "tests/framework/resources/TestFolder.h"
#include "tests/platform/win32/HostileFiles.h"
#include "tools/pakwriter/PakWriter.h"

namespace {

class PakTest : public TestFolder {
 protected:
  // Reads from the handle's present position until FRead gives 0 and leaves the handle open. The
  // 7-byte buffer makes reads end off any round boundary: 300 bytes take 42 full reads and one of
  // 6.
  std::vector<std::uint8_t> ReadAll(PakInterface& pak, PakFileHandle* h) {
    std::vector<std::uint8_t> out;
    std::uint8_t buf[7];
    // With elements of one byte the count returned is the byte count. Larger elements would lose
    // the tail here, since FRead delivers a partial last element without counting it.
    for (std::size_t n; (n = pak.FRead(buf, 1, sizeof buf, h)) > 0;) out.insert(out.end(), buf, buf + n);
    return out;
  }
  // An archive holding one entry with the given bytes, opened on a fresh instance.
  PakFileHandle* OpenOne(PakInterface& pak, const std::string& bytes) {
    // Each call writes one.pak anew, so a handle from an earlier call has to be finished with
    // first: an archive changed while open gives read errors.
    PakWriter w;
    w.Add("e.bin", Bytes(bytes));
    // EXPECT rather than ASSERT, because an ASSERT macro returns without a value and this function
    // returns the handle.
    EXPECT_TRUE(w.Write("one.pak"));
    EXPECT_TRUE(pak.AddPakFile("one.pak"));
    PakFileHandle* h = pak.FOpen("e.bin", "rb");
    EXPECT_NE(h, nullptr);
    EXPECT_NE(h->entry, nullptr);
    return h;
  }
};

TEST_F(PakTest, EveryNameVariantReadsTheLooseFileBytes) {
  // A fixed seed gives the same bytes on every run, and random bytes cover control characters that
  // a text translation would alter.
  std::mt19937 rng(7);
  std::vector<std::uint8_t> png(5000), txt(300);
  for (auto& b : png) b = static_cast<std::uint8_t>(rng());
  for (auto& b : txt) b = static_cast<std::uint8_t>(rng());
  WriteFile("loose/images/foo.png", png);
  WriteFile("loose/Data/Sub/bar.txt", txt);
  WriteFile("loose/empty.bin", {});
  PakWriter w;
  ASSERT_TRUE(w.AddFolder("loose"));
  ASSERT_TRUE(w.Write("main.pak"));
  // With the loose files gone, the archive is the one place the bytes below can come from.
  std::filesystem::remove_all("loose");

  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile("main.pak"));
  std::string cwd = std::filesystem::current_path().string();
  // Slashes of both kinds, doubled separators, letter case and ".." must all lead to one key. In
  // "a/b/../../images//foo.png" the two ".." take off b and a, though neither folder exists, and
  // "//" counts as one separator.
  struct Case {
    std::string name;
    const std::vector<std::uint8_t>* bytes;
  } cases[] = {
      {"images/foo.png", &png},           {"IMAGES\\FOO.PNG", &png},           {"images\\\\foo.png", &png},
      {"sub\\..\\images\\foo.png", &png}, {"a/b/../../images//foo.png", &png}, {cwd + "/images/foo.png", &png},
      {"data/sub/BAR.txt", &txt},         {"Data\\Sub\\bar.txt", &txt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PakFileHandle* h = pak.FOpen(c.name.c_str(), "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h->entry, nullptr);
    EXPECT_EQ(ReadAll(pak, h), *c.bytes);
    pak.FClose(h);
  }
  PakFileHandle* h = pak.FOpen("empty.bin", "r");
  ASSERT_NE(h, nullptr);
  // An empty entry is at its end before any read. The C library's feof would turn true only after
  // a read had failed.
  EXPECT_TRUE(pak.FEof(h));
  EXPECT_EQ(pak.FGetC(h), -1);
  pak.FClose(h);
  // The name as the directory writes it is kept, the key is upper-cased.
  ASSERT_NE(pak.FindEntry("data/sub/bar.txt"), nullptr);
  EXPECT_EQ(pak.FindEntry("data/sub/bar.txt")->name, "Data\\Sub\\bar.txt");
  EXPECT_EQ(pak.FOpen("images/missing.png", "rb"), nullptr);
}

TEST_F(PakTest, WritingAndUpdateModesReachTheDisk) {
  PakWriter w;
  w.Add("only.txt", Bytes("in the archive"));
  ASSERT_TRUE(w.Write("main.pak"));
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile("main.pak"));
  // The entry exists, but "r+" goes past the archive to the disk, where there is no such file and
  // the mode creates none.
  EXPECT_EQ(pak.FOpen("only.txt", "r+"), nullptr);
  PakFileHandle* h = pak.FOpen("only.txt", "wb");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(h->entry, nullptr);
  pak.FClose(h);
  EXPECT_TRUE(std::filesystem::exists("only.txt"));
  // An empty only.txt now lies on the disk as well, and the archive's entry still comes first for
  // reading. The mode is taken in upper case too.
  h = pak.FOpen("ONLY.TXT", "RB");
  ASSERT_NE(h, nullptr);
  EXPECT_NE(h->entry, nullptr);
  pak.FClose(h);
}

// A FIFO in a file's place is refused at once by both ways of opening, as
// a folder is; writing modes still reach the disk.
TEST_F(PakTest, OnlyRegularFilesOpenForReading) {
  std::filesystem::create_directories("Images");
  std::filesystem::create_directories("folder.png");
  PakInterface pak;
  for (const char* mode : {"rb", "r", "rt"}) {
    SCOPED_TRACE(mode);
    // The member call gets the name in other case and with a backslash, so the refusal also has to
    // hold when the disk name is found without regard to case. The free call below gets the exact
    // name.
    EXPECT_TRUE(hostile_files::ReturnsOnAFifo("Images/pipe.png", [&] { EXPECT_EQ(pak.FOpen("images\\PIPE.png", mode), nullptr); }));
    EXPECT_TRUE(hostile_files::ReturnsOnAFifo("pipe.ogg", [&] { EXPECT_EQ(PakFOpen("pipe.ogg", mode), nullptr); }));
    EXPECT_EQ(pak.FOpen("folder.png", mode), nullptr);
  }
}

// The disk's position past what 32 bits hold is an error, not a wrapped
// size: a file of 4 GB and 5 bytes does not read as 5 bytes long.
TEST_F(PakTest, PositionsPastTwoGigabytesAreErrors) {
  // The low 32 bits of this length are 5, the value a cut-down position would show. A sparse file
  // has the length without filling 4 GB of disk.
  ASSERT_TRUE(hostile_files::MakeSparseFile("huge.bin", "head", (std::uint64_t{4} << 30) + 5));
  PakInterface pak;
  PakFileHandle* h = pak.FOpen("huge.bin", "rb");
  ASSERT_NE(h, nullptr);
  // The seek itself succeeds; the error shows in FTell, whose result cannot hold the position.
  EXPECT_EQ(pak.FSeek(h, 0, SEEK_END), 0);
  EXPECT_EQ(pak.FTell(h), -1);
  pak.FClose(h);
  h = PakFOpen("huge.bin", "rb");
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(PakFSeek(h, 0, SEEK_END), 0);
  EXPECT_EQ(PakFTell(h), -1);
  PakFClose(h);
}

TEST_F(PakTest, DiskNamesResolveWithoutRegardToCase) {
  WriteText("Images/Foo.PNG", "disk");
  // No archive is added, so a null entry and the text "disk" show that the name was matched
  // against the file Images/Foo.PNG.
  PakInterface pak;
  for (const char* name : {"images\\foo.png", "IMAGES/FOO.png", "Images/Foo.PNG"}) {
    PakFileHandle* h = pak.FOpen(name, "rb");
    ASSERT_NE(h, nullptr) << name;
    EXPECT_EQ(h->entry, nullptr);
    EXPECT_EQ(ReadAll(pak, h), Bytes("disk"));
    pak.FClose(h);
  }
}

TEST_F(PakTest, SeeksOnAnEntryClampAndNeverFail) {
  PakInterface pak;
  PakFileHandle* h = OpenOne(pak, "ABCDE");
  // A row gives the position before the seek, the offset, the origin and the position expected in
  // the 5-byte entry. From the end, -4 gives 1; 0 + 10 is clamped to 5; 4 + INT32_MAX must not
  // wrap round and also gives 5. The unknown origin 9 leaves the position at 3.
  struct Seek {
    std::int32_t start, offset;
    int origin;
    std::int32_t pos;
  } seeks[] = {
      {2, 0, SEEK_END, 5}, {2, -4, SEEK_END, 1},        {0, 10, SEEK_CUR, 5},        {3, -3, SEEK_SET, 0},
      {1, 7, SEEK_SET, 5}, {4, INT32_MAX, SEEK_CUR, 5}, {4, INT32_MIN, SEEK_CUR, 0}, {3, 1, 9, 3},
  };
  for (const Seek& s : seeks) {
    // Setting the position directly keeps a row independent of where the row before it ended.
    h->pos = s.start;
    EXPECT_EQ(pak.FSeek(h, s.offset, s.origin), 0);
    EXPECT_EQ(pak.FTell(h), s.pos) << s.start << " " << s.offset << " " << s.origin;
  }
  pak.FClose(h);
}

TEST_F(PakTest, ReadCountsWholeElementsAndDeliversThePartialOne) {
  PakInterface pak;
  PakFileHandle* h = OpenOne(pak, "0123456789");
  char buf[12] = {};
  // Twelve bytes are asked for and ten are there: two whole elements of 4 are counted, and the
  // remaining 2 bytes still arrive in the buffer.
  EXPECT_EQ(pak.FRead(buf, 4, 3, h), 2u);
  EXPECT_EQ(std::string(buf, 10), "0123456789");
  EXPECT_EQ(pak.FRead(buf, 4, 3, h), 0u);
  // Back to the start, so that the zero results below come from the element sizes and not from the
  // end of the entry.
  h->pos = 0;
  EXPECT_EQ(pak.FRead(buf, 0, 3, h), 0u);
  // The 12-byte buffer is enough because the entry holds 10 bytes. No whole element of SIZE_MAX
  // bytes is read, so the count is 0 while the position moves to 10.
  EXPECT_EQ(pak.FRead(buf, SIZE_MAX, 2, h), 0u);  // the product overflows: reads what is there
  EXPECT_EQ(pak.FTell(h), 10);
  pak.FClose(h);
}

TEST_F(PakTest, GetcGetsUngetcAndEof) {
  PakInterface pak;
  PakFileHandle* h = OpenOne(pak, "A\r\n");
  EXPECT_EQ(pak.FGetC(h), 'A');
  // FGetC skips the carriage return and gives the line feed. The end is reported as soon as the
  // last byte is taken, before a read fails.
  EXPECT_EQ(pak.FGetC(h), '\n');
  EXPECT_TRUE(pak.FEof(h));
  EXPECT_EQ(pak.FGetC(h), -1);
  pak.FClose(h);

  PakInterface pak2;
  h = OpenOne(pak2, "ABCDEFG");
  char buf[8];
  // A size of 5 leaves room for four characters and the closing zero, so the position is now 4.
  EXPECT_STREQ(pak2.FGetS(buf, 5, h), "ABCD");
  EXPECT_EQ(pak2.UnGetC('x', h), 'x');
  // UnGetC returns the character it was given but merely steps the position back, here from 4 to
  // 3, where the archive holds 'D'.
  EXPECT_EQ(pak2.FGetC(h), 'D');  // the archive's byte again, not the pushed one
  h->pos = 0;
  // At position 0 there is nothing to step back over: the call still returns its character and the
  // position stays 0.
  EXPECT_EQ(pak2.UnGetC('x', h), 'x');
  EXPECT_EQ(pak2.FTell(h), 0);
  pak2.FClose(h);

  PakInterface pak3;
  h = OpenOne(pak3, "AB\r\nC");
  // The line feed is kept in the line and the carriage return dropped. The last line, without a
  // line feed, is still returned; null comes on the call after it.
  EXPECT_STREQ(pak3.FGetS(buf, 8, h), "AB\n");
  EXPECT_STREQ(pak3.FGetS(buf, 8, h), "C");
  EXPECT_EQ(pak3.FGetS(buf, 8, h), nullptr);
  pak3.FClose(h);
}

TEST_F(PakTest, LaterEntriesAndLaterArchivesWin) {
  PakWriter a;
  a.Add("x.txt", Bytes("first"));
  // Both names have the key X.TXT, so this entry replaces the one before it.
  a.Add("X.TXT", Bytes("second"));
  a.Add("y.txt", Bytes("y of a"));
  ASSERT_TRUE(a.Write("a.pak"));
  PakWriter b;
  b.Add("Y.txt", Bytes("y of b"));
  ASSERT_TRUE(b.Write("b.pak"));
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile("a.pak"));
  // The order of these calls decides: y.txt is in both archives and the one added last supplies
  // it.
  ASSERT_TRUE(pak.AddPakFile("b.pak"));
  for (auto [name, want] : {std::pair{"x.txt", "second"}, std::pair{"y.txt", "y of b"}}) {
    PakFileHandle* h = pak.FOpen(name, "rb");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ReadAll(pak, h), Bytes(want));
    pak.FClose(h);
  }
  // The whole record is replaced, with its spelling: "Y.txt" from b.pak, not "y.txt" from a.pak.
  EXPECT_EQ(pak.FindEntry("y.txt")->name, "Y.txt");
}

TEST_F(PakTest, DirectoryMayEndWithTheFile) {
  PakWriter w;
  // Empty entries put no data after the directory, so without an end record the file stops right
  // behind the last record. That is accepted once an entry has been read; a bare header is refused
  // in the next test.
  w.Add("a.txt", {});
  w.Add("b\\c.txt", {});
  std::vector<std::uint8_t> bytes = w.Build(false);
  WriteFile("noend.pak", bytes);
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile("noend.pak"));
  EXPECT_NE(pak.FindEntry("a.txt"), nullptr);
  EXPECT_NE(pak.FindEntry("b/c.txt"), nullptr);
}

TEST_F(PakTest, DamagedArchivesAreRefusedWithoutEntries) {
  PakWriter w;
  w.Add("a.txt", Bytes("hello"));
  w.Add("b.txt", Bytes("world"));
  std::vector<std::uint8_t> good = w.BuildPlain();
  // Offsets in the plain image: magic 0, version 4, first record at 8.
  const std::size_t firstSize = 8 + 2 + 5;
  // Patches a copy, lowest byte first: the value 6 is stored as 06 00 00 00. The good image stays
  // as it is for the next case.
  auto withU32 = [&](std::size_t at, std::uint32_t v) {
    std::vector<std::uint8_t> b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    return b;
  };
  // The true size is 5. A size of 6 pushes the second entry one byte past the end of the data,
  // while 0x7FFFFFFF is below 2^31 by itself and leaves the signed 32-bit range once an offset is
  // added.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> plain;
  } cases[] = {
      {"wrong magic", withU32(0, 0x12345678)},
      {"version 1", withU32(4, 1)},
      {"entry past the end", withU32(firstSize, 6)},
      {"size above 2^31", withU32(firstSize, 0x80000000u)},
      {"offsets overflow 32 bits", withU32(firstSize, 0x7FFFFFFFu)},
      {"record cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 8 + 2 + 3)},
      {"header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 6)},
      {"header alone, no entry and no end record", std::vector<std::uint8_t>(good.begin(), good.begin() + 8)},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The damage is done on the plain bytes and scrambled afterwards, so the reader meets the
    // damage itself and not a wrongly scrambled file.
    PakWriter::Scramble(c.plain);
    WriteFile("bad.pak", c.plain);
    PakInterface pak;
    EXPECT_FALSE(pak.AddPakFile("bad.pak"));
    // A refused archive registers nothing, even where its first record could be read before the
    // damage was met.
    EXPECT_EQ(pak.FindEntry("a.txt"), nullptr);
  }
  PakInterface pak;
  EXPECT_FALSE(pak.AddPakFile("missing.pak"));
  WriteFile("empty.pak", {});
  EXPECT_FALSE(pak.AddPakFile("empty.pak"));
}

TEST_F(PakTest, NormalisationTakesDotsAsWholeComponentsOnly) {
  // The working directory is cut from an absolute name, so cwd + "/Data/X.txt" gives DATA\X.TXT;
  // other absolute names keep their leading backslash. In "a/./b//c\..\d" the "." goes, "//"
  // becomes one separator and ".." takes off c, giving A\B\D. A ".." with nothing left to take off
  // is kept.
  const std::string cwd = std::filesystem::current_path().string();
  // clang-format off
  const struct {
    std::string name;
    const char* key;
  } cases[] = {
      {"a/./b//c\\..\\d", "A\\B\\D"},
      {"./data/x.txt", "DATA\\X.TXT"},
      {"data\\..foo.txt", "DATA\\..FOO.TXT"},
      {"data\\foo..\\x", "DATA\\FOO..\\X"},
      {"data\\.hidden", "DATA\\.HIDDEN"},
      {"data\\.", "DATA"},
      {"data\\sub\\..\\..\\x", "X"},
      {"..\\x", "..\\X"},                  // leads out of the folder: never an entry
      {"a\\..\\..\\main.pak", "..\\MAIN.PAK"},
      {"images\\", "IMAGES\\"},
      {cwd + "/Data/X.txt", "DATA\\X.TXT"},
      {"/elsewhere/x", "\\ELSEWHERE\\X"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string key;
    EXPECT_TRUE(PakNormalizePath(c.name.c_str(), key));
    EXPECT_EQ(key, c.key);
  }
  std::string key;
  EXPECT_TRUE(PakNormalizePath(std::string(259, 'a').c_str(), key));
  EXPECT_FALSE(PakNormalizePath(std::string(5000, 'a').c_str(), key));
  // Within the limit once its ".." components are taken off.
  EXPECT_TRUE(PakNormalizePath((std::string(300, 'a') + "\\..\\b").c_str(), key));
  EXPECT_EQ(key, "B");
  // A long name is no archive entry and falls through to the disk.
  PakInterface pak;
  EXPECT_EQ(pak.FOpen(std::string(5000, 'a').c_str(), "rb"), nullptr);
}

TEST_F(PakTest, EverySpellingOfTheArchiveAndOfAnEntryReachesTheSameEntry) {
  PakWriter w;
  // One name is stored with a backslash and one with a slash, because the names in the directory
  // are normalised as well as the names asked for.
  w.Add("Data\\level.txt", Bytes("level one"));
  w.Add("data/slash.txt", Bytes("slashed"));
  const std::string cwd = std::filesystem::current_path().string();
  for (const std::string& archive :
       {std::string("packs/main.pak"), std::string("packs\\main.pak"), std::string("./packs//main.pak"),
        cwd + "/packs/main.pak", std::string("PACKS\\MAIN.PAK")}) {
    SCOPED_TRACE(archive);
    std::filesystem::create_directories("packs");
    ASSERT_TRUE(w.Write("packs/main.pak"));
    // A new instance for each spelling, so that an archive added by an earlier spelling cannot
    // answer for this one.
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(archive));
    for (const char* name : {"data/level.txt", "DATA\\LEVEL.TXT", "./data//level.txt", "x\\..\\data\\level.txt"}) {
      SCOPED_TRACE(name);
      PakFileHandle* h = pak.FOpen(name, "rb");
      ASSERT_NE(h, nullptr);
      EXPECT_NE(h->entry, nullptr);
      EXPECT_EQ(ReadAll(pak, h), Bytes("level one"));
      pak.FClose(h);
    }
    // A directory name written with "/" is the same entry.
    EXPECT_NE(pak.FindEntry("data\\slash.txt"), nullptr);
    // The archive's own entry, by another spelling than it was added by.
    EXPECT_NE(pak.FindEntry("packs/MAIN.pak"), nullptr);
    // "..level.txt" is a name that begins with dots, not a step to the parent folder, so it must
    // not be taken for level.txt.
    EXPECT_EQ(pak.FindEntry("data\\..level.txt"), nullptr);
  }
}

// The archive cut short or rewritten while the program has it open: reads
// fail and opens are refused, nothing crashes, and no byte of the new file
// is served as an entry's.
TEST_F(PakTest, AnArchiveChangedWhileOpenGivesReadErrors) {
  std::string big(20000, 0);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>('a' + i % 26);
  PakWriter w;
  w.Add("first.txt", Bytes("first entry\nsecond line\n"));
  w.Add("big.bin", Bytes(big));
  const std::vector<std::uint8_t> archive = w.Build();
  // The last case keeps the length unchanged, so a check of the size alone would not notice it.
  const struct {
    const char* what;
    std::vector<std::uint8_t> now;
  } cases[] = {
      {"cut to its header", std::vector<std::uint8_t>(archive.begin(), archive.begin() + 8)},
      {"cut half way", std::vector<std::uint8_t>(archive.begin(), archive.begin() + archive.size() / 2)},
      {"emptied", {}},
      {"rewritten in place", std::vector<std::uint8_t>(archive.size(), 0x55)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile("main.pak", archive);
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("main.pak"));
    PakFileHandle* first = pak.FOpen("first.txt", "rb");
    PakFileHandle* bigOne = pak.FOpen("big.bin", "rb");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(bigOne, nullptr);
    char word[6] = {};
    // This handle is changed part way through a line. The FGetS below must not hand out the rest
    // of that line from what was read earlier.
    ASSERT_EQ(pak.FRead(word, 1, 5, first), 5u);  // read before the change
    EXPECT_STREQ(word, "first");

    WriteFile("main.pak", c.now);
    // A rewrite a moment later than the archive was read.
    const auto later = std::filesystem::last_write_time("main.pak") + std::chrono::seconds(5);
    // Both writes may fall within one tick of the file system's clock. Moving the time on by 5
    // seconds makes the change visible even when the length is the same.
    std::filesystem::last_write_time("main.pak", later);

    std::vector<std::uint8_t> got(big.size());
    EXPECT_EQ(pak.FRead(got.data(), 1, got.size(), bigOne), 0u);
    char line[64];
    EXPECT_EQ(pak.FGetS(line, sizeof line, first), nullptr);
    EXPECT_EQ(pak.FGetC(first), -1);
    // The entry is still in the directory read earlier, but opening it is refused, and the disk
    // has no big.bin to fall back on.
    EXPECT_EQ(pak.FOpen("big.bin", "rb"), nullptr);
    pak.FClose(first);
    pak.FClose(bigOne);
  }
}

TEST(StringToUpper, ChangesOnlyAToZ) {
  EXPECT_EQ(Vireo::StringToUpper("images\\foo_1.png"), "IMAGES\\FOO_1.PNG");
  // "`" and "{" are the neighbours of 'a' and 'z', so a range wrong by one at either end would
  // change them. The bytes above 0x7F must pass through whatever the locale says.
  EXPECT_EQ(Vireo::StringToUpper("\xe9\xff`{"), "\xe9\xff`{");
}

TEST_F(PakTest, FindListsArchiveEntriesThenDiskFiles) {
  PakWriter w;
  w.Add("images\\b.png", Bytes("12345"), 0x0123456789ABCDEFull);
  w.Add("Images\\A.png", Bytes("1"));
  w.Add("images\\sub\\Bar.png", Bytes("12"));
  w.Add("images\\c.jpg", Bytes("123"));
  w.Add("other\\d.png", Bytes("1234"));
  ASSERT_TRUE(w.Write("main.pak"));
  WriteText("images/disk.png", "on disk");
  PakInterface pak;
  ASSERT_TRUE(pak.AddPakFile("main.pak"));
  // Gives "name:size" for each match. FindFirstFile has already filled in the first one, hence the
  // loop that tests at its end; a search that finds nothing has no handle to close.
  auto list = [&](const char* pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE h = pak.FindFirstFile(pattern, &data);
    if (h == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName + std::string(":") + std::to_string(data.nFileSizeLow));
    while (pak.FindNextFile(h, &data));
    EXPECT_TRUE(pak.FindClose(h));
    return names;
  };
  using V = std::vector<std::string>;
  // "*" runs across separators, so images\sub\Bar.png is listed, under its last component. Archive
  // entries come in the order of their upper-cased names, which puts SUB\BAR.PNG after C.JPG, and
  // the disk's files follow.
  EXPECT_EQ(list("images\\*.png"), (V{"A.png:1", "b.png:5", "Bar.png:2", "disk.png:7"}));
  EXPECT_EQ(list("images/*"), (V{"A.png:1", "b.png:5", "c.jpg:3", "Bar.png:2", ".:0", "..:0", "disk.png:7"}));
  EXPECT_EQ(list("images\\*.*"), (V{"A.png:1", "b.png:5", "c.jpg:3", "Bar.png:2", ".:0", "..:0", "disk.png:7"}));
  EXPECT_EQ(list("images\\b.png"), V{});  // no "*": the disk only
  EXPECT_EQ(list("nothing\\*.png"), V{});
  WIN32_FIND_DATAA data;
  HANDLE h = pak.FindFirstFile("images\\b*", &data);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The 64-bit time given to the writer is split into halves: 0x89ABCDEF low and 0x01234567 high.
  // The write time and the creation time carry the same value.
  EXPECT_EQ(data.ftLastWriteTime.dwLowDateTime, 0x89ABCDEFu);
  EXPECT_EQ(data.ftCreationTime.dwHighDateTime, 0x01234567u);
  pak.FindClose(h);
}

TEST_F(PakTest, FreeCallsUseTheProcessInstance) {
  ASSERT_NE(GetPakInterface(), nullptr);
  EXPECT_EQ(GetPakInterface(), static_cast<PakInterfaceBase*>(GetPakInstance()));
  PakWriter w;
  w.Add("free\\calls.txt", Bytes("line one\nline two"));
  ASSERT_TRUE(w.Write("freecalls.pak"));
  // Nothing here takes the archive off the process instance again, so its entry names must stay
  // clear of those other tests open through the free calls.
  ASSERT_TRUE(GetPakInstance()->AddPakFile("freecalls.pak"));
  PakFileHandle* h = PakFOpen("FREE/CALLS.TXT", "rb");
  ASSERT_NE(h, nullptr);
  char line[32];
  EXPECT_STREQ(PakFGetS(line, sizeof line, h), "line one\n");
  EXPECT_EQ(PakFGetC(h), 'l');
  EXPECT_EQ(PakUnGetC('l', h), 'l');
  // The text is 17 bytes long, 8 + 1 + 8, so 3 before the end is position 14, and the read of 10
  // below gets the 3 bytes of "two".
  EXPECT_EQ(PakFSeek(h, -3, SEEK_END), 0);
  EXPECT_EQ(PakFTell(h), 14);
  EXPECT_EQ(PakFRead(line, 1, 10, h), 3u);
  EXPECT_TRUE(PakFEof(h));
  EXPECT_EQ(PakFClose(h), 0);
}

}  // namespace
