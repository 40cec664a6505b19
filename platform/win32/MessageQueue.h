#pragma once
// The message queue of the main thread and its pump. Posted messages wait in
// the queue in order; input comes from SDL's events, translated when the
// queue is read (PeekMessage, GetMessage); WM_PAINT and then WM_TIMER are
// generated only when nothing else waits, as on Windows. Mouse moves not
// yet read merge into the newest, and each mouse message taken from the
// input is preceded by a WM_SETCURSOR sent to its window. Registered messages
// posted to HWND_BROADCAST also reach the other programs of this user that
// registered the same name (through their local sockets, see
// InstanceChannel). Another thread may post to the thread itself
// (PostThreadMessage, or PostMessage to a null window); everything else
// belongs to the main thread.

#include "platform/win32/WinTypes.h"

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// A filter of 0, 0 takes every message; a window filter of null takes the
// messages of every window and the thread's own.
BOOL PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL PeekMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags);
// Waits for a message; 0 for WM_QUIT, -1 for a bad window filter.
BOOL GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
BOOL GetMessageW(LPMSG msg, HWND window, UINT filterMin, UINT filterMax);
// Characters arrive as WM_CHAR in the input itself (from SDL's text input and
// the control keys), so translating only reports whether the message was a
// key message.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageA(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageA(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
// Calls the window procedure at once (HWND_BROADCAST: every top-level window).
LRESULT SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// The same name gives the same number within the process (0xC000 up);
// names compare without regard to ASCII case; 0 for an empty name.
UINT RegisterWindowMessageA(LPCSTR name);
UINT RegisterWindowMessageW(LPCWSTR name);
// A timer of a window is known by window and id (setting it again restarts
// it); the result is the id, 0 on failure. Without a window a new id is
// chosen. Periods below 10 ms are raised to 10 ms, as on Windows.
UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND window, UINT_PTR id);
DWORD GetMessageTime();

namespace win32 {

// Drops every queued message and timer and forgets the quit request
// (between tests).
void ResetMessageQueue();
// Waits up to this long for input or a message from another thread: on the
// real clock until an SDL event comes (or the time is up), on the virtual
// one the clock moves on by the whole wait, as when nothing came.
void WaitForMessages(DWORD milliseconds);

}  // namespace win32
