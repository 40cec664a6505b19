// Opening addresses without a shell, the application-data folder and the
// system libraries reached through the module table.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/win32/Exceptions.h"
#include "platform/win32/FileVersion.h"
#include "platform/win32/InputState.h"
#include "platform/win32/LastError.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/ProcessInfo.h"
#include "platform/win32/Shell.h"
#include "platform/win32/SystemModules.h"
#include "tests/support/TestHome.h"

namespace {

// Both opener tests build their folders here, with the process id in the name so that runs side by
// side do not share a script or a record.
std::string OutputFolder() { return Vireo::test::TestOutputFolder().string(); }

// A file that cannot be opened reads as an empty string, not an error. The shortcut test relies on
// this: an empty record there means that the opener did not run.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// ShellExecuteA returns its result code in the form of an instance handle. Turned back into a
// number, a value above 32 means opened and anything up to 32 is an error.
intptr_t Open(const char* verb, const char* url) {
  return reinterpret_cast<intptr_t>(ShellExecuteA(nullptr, verb, url, nullptr, nullptr, 1));
}

// A small script stands in for the program that opens addresses and writes down what it was given.
// The refused addresses come first, because the check that no record exists holds only until the
// first address is opened.
TEST(Shell, OnlyHttpAddressesAreOpenedAndThenAsOneArgumentWithoutAShell) {
  const std::string folder = OutputFolder() + "/shell-" + std::to_string(getpid());
  mkdir(folder.c_str(), 0700);
  const std::string recorder = folder + "/opener";
  const std::string record = folder + "/args.txt";
  {
    std::ofstream script(recorder);
    // The script writes the number of its arguments and then each argument on a line of its own.
    // An address split at a blank would give a first line of 2 or more instead of 1. Each run
    // overwrites the record.
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record << "\"\n";
  }
  // A file made by ofstream has no execute permission, so without this the script could not be
  // started.
  chmod(recorder.c_str(), 0700);
  win32::SetShellOpenProgram(recorder.c_str());

  const char* refused[] = {"file:///etc/passwd",
                           "javascript:alert(1)",
                           "ftp://host/x",
                           "-oProxyCommand=x",
                           "C:\\readme.txt",
                           "http://",
                           "http:///path",
                           "http://a b",
                           "https://x\ny",
                           "https://x\ty",
                           ""};
  for (const char* url : refused) EXPECT_LE(Open("open", url), 32) << url;
  EXPECT_LE(Open("print", "https://example.com/"), 32);
  EXPECT_LE(Open("open", nullptr), 32);
  // access answers -1 while the record does not exist, and the script creates it on its first run.
  EXPECT_EQ(access(record.c_str(), F_OK), -1);  // nothing was started

  // Characters a shell would act on reach the opener literally.
  const char* url = "https://example.com/a?b=1&c=$(touch%20pwned);d='e'|f";
  EXPECT_GT(Open("open", url), 32);
  // The opener is a process of its own, so its record is read only after it has ended.
  win32::WaitForShellPrograms();
  EXPECT_EQ(ReadFile(record), std::string("1\n") + url + "\n");
  // A null verb counts as "open", and the scheme is matched in any letter case, while the address
  // itself reaches the opener unchanged.
  EXPECT_GT(Open(nullptr, "HTTP://Example.com"), 32);
  win32::WaitForShellPrograms();
  EXPECT_EQ(ReadFile(record), "1\nHTTP://Example.com\n");

  // An opener that does not exist has to show in the result code of the call itself, not only
  // later.
  win32::SetShellOpenProgram("/nonexistent/opener");
  EXPECT_LE(Open("open", "https://example.com/"), 32);
  // The replacement is process-wide, so it is taken back before other tests run.
  win32::SetShellOpenProgram(nullptr);
}

TEST(Shell, TheApplicationDataFolderIsTheDataHome) {
  char path[MAX_PATH];
  // The variable has to be set when the test starts, since its value goes straight into a
  // std::string below.
  const char* data = std::getenv("XDG_DATA_HOME");
  // The folder id and the create flag travel in one argument. The stat below checks that the
  // folder is there after the call.
  ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
  EXPECT_EQ(std::string(path), std::string(data));
  struct stat st;
  EXPECT_EQ(stat(path, &st), 0);

  // Unset, or not absolute: the default below the home.
  const std::optional<std::string> values[] = {std::nullopt, "relative/ignored"};
  for (const auto& value : values) {
    // Declared inside the loop, so each value covers one pass only. HOME is left alone, as the
    // expected default is built from it.
    const Vireo::test::ScopedVariable dataHome("XDG_DATA_HOME", value);
    ASSERT_EQ(SHGetFolderPathA(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);
    EXPECT_EQ(std::string(path), std::string(std::getenv("HOME")) + "/.local/share");
  }
  // A folder id that is not served gives an error code.
  EXPECT_EQ(SHGetFolderPathA(nullptr, 0x05, nullptr, 0, path), E_INVALIDARG);
}

TEST(Shell, SystemLibrariesAreReachedThroughTheModuleTable) {
  // Registered before the first LoadLibraryA, which looks the libraries up by name.
  win32::RegisterSystemModules();
  using FolderPath = HRESULT (*)(HWND, int, HANDLE, DWORD, LPSTR);
  // Both libraries have to offer the same function, as programs may load either one for it.
  for (const char* library : {"shell32.dll", "shfolder.dll"}) {
    HMODULE module = LoadLibraryA(library);
    ASSERT_NE(module, nullptr) << library;
    auto fn = reinterpret_cast<FolderPath>(GetProcAddress(module, "SHGetFolderPathA"));
    ASSERT_NE(fn, nullptr) << library;
    char path[MAX_PATH];
    EXPECT_EQ(fn(nullptr, CSIDL_APPDATA, nullptr, 0, path), S_OK);
    FreeLibrary(module);
  }
  HMODULE user32 = LoadLibraryA("user32.dll");
  auto lastInput = reinterpret_cast<BOOL (*)(LASTINPUTINFO*)>(GetProcAddress(user32, "GetLastInputInfo"));
  ASSERT_NE(lastInput, nullptr);
  // The structure carries its own size, which the caller fills in before the call.
  LASTINPUTINFO info{sizeof info, 0};
  EXPECT_TRUE(lastInput(&info));

  // The program's own file answers its product version once it has one.
  HMODULE version = LoadLibraryA("version.dll");
  auto size = reinterpret_cast<DWORD (*)(LPCSTR, DWORD*)>(GetProcAddress(version, "GetFileVersionInfoSizeA"));
  auto get = reinterpret_cast<BOOL (*)(LPCSTR, DWORD, DWORD, LPVOID)>(GetProcAddress(version, "GetFileVersionInfoA"));
  auto query = reinterpret_cast<BOOL (*)(LPCVOID, LPCSTR, LPVOID*, UINT*)>(GetProcAddress(version, "VerQueryValueA"));
  // All three are checked before the first call, as a missing one would be a call through a null
  // pointer.
  ASSERT_TRUE(size && get && query);
  char self[1024];
  ASSERT_GT(GetModuleFileNameA(nullptr, self, sizeof self), 0u);
  DWORD handle = 0;
  win32::ForgetProgramProductVersion();  // a run before this one gave it
  // A size of 0 is the answer for a file without version information.
  EXPECT_EQ(size(self, &handle), 0u);
  win32::SetProgramProductVersion("1.0.2.7");
  // The three calls build on each other: the size, then the block filled with that size, then a
  // query into the block. The text found points into the block, so the block has to outlive it.
  const DWORD n = size(self, &handle);
  ASSERT_GT(n, 0u);
  std::string block(n, '\0');
  ASSERT_TRUE(get(self, 0, n, block.data()));
  LPVOID text = nullptr;
  UINT length = 0;
  ASSERT_TRUE(query(block.data(), "\\StringFileInfo\\040904b0\\ProductVersion", &text, &length));
  EXPECT_STREQ(static_cast<const char*>(text), "1.0.2.7");
  EXPECT_EQ(length, 8u);
  // The same path under another block name finds nothing, so the name is really compared.
  EXPECT_FALSE(query(block.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &text, &length));
  // The version belongs to the program's own file and is not given for another one.
  EXPECT_EQ(size("/bin/sh", &handle), 0u);

  char small[4];
  // A buffer that is too small is filled and still terminated: of 4 bytes, 3 hold the start of the
  // path and 1 the terminator, and the size of the buffer is returned.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof small), 4u);
  EXPECT_EQ(std::string(small), std::string(self).substr(0, 3));
  EXPECT_NE(std::string(GetCommandLineA()).find("test_platform_win32"), std::string::npos);
}

}  // namespace

namespace {

// ShellExecuteExA of a file, as WinMain opens "play.url"; the result code.
intptr_t OpenEx(const std::string& file, BOOL* ok) {
  SHELLEXECUTEINFOA info{};
  info.cbSize = sizeof(info);
  info.fMask = SEE_MASK_FLAG_NO_UI | SEE_MASK_FLAG_DDEWAIT;
  info.lpVerb = "open";
  info.lpFile = file.c_str();
  info.nShow = 1;
  *ok = ShellExecuteExA(&info);
  // The mask does not ask for a process handle, so none comes back and the caller has nothing to
  // close.
  EXPECT_EQ(info.hProcess, nullptr);
  return reinterpret_cast<intptr_t>(info.hInstApp);
}

}  // namespace

// Each row is written as play.url and opened through OpenEx. The opener has to receive the address
// found inside the file, never the name of the file.
TEST(Shell, AShortcutFileOpensItsAddressOnlyWhenItIsAWebAddress) {
  const std::string folder = OutputFolder() + "/shortcut-" + std::to_string(getpid());
  mkdir(folder.c_str(), 0700);
  const std::string recorder = folder + "/opener", record = folder + "/args.txt";
  {
    std::ofstream script(recorder);
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << record << "\"\n";
  }
  chmod(recorder.c_str(), 0700);
  win32::SetShellOpenProgram(recorder.c_str());
  // The code is compared only in rows where opened is null; rows that open something are checked
  // to be above 32 instead.
  struct Row {
    const char* content;
    intptr_t code;  // 0: opened (above 32)
    const char* opened;
  };
  // The second row has an indented key in small letters and plain line feeds, and still opens. A
  // web address with a blank gives another code than an address of another kind, and a shortcut
  // without an address gives 2, as a missing file does.
  const Row rows[] = {
      {"[InternetShortcut]\r\nURL=https://example.org/play?x=1\r\n", 0, "1\nhttps://example.org/play?x=1\n"},
      {"[InternetShortcut]\n  url=http://example.org/\n", 0, "1\nhttp://example.org/\n"},
      {"[InternetShortcut]\r\nURL=file:///etc/passwd\r\n", SE_ERR_NOASSOC, nullptr},
      {"[InternetShortcut]\r\nURL=C:\\Windows\\notepad.exe\r\n", SE_ERR_NOASSOC, nullptr},
      {"[InternetShortcut]\r\nURL=https://a b\r\n", SE_ERR_ACCESSDENIED, nullptr},
      {"[InternetShortcut]\r\nIconFile=x\r\n", 2, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.content);
    // The record of the row before would otherwise be read as the result of a refused one.
    std::remove(record.c_str());
    const std::string file = folder + "/play.url";
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // opened.
    std::ofstream(file, std::ios::binary) << row.content;
    BOOL ok = FALSE;
    const intptr_t code = OpenEx(file, &ok);
    win32::WaitForShellPrograms();
    if (row.opened) {
      EXPECT_TRUE(ok);
      EXPECT_GT(code, 32);
      EXPECT_EQ(ReadFile(record), row.opened);
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(code, row.code);
      EXPECT_EQ(ReadFile(record), "");
    }
  }
  BOOL ok = TRUE;
  EXPECT_EQ(OpenEx(folder + "/missing.url", &ok), 2);
  EXPECT_FALSE(ok);
  EXPECT_EQ(OpenEx(folder + "/opener", &ok), SE_ERR_NOASSOC);  // a program is never started
  win32::SetShellOpenProgram(nullptr);
}

TEST(Process, StartingAProgramIsRefusedAndTheErrorModeIsKept) {
  // An array and not a literal, because CreateProcessA takes a command line it may write to.
  char commandLine[] = "fscommand\\wgame.exe";
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  // A handle that is not null beforehand shows that the refused call clears the structure.
  process.hProcess = reinterpret_cast<HANDLE>(1);
  EXPECT_FALSE(CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
  EXPECT_EQ(GetLastError(), ERROR_NOT_SUPPORTED);
  EXPECT_EQ(process.hProcess, nullptr);
  EXPECT_EQ(process.hThread, nullptr);

  // SetErrorMode returns the mode it replaces. The first call keeps the old mode, the second has
  // to return the two flags while putting the old mode back, and the third confirms that it is
  // back.
  const UINT before = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  EXPECT_EQ(SetErrorMode(before), SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  EXPECT_EQ(SetErrorMode(before), before);
}
