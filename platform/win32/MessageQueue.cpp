#include "platform/win32/MessageQueue.h"

#include <SDL.h>

#include <algorithm>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/win32/InputState.h"
#include "platform/win32/InstanceChannel.h"
#include "platform/win32/LastError.h"
#include "platform/win32/SdlInput.h"
#include "platform/win32/SessionSignals.h"
#include "platform/win32/Time.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/WindowInternal.h"

namespace {

struct Timer {
  HWND window;
  UINT_PTR id;
  DWORD period;
  DWORD due;
  TIMERPROC proc;
};

std::mutex gPostLock;  // guards gPosted only: posting may come from any thread
struct Queued {
  MSG msg;
  bool input;  // from the mouse or keyboard, not posted by the program
};
std::deque<Queued> gPosted;
std::vector<Timer> gTimers;
std::map<std::string, UINT> gRegistered;  // folded name -> number
std::vector<std::string> gRegisteredNames;
bool gQuit = false;
int gQuitCode = 0;
DWORD gMessageTime = 0;
UINT_PTR gNextThreadTimer = 1;

constexpr DWORD kMinimumTimerPeriod = 10;
constexpr DWORD kMaxWait = 10;  // GetMessage also watches other threads and programs

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{window, message, wParam, lParam, GetTickCount(), win32::LastCursorScreenPos()};
}

void Post(const MSG& m, bool input = false) {
  std::lock_guard guard(gPostLock);
  // Mouse moves that nobody has read yet merge into the newest, as on Windows.
  if (input && m.message == WM_MOUSEMOVE && !gPosted.empty()) {
    Queued& last = gPosted.back();
    if (last.input && last.msg.message == WM_MOUSEMOVE && last.msg.hwnd == m.hwnd && last.msg.wParam == m.wParam) {
      last.msg = m;
      return;
    }
  }
  gPosted.push_back(Queued{m, input});
}

bool Matches(const MSG& m, HWND window, UINT first, UINT last) {
  if (window != nullptr && m.hwnd != window) return false;
  if (first == 0 && last == 0) return true;
  return m.message >= first && m.message <= last;
}

// Reads what has arrived from SDL and from the other programs into the queue.
void PumpSources() {
  // A signal that ends the session: every window hears of the end as when
  // the user logs off or the system shuts down. It cannot be refused, so
  // the end follows the question whatever the answer.
  if (const win32::SessionEnd end = win32::TakeSessionEnd(); end != win32::SessionEnd::None) {
    const LPARAM how = end == win32::SessionEnd::Logoff ? ENDSESSION_LOGOFF : 0;
    for (HWND h : win32::TopLevelWindows()) {
      Post(MakeMessage(h, WM_QUERYENDSESSION, 0, how));
      Post(MakeMessage(h, WM_ENDSESSION, TRUE, how));
    }
  }
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) win32::TranslateSdlEvent(e);
  }
  for (const std::string& name : win32::ReceiveBroadcasts()) {
    auto it = gRegistered.find(name);
    if (it == gRegistered.end()) continue;  // nobody here listens for it
    for (HWND h : win32::TopLevelWindows()) Post(MakeMessage(h, it->second, 0, 0));
  }
}

bool TakePosted(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  bool setCursor = false;
  {
    std::lock_guard guard(gPostLock);
    auto it = gPosted.begin();
    while (it != gPosted.end() && !Matches(it->msg, window, first, last)) ++it;
    if (it == gPosted.end()) return false;
    *out = it->msg;
    setCursor = remove && it->input && out->message >= WM_MOUSEFIRST && out->message <= WM_MBUTTONDBLCLK;
    if (remove) gPosted.erase(it);
  }
  // The window chooses the cursor for the pointer's new place before it
  // hears of the mouse input (not while the mouse is captured).
  if (setCursor && GetCapture() == nullptr && win32::FindWindowObject(out->hwnd) != nullptr)
    win32::CallWindowProcedure(out->hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(out->hwnd),
                               MAKELPARAM(HTCLIENT, static_cast<int>(out->message)));
  return true;
}

bool TakePaint(MSG* out, HWND window, UINT first, UINT last) {
  for (HWND h : win32::TopLevelWindows()) {
    win32::WindowObject* w = win32::FindWindowObject(h);
    if (w == nullptr || !w->needsPaint || !w->visible) continue;
    MSG m = MakeMessage(h, WM_PAINT, 0, 0);
    if (!Matches(m, window, first, last)) continue;
    *out = m;  // stays pending until the window validates itself
    return true;
  }
  return false;
}

bool TakeTimer(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  const DWORD now = GetTickCount();
  for (Timer& t : gTimers) {
    if (static_cast<LONG>(now - t.due) < 0) continue;
    MSG m = MakeMessage(t.window, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc));
    if (!Matches(m, window, first, last)) continue;
    *out = m;
    // Missed periods are not made up: one message per expiry, as on Windows.
    if (remove) t.due = now + t.period;
    return true;
  }
  return false;
}

BOOL Peek(LPMSG msg, HWND window, UINT first, UINT last, UINT flags) {
  if (msg == nullptr) return FALSE;
  PumpSources();
  const bool remove = (flags & PM_REMOVE) != 0;
  MSG m{};
  bool found = TakePosted(&m, window, first, last, remove);
  if (!found && gQuit && window == nullptr && (first == 0 || (first <= WM_QUIT && WM_QUIT <= last))) {
    m = MakeMessage(nullptr, WM_QUIT, static_cast<WPARAM>(gQuitCode), 0);
    if (remove) gQuit = false;
    found = true;
  }
  if (!found) found = TakePaint(&m, window, first, last);
  if (!found) found = TakeTimer(&m, window, first, last, remove);
  if (!found) return FALSE;
  *msg = m;
  gMessageTime = m.time;
  return TRUE;
}

// How long GetMessage may wait before a timer falls due.
DWORD WaitBudget() {
  DWORD wait = kMaxWait;
  const DWORD now = GetTickCount();
  for (const Timer& t : gTimers) {
    const LONG left = static_cast<LONG>(t.due - now);
    wait = std::min<DWORD>(wait, left <= 0 ? 0 : static_cast<DWORD>(left));
  }
  return wait;
}

BOOL Get(LPMSG msg, HWND window, UINT first, UINT last) {
  if (msg == nullptr) return -1;
  if (window != nullptr && win32::FindWindowObject(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  while (!Peek(msg, window, first, last, PM_REMOVE)) {
    const DWORD wait = WaitBudget();
    if (wait == 0) continue;
    win32::WaitForMessages(wait);
  }
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

LRESULT Dispatch(const MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return 0;
  if (msg->message == WM_TIMER && msg->lParam != 0) {
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
    return 0;
  }
  return win32::CallWindowProcedure(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL PostTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    for (HWND h : win32::TopLevelWindows()) Post(MakeMessage(h, message, wParam, lParam));
    if (message >= WM_REGISTERED_FIRST && message - WM_REGISTERED_FIRST < gRegisteredNames.size())
      win32::SendBroadcast(gRegisteredNames[message - WM_REGISTERED_FIRST]);
    return TRUE;
  }
  if (window != nullptr && win32::FindWindowObject(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  Post(MakeMessage(window, message, wParam, lParam));
  return TRUE;
}

LRESULT SendTo(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == HWND_BROADCAST) {
    for (HWND h : win32::TopLevelWindows()) win32::CallWindowProcedure(h, message, wParam, lParam);
    return 0;
  }
  if (win32::FindWindowObject(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return win32::CallWindowProcedure(window, message, wParam, lParam);
}

UINT Register(const std::string& name) {
  if (name.empty()) return 0;
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  auto it = gRegistered.find(key);
  if (it != gRegistered.end()) return it->second;
  if (gRegisteredNames.size() >= 0x3FFF) return 0;
  const UINT number = WM_REGISTERED_FIRST + static_cast<UINT>(gRegisteredNames.size());
  gRegistered[key] = number;
  gRegisteredNames.push_back(key);
  // From now on other programs may broadcast this name to us.
  win32::OpenInstanceChannel();
  return number;
}

}  // namespace

BOOL PeekMessageA(LPMSG msg, HWND window, UINT first, UINT last, UINT flags) {
  return Peek(msg, window, first, last, flags);
}
BOOL PeekMessageW(LPMSG msg, HWND window, UINT first, UINT last, UINT flags) {
  return Peek(msg, window, first, last, flags);
}
BOOL GetMessageA(LPMSG msg, HWND window, UINT first, UINT last) { return Get(msg, window, first, last); }
BOOL GetMessageW(LPMSG msg, HWND window, UINT first, UINT last) { return Get(msg, window, first, last); }

BOOL TranslateMessage(const MSG* msg) {
  if (msg == nullptr) return FALSE;
  switch (msg->message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: return TRUE;
    default: return FALSE;
  }
}

LRESULT DispatchMessageA(const MSG* msg) { return Dispatch(msg); }
LRESULT DispatchMessageW(const MSG* msg) { return Dispatch(msg); }
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostTo(window, message, wParam, lParam);
}
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return PostTo(window, message, wParam, lParam);
}

BOOL PostThreadMessageA(DWORD, UINT message, WPARAM wParam, LPARAM lParam) {
  Post(MakeMessage(nullptr, message, wParam, lParam));
  return TRUE;
}

LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendTo(window, message, wParam, lParam);
}
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendTo(window, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
  gQuit = true;
  gQuitCode = exitCode;
}

UINT RegisterWindowMessageA(LPCSTR name) { return name == nullptr ? 0 : Register(name); }

UINT RegisterWindowMessageW(LPCWSTR name) {
  std::string narrow;
  for (; name != nullptr && *name != 0; ++name) narrow += static_cast<char>(*name < 0x80 ? *name : '?');
  return Register(narrow);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (window != nullptr && win32::FindWindowObject(window) == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  const DWORD period = std::max<DWORD>(elapse, kMinimumTimerPeriod);
  if (window == nullptr) id = gNextThreadTimer++;
  const DWORD due = GetTickCount() + period;
  for (Timer& t : gTimers) {
    if (t.window == window && t.id == id) {
      t = Timer{window, id, period, due, proc};
      return window == nullptr ? id : (id == 0 ? 1 : id);
    }
  }
  gTimers.push_back(Timer{window, id, period, due, proc});
  return window == nullptr ? id : (id == 0 ? 1 : id);
}

BOOL KillTimer(HWND window, UINT_PTR id) {
  auto it =
      std::find_if(gTimers.begin(), gTimers.end(), [&](const Timer& t) { return t.window == window && t.id == id; });
  if (it == gTimers.end()) return FALSE;
  gTimers.erase(it);
  return TRUE;
}

DWORD GetMessageTime() { return gMessageTime; }

namespace win32 {

void ResetMessageQueue() {
  {
    std::lock_guard guard(gPostLock);
    gPosted.clear();
  }
  gTimers.clear();
  gQuit = false;
  gQuitCode = 0;
}

void ForgetWindowMessages(HWND window) {
  gTimers.erase(std::remove_if(gTimers.begin(), gTimers.end(), [&](const Timer& t) { return t.window == window; }),
                gTimers.end());
  std::lock_guard guard(gPostLock);
  gPosted.erase(std::remove_if(gPosted.begin(), gPosted.end(), [&](const Queued& q) { return q.msg.hwnd == window; }),
                gPosted.end());
}

void WaitForMessages(DWORD milliseconds) {
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0 && !VirtualClockOn())
    SDL_WaitEventTimeout(nullptr, static_cast<int>(milliseconds));
  else
    Sleep(milliseconds);
}

void PostInputMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Post(MakeMessage(window, message, wParam, lParam), true);
}

}  // namespace win32
