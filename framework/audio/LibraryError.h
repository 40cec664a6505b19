#pragma once
// Internal to framework/audio (not installed).
// The end of the process when a music library or one of its entry points is
// missing: the message in a box titled "Error", then exit with a failure
// code (the program cannot play without the library it was built to use).

namespace Vireo {

[[noreturn]] void ExitWithLibraryError(const char* text);

}  // namespace Vireo
