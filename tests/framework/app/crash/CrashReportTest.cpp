// The pieces of the crash report that need no crash: the exception names,
// the signal codes, logical addresses, the frame-pointer walk's end, the
// map-file pass and the upload's request.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <string>

#include "framework/app/CrashHandler.h"
#include "framework/app/HTTPTransfer.h"
#include "platform/imagehlp/ImageHlp.h"
#include "platform/win32/Exceptions.h"

namespace Vireo::test {
namespace {

// Walks the table up to its end mark, the row with code 0xFFFFFFFF, and gives an empty string for
// a code that has no row.
std::string NameOf(DWORD code) {
  for (const CrashHandler::ExceptionName* e = CrashHandler::ExceptionNames; e->code != 0xFFFFFFFF; ++e)
    if (e->code == code) return e->name;
  return "";
}

TEST(CrashReport, ExceptionNames) {
  const std::pair<DWORD, const char*> cases[] = {{0xC0000005, "Access Violation"},
                                                 {0xC00000FD, "Stack Overflow"},
                                                 {0xC0000094, "Integer Divide by Zero"},
                                                 {0x80000003, "Breakpoint"},
                                                 {0x00000000, "Wait 0"},
                                                 {0xC000013A, "Ctrl+C Exit"},
                                                 {0x40000005, "Segment Notification"},
                                                 {0xC000008E, "Divide by Zero"},
                                                 {0xC0000096, "Privileged Instruction"},
                                                 {0x40000015, ""},
                                                 {0x12345678, ""}};
  // 0x40000015 must stay nameless: the abort case of the crash process test expects its report to
  // begin with "Unknown exception:".
  for (auto [code, name] : cases) EXPECT_EQ(NameOf(code), name) << std::hex << code;
  int rows = 0;
  while (CrashHandler::ExceptionNames[rows].code != 0xFFFFFFFF) ++rows;
  // The end mark is not counted, so a row added to the table or taken from it changes this number.
  EXPECT_EQ(rows, 29);
}

// The address decides between two codes for SIGSEGV: sp - 8 is 0x7FFEFFF8, just under the stack
// pointer, and means an overflow, while 0 and 0x1000 lie far from it and are plain access
// violations.
TEST(CrashReport, SignalsGiveTheirExceptionCodes) {
  const std::uintptr_t sp = 0x7FFF0000;
  const struct {
    int signal, code;
    std::uintptr_t address;
    DWORD exception;
  } cases[] = {{SIGSEGV, SEGV_MAPERR, 0, EXCEPTION_ACCESS_VIOLATION},
               {SIGSEGV, SEGV_ACCERR, 0x1000, EXCEPTION_ACCESS_VIOLATION},
               {SIGSEGV, SEGV_MAPERR, sp - 8, EXCEPTION_STACK_OVERFLOW},  // the guard below the stack
               {SIGFPE, FPE_INTDIV, 0, EXCEPTION_INT_DIVIDE_BY_ZERO},
               {SIGFPE, FPE_INTOVF, 0, EXCEPTION_INT_OVERFLOW},
               {SIGFPE, FPE_FLTDIV, 0, EXCEPTION_FLT_DIVIDE_BY_ZERO},
               {SIGILL, ILL_ILLOPC, 0, EXCEPTION_ILLEGAL_INSTRUCTION},
               {SIGILL, ILL_PRVOPC, 0, EXCEPTION_PRIV_INSTRUCTION},
               {SIGBUS, BUS_ADRALN, 0, EXCEPTION_DATATYPE_MISALIGNMENT},
               {SIGBUS, BUS_ADRERR, 0, EXCEPTION_IN_PAGE_ERROR},
               {SIGABRT, 0, 0, STATUS_FATAL_APP_EXIT}};
  for (const auto& c : cases)
    EXPECT_EQ(win32::ExceptionCodeForSignal(c.signal, c.code, c.address, sp), c.exception) << c.signal << " " << c.code;
}

// Never called; only its address is used, as one that surely lies in this test program's own code.
__attribute__((noinline)) int ProbeFunction(int x) { return x * 3 + 1; }

TEST(CrashReport, LogicalAddresses) {
  char path[260] = {};
  int section = 0, offset = 0;
  ASSERT_TRUE(
      CrashHandler::GetLogicalAddress(reinterpret_cast<void*>(&ProbeFunction), path, sizeof path, &section, &offset));
  // A found address has a section above 0, which keeps it apart from the 0 that the failed lookup
  // below leaves.
  EXPECT_GT(section, 0);
  EXPECT_NE(std::string(path).find("test_vireo_crash"), std::string::npos);
  // An address of no module: nothing, and no fault.
  path[0] = 0;
  // Cleared again, with the path, so that values left from the first lookup cannot pass for output
  // of the second.
  section = offset = 0;
  EXPECT_FALSE(CrashHandler::GetLogicalAddress(reinterpret_cast<void*>(0x10), path, sizeof path, &section, &offset));
  EXPECT_EQ(section, 0);
  EXPECT_STREQ(path, "");
}

TEST(CrashReport, TheFramePointerWalkPrintsTheFirstFrameAndStopsAtABadOne) {
  CONTEXT context{};
  context.Rip = 0x10;  // a call through a null pointer
  context.Rbp = 0x20;  // not in this thread's stack
  // The instruction 0x10 belongs to no module, so section and offset print as zeros and the module
  // name is empty, which leaves the space before the line end. The frame pointer 0x20 is printed
  // but not followed, so there is no second line.
  EXPECT_EQ(CrashHandler::WalkFramePointers(&context), "0000000000000010  0000000000000020  0000:00000000 \r\n");
}

// Upper and lower case digits mix freely and an empty text counts as 0, but a leading space is
// refused, unlike with strtoul.
TEST(CrashReport, HexText) {
  const struct {
    const char* text;
    bool ok;
    unsigned value;
  } cases[] = {{"0001", true, 1},  {"00AbCd10", true, 0xABCD10},   {"", true, 0},
               {"12G4", false, 0}, {"ffffffff", true, 0xFFFFFFFF}, {" 1", false, 0}};
  for (const auto& c : cases) {
    // 99 is no expected value, so a call that returns true without writing its result is caught,
    // even for the empty text that gives 0.
    unsigned v = 99;
    EXPECT_EQ(CrashHandler::HexStringToUInt(c.text, &v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
}

// Runs the map-file pass in a folder of its own holding only this map.
std::string WithMap(const std::string& map, std::string report) {
  // Together with the process id this gives each call a folder of its own, so neither an earlier
  // case nor a test program running alongside can leave a map in it.
  static int n = 0;
  const char* base = std::getenv("VIREO_TEST_OUTPUT");
  const std::string folder =
      std::string(base != nullptr ? base : "/tmp") + "/map-" + std::to_string(getpid()) + "-" + std::to_string(n++);
  mkdir(folder.c_str(), 0755);
  // The pass looks for game.map in the current folder, which belongs to the whole process, so the
  // old one is kept here and restored before returning. The checks are EXPECT because ASSERT
  // cannot be used in a function that returns a value.
  char previous[4096];
  EXPECT_NE(getcwd(previous, sizeof previous), nullptr);
  EXPECT_EQ(chdir(folder.c_str()), 0);
  // An empty map writes no file at all, which is how the "no map file" case is made.
  if (!map.empty()) std::ofstream("game.map", std::ios::binary) << map;
  RegisterImageHlpModule();
  CrashHandler::ApplyMapFile(&report);
  std::remove("game.map");
  EXPECT_EQ(chdir(previous), 0);
  return report;
}

// The first row of line numbers holds four entries of 20 characters, 80 in all, and is read; the
// second holds two, 40 characters, and is passed over. The symbols cover two sections, so that
// _gData at 0002:00000000 lies above both functions and has nothing above itself.
const char kMap[] =
    " Address         Publics by Value              Rva+Base     Lib:Object\n"
    "\n"
    " 0001:00000000       _ZN4Game6UpdateEv          00401000 f   game.obj\n"
    " 0001:00000100       _ZN4Game4DrawEi            00401100 f   game.obj\n"
    " 0002:00000000       _gData                     00405000     game.obj\n"
    "\n"
    "Line numbers for .\\Release\\game.obj(c:\\src\\game.cpp) segment .text\n"
    "\n"
    "    12 0001:00000000    13 0001:00000008    14 0001:00000020    15 0001:00000100\n"
    "    16 0001:00000110    17 0001:00000120\n";

TEST(CrashReport, MapFileCases) {
  const struct {
    const char* name;
    std::string map;
    std::string report;
    // The whole report after the pass. An exact hit prints no +0x0 after the symbol but does after
    // the line, and the nameless symbol removes both addresses, leaving just the space between
    // them.
    std::string expected;
  } cases[] = {
      {"inside a symbol, with a line", kMap, "Logical Address: 0001:00000010\r\n",
       "Logical Address: Game::Update()+0x10\r\n    c:\\src\\game.cpp line 13 +0x8\r\n"},
      {"exactly at a symbol", kMap, "x 0001:00000100 y", "x Game::Draw(int)\r\n    c:\\src\\game.cpp line 15 +0x0 y"},
      {"above the last symbol", kMap, "0002:00000010", "0002:00000010"},
      {"a section without symbols", kMap, "0003:00000010", "0003:00000010"},
      // Lines 16 and 17 would name it; their line is too short to be read,
      // and no entry lies above it, so no line is added.
      {"short line-number line adds nothing", kMap, "0001:00000118", "Game::Draw(int)+0x18"},
      {"two colons never match", kMap, "Game::00000010", "Game::00000010"},
      {"not hexadecimal", kMap, "Time: 01:02:05", "Time: 01:02:05"},
      {"no map file", "", "Logical Address: 0001:00000010", "Logical Address: 0001:00000010"},
      // A symbol without a name, at the very start of the report: the scan
      // must not step back before the report's first address.
      {"an empty name at the start", " 0001:00000000        x\n", "0001:00000000 0001:00000000", " "},
      {"a line too long ends the reading",
       " 0001:00000000       _ZN4Game6UpdateEv 00401000 f game.obj\n" + std::string(5000, 'x') +
           "\n 0001:00000100       _ZN4Game4DrawEi 00401100 f game.obj\n",
       "0001:00000010", "0001:00000010"},
  };
  for (const auto& c : cases) EXPECT_EQ(WithMap(c.map, c.report), c.expected) << c.name;
  // What was read before the long line is used: one symbol and one above it.
  const std::string twoThenLong =
      " 0001:00000000       _ZN4Game6UpdateEv 00401000 f game.obj\n"
      " 0001:00000100       _ZN4Game4DrawEi 00401100 f game.obj\n" +
      std::string(5000, 'x') + "\n";
  // In the table's case only Update came before the long line, so nothing lay above 0x10 and the
  // address stayed; here Draw was read too and bounds it. No line follows the name, as this map
  // has no line numbers.
  EXPECT_EQ(WithMap(twoThenLong, "0001:00000010"), "Game::Update()+0x10");
}

TEST(CrashReport, ButtonsAndProgressText) {
  EXPECT_EQ(CrashHandler::CrashButtonWidth(1), 384);
  EXPECT_EQ(CrashHandler::CrashButtonWidth(2), 188);
  // Two buttons of 188 and a gap of 8 fill the same 384 as a single one; with a margin of 8 the
  // second starts at 204.
  EXPECT_EQ(8 + CrashHandler::CrashButtonWidth(2) + 8, 204);
  // The dots start over every ten seconds: 9 gives nine of them, 10 none and 12 two.
  const std::pair<int, const char*> texts[] = {{0, "Please Wait"},
                                               {1, "Please Wait ."},
                                               {9, "Please Wait . . . . . . . . ."},
                                               {10, "Please Wait"},
                                               {12, "Please Wait . ."}};
  for (auto [seconds, text] : texts) EXPECT_EQ(CrashHandler::ProgressText(seconds), text) << seconds;
}

// BuildReportRequest takes no arguments and reads the handler's static members, so the fixture
// fills them before a test and afterwards clears the host, the fields and the demo switch, which
// would otherwise carry over to later tests.
class ReportRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    CrashHandler::ReportHost = "reports.example:8080";
    CrashHandler::sProductName = "Alembra";
    CrashHandler::sProductVersion = "1.0";
    CrashHandler::sUserText = "it broke\r\nagain";
    CrashHandler::sErrorTitle = "Exception at 000F:0000957D";
    CrashHandler::sErrorText = "Exception: Access Violation\r\n";
    CrashHandler::sReportFields = {{"level", "3"}};
    CrashHandler::sAttachDemo = false;
  }
  void TearDown() override {
    CrashHandler::ReportHost.clear();
    CrashHandler::sReportFields.clear();
    CrashHandler::sAttachDemo = false;
  }
};

TEST_F(ReportRequest, ByteForByte) {
  const std::string b = "---------------------------7d3e1f30eec";
  // The program's own fields come first, then the fixed parts in this order. A delimiter is the
  // boundary with two dashes before it, and the last has two more after it. The error text ends
  // with its own CR LF, so two stand before the closing delimiter.
  const std::string body = "--" + b + "\r\nContent-Disposition: form-data; name=\"level\"\r\n\r\n3\r\n" + "--" + b +
                           "\r\nContent-Disposition: form-data; name=\"prod\"\r\n\r\nAlembra\r\n" + "--" + b +
                           "\r\nContent-Disposition: form-data; name=\"version\"\r\n\r\n1.0\r\n" + "--" + b +
                           "\r\nContent-Disposition: form-data; name=\"usertext\"\r\n\r\nit broke\r\nagain\r\n" + "--" +
                           b +
                           "\r\nContent-Disposition: form-data; name=\"errortitle\"\r\n\r\nException at "
                           "000F:0000957D\r\n" +
                           "--" + b +
                           "\r\nContent-Disposition: form-data; name=\"errortext\"\r\n\r\nException: Access "
                           "Violation\r\n\r\n" +
                           "--" + b + "--\r\n";
  const std::string expected =
      "POST /plush_error.php HTTP/1.1\r\n"
      "Content-Type: multipart/form-data; boundary=" +
      b +
      "\r\n"
      "User-Agent: Mozilla/4.0 (compatible; tindra)\r\n"
      "Host: reports.example:8080\r\n"
      "Content-Length: " +
      std::to_string(body.size()) +
      "\r\n"
      "Connection: close\r\n"
      "\r\n" +
      body;
  EXPECT_EQ(CrashHandler::BuildReportRequest(), expected);
}

TEST_F(ReportRequest, TheDemoTravelsAsTindraDmo) {
  const char* base = std::getenv("VIREO_TEST_OUTPUT");
  const std::string demo =
      std::string(base != nullptr ? base : "/tmp") + "/upload-" + std::to_string(getpid()) + ".dmo";
  // The length is given because the bytes contain a zero, at which a plain literal would be cut to
  // four bytes.
  std::ofstream(demo, std::ios::binary) << std::string("\x78\xEF\xBE\x42\0\x01", 6);
  CrashHandler::sAttachDemo = true;
  CrashHandler::sAttachmentPath = demo;
  const std::string request = CrashHandler::BuildReportRequest();
  // The text searched for runs on into the closing delimiter, so the demo must also be the last
  // part.
  EXPECT_NE(
      request.find("\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"tindra.dmo\"\r\n"
                   "Content-Type: application/octet-stream\r\n\r\n" +
                   std::string("\x78\xEF\xBE\x42\0\x01", 6) + "\r\n-----------------------------7d3e1f30eec--\r\n"),
      std::string::npos);
  // An attachment that cannot be read is an empty part.
  CrashHandler::sAttachmentPath = demo + ".missing";
  // The first two line ends close the part's headers and the third follows a content of no bytes,
  // so the part is still there and well formed.
  EXPECT_NE(CrashHandler::BuildReportRequest().find("application/octet-stream\r\n\r\n\r\n--"), std::string::npos);
  std::remove(demo.c_str());
}

TEST_F(ReportRequest, ContentLengthCountsTheBody) {
  const std::string request = CrashHandler::BuildReportRequest();
  // The first empty line ends the request's headers; the parts have empty lines of their own, but
  // further on.
  const std::size_t split = request.find("\r\n\r\n");
  const std::size_t at = request.find("Content-Length: ");
  // 16 is the length of "Content-Length: ", and stoul stops at the CR after the digits. The 4
  // takes off the empty line's CR LF CR LF, which belongs to the headers and not to the body.
  EXPECT_EQ(std::stoul(request.substr(at + 16)), request.size() - split - 4);
}

TEST_F(ReportRequest, ABoundaryInAPartGivesALongerOne) {
  // The usual closing delimiter, dashes included, as a user might paste it from an earlier
  // request; with the boundary unchanged it would end the body in the middle of this part.
  CrashHandler::sUserText = "pasted: -----------------------------7d3e1f30eec--";
  const std::string request = CrashHandler::BuildReportRequest();
  const std::size_t at = request.find("boundary=") + 9;
  const std::string boundary = request.substr(at, request.find("\r\n", at) - at);
  EXPECT_GT(boundary.size(), std::string("---------------------------7d3e1f30eec").size());
  const std::size_t split = request.find("\r\n\r\n");
  // Inside the body it occurs only as the delimiters: seven parts and the end.
  std::size_t count = 0;
  // Starts at the end of the headers so that the boundary named in Content-Type is not counted.
  for (std::size_t p = request.find(boundary, split); p != std::string::npos; p = request.find(boundary, p + 1))
    ++count;
  // Six delimiters open level, prod, version, usertext, errortitle and errortext, and one closes
  // the body; the demo is off here.
  EXPECT_EQ(count, 7u);
  // The way out of the clash is a different boundary: the user's text itself goes out unchanged.
  EXPECT_NE(request.find(CrashHandler::sUserText), std::string::npos);
}

// The state the report's process is handed comes back whole; bytes cut
// short anywhere, or with more after them, are refused and change nothing.
TEST(ReportState, ComesBackWholeAndCutBytesAreRefused) {
  CrashHandler::ReportState state;
  state.hasApplication = true;
  state.attachDemo = true;
  state.attachmentPath = "demo.dmo";
  state.title = "Exception at 000F:0000957D";
  // 29 characters with the CR LF, the zero and 12 more make 42. The zero inside shows that texts
  // are stored by length and do not end at the first zero byte.
  state.text = std::string("Exception: Access Violation\r\n\0after a zero", 42);
  state.productName = "Alembra";
  state.productVersion = "1.0";
  state.clipboardText = "Exception";
  state.reportHost = "reports.example:8080";
  state.fields = {{"level", "3"}, {"episode", "2"}};
  state.gameWindow = 0x20000D;
  const std::string bytes = CrashHandler::SaveState(state);
  // SaveState takes its values from the struct, but LoadState puts them into the handler's static
  // members, so those are what the checks below read.
  ASSERT_TRUE(CrashHandler::LoadState(bytes));
  EXPECT_TRUE(CrashHandler::sHasApplication);
  EXPECT_TRUE(CrashHandler::sAttachDemo);
  EXPECT_EQ(CrashHandler::sAttachmentPath, state.attachmentPath);
  EXPECT_EQ(CrashHandler::sErrorTitle, state.title);
  EXPECT_EQ(CrashHandler::sErrorText, state.text);
  EXPECT_EQ(CrashHandler::sProductName, state.productName);
  EXPECT_EQ(CrashHandler::sProductVersion, state.productVersion);
  EXPECT_EQ(CrashHandler::sClipboardText, state.clipboardText);
  EXPECT_EQ(CrashHandler::ReportHost, state.reportHost);
  EXPECT_EQ(CrashHandler::sReportFields, state.fields);
  EXPECT_EQ(CrashHandler::sGameWindow, state.gameWindow);
  // A marker unlike the saved text: a refused load that had already stored its texts would
  // overwrite it.
  CrashHandler::sErrorText = "kept";
  // Tries each shorter length from 0, the empty string, to one byte less than the whole, so a cut
  // inside a length, a text or a flag is covered.
  for (std::size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(CrashHandler::LoadState(bytes.substr(0, n))) << n;
  EXPECT_FALSE(CrashHandler::LoadState(bytes + "x"));
  EXPECT_EQ(CrashHandler::sErrorText, "kept");
  // This test has no fixture to clean up after it, and the static members are shared with the
  // other tests in the program.
  CrashHandler::ReportHost.clear();
  CrashHandler::sReportFields.clear();
  CrashHandler::sAttachDemo = false;
  CrashHandler::sHasApplication = false;
  CrashHandler::sGameWindow = 0;
}

}  // namespace
}  // namespace Vireo::test
