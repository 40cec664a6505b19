// The crash path end to end: a child program faults in one of several ways
// and must leave crash.txt in the report's layout, name the crashing function
// in its stack, hand the report to its crash-report copy (which, headless,
// prints it) and end by the signal of the fault.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/DemoStream.h"
#include "tests/support/TestHome.h"

extern char** environ;

namespace {

#ifdef VIREO_CRASHAPP

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct ChildRun {
  int signal = 0;      // the signal that ended it, 0 when it exited
  int exitCode = -1;   // its exit code when it exited
  std::string report;  // crash.txt
  std::string err;
  std::string folder;
};

std::string NewFolder(const std::string& tag) {
  std::string folder = Vireo::test::TestOutputFolder().string() + "/crash-" + tag;
  mkdir(folder.c_str(), 0755);
  unlink((folder + "/crash.txt").c_str());
  return folder;
}

ChildRun RunCrashApp(const std::string& tag, const std::string& mode, const std::vector<std::string>& extraEnv = {},
                     const std::vector<std::string>& args = {}) {
  ChildRun r;
  r.folder = NewFolder(tag);
  const std::string errPath = r.folder + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, r.folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("VIREO_CRASHAPP_", 0) != 0) env.emplace_back(*e);
  env.push_back("VIREO_CRASHAPP_MODE=" + mode);
  env.push_back("VIREO_TESTAPP_NAME=" + tag);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{VIREO_CRASHAPP, "-changedir=" + r.folder};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, VIREO_CRASHAPP, &actions, nullptr, argv.data(), envp.data()) != 0) return r;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  for (int i = 0; i < 6000 && waitpid(pid, &status, WNOHANG) != pid; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (kill(pid, 0) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
  r.report = ReadFile(r.folder + "/crash.txt");
  r.err = ReadFile(errPath);
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 2;
  }
  return lines;
}

// Every line ends with CR LF, and no CR or LF stands alone.
bool OnlyCrLf(const std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n')) return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return !text.empty();
}

struct FaultCase {
  const char* mode;
  int signal;
  const char* firstLine;  // a pattern for line 1
  const char* function;   // named in the stack, or empty
  const char* module;     // of the faulting instruction
};

void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.mode; }

class CrashProcess : public ::testing::TestWithParam<FaultCase> {};

TEST_P(CrashProcess, LeavesTheReportAndEndsByTheSignal) {
  const FaultCase& c = GetParam();
  const ChildRun r = RunCrashApp(std::string("fault-") + c.mode, c.mode, {"VIREO_CRASHAPP_UPTIME=3725"});
  EXPECT_EQ(r.signal, c.signal) << r.err;
  ASSERT_FALSE(r.report.empty()) << r.err;
  EXPECT_TRUE(OnlyCrLf(r.report));
  const std::vector<std::string> lines = Lines(r.report);
  ASSERT_GT(lines.size(), 12u);
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(c.firstLine))) << lines[0];
  EXPECT_EQ(lines[1], std::string("Module: ") + c.module);
  EXPECT_TRUE(std::regex_match(lines[2], std::regex("Logical Address: [0-9A-F]{4}:[0-9A-F]{8}"))) << lines[2];
  EXPECT_EQ(lines[3], "");
  // The first frame of the walk is the faulting function (the unwinder's
  // frame line: frame, instruction, name and displacement).
  if (*c.function != 0) {
    EXPECT_TRUE(
        std::regex_match(lines[4], std::regex("[0-9A-F]{16} [0-9A-F]{16} " + std::string(c.function) + "\\+[0-9A-F]+")))
        << lines[4];
  }
  EXPECT_TRUE(std::regex_match(lines[5], std::regex("Params:( [0-9A-F]{16}){4}"))) << lines[5];
  EXPECT_NE(r.report.find("\r\nStackWalk failed (error 487)\r\n\r\nRAX:"), std::string::npos);
  EXPECT_TRUE(std::regex_search(r.report, std::regex("\r\nRIP:[0-9A-F]{16} RSP:[0-9A-F]{16}  RBP:[0-9A-F]{16}\r\n")));
  EXPECT_TRUE(std::regex_search(r.report, std::regex("\r\nFlags:[0-9A-F]{8}\r\n\r\nWindows Ver: NT ")));
  EXPECT_NE(r.report.find("\r\nProduct: VireoCrashApp"), std::string::npos);
  // The program looked 3725 s old at start; the fault itself may take a few
  // seconds on a loaded machine (the overflow recurses through the stack).
  EXPECT_TRUE(
      std::regex_search(r.report, std::regex("\r\nTime Loaded: 01:02:0[5-9]\r\nFullscreen: No\r\nPrimary ThreadId: ")));
  // The report's own process got it and, with nobody to see it, printed it.
  EXPECT_NE(r.err.find("Fatal Error!\nException at "), std::string::npos) << r.err;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, CrashProcess,
    ::testing::Values(
        FaultCase{"null", SIGSEGV,
                  "Exception: Access Violation \\(code 0xc0000005\\) at address [0-9A-F]{16} in thread [0-9A-F]+",
                  "CrashByNullWrite\\(\\)", "vireo_crashapp"},
        FaultCase{"divide", SIGFPE,
                  "Exception: Integer Divide by Zero \\(code 0xc0000094\\) at address [0-9A-F]{16} in thread [0-9A-F]+",
                  "CrashByDivision\\(int\\)", "vireo_crashapp"},
        FaultCase{"overflow", SIGSEGV,
                  "Exception: Stack Overflow \\(code 0xc00000fd\\) at address [0-9A-F]{16} in thread [0-9A-F]+",
                  "CrashByRecursion\\(int\\)", "vireo_crashapp"},
        FaultCase{"abort", SIGABRT,
                  "Unknown exception: \\(code 0x40000015\\) at address [0-9A-F]{16} in thread [0-9A-F]+", "",
                  "libc.so.6"},
        FaultCase{"thread", SIGSEGV,
                  "Exception: Access Violation \\(code 0xc0000005\\) at address [0-9A-F]{16} in thread [0-9A-F]+",
                  "CrashByNullWrite\\(\\)", "vireo_crashapp"}),
    [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.mode); });

TEST(CrashProcessReport, AbortNamesTheRuntimeInTheStack) {
  const ChildRun r = RunCrashApp("abort-stack", "abort");
  EXPECT_EQ(r.signal, SIGABRT);
  EXPECT_NE(r.report.find("CrashByAbort()+"), std::string::npos);
}

TEST(CrashProcessReport, TheCrashOptionTakesTheReportPath) {
  const ChildRun r = RunCrashApp("option", "none", {}, {"-crash"});
  EXPECT_EQ(r.signal, SIGSEGV) << r.err;
  EXPECT_EQ(r.report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << r.report.substr(0, 200);
}

TEST(CrashProcessReport, WithoutTheDebugHelpLibraryTheFramePointersGiveTheStack) {
  const ChildRun r = RunCrashApp("no-imagehlp", "null", {"VIREO_CRASHAPP_NO_IMAGEHLP=1"});
  EXPECT_EQ(r.signal, SIGSEGV);
  const std::vector<std::string> lines = Lines(r.report);
  ASSERT_GT(lines.size(), 6u);
  // One line a frame: instruction, frame, section:offset and module; the
  // first is the faulting instruction itself.
  const std::regex frameLine("[0-9A-F]{16}  [0-9A-F]{16}  [0-9A-F]{4}:[0-9A-F]{8} vireo_crashapp");
  EXPECT_TRUE(std::regex_match(lines[4], frameLine)) << lines[4];
  EXPECT_EQ(lines[4].substr(36, 13), lines[2].substr(17, 13));     // the logical address again
  EXPECT_TRUE(std::regex_match(lines[5], frameLine)) << lines[5];  // its caller, by the saved frame pointer
  EXPECT_EQ(r.report.find("StackWalk failed"), std::string::npos);
}

TEST(CrashProcessReport, AMapFileNamesTheAddresses) {
  // The first run tells where the fault lies; a map file that puts a symbol
  // 0x10 below it, with line numbers, then names it in the second.
  const ChildRun first = RunCrashApp("map", "null");
  const std::vector<std::string> lines = Lines(first.report);
  ASSERT_GT(lines.size(), 3u);
  unsigned section = 0, offset = 0;
  ASSERT_EQ(std::sscanf(lines[2].c_str(), "Logical Address: %4X:%8X", &section, &offset), 2);
  char symbolLine[128], nextLine[128], numbers[128];
  std::snprintf(symbolLine, sizeof symbolLine, " %04X:%08X       _ZN5Probe5FaultEv 00401000 f   probe.obj", section,
                offset - 0x10);
  std::snprintf(nextLine, sizeof nextLine, " %04X:%08X       _ZN5Probe4NextEv 00402000 f   probe.obj", section,
                offset + 0x1000);
  std::snprintf(numbers, sizeof numbers, "%6d %04X:%08X%6d %04X:%08X%6d %04X:%08X%6d %04X:%08X", 10, section,
                offset - 0x10, 11, section, offset - 0x8, 12, section, offset + 0x100, 13, section, offset + 0x200);
  ASSERT_EQ(std::string(numbers).size(), 80u);
  std::ofstream(first.folder + "/game.map") << " Address         Publics by Value\n"
                                            << symbolLine << "\n"
                                            << nextLine << "\n"
                                            << "Line numbers for probe.obj(src/probe.cpp) segment .text\n"
                                            << numbers << "\n";
  const ChildRun second = RunCrashApp("map", "null");
  std::remove((first.folder + "/game.map").c_str());
  EXPECT_NE(second.report.find("Logical Address: Probe::Fault()+0x10\r\n    src/probe.cpp line 11 +0x8\r\n"),
            std::string::npos)
      << second.report.substr(0, 400);
}

TEST(CrashProcessReport, ARecordingEndsWithTheFillerAndIsSaved) {
  const std::string folder = NewFolder("record");
  const std::string demo = folder + "/crash.dmo";
  unlink(demo.c_str());
  const ChildRun r = RunCrashApp("record", "null", {}, {"-record", "-demofile=" + demo});
  EXPECT_EQ(r.signal, SIGSEGV);
  Vireo::DemoStream stream;
  std::string error;
  ASSERT_TRUE(stream.ReadFile(demo, "", error)) << error;
  struct Player : Vireo::DemoPlayer {
    void DemoMouseMove(int, int) override {}
    void DemoMouseButton(int, int, bool, int) override {}
    void DemoActivate(bool) override {}
    void DemoMinimise(bool) override {}
    void DemoKeyDown(int) override {}
    void DemoKeyUp(int) override {}
    void DemoKeyChar(int) override {}
    void DemoClose() override {}
    void DemoMouseEnter() override {}
    void DemoMouseExit(int, int) override {}
    void DemoLoadingCompleted() override {}
    void DemoMouseWheel(int) override {}
    void DemoDisplayState(bool, int) override {}
    bool DemoShuttingDown() override { return false; }
  } player;
  stream.SetPlaying(true);
  stream.Process(1 << 20, player);
  EXPECT_TRUE(stream.IsExhausted());
  EXPECT_EQ(stream.GetCurrentKind(), 0);
  EXPECT_EQ(stream.GetCurrentId(), Vireo::DEMO_IDLE);
  EXPECT_EQ(stream.GetDueUpdate(), 5);
}

#else

TEST(CrashProcess, NotInTheSanitizerBuild) { GTEST_SKIP() << "the crash handler cannot live with the sanitizers"; }

#endif

}  // namespace
