#include "framework/app/ModValues.h"
#define M(value) VIREO_MODVAL(value)
// The live constants above the first include belong to this test: their
// records name a copy of this file (VIREO_MODVAL_FILE), which the test edits
// and re-reads. Keep these lines where they are.
int Five() { return M(505); }
double Half() { return M(2.5); }
const char* Word() { return M("tab\there"); }
int TwoOnALine() { return M(1) * 10 + M(2); }
int MovedA() { return M(10); }
int MovedB() { return M(20); }
#undef M

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

namespace Vireo::test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the copy and dates it later than anything before, so that the
// re-read sees it as changed.
void WriteCopy(const std::string& text) {
  static std::time_t stamp = std::time(nullptr) + 100;
  std::ofstream(VIREO_MODVAL_FILE, std::ios::binary) << text;
  stamp += 100;
  timespec times[2] = {{stamp, 0}, {stamp, 0}};
  utimensat(AT_FDCWD, VIREO_MODVAL_FILE, times, 0);
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The re-read with what its message boxes printed.
bool Reparse(std::string* boxes) {
  ::testing::internal::CaptureStderr();
  const bool result = ReparseModValues();
  *boxes = ::testing::internal::GetCapturedStderr();
  return result;
}

std::string Mark(const std::string& value) { return std::string("M") + "(" + value + ")"; }

// Gives this file's live constants their records as the program started
// with them, unhooked and unread, so that the test runs again in one process.
void UnhookThisFile() {
  auto& files = GetModValueFiles();
  const auto it = files.find(VIREO_MODVAL_FILE);
  if (it == files.end()) return;
  for (const auto& [sequence, record] : it->second.mRecords) const_cast<std::uint8_t*>(record.first)[0] = 1;
  files.erase(it);
}

TEST(LiveConstants, OfThisProgram) {
  std::string boxes;
  UnhookThisFile();
  ResetModValueBaseline();
  // Nothing hooked yet: no file is parsed.
  EXPECT_FALSE(Reparse(&boxes));
  EXPECT_NE(boxes.find("MODVAL WARNING!"), std::string::npos) << boxes;
  EXPECT_NE(boxes.find("WARNING: No file changes detected.  Files parsed: \r\n  none"), std::string::npos) << boxes;

  std::string source = ReadAll(VIREO_MODVAL_SOURCE);
  ASSERT_FALSE(source.empty());
  WriteCopy(source);
  EXPECT_EQ(Five(), 505);  // the first use hooks each record
  EXPECT_DOUBLE_EQ(Half(), 2.5);
  EXPECT_STREQ(Word(), "tab\there");
  EXPECT_EQ(TwoOnALine(), 12);
  EXPECT_EQ(MovedA(), 10);
  EXPECT_EQ(MovedB(), 20);
  EXPECT_TRUE(Reparse(&boxes)) << boxes;  // newer than the program
  EXPECT_EQ(Five(), 505);
  EXPECT_STREQ(Word(), "tab\there");

  // Unchanged: the warning names the file.
  EXPECT_FALSE(Reparse(&boxes));
  EXPECT_NE(boxes.find(std::string("Files parsed: \r\n  ") + VIREO_MODVAL_FILE), std::string::npos) << boxes;

  // New values after an edit, two on one line included.
  source = Replace(source, Mark("505"), Mark("707"));
  source = Replace(source, Mark("2.5"), Mark("-0.25f"));
  source = Replace(source, Mark("1") + " * 10 + " + Mark("2"), Mark("3") + " * 10 + " + Mark("4"));
  source = Replace(source, Mark("\"tab\\there\""), Mark("\"say \\\"hi\\\"\""));
  WriteCopy(source);
  EXPECT_TRUE(Reparse(&boxes)) << boxes;
  EXPECT_EQ(Five(), 707);
  EXPECT_DOUBLE_EQ(Half(), -0.25);
  EXPECT_EQ(TwoOnALine(), 34);
  EXPECT_STREQ(Word(), "say \"hi\"");

  // A line inserted above: records go by line number, so the text now on
  // MovedB's line feeds MovedB's record and MovedA's record gets nothing.
  source = Replace(source, "int MovedA()", "\nint MovedA()");
  source = Replace(source, Mark("10"), Mark("11"));
  source = Replace(source, Mark("20"), Mark("21"));
  WriteCopy(source);
  EXPECT_TRUE(Reparse(&boxes)) << boxes;
  EXPECT_EQ(MovedA(), 10);
  EXPECT_EQ(MovedB(), 11);

  // A value in none of the forms stops the re-read with its line.
  WriteCopy(Replace(source, Mark("707"), Mark("abc")));
  EXPECT_FALSE(Reparse(&boxes));
  const int fiveLine =
      1 + static_cast<int>(std::count(source.begin(), source.begin() + source.find("int Five()"), '\n'));
  EXPECT_NE(boxes.find(std::string("ERROR in ") + VIREO_MODVAL_FILE + " on line " + std::to_string(fiveLine) +
                       ".  Parsing Error."),
            std::string::npos)
      << boxes;
  EXPECT_EQ(Five(), 707);  // kept from before

  // Comments and strings that do not end before the file does.
  WriteCopy(source + "\n/* never closed\n");
  EXPECT_FALSE(Reparse(&boxes));
  EXPECT_NE(boxes.find("Error parsing c comment"), std::string::npos) << boxes;
  WriteCopy(source + "\nconst char* s = \"open \\\n");
  EXPECT_FALSE(Reparse(&boxes));
  EXPECT_NE(boxes.find("Error parsing quotes"), std::string::npos) << boxes;

  // A missing file.
  std::remove(VIREO_MODVAL_FILE);
  EXPECT_FALSE(Reparse(&boxes));
  EXPECT_NE(boxes.find(std::string("ERROR: Unable to open ") + VIREO_MODVAL_FILE + " for reparsing."),
            std::string::npos)
      << boxes;
}

TEST(LiveConstants, ValueForms) {
  const struct {
    const char* text;
    bool isInt;
    int intValue;
    bool isDouble;
    double doubleValue;
  } cases[] = {
      {"5)", true, 5, true, 5.0},
      {"2.5)", false, 0, true, 2.5},
      {"2.5f)", false, 0, true, 2.5},
      {"-0x10)", false, 0, false, 0},
      {"0x1F)", true, 31, false, 0},
      {"0X1f)", true, 31, false, 0},
      {" 5)", false, 0, false, 0},
      {")", true, 0, true, 0.0},
      {"-7)", true, -7, true, -7.0},
      {".5)", false, 0, true, 0.5},
      {"3.)", false, 0, true, 3.0},
      {"5 )", false, 0, false, 0},
      {"2147483647)", true, 2147483647, true, 2147483647.0},
      {"-2147483648)", true, -2147483647 - 1, true, -2147483648.0},
      // Long digit runs fail the integer form instead of wrapping.
      {"99999999999)", false, 0, true, 99999999999.0},
      {"0x1FFFFFFFF)", false, 0, false, 0},
  };
  for (const auto& c : cases) {
    int i = 0;
    double d = 0;
    EXPECT_EQ(ParseModValueInt(c.text, &i), c.isInt) << c.text;
    if (c.isInt) {
      EXPECT_EQ(i, c.intValue) << c.text;
    }
    EXPECT_EQ(ParseModValueDouble(c.text, &d), c.isDouble) << c.text;
    if (c.isDouble) {
      EXPECT_DOUBLE_EQ(d, c.doubleValue) << c.text;
    }
  }
  const struct {
    const char* text;
    bool ok;
    const char* value;
  } texts[] = {{"\"a\\tb\")", true, "a\tb"}, {"\"q\\\"\\\\\\n\")", true, "q\"\\\n"},
               {"\"a\\qb\")", false, ""},    {"\"open", false, ""},
               {"x\")", false, ""},          {"\"\") junk", true, ""}};
  for (const auto& t : texts) {
    std::string out;
    EXPECT_EQ(ParseModValueString(t.text, &out), t.ok) << t.text;
    if (t.ok) {
      EXPECT_EQ(out, t.value) << t.text;
    }
  }
  GetModValueNames()["kLevel"] = 9;
  int named = 0;
  EXPECT_TRUE(ParseModValueInt("kLevel) + 1", &named));
  EXPECT_EQ(named, 9);
  GetModValueNames().clear();
}

TEST(LiveConstants, Descriptors) {
  const struct {
    const char* text;
    bool ok;
    const char* path;
    int sequence, line;
  } cases[] = {{"src/game.cpp12,340", true, "src/game.cpp", 12, 340},
               {"ab1,2", true, "ab", 1, 2},
               {"a1,2", false, "", 0, 0},  // the scan reached the first character
               {"src/game.cpp", false, "", 0, 0},
               {"12,34", false, "", 0, 0},
               {"x12", false, "", 0, 0},
               {"x,5", false, "", 0, 0},
               {"", false, "", 0, 0}};
  for (const auto& c : cases) {
    std::string s = c.text;
    int sequence = 0, line = 0;
    EXPECT_EQ(SplitModValueDesc(s, &sequence, &line), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(s, c.path);
      EXPECT_EQ(sequence, c.sequence);
      EXPECT_EQ(line, c.line);
    }
  }
}

}  // namespace
}  // namespace Vireo::test
