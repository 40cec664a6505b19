/*
 * Feeds descriptor text to DescParserW through a small subclass that writes down the commands it
 * is handed and keeps a define map. Text enters as bytes or as a file, is split into commands, and
 * reaches HandleCommand one command at a time; a false return there ends the load. Some tests skip
 * the command level and call the tokenizer, the dereferencing or the conversions directly. Results
 * are compared as the text form of element lists, together with the error text and line, so a
 * change in spelling, spacing or line counting shows up here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "framework/base/StringHelpers.h"
#include "framework/graphics/DescParserW.h"
#include "tests/platform/win32/HostileFiles.h"

namespace {

using Vireo::DataElement;
using Vireo::DescParserW;
using Vireo::ListDataElement;
using Vireo::SingleDataElementW;

// Records every command in its text form (with its line) and understands
// "Define" as the font language does, which is what the name resolution
// needs.
class RecordingParser : public DescParserW {
 public:
  bool HandleCommand(ListDataElement* command) override {
    // Recording comes before any check, so a command that goes on to fail is still in the list.
    commands.push_back(std::to_wstring(mCurrentLine) + L":" + DataElementToString(command));
    const auto& e = command->mElementVector;
    // The cast relies on the parser refusing a command that starts with a list, which it reports
    // as "Missing Command" before this handler runs.
    const auto* word = static_cast<const SingleDataElementW*>(e[0]);
    if (word->mString == L"Fail") return false;
    if (word->mString != L"Define" || e.size() != 3 || e[1]->mIsList) return true;
    // Names are stored in upper case so that a lookup matches in any letter case: Nested is later
    // found as "nested".
    const std::wstring name = Vireo::WStringToUpper(static_cast<const SingleDataElementW*>(e[1])->mString);
    DataElement* value;
    if (e[2]->mIsList) {
      auto* list = new ListDataElement();
      // Names inside the list are replaced by copies of their defines. One unknown name fails the
      // whole define, and the half-built list has to be freed here because nothing else holds it
      // yet.
      if (!Dereference(static_cast<ListDataElement*>(e[2]), list)) {
        delete list;
        return false;
      }
      value = list;
    } else {
      // A lone value does not pass through Dereference: a word without a define is copied as it
      // stands, and quotes are kept. So Define Name 'Arial' stores the quotes, while Define Nested
      // (Pair 3 'q') stores q without them.
      const DataElement* existing = GetDefine(static_cast<const SingleDataElementW*>(e[2])->mString);
      value = CopyElement(existing ? existing : e[2]);
      // A null copy means that the copy was refused, as happens when the defines of a file grow
      // past the expansion limit.
      if (value == nullptr) return false;
    }
    // The new value is complete before the old one is freed, so a define may refer to its own
    // earlier value. For a new name operator[] inserts a null pointer, and deleting null does
    // nothing.
    delete mDefineMap[name];
    mDefineMap[name] = value;
    return true;
  }

  bool LoadBytes(const std::string& bytes) {
    // The length is passed along with the pointer, so zero bytes inside UTF-16 text do not end it.
    return ParseDescriptorBytes(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }

  std::vector<std::wstring> commands;
};

std::wstring Tokens(RecordingParser& parser, const std::wstring& text, bool* ok) {
  ListDataElement list;
  *ok = parser.ParseToList(text, &list, false, nullptr);
  return DescParserW::DataElementToString(&list);
}

TEST(DescParserW, TokenizerCases) {
  struct Case {
    const wchar_t* text;
    bool ok;
    const wchar_t* result;  // the list's text form, or the error
  };
  const Case cases[] = {
      {L"A 1,-2 'x y' (B C)", true, L"(A, 1, -2, 'x y', (B, C))"},
      {L"A(B)", false, L"Unexpected List Start"},
      {L"A B)", false, L"Unexpected List End"},
      {L"A (B", false, L"Unterminated List"},
      {L"A 'B", false, L"Unterminated Single Quotes"},
      {L"A \"B", false, L"Unterminated Double Quotes"},
      {L"A\\ B", true, L"(A B)"},
      {L"'a\\'b'", true, L"('a'b')"},
      {L"\"it's\" 'say \"hi\"'", true, L"(\"it's\", 'say \"hi\"')"},
      {L"x ((1 2) (3)) ()", true, L"(x, ((1, 2), (3)), ())"},
      {L" ,\t\n, ", true, L"()"},
      {L"'(;)'", true, L"('(;)')"},
  };
  for (const Case& c : cases) {
    // A parser per case keeps an error text from carrying over into the next one.
    RecordingParser parser;
    bool ok;
    const std::wstring tokens = Tokens(parser, c.text, &ok);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(c.ok ? tokens : parser.GetErrorText(), c.result) << c.text;
  }
}

// Only text that opens with a quote is changed. A doubled quote inside gives one quote, a lone one
// of the same kind vanishes ('a'b' gives ab), and the other kind stays.
TEST(DescParserW, Unquote) {
  EXPECT_EQ(DescParserW::Unquote(L"'it''s'"), L"it's");
  EXPECT_EQ(DescParserW::Unquote(L"\"don't\""), L"don't");
  EXPECT_EQ(DescParserW::Unquote(L"plain'"), L"plain'");
  EXPECT_EQ(DescParserW::Unquote(L"'a'b'"), L"ab");
  EXPECT_EQ(DescParserW::Unquote(L""), L"");
}

TEST(DescParserW, CommandsOfAFile) {
  RecordingParser parser;
  ASSERT_TRUE(
      parser.LoadBytes("# comment only\r\n"
                       "\n"
                       "   \t\n"
                       "  # indented comment\n"
                       "A 1; B 2\n"
                       "C 3\n"
                       "  4 # not a comment;\n"
                       "D 'semi;colon' \"x;y\";\n"
                       "E 'line\n"
                       "  # a comment even inside quotes\n"
                       "  end' 5"));
  EXPECT_EQ(parser.commands, (std::vector<std::wstring>{L"5:(A, 1)", L"5:(B, 2, C, 3, 4, #, not, a, comment)",
                                                        L"8:(D, 'semi;colon', \"x;y\")", L"9:(E, 'line\nend', 5)"}));
  // Both line numbers are back at zero once a load has succeeded, so zero stands for "no line".
  EXPECT_EQ(parser.GetCurrentLine(), 0);
  EXPECT_EQ(parser.GetErrorLine(), 0);
}

TEST(DescParserW, EmptyAndSeparatorOnlyFilesSucceed) {
  RecordingParser parser;
  EXPECT_TRUE(parser.LoadBytes(""));
  // Stray semicolons and commas form empty commands, which are skipped without reaching the
  // handler.
  EXPECT_TRUE(parser.LoadBytes("# a\n\n   \n;;;\n , ,;"));
  EXPECT_TRUE(parser.commands.empty());
}

TEST(DescParserW, MissingCommandAndHandlerFailureStopTheFile) {
  RecordingParser parser;
  // The second command opens with a list instead of a word, so it is refused before the handler
  // sees it and C is never reached.
  EXPECT_FALSE(parser.LoadBytes("A;\n(A) B;\nC"));
  EXPECT_EQ(parser.GetErrorText(), L"Missing Command");
  EXPECT_EQ(parser.GetErrorLine(), 2);
  EXPECT_EQ(parser.commands, (std::vector<std::wstring>{L"1:(A)"}));
  RecordingParser failing;
  EXPECT_FALSE(failing.LoadBytes("A;\n\nFail;B"));
  // A and Fail were recorded; B, after the failure, was not.
  EXPECT_EQ(failing.commands.size(), 2u);
  EXPECT_EQ(failing.GetErrorLine(), 3);
}

TEST(DescParserW, ByteOrderSignatures) {
  // Without a signature each byte is one character, so \xE9 reads as U+00E9, the same letter as in
  // the two wide forms.
  const std::string text = "A 'x';\nB \xE9";
  std::string le = "\xFF\xFE", be = "\xFE\xFF";
  for (char c : text) {
    // The signature FF FE puts the low byte first and FE FF the high byte. All of text fits in one
    // byte, so the other half is zero.
    le += c;
    le += '\0';
    be += '\0';
    be += c;
  }
  le += std::string("\x16\x04", 2);  // a Cyrillic letter, beyond one byte
  be += std::string("\x04\x16", 2);
  const std::vector<std::wstring> wide = {L"1:(A, 'x')", L"2:(B, \u00E9\u0416)"};
  RecordingParser a, b, c;
  EXPECT_TRUE(a.LoadBytes(le));
  EXPECT_EQ(a.commands, wide);
  EXPECT_TRUE(b.LoadBytes(be));
  EXPECT_EQ(b.commands, wide);
  EXPECT_TRUE(c.LoadBytes(text));
  EXPECT_EQ(c.commands, (std::vector<std::wstring>{L"1:(A, 'x')", L"2:(B, \u00E9)"}));
}

TEST(DescParserW, LoadDescriptorReadsAFile) {
  const char* out = std::getenv("VIREO_TEST_OUTPUT");
  // The process id keeps test processes that run side by side out of each other's files.
  const std::string dir = std::string(out ? out : "/tmp") + "/desc-" + std::to_string(::getpid());
  const std::string path = dir + "_Font.txt";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // load begins.
  std::ofstream(path) << "Define X (1 2);\nUse X";
  RecordingParser parser;
  EXPECT_TRUE(parser.LoadDescriptor(dir + "_font.TXT"));  // letter case of the name does not matter
  EXPECT_EQ(parser.commands.size(), 2u);
  EXPECT_FALSE(parser.LoadDescriptor(dir + "_missing.txt"));
  EXPECT_FALSE(parser.LoadDescriptor(out ? out : "/tmp"));  // a folder
  ::unlink(path.c_str());
}

// A FIFO or a file past the descriptor cap fails like a missing one: at
// once, and without reading the huge file whole.
TEST(DescParserW, FifosAndOversizedFilesAreNotRead) {
  const char* out = std::getenv("VIREO_TEST_OUTPUT");
  const std::string base = std::string(out ? out : "/tmp") + "/desc-hostile-" + std::to_string(::getpid());
  const std::string text = "Define X (1 2);\nUse X\n";
  {
    // Blank lines up to the cap still load.
    std::string full = text;
    // Padding to exactly kMaxDescriptorBytes checks that the cap itself is still allowed; the next
    // size tried is one byte more.
    full.resize(DescParserW::kMaxDescriptorBytes, '\n');
    std::ofstream(base + ".txt", std::ios::binary) << full;
    RecordingParser parser;
    EXPECT_TRUE(parser.LoadDescriptor(base + ".txt"));
    EXPECT_EQ(parser.commands.size(), 2u);
  }
  // The braces make the shift 64 bits wide: 3 << 30 is 3221225472, which a 32-bit int cannot hold.
  for (std::uint64_t size : {std::uint64_t{DescParserW::kMaxDescriptorBytes} + 1, std::uint64_t{3} << 30}) {
    ASSERT_TRUE(hostile_files::MakeSparseFile(base + ".txt", text, size));
    RecordingParser parser;
    EXPECT_FALSE(parser.LoadDescriptor(base + ".txt")) << size;
    // The file begins with valid commands, so an empty record shows that it was refused before any
    // of it was handled.
    EXPECT_TRUE(parser.commands.empty());
  }
  ::unlink((base + ".txt").c_str());
  // An ordinary open of a FIFO for reading waits for a writer, so the load has to notice the file
  // type without blocking.
  EXPECT_TRUE(hostile_files::ReturnsOnAFifo(base + ".fifo", [&] {
    RecordingParser parser;
    EXPECT_FALSE(parser.LoadDescriptor(base + ".fifo"));
  }));
}

TEST(DescParserW, DefinesAndConversions) {
  RecordingParser p;
  // Each define builds on the ones before it: Nested and Alias take their copies of Pair at this
  // moment.
  ASSERT_TRUE(p.LoadBytes("Define Pair (1 2); Define Name 'Arial'; Define Nested (Pair 3 'q'); Define Alias Pair"));
  ListDataElement out;
  // A name defined as a list becomes one element, a copy of the whole list.
  ListDataElement source;
  ASSERT_TRUE(p.ParseToList(L"pAiR +5 'it''s' name", &source, false, nullptr));
  ASSERT_TRUE(p.Dereference(&source, &out));
  // A quoted literal loses its quotes here, whereas the text behind a define is copied untouched,
  // hence it's beside 'Arial'.
  EXPECT_EQ(DescParserW::DataElementToString(&out), L"((1, 2), +5, it's, 'Arial')");
  EXPECT_EQ(DescParserW::DataElementToString(p.GetDefine(L"nested")), L"((1, 2), 3, q)");
  EXPECT_EQ(DescParserW::DataElementToString(p.GetDefine(L"ALIAS")), L"(1, 2)");

  ASSERT_TRUE(p.ParseToList(L"Undefined", &source, false, nullptr));
  // A bare word without a define is an error inside a list, while numbers and quoted text stand
  // for themselves.
  EXPECT_FALSE(p.Dereference(&source, &out));
  EXPECT_EQ(p.GetErrorText(), L"Unable to Dereference \"Undefined\"");

  std::wstring text;
  SingleDataElementW name(L"name"), quoted(L"'a b'"), pair(L"Pair");
  EXPECT_TRUE(p.DataToString(&name, &text));
  EXPECT_EQ(text, L"Arial");
  EXPECT_TRUE(p.DataToString(&quoted, &text));
  EXPECT_EQ(text, L"a b");
  // Pair names a list, and a list has no single string form.
  EXPECT_FALSE(p.DataToString(&pair, &text));

  std::vector<int> ints;
  EXPECT_TRUE(p.DataToIntVector(&pair, &ints));
  EXPECT_EQ(ints, (std::vector<int>{1, 2}));
  ListDataElement literal;
  ASSERT_TRUE(p.ParseToList(L"1 0x10 +5 7", &literal, false, nullptr));
  EXPECT_FALSE(p.DataToIntVector(&literal, &ints));  // "+5" is a literal no integer parser takes
  // Conversion stops at the first bad element and keeps what it had read: 1 and 0x10, but not the
  // 7. The earlier contents of the vector are gone.
  EXPECT_EQ(ints, (std::vector<int>{1, 16}));
  std::vector<double> doubles;
  ListDataElement reals;
  ASSERT_TRUE(p.ParseToList(L"0.5 1 -2.25", &reals, false, nullptr));
  EXPECT_TRUE(p.DataToDoubleVector(&reals, &doubles));
  EXPECT_EQ(doubles, (std::vector<double>{0.5, 1.0, -2.25}));

  std::vector<std::wstring> strings;
  SingleDataElementW nested(L"Nested"), missing(L"Missing");
  EXPECT_FALSE(p.DataToStringVector(&nested, &strings));  // holds a list
  EXPECT_TRUE(strings.empty());
  EXPECT_FALSE(p.DataToStringVector(&name, &strings));  // a single define
  EXPECT_FALSE(p.DataToStringVector(&missing, &strings));
  EXPECT_EQ(p.GetErrorText(), L"Unable to Dereference \"Missing\"");

  ListDataElement copy;
  EXPECT_TRUE(p.DataToList(&nested, &copy));
  EXPECT_EQ(DescParserW::DataElementToString(&copy), L"((1, 2), 3, q)");
  // The name is defined, but as a single value, which is not turned into a list of one.
  EXPECT_FALSE(p.DataToList(&name, &copy));
  EXPECT_FALSE(p.DataToList(&missing, &copy));
}

TEST(DescParserW, TextFormAndCopies) {
  ListDataElement inner;
  inner.mElementVector = {new SingleDataElementW(L"2"), new SingleDataElementW(L"3")};
  ListDataElement outer;
  // Duplicate gives outer its own copy on the heap, since inner lives on the stack.
  outer.mElementVector = {new SingleDataElementW(L"1"), inner.Duplicate()};
  EXPECT_EQ(DescParserW::DataElementToString(&outer), L"(1, (2, 3))");
  ListDataElement assigned;
  assigned.mElementVector.push_back(new SingleDataElementW(L"gone"));
  // Assignment replaces the earlier contents instead of adding to them.
  assigned = outer;
  EXPECT_EQ(DescParserW::DataElementToString(&assigned), L"(1, (2, 3))");
  ListDataElement copied(assigned);
  EXPECT_EQ(DescParserW::DataElementToString(&copied), L"(1, (2, 3))");
}

// Files over the limits fail with an error and the line of the command.
TEST(DescParserW, NestingAndExpansionLimits) {
  struct Case {
    std::string file;
    const wchar_t* error;
    int line;
  };
  const std::string deep =
      std::string(DescParserW::kMaxListDepth + 1, '(') + std::string(DescParserW::kMaxListDepth + 1, ')');
  const std::string ok = std::string(DescParserW::kMaxListDepth, '(') + std::string(DescParserW::kMaxListDepth, ')');
  // Every define holds sixteen copies of the one before: exponential growth.
  std::string bomb = "Define D0 (1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1);\n";
  for (int i = 1; i < 8; ++i) {
    const std::string prev = "D" + std::to_string(i - 1) + " ";
    std::string body;
    for (int k = 0; k < 16; ++k) body += prev;
    bomb += "Define D" + std::to_string(i) + " (" + body + ");\n";
  }
  // Each define wraps the one before in one more list.
  std::string tower = "Define T0 (1);\n";
  for (int i = 1; i < 40; ++i) tower += "Define T" + std::to_string(i) + " (T" + std::to_string(i - 1) + ");\n";
  const Case cases[] = {
      {"A " + ok + ";", nullptr, 0},
      {"A;\nB " + deep + ";", L"List Nesting Too Deep", 2},
      {bomb, L"Define Expansion Too Large", 5},
      {tower, L"List Nesting Too Deep", 34},
  };
  for (const Case& c : cases) {
    RecordingParser parser;
    const bool loaded = parser.LoadBytes(c.file);
    EXPECT_EQ(loaded, c.error == nullptr);
    if (c.error != nullptr) {
      EXPECT_EQ(parser.GetErrorText(), c.error);
      EXPECT_EQ(parser.GetErrorLine(), c.line);
    }
  }
}

TEST(DescParserW, RepeatedCopiesOfALargeDefineAreBounded) {
  std::string file = "Define Big (";
  // Big has 1000 values and Huge ten times that, so the 200 copies would come to two million. No
  // single define is near that size; it is the sum over the file that is bounded.
  for (int i = 0; i < 1000; ++i) file += "1 ";
  file += ");\nDefine Huge (Big Big Big Big Big Big Big Big Big Big);\n";
  for (int i = 0; i < 200; ++i) file += "Define Copy" + std::to_string(i) + " Huge;\n";
  RecordingParser parser;
  EXPECT_FALSE(parser.LoadBytes(file));
  EXPECT_EQ(parser.GetErrorText(), L"Define Expansion Too Large");
  EXPECT_GT(parser.GetErrorLine(), 3);
}

}  // namespace

namespace {

TEST(DescParserW, EscapedQuotesInAFile) {
  RecordingParser p;
  // Two steps act on the text. The tokenizer drops the backslash and keeps the quote, giving
  // 'it's'; unquoting then drops the lone inner quote. Only the doubled form keeps a quote to the
  // end.
  ASSERT_TRUE(p.LoadBytes("Define A 'it\\'s'; Define B 'it''s'; Define C \"a\\\"b\""));
  std::wstring text;
  SingleDataElementW a(L"A"), b(L"b"), c(L"c");
  EXPECT_TRUE(p.DataToString(&a, &text));
  EXPECT_EQ(text, L"its");  // the escaped quote kept the text open but is dropped
  EXPECT_TRUE(p.DataToString(&b, &text));
  EXPECT_EQ(text, L"it's");
  EXPECT_TRUE(p.DataToString(&c, &text));
  EXPECT_EQ(text, L"ab");
}

}  // namespace
