// The command line: demo recording and replay, numbered demos, screen-saver
// mode, the working folder and the crash test. Unknown options end the
// program with a message.

#include <csignal>
#include <set>

#include "framework/app/DemoNavigation.h"
#include "framework/app/VireoAppBase.h"
#include "framework/base/FileHelpers.h"
#include "framework/base/StringHelpers.h"
#include "framework/base/SystemHelpers.h"
#include "platform/win32/FileFind.h"
#include "platform/win32/FileSystem.h"
#include "platform/win32/ProcessInfo.h"

namespace Vireo {

namespace {

// A drive or a backslash as the third character marks an absolute path as
// written on Windows; a path from the root ("/tmp/a.dmo") is absolute here too.
bool IsAbsolute(const std::string& path) {
  if (!path.empty() && path[0] == '/') return true;
  return path.size() >= 2 && (path[1] == ':' || (path.size() >= 3 && path[2] == '\\'));
}

int ParseCount(const std::string& text) {
  int value = 0;
  return StringToInt(text, &value) ? value : 0;
}

}  // namespace

void VireoAppBase::ParseCommandLine() {
  std::string line = GetCommandLineA();
  std::size_t programEnd;
  if (!line.empty() && line[0] == '"') {
    programEnd = line.find('"', 1);
    if (programEnd == std::string::npos) programEnd = line.size();
  } else {
    programEnd = 0;
  }
  std::size_t blank = line.find(' ', programEnd);
  if (blank != std::string::npos) ParseCommandLineParam(line.substr(blank + 1));
  mCmdLineParsed = true;
}

void VireoAppBase::ParseCommandLineParam(const std::string& text) {
  bool inQuotes = false;
  bool seenEquals = false;
  std::string name;
  std::string value;
  auto finish = [&] {
    if (!name.empty()) HandleCommandLineParam(name, value);
    name.clear();
    value.clear();
    seenEquals = false;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    bool end = false;
    if (c == '"') {
      inQuotes = !inQuotes;
      if (!inQuotes) end = true;
    } else if (c == ' ' && !inQuotes) {
      end = true;
    } else if (c == '=') {
      seenEquals = true;
    } else if (seenEquals) {
      value += c;
    } else {
      name += c;
    }
    if (end || i + 1 == text.size()) finish();
  }
}

void VireoAppBase::HandleCommandLineParam(const std::string& name, const std::string& value) {
  // Numbered demos live in the application-data folder: the search, the
  // deletion and both new names use that one folder.
  std::string demoFolder = Vireo::GetAppDataFolder();
  if (name == "-play") {
    mPlayingDemoBuffer = true;
    mRecordingDemoBuffer = false;
  } else if (name == "-record") {
    mRecordingDemoBuffer = true;
    mPlayingDemoBuffer = false;
  } else if (name == "-demofile") {
    mDemoFileName = IsAbsolute(value) ? value : demoFolder + value;
  } else if (name == "-recnum") {
    int keep = ParseCount(value);
    if (keep <= 0) keep = 5;
    // The next number must name a new file: past the last number that has
    // a successor (a file there is no numbered demo) nothing is recorded
    // and nothing is rotated away.
    const int highest = RotateDemoFiles(mDemoPrefix, keep, false);
    const std::string next = demoFolder + mDemoPrefix + std::to_string(highest + 1) + ".dmo";
    if (FileExists(next)) {
      mRecordingDemoBuffer = false;
      Popup(GetString("DEMO_NUMBERS_USED_UP", L"No demo number is left for a new recording; the demo is not "
                                              L"recorded. Move the numbered demo files away: ") +
            StringToWString(next));
      return;
    }
    RotateDemoFiles(mDemoPrefix, keep, true);
    mDemoFileName = next;
    mRecordingDemoBuffer = true;
    mPlayingDemoBuffer = false;
  } else if (name == "-playnum") {
    int n = ParseCount(value);
    if (n < 1) n = 1;
    int highest = RotateDemoFiles(mDemoPrefix, n - 1, false);
    mDemoFileName = demoFolder + mDemoPrefix + std::to_string(highest - (n - 1)) + ".dmo";
    mPlayingDemoBuffer = true;
    mRecordingDemoBuffer = false;
  } else if (name == "-screensaver") {
    mIsScreenSaver = true;
  } else if (name == "-changedir") {
    mChangeDirTo = value;
  } else if (name == "-crash") {
    // The crash handler's report path, as for a fault at this point.
    std::raise(SIGSEGV);
  } else if (name == "-editmode") {
  } else {
    Popup(GetString("INVALID_COMMANDLINE_PARAM", L"Invalid command line parameter: ") + StringToWString(name));
    DoExit(0);
  }
}

int VireoAppBase::RotateDemoFiles(const std::string& baseName, int keepCount, bool deleteOldest) {
  std::string folder = Vireo::GetAppDataFolder();
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA((folder + baseName + "*.dmo").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return 0;
  std::set<int> numbers;
  do {
    int number = 0;
    if (ParseDemoFileNumber(data.cFileName, baseName, &number)) numbers.insert(number);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  if (numbers.empty()) return 0;
  if (deleteOldest && static_cast<int>(numbers.size()) >= keepCount)
    DeleteFileA((folder + baseName + std::to_string(*numbers.begin()) + ".dmo").c_str());
  return *numbers.rbegin();
}

}  // namespace Vireo
