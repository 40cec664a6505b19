/*
 * Keeps one caret record per thread, which the calls below replace, change and read; nothing is
 * drawn here.
 */
#include "platform/win32/Caret.h"

namespace {

thread_local win32::CaretState gCaret;

bool Owns(HWND hWnd) { return gCaret.exists && (hWnd == nullptr || hWnd == gCaret.owner); }

}  // namespace

BOOL CreateCaret(HWND hWnd, HBITMAP, int nWidth, int nHeight) {
  if (hWnd == nullptr) return FALSE;
  // The hide count starts at 1, so one ShowCaret brings it to 0, the shown state.
  gCaret = win32::CaretState{true, hWnd, nWidth, nHeight, 0, 0, 1};
  return TRUE;
}

BOOL DestroyCaret() {
  if (!gCaret.exists) return FALSE;
  gCaret = win32::CaretState{};
  return TRUE;
}

BOOL ShowCaret(HWND hWnd) {
  // A count already at 0 fails here, so it never goes negative; two hides take two shows to undo.
  if (!Owns(hWnd) || gCaret.hideCount == 0) return FALSE;
  --gCaret.hideCount;
  return TRUE;
}

BOOL HideCaret(HWND hWnd) {
  if (!Owns(hWnd)) return FALSE;
  ++gCaret.hideCount;
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  if (!gCaret.exists) return FALSE;
  gCaret.x = x;
  gCaret.y = y;
  return TRUE;
}

BOOL GetCaretPos(POINT* lpPoint) {
  if (lpPoint == nullptr) return FALSE;
  // With no caret this still succeeds and gives 0, 0.
  lpPoint->x = gCaret.x;
  lpPoint->y = gCaret.y;
  return TRUE;
}

namespace win32 {

CaretState GetCaretState() { return gCaret; }

}  // namespace win32
