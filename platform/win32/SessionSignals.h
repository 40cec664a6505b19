#pragma once
// The end of the user's session as this system tells a program of it: a
// termination signal (SIGTERM, SIGINT) or the loss of the terminal or
// display (SIGHUP). A handler only notes the signal; the message pump turns
// it into the messages the system sends when the user logs off or shuts
// down (WM_QUERYENDSESSION, then WM_ENDSESSION), so the program saves and
// ends as on a normal quit instead of being killed later. SIGXFSZ is
// ignored, so that a write past the file-size limit fails and is reported
// rather than ending the program. The fatal signals are the crash handler's.

namespace win32 {

// Shutdown for SIGTERM and SIGINT, Logoff for SIGHUP.
enum class SessionEnd { None, Shutdown, Logoff };

// Installs the handlers (again after a call of RestoreSessionSignals), and
// tells SDL to install none of its own; call before SDL is started.
void InstallSessionSignals();
// The dispositions from before InstallSessionSignals (tests).
void RestoreSessionSignals();
// The session end a signal asked for since the last call, once.
SessionEnd TakeSessionEnd();

}  // namespace win32
