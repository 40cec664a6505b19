#pragma once
// Every test of every program runs in folders of its own below the
// program's output folder: its working folder, and a home whose
// configuration (the registry), data (saved players) and runtime (the
// single-instance lock) folders are never the user's. The test programs'
// main makes them fresh before each test, and seeds the runtime's random
// generator as a program's start does, so a test finds nothing another
// left, in any order and in one process or many.

#include <filesystem>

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

}  // namespace Vireo::test
