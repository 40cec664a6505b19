// The parameter table: the META format, its fallbacks, the checks that keep a
// damaged file inside its bytes, the array accessor and the test hook.

#include <gtest/gtest.h>

#include <climits>
#include <clocale>

#include "game/services/GameParams.h"
#include "game/services/ParamTestHook.h"
#include "platform/win32/CodePage.h"
#include "tests/game/app/GameTestSupport.h"

namespace alembra::test {
namespace {

bool Load(GameParams& p, const MetaBytes& m, std::string* error = nullptr) {
  return p.LoadFromBytes(m.bytes.data(), m.bytes.size(), error);
}

TEST(GameParams, EveryTableReadsItsValuesAndFallsBackOutOfRange) {
  MetaBytes m;
  m.Header().I32(2).I32(7).I32(-9);                  // ints
  m.I32(1).F32(0.5f);                                // floats
  m.I32(1).F64(2.25);                                // doubles
  m.I32(3).Raw({0, 1, 2});                           // booleans: any non-zero byte is true
  m.I32(3).I32(12).Units({'a', 'b', 0, 0, 'c', 0});  // "ab", "", "c"
  m.I32(1).I32(3).I32(-4);                           // points
  m.I32(1).F64(1.5).F64(-2.5);                       // fpoints
  m.I32(1).I32(1).I32(2).I32(3).I32(4);              // rects
  m.I32(1).F64(0.5).F64(1.5).F64(2.5).F64(3.5);      // frects
  m.I32(1).I32(PARAM_INT).I32(0).I32(2);             // array 0: both ints
  GameParams p;
  ASSERT_TRUE(Load(p, m));
  EXPECT_EQ(p.GetInt(0), 7);
  EXPECT_EQ(p.GetInt(1), -9);
  EXPECT_EQ(p.GetFloat(0), 0.5f);
  EXPECT_EQ(p.GetDouble(0), 2.25);
  EXPECT_FALSE(p.GetBoolean(0));
  EXPECT_TRUE(p.GetBoolean(1));
  EXPECT_TRUE(p.GetBoolean(2));
  EXPECT_EQ(p.GetString(0), L"ab");
  EXPECT_EQ(p.GetString(1), L"");
  EXPECT_EQ(p.GetString(2), L"c");
  EXPECT_EQ(p.GetPoint(0), Vireo::Point(3, -4));
  EXPECT_EQ(p.GetFPoint(0), Vireo::FPoint(1.5, -2.5));
  EXPECT_EQ(p.GetRect(0).height, 4);
  EXPECT_EQ(p.GetFRect(0).width, 2.5);
  EXPECT_EQ(p.GetArraySize(0), 2);
  EXPECT_EQ(static_cast<const std::int32_t*>(p.GetArray(0))[1], -9);

  // Out of range: below 0 and far beyond, in every table...
  for (int id : {-1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(p.GetInt(id), 0);
    EXPECT_EQ(p.GetFloat(id), 0.0f);
    EXPECT_EQ(p.GetDouble(id), 0.0);
    EXPECT_FALSE(p.GetBoolean(id));
    EXPECT_EQ(p.GetString(id), L"Unknown");
    EXPECT_EQ(p.GetPoint(id), Vireo::Point());
    EXPECT_EQ(p.GetFPoint(id), Vireo::FPoint());
    EXPECT_EQ(p.GetRect(id).x, 0);
    EXPECT_EQ(p.GetFRect(id).y, 0.0);
    EXPECT_EQ(p.GetArray(id), nullptr);
    EXPECT_EQ(p.GetArraySize(id), -1);
  }
  // ... and at each table's count.
  EXPECT_EQ(p.GetInt(2), 0);
  EXPECT_EQ(p.GetFloat(1), 0.0f);
  EXPECT_FALSE(p.GetBoolean(3));
  EXPECT_EQ(p.GetString(3), L"Unknown");
  EXPECT_EQ(p.GetFPoint(1), Vireo::FPoint());
  EXPECT_EQ(p.GetArray(1), nullptr);
  EXPECT_EQ(p.GetArraySize(1), -1);
}

TEST(GameParams, AnEmptyStringSectionSkipsItsBlockAndTheNextSectionsRead) {
  MetaBytes m;
  m.Header().I32(0).I32(0).I32(0).I32(0);
  m.I32(0).I32(0);         // no strings, block length 0
  m.I32(1).I32(5).I32(6);  // one point
  m.EmptyFrom(6);
  GameParams p;
  ASSERT_TRUE(Load(p, m));
  EXPECT_EQ(p.GetCount(4), 0);
  EXPECT_EQ(p.GetPoint(0), Vireo::Point(5, 6));
  EXPECT_EQ(p.GetString(0), L"Unknown");

  // With no strings a length is not followed by a block: the bytes after it
  // are the point section.
  MetaBytes odd;
  odd.Header().I32(0).I32(0).I32(0).I32(0).I32(0).I32(8).I32(1).I32(7).I32(8).EmptyFrom(6);
  ASSERT_TRUE(Load(p, odd));
  EXPECT_EQ(p.GetPoint(0), Vireo::Point(7, 8));
}

TEST(GameParams, RefusedFilesLeaveEveryGetterAtItsFallback) {
  struct Case {
    const char* what;
    MetaBytes bytes;
    const char* error;
  };
  MetaBytes version2, signature, empty;
  version2.Header(2).I32(1).I32(5).EmptyFrom(1);
  signature.Raw({'M', 'E', 'T', 'a'}).I32(1).I32(1).I32(5).EmptyFrom(1);
  const Case cases[] = {
      {"version 2", version2, ": incorrect version!"},
      {"bad signature", signature, ": bad opening signature!"},
      {"empty file", empty, ": bad opening signature!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameParams p;
    MetaBytes good;
    good.Header().I32(1).I32(5).EmptyFrom(1);
    ASSERT_TRUE(Load(p, good));
    std::string error;
    EXPECT_FALSE(Load(p, c.bytes, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(p.GetInt(0), 0);
    for (int t = 0; t < 10; ++t) EXPECT_EQ(p.GetCount(t), 0);
  }
}

// Counts, the string block and descriptors are checked against what the file
// really holds; nothing reads or points outside it.
TEST(GameParams, DamagedCountsAreCutToTheBytesThere) {
  {
    MetaBytes m;  // 1,000,000,000 ints announced, two present
    m.Header().I32(1000000000).I32(11).I32(12);
    GameParams p;
    ASSERT_TRUE(Load(p, m));
    EXPECT_EQ(p.GetCount(0), 2);
    EXPECT_EQ(p.GetInt(1), 12);
    EXPECT_EQ(p.GetCount(1), 0);  // what follows reads as zeros
  }
  {
    MetaBytes m;  // INT_MAX strings in a block that claims 2 GB and holds 6 bytes
    m.Header().I32(0).I32(0).I32(0).I32(0).I32(INT_MAX).I32(INT_MAX).Units({'x', 0, 'y'});
    GameParams p;
    ASSERT_TRUE(Load(p, m));
    EXPECT_EQ(p.GetCount(4), 3);
    EXPECT_EQ(p.GetString(0), L"x");
    EXPECT_EQ(p.GetString(1), L"y");  // the block ends the unfinished string
    EXPECT_EQ(p.GetString(2), L"");
    EXPECT_EQ(p.GetCount(9), 0);
  }
  {
    MetaBytes m;  // a string block that ends in the middle of a unit
    m.Header().I32(0).I32(0).I32(0).I32(0).I32(1).I32(3).Raw({'q', 0, 'r'}).EmptyFrom(5);
    GameParams p;
    ASSERT_TRUE(Load(p, m));
    EXPECT_EQ(p.GetString(0), L"q");
  }
  {
    MetaBytes m;  // descriptors announced past the end of the file
    m.Header().I32(2).I32(1).I32(2).EmptyFrom(1);
    m.bytes.resize(m.bytes.size() - 4);
    m.I32(0x40000000).I32(PARAM_INT).I32(0).I32(2);
    GameParams p;
    ASSERT_TRUE(Load(p, m));
    EXPECT_EQ(p.GetCount(9), 1);
    EXPECT_EQ(p.GetArraySize(0), 2);
  }
}

TEST(GameParams, UnsoundDescriptorsGiveNoPointerAndSizeMinusOne) {
  struct Case {
    std::int32_t type, first, count;
    bool sound;
  };
  // clang-format off
  const Case cases[] = {
      {PARAM_INT, 0, 3, true},        {PARAM_INT, 3, 0, true},       // whole table; empty at its end
      {PARAM_INT, 1, 3, false},       {PARAM_INT, -1, 1, false},     // past the end; before the start
      {PARAM_INT, 0, -1, false},      {PARAM_INT, INT_MAX, INT_MAX, false},
      {0, 0, 0, false},               {10, 0, 1, false},             // unknown types
      {PARAM_STRING, 0, 1, true},     {PARAM_STRING, 0, 2, false},
      {PARAM_RECT, 0, 1, true},       {PARAM_FRECT, 0, 1, false},    // no frects at all
  };
  // clang-format on
  MetaBytes m;
  m.Header().I32(3).I32(1).I32(2).I32(3).I32(0).I32(0).I32(0);
  m.I32(1).I32(4).Units({'s', 0}).I32(0).I32(0).I32(1).I32(1).I32(2).I32(3).I32(4).I32(0);
  m.I32(static_cast<std::int32_t>(std::size(cases)));
  for (const Case& c : cases) m.I32(c.type).I32(c.first).I32(c.count);
  GameParams p;
  ASSERT_TRUE(Load(p, m));
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.GetArraySize(i), cases[i].sound ? cases[i].count : -1);
    if (!cases[i].sound) {
      EXPECT_EQ(p.GetArray(i), nullptr);
    }
    EXPECT_EQ(p.GetArrayElement<std::int32_t>(i, 0, -77), cases[i].sound && cases[i].count && cases[i].type == PARAM_INT
                                                              ? cases[i].first + 1
                                                          : cases[i].type == PARAM_RECT ? 1
                                                                                        : -77);
  }
}

TEST(GameParams, TheArrayAccessorStaysInsideTheArrayBytes) {
  MetaBytes m;
  m.Header().I32(4).I32(10).I32(20).I32(30).I32(40);  // ints
  m.I32(0).I32(0).I32(3).Raw({1, 0, 2});              // booleans
  m.I32(2).I32(8).Units({'a', 0, 'b', 0});            // strings
  m.I32(0).I32(0);
  m.I32(2).I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).I32(7).I32(8);  // rects
  m.I32(0);
  m.I32(4);
  m.I32(PARAM_INT).I32(1).I32(2);      // array 0: 20, 30
  m.I32(PARAM_RECT).I32(1).I32(1);     // array 1: the second rect
  m.I32(PARAM_STRING).I32(0).I32(2);   // array 2: a, b
  m.I32(PARAM_BOOLEAN).I32(0).I32(3);  // array 3
  GameParams p;
  ASSERT_TRUE(Load(p, m));
  struct Case {
    int array, index;
    std::int32_t expected;
  };
  // clang-format off
  const Case ints[] = {
      {0, 0, 20}, {0, 1, 30}, {0, 2, -1}, {0, -1, -1},  // never the 40 beyond the array
      {1, 0, 5},  {1, 3, 8},  {1, 4, -1},               // a rect array read as flat ints
      {2, 0, -1},                                       // strings are not numbers
      {3, 0, -1},                                       // 3 bytes hold no whole int
      {4, 0, -1}, {-1, 0, -1},
  };
  // clang-format on
  for (const Case& c : ints)
    EXPECT_EQ(p.GetArrayElement<std::int32_t>(c.array, c.index, -1), c.expected) << c.array << "/" << c.index;
  EXPECT_EQ(p.GetArrayElement<Vireo::Rect>(1, 0).width, 7);
  EXPECT_EQ(p.GetArrayElement<Vireo::Rect>(0, 0).width, 0);  // 8 bytes hold no rect
  EXPECT_EQ(p.GetArrayElement<std::wstring>(2, 1), L"b");
  EXPECT_EQ(p.GetArrayElement<std::wstring>(2, 2, L"none"), L"none");
  EXPECT_EQ(p.GetArrayElement<std::wstring>(0, 0, L"none"), L"none");
  EXPECT_TRUE(p.GetArrayElement<bool>(3, 0));
  EXPECT_FALSE(p.GetArrayElement<bool>(3, 1, true));
  EXPECT_TRUE(p.GetArrayElement<bool>(3, 2));  // stored as 2
  EXPECT_FALSE(p.GetArrayElement<bool>(3, 3));
}

TEST(GameParams, TheTestHookOverridesSurviveReloadsAndGrowTables) {
  GameParams p;
  MetaBytes m;
  m.Header().I32(1).I32(5).EmptyFrom(1);
  ParamTestHook& hook = p.GetTestHook();
  hook.SetInt(3, 42);
  hook.SetString(1, L"Hook");
  hook.SetArray(922, std::vector<bool>{true, false, true});
  hook.SetArray(151, std::vector<float>{1.5f, 2.5f});
  hook.SetArrayDescriptor(5, {PARAM_INT, 0, 1000});
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(p.GetInt(3), 42);
    EXPECT_EQ(p.GetInt(2), 0);  // grown: the indices between read zero
    EXPECT_EQ(p.GetString(1), L"Hook");
    EXPECT_EQ(p.GetString(0), L"");
    EXPECT_EQ(p.GetArraySize(922), 3);
    EXPECT_TRUE(p.GetArrayElement<bool>(922, 2));
    EXPECT_EQ(p.GetArrayElement<float>(151, 1), 2.5f);
    EXPECT_EQ(p.GetArraySize(900), -1);
    EXPECT_EQ(p.GetArraySize(5), -1);  // a descriptor past its table stays refused
    ASSERT_TRUE(Load(p, m));
  }
  EXPECT_EQ(p.GetInt(0), 5);  // the file's own values stay where not overridden
  hook.Reset();
  ASSERT_TRUE(Load(p, m));
  EXPECT_EQ(p.GetCount(0), 1);
  EXPECT_EQ(p.GetArraySize(922), -1);
}

// Load goes through the application: its file name, its file layer and its
// popups.
class GameParamsLoad : public TestFolder {};

TEST_F(GameParamsLoad, FailuresShowTheirTextAndLeaveTheTableEmpty) {
  TestGameApp app;
  GameParams& params = GetParams();
  MetaBytes good, version2;
  good.Header().I32(1).I32(5).EmptyFrom(1);
  version2.Header(2).I32(1).I32(5).EmptyFrom(1);
  WriteBytes("good.met", good.bytes);
  WriteBytes("v2.met", version2.bytes);
  WriteBytes("empty.met", {});
  struct Case {
    const char* file;
    bool ok;
    const char* popup;
  };
  const Case cases[] = {
      {"good.met", true, nullptr},
      {"missing.met", false, "File not found: missing.met"},
      {"v2.met", false, "Reading v2.met: incorrect version!"},
      {"good.met", true, nullptr},
      {"empty.met", false, "Reading empty.met: bad opening signature!"},
  };
  crt::setlocale(LC_ALL, "C");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    app.mPopups.clear();
    app.mParamFileName = c.file;
    EXPECT_EQ(params.Load(), c.ok);
    EXPECT_EQ(params.GetInt(0), c.ok ? 5 : 0);
    EXPECT_EQ(params.GetString(21), L"Unknown");
    // Every load, failed or not, selects the Cyrillic code page first.
    EXPECT_EQ(crt::GetLocaleCodePage(), 1251u);
    crt::setlocale(LC_ALL, "C");
    if (c.popup) {
      ASSERT_EQ(app.mPopups.size(), 1u);
      EXPECT_EQ(app.mPopups[0], c.popup);
    } else {
      EXPECT_TRUE(app.mPopups.empty());
    }
  }
}

}  // namespace
}  // namespace alembra::test
