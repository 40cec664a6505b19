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
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "framework/app/DemoStream.h"
#include "tests/support/TestHome.h"
#include "tests/support/TestFiles.h"

extern char** environ;

namespace {

using Vireo::test::MapState;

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

// The child runs in its own process group, so that whatever it starts ends
// with it; workDir (default: the run's folder) is its current folder. A
// watch, asked every 100 ms while it runs, stops it by returning true.
ChildRun RunCrashApp(const std::string& tag, const std::string& mode, const std::vector<std::string>& extraEnv = {},
                     const std::vector<std::string>& args = {}, const std::string& workDir = "", int seconds = 60,
                     const std::function<bool()>& watch = nullptr) {
  ChildRun r;
  r.folder = NewFolder(tag);
  const std::string cwd = workDir.empty() ? r.folder : workDir;
  const std::string errPath = r.folder + "/stderr.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> env;
  // The extra variables take the place of the test's own.
  auto overridden = [&](const std::string& e) {
    for (const std::string& x : extraEnv)
      if (e.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0) return true;
    return false;
  };
  for (char** e = environ; *e != nullptr; ++e)
    if (std::string(*e).rfind("VIREO_CRASHAPP_", 0) != 0 && !overridden(*e)) env.emplace_back(*e);
  env.push_back("VIREO_CRASHAPP_MODE=" + mode);
  env.push_back("VIREO_TESTAPP_NAME=" + tag);
  env.insert(env.end(), extraEnv.begin(), extraEnv.end());
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{VIREO_CRASHAPP, "-changedir=" + cwd};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, VIREO_CRASHAPP, &actions, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  if (started != 0) return r;
  int status = 0;
  bool ended = false;
  for (int i = 0; i < seconds * 100 && !(ended = waitpid(pid, &status, WNOHANG) == pid); ++i) {
    if (watch && i % 10 == 9 && watch()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(-pid, SIGKILL);
  if (!ended) waitpid(pid, &status, 0);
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

std::string FindFile(const std::string& folder, const std::string& name) {
  std::error_code error;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
    if (entry.path().filename() == name) return ReadFile(entry.path());
  return "";
}

TEST(CrashProcessReport, ACurrentFolderThatTakesNoFileStillShowsTheReport) {
  // Nobody, not even the superuser, makes files in /proc: crash.txt goes to
  // the data folder and the report still reaches its window.
  const std::string data = NewFolder("no-file") + "/data";
  std::filesystem::remove_all(data);
  const ChildRun r = RunCrashApp("no-file", "null", {"XDG_DATA_HOME=" + data}, {}, "/proc");
  EXPECT_EQ(r.signal, SIGSEGV) << r.err;
  EXPECT_NE(r.err.find("Fatal Error!\nException at "), std::string::npos) << r.err;
  EXPECT_EQ(FindFile(data, "crash.txt").rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u);
}

// A fault that comes again in the report's own process (before its
// application object exists, or in its crash window) ends that process by
// its signal: one report process, never a chain of them.
TEST(CrashProcessReport, AFaultInTheReportProcessStartsNoOther) {
  struct Row {
    const char* mode;
    std::vector<std::string> env;
    bool withApplication;  // the first fault came with an application object
  };
  const Row rows[] = {{"early", {}, false}, {"null", {"VIREO_CRASHAPP_REPORT_FAULT=1"}, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    const std::string tag = std::string("recurring-") + row.mode;
    const std::string pids = NewFolder(tag) + "/pids.txt";
    unlink(pids.c_str());
    std::vector<std::string> env = row.env;
    env.push_back("VIREO_CRASHAPP_PIDS=" + pids);
    const ChildRun r = RunCrashApp(tag, row.mode, env, {}, "", 20);
    const std::vector<std::string> started = [&] {
      std::vector<std::string> lines;
      std::istringstream in(ReadFile(pids));
      for (std::string line; std::getline(in, line);) lines.push_back(line);
      return lines;
    }();
    EXPECT_EQ(started.size(), 2u) << "the program and one report process";
    EXPECT_EQ(r.signal, SIGSEGV) << r.err;
    EXPECT_NE(r.err.find("Fault while showing a crash report:\nException: Access Violation"), std::string::npos)
        << r.err;
    // crash.txt keeps the first fault's report.
    EXPECT_EQ(r.report.rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u);
    EXPECT_EQ(r.report.find("\r\nProduct: ") != std::string::npos, row.withApplication);
  }
}

TEST(CrashProcessReport, AFaultWhileTheStaticsAreMadeIsReported) {
  const ChildRun r = RunCrashApp("static", "static");
  EXPECT_EQ(r.signal, SIGSEGV) << r.err;
  const std::vector<std::string> lines = Lines(r.report);
  ASSERT_GT(lines.size(), 5u) << r.err;
  EXPECT_EQ(lines[0].rfind("Exception: Access Violation (code 0xc0000005)", 0), 0u) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[4], std::regex("[0-9A-F]{16} [0-9A-F]{16} CrashByNullWrite\\(\\)\\+[0-9A-F]+")))
      << lines[4];
  // No application object yet: the report ends with the system line.
  EXPECT_TRUE(std::regex_search(r.report, std::regex("\r\nWindows Ver: NT [^\r]*\r\n\r\n$"))) << r.report;
  EXPECT_NE(r.err.find("Fatal Error!\nException at "), std::string::npos) << r.err;
}

TEST(CrashProcessReport, X11TheFrozenWindowIsHiddenBehindTheCrashWindow) {
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (!std::getenv("DISPLAY") || driver == nullptr || std::string(driver) != "x11") GTEST_SKIP() << "no X server";
  std::string crashWindow, gameWindow;
  RunCrashApp("hidden", "null", {}, {}, "", 60, [&] {
    crashWindow = MapState("Fatal Error!");
    if (crashWindow != "IsViewable") return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    gameWindow = MapState("Vireo Crash");
    return true;
  });
  EXPECT_EQ(crashWindow, "IsViewable");
  EXPECT_EQ(gameWindow, "IsUnMapped");
}

#else

TEST(CrashProcess, NotInTheSanitizerBuild) { GTEST_SKIP() << "the crash handler cannot live with the sanitizers"; }

#endif

}  // namespace
