// The parameter file's source format and writer: a ten-entry table gives
// exactly the bytes written out by hand below, and faulty sources are refused
// with their line.

#include <gtest/gtest.h>

#include "tools/metawriter/MetaSource.h"

namespace {

// Numbers are expected lowest byte first: 1.5 as a float is 0x3FC00000 and so reads 0, 0, 0xC0,
// 0x3F, and the double 0.25 ends in 0xD0, 0x3F. The string block is 8 bytes long: 2 for the empty
// string's terminator, 4 for "Hi" and 2 for its terminator.
TEST(MetaSource, TenEntriesWriteTheseBytes) {
  const char* source =
      "# one entry of each type, and an array\n"
      "int 2 -5              ; an int after two unlisted ones\n"
      "float 0 1.5           ; a float\n"
      "double 1 0.25         ; a double after an unlisted one\n"
      "boolean 0 2           ; a boolean stored as 2\n"
      "string 1 \"Hi\"         ; a string after an unlisted (empty) one\n"
      "point 0 3 4           ; a point\n"
      "fpoint 0 0.5 -0.5     ; an fpoint\n"
      "rect 0 1 2 3 4        ; a rect\n"
      "frect 0 0 0 1 1       ; an frect\n"
      "array 1 int\n"
      "  7 8                 ; an int array, after an unlisted array id\n";
  MetaSource::Table table;
  std::string error;
  ASSERT_TRUE(MetaSource::Parse(source, &table, &error)) << error;
  ASSERT_EQ(table.entries.size(), 10u);
  // An entry keeps the line it starts on. The array is the eleventh line of the source, while its
  // values and meaning stand on the twelfth.
  EXPECT_EQ(table.entries[9].line, 11);
  EXPECT_EQ(table.entries[4].meaning, "a string after an unlisted (empty) one");
  // clang-format off
  const std::vector<std::uint8_t> expected = {
      'M', 'E', 'T', 'A', 1, 0, 0, 0,
      5, 0, 0, 0,                                                  // ints: 0, 0, -5, then the array's 7, 8
      0, 0, 0, 0,  0, 0, 0, 0,  0xFB, 0xFF, 0xFF, 0xFF,  7, 0, 0, 0,  8, 0, 0, 0,
      1, 0, 0, 0,  0, 0, 0xC0, 0x3F,                               // floats: 1.5
      2, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0xD0, 0x3F,  // doubles: 0, 0.25
      1, 0, 0, 0,  2,                                              // booleans
      2, 0, 0, 0,  8, 0, 0, 0,  0, 0,  'H', 0, 'i', 0, 0, 0,       // strings: "", "Hi"
      1, 0, 0, 0,  3, 0, 0, 0,  4, 0, 0, 0,                        // points
      1, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0xE0, 0x3F,  0, 0, 0, 0, 0, 0, 0xE0, 0xBF,  // fpoints
      1, 0, 0, 0,  1, 0, 0, 0,  2, 0, 0, 0,  3, 0, 0, 0,  4, 0, 0, 0,           // rects
      1, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,  0, 0, 0, 0, 0, 0, 0, 0,            // frects
                   0, 0, 0, 0, 0, 0, 0xF0, 0x3F,  0, 0, 0, 0, 0, 0, 0xF0, 0x3F,
      2, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,           // arrays: 0 empty,
                   1, 0, 0, 0,  3, 0, 0, 0,  2, 0, 0, 0,           // 1 the ints from index 3
  };
  // clang-format on
  EXPECT_EQ(MetaSource::Write(table), expected);
}

// Every list still writes its count when nothing is in it. Nine type counts, one array count and
// the string block's length are 11 numbers of 4 bytes, 44 in all after the 8 bytes of the header.
TEST(MetaSource, AnEmptyTableIsAHeaderAndZeroCounts) {
  MetaSource::Table table;
  // The error pointer may be null when the caller does not want the text.
  ASSERT_TRUE(MetaSource::Parse("# nothing\n\n", &table, nullptr));
  const std::vector<std::uint8_t> bytes = MetaSource::Write(table);
  ASSERT_EQ(bytes.size(), 8u + 11 * 4);  // ten counts and the string block's length
  for (std::size_t i = 8; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], 0) << i;
}

// Each source has one fault and the whole message is compared, so a changed wording or a check
// moved before another shows up here. The third case has two empty lines first, to prove that
// skipped lines are counted; the fourth is reported at the second entry and names the first one's
// line.
TEST(MetaSource, FaultySourcesAreRefusedWithTheirLine) {
  struct Case {
    const char* source;
    const char* error;
  };
  // clang-format off
  const Case cases[] = {
      {"int 1 5\n", "line 1: entry without \";\" and meaning"},
      {"int 1 5 ;   \n", "line 1: no meaning after \";\""},
      {"\n\nword 1 5 ; m\n", "line 3: unknown type \"word\""},
      {"int 1 5 ; a\nint 1 6 ; b\n", "line 2: int 1 already listed on line 1"},
      {"int -1 5 ; m\n", "line 1: bad index \"-1\""},
      {"int 1 2147483648 ; m\n", "line 1: \"2147483648\" out of range"},
      {"boolean 1 256 ; m\n", "line 1: \"256\" out of range"},
      {"float 1 1,5 ; m\n", "line 1: bad number \"1,5\""},
      {"point 1 3 ; m\n", "line 1: a value needs 2 numbers"},
      {"string 1 text ; m\n", "line 1: a string value is written in quotes"},
      {"string 1 \"open\n\" ; m\n", "line 1: a string ends at the end of its line"},
      {"int 1 5 6 ; m\n", "line 1: a parameter has exactly one value"},
      {"int ; m\n", "line 1: an entry needs a type, an index and a value"},
      {"array 3 ; m\n", "line 1: array needs an id and an element type"},
      {"array 3 pixel 1 ; m\n", "line 1: array needs an id and an element type"},
  };
  // clang-format on
  for (const Case& c : cases) {
    // A new table and text for each case, so that no message is left over from the case before.
    MetaSource::Table table;
    std::string error;
    EXPECT_FALSE(MetaSource::Parse(c.source, &table, &error)) << c.source;
    EXPECT_EQ(error, c.error) << c.source;
  }
  // The same index in two types, and an array id equal to a parameter's, are fine.
  MetaSource::Table table;
  // An index is taken only within its own type, and arrays have ids of their own, so 1 can stand
  // here three times.
  EXPECT_TRUE(MetaSource::Parse("int 1 5 ; a\nfloat 1 5 ; b\narray 1 int 1 ; c\n", &table, nullptr));
}

}  // namespace
