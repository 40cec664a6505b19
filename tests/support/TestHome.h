#pragma once
// Every test of every program runs in folders of its own below the
// program's output folder: its working folder, and a home whose
// configuration (the registry), data (saved players) and runtime (the
// single-instance lock) folders are never the user's. The test programs'
// main makes them fresh before each test, and seeds the runtime's random
// generator as a program's start does, so a test finds nothing another
// left, in any order and in one process or many.

#include <filesystem>
#include <optional>
#include <string>

namespace Vireo::test {

// The running test's own folder, empty at its start and its working folder.
// Outside a test: the program's own folder.
std::filesystem::path TestOutputFolder();

// Empties the running test's home and points HOME, XDG_CONFIG_HOME,
// XDG_DATA_HOME, XDG_RUNTIME_DIR and the application data folder at it
// again: a first start, for a test that starts the game more than once.
// Returns the home folder.
std::filesystem::path FreshTestHome();

// Called by the test programs' main before the tests run: sets the folders
// up for each test (a process started by a test keeps its parent's).
void InstallTestFolders();

// A folder made (with its parents) for the user alone, as a runtime folder
// must be to be taken; false when it cannot be made.
bool MakePrivateFolder(const std::filesystem::path& folder);

// A variable of the environment set (or, with no value, removed) for a
// scope, and put back as it was at its end: a test that points a process it
// starts at other folders than its own for a while.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const std::optional<std::string>& value);
  ~ScopedVariable();
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string mName;
  std::optional<std::string> mOld;
};

}  // namespace Vireo::test
