// The names the sample's placeholder pictures show: mini-game 1's objects by
// the name the cloud asks for (an empty one taking its kind's last), and the
// pictures the names list gives.

#include <gtest/gtest.h>

#include "tools/samplebuilder/PictureNames.h"

namespace {

MetaSource::Table Parsed(const std::string& text) {
  MetaSource::Table table;
  std::string error;
  EXPECT_TRUE(MetaSource::Parse(text, &table, &error)) << error;
  return table;
}

TEST(PictureNames, ObjectsTakeTheCloudsNamesAndTheListGivesTheRest) {
  const MetaSource::Table table = Parsed(
      "array 692 string \"Lemon\" \"\" \"Key\" \"Lemon (big)\" \"\" ; names per slot\n"
      "array 322 int 7 7 3 7 9 ; kinds per slot\n");
  std::map<std::string, std::u32string> names;
  std::string error;
  ASSERT_TRUE(PictureNames(table, "# pages\nIMAGE_COMICS_BG_01 The night flight\r\n\nIMAGE_X Two  words\n",
                           &names, &error))
      << error;
  const std::map<std::string, std::u32string> expected = {
      {"IMAGE_MG1_OBJ001", U"Lemon"},
      {"IMAGE_MG1_OBJ002", U"Lemon (big)"},  // the kind's last name, as the cloud asks
      {"IMAGE_MG1_OBJ003", U"Key"},
      {"IMAGE_MG1_OBJ004", U"Lemon (big)"},
      // slot 5's kind has no name at all: the picture keeps its id
      {"IMAGE_COMICS_BG_01", U"The night flight"},
      {"IMAGE_X", U"Two  words"},
  };
  EXPECT_EQ(names, expected);
}

TEST(PictureNames, ALineWithoutANameIsRefusedByItsNumber) {
  std::map<std::string, std::u32string> names;
  std::string error;
  EXPECT_FALSE(PictureNames(MetaSource::Table{}, "IMAGE_A A\nIMAGE_B\n", &names, &error));
  EXPECT_EQ(error, "names.txt line 2: a resource id and a name expected");
}

}  // namespace
