#include "platform/win32/SessionSignals.h"

#include <SDL.h>
#include <signal.h>

#include <atomic>

namespace win32 {

namespace {

// The one thing a handler does: note which end was asked for. A lock-free
// atomic is safe to store from a signal handler.
std::atomic<int> gPending{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
struct sigaction gOld[sizeof(kSignals) / sizeof(kSignals[0])];
struct sigaction gOldFileSize;
bool gInstalled = false;

void NoteSignal(int signal) {
  const int end = static_cast<int>(signal == SIGHUP ? SessionEnd::Logoff : SessionEnd::Shutdown);
  // A shutdown stays a shutdown when a hangup follows it.
  int none = 0;
  gPending.compare_exchange_strong(none, end);
}

}  // namespace

void InstallSessionSignals() {
  // SDL would turn SIGTERM and SIGINT into a quit event, which the pump
  // reads as a window closed: a question to the player, not an end.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (gInstalled) return;
  gInstalled = true;
  struct sigaction note {};
  note.sa_handler = NoteSignal;
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) sigaction(kSignals[i], &note, &gOld[i]);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGXFSZ, &ignore, &gOldFileSize);
}

void RestoreSessionSignals() {
  if (!gInstalled) return;
  gInstalled = false;
  for (std::size_t i = 0; i < sizeof(kSignals) / sizeof(kSignals[0]); ++i) sigaction(kSignals[i], &gOld[i], nullptr);
  sigaction(SIGXFSZ, &gOldFileSize, nullptr);
  gPending = 0;
}

SessionEnd TakeSessionEnd() { return static_cast<SessionEnd>(gPending.exchange(0)); }

}  // namespace win32
