#pragma once
// Modal dialogs from in-memory templates: the template is parsed with every
// field checked against the global memory block that holds it, the dialog is
// a window with child controls (push buttons, a single-line edit field and a
// list box), and DialogBoxIndirectParam runs its own message loop until the
// dialog procedure calls EndDialog. Control messages carry UTF-16 text; the
// A calls convert with the ANSI code page.
//
// Painting needs text, which lives above this layer: a renderer installed by
// the font layer draws the dialog into its SDL window. Without one the dialog
// still works, undrawn.

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/WinTypes.h"

struct SDL_Window;

using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
struct DLGTEMPLATE;
using LPCDLGTEMPLATEA = const DLGTEMPLATE*;

// Dialog styles.
inline constexpr DWORD DS_SETFONT = 0x00000040;
inline constexpr DWORD DS_MODALFRAME = 0x00000080;
// Control styles.
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD BS_PUSHBUTTON = 0x00000000;
inline constexpr DWORD BS_DEFPUSHBUTTON = 0x00000001;
inline constexpr DWORD ES_MULTILINE = 0x00000004;
inline constexpr DWORD ES_READONLY = 0x00000800;
inline constexpr DWORD LBS_NOTIFY = 0x00000001;
// The system control classes of the template's ordinal form.
inline constexpr WORD kDialogButtonClass = 0x0080;
inline constexpr WORD kDialogEditClass = 0x0081;
inline constexpr WORD kDialogListBoxClass = 0x0083;

// Notifications (high word of WM_COMMAND's wParam).
inline constexpr WORD BN_CLICKED = 0;
inline constexpr WORD LBN_SELCHANGE = 1;
inline constexpr WORD LBN_DBLCLK = 2;

// Edit and list box messages.
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT BM_CLICK = 0x00F5;
inline constexpr UINT LB_ADDSTRING = 0x0180;
inline constexpr UINT LB_SETCURSEL = 0x0186;
inline constexpr UINT LB_GETCURSEL = 0x0188;
inline constexpr UINT LB_GETTEXT = 0x0189;
inline constexpr UINT LB_GETTEXTLEN = 0x018A;
inline constexpr UINT LB_GETCOUNT = 0x018B;
inline constexpr UINT LB_GETHORIZONTALEXTENT = 0x0193;
inline constexpr UINT LB_SETHORIZONTALEXTENT = 0x0194;
inline constexpr UINT LB_GETITEMRECT = 0x0198;
inline constexpr UINT LB_GETITEMDATA = 0x0199;
inline constexpr UINT LB_SETITEMDATA = 0x019A;
inline constexpr LRESULT LB_ERR = -1;

// -1 (no dialog) for a template that does not parse within its block, a
// missing procedure or a window that cannot be made; else what the
// procedure gave EndDialog.
INT_PTR DialogBoxIndirectParamA(HINSTANCE instance, LPCDLGTEMPLATEA dialogTemplate, HWND owner, DLGPROC proc,
                                LPARAM initParam);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int capacity);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int capacity);
// The system control classes "BUTTON", "EDIT" and "LISTBOX" also work as
// children of a plain window made with CreateWindowEx: they notify their
// parent with WM_COMMAND. A window's text: a control's contents, else its
// title; the count copied (at most capacity - 1).
int GetWindowTextA(HWND window, LPSTR text, int capacity);
int GetWindowTextW(HWND window, LPWSTR text, int capacity);

namespace win32 {

// A template as parsed: sizes and positions in dialog units.
struct DialogItemTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  WORD id = 0;
  WORD classOrdinal = 0;  // 0x0080, 0x0081 or 0x0083
  std::wstring title;
};
struct DialogTemplate {
  DWORD style = 0;
  DWORD exStyle = 0;
  short x = 0, y = 0, cx = 0, cy = 0;
  std::wstring title;
  WORD pointSize = 0;
  std::wstring face;
  std::vector<DialogItemTemplate> items;
};

// The standard template form (not the extended one) with no menu and the
// default class, items of the three classes above; false when any field
// lies outside size bytes or holds what is not supported here.
bool ParseDialogTemplate(const BYTE* bytes, std::size_t size, DialogTemplate* out);

// What the renderer draws: the controls in dialog client pixels.
enum class DialogControlKind { kButton, kEdit, kListBox };
struct DialogControlView {
  DialogControlKind kind = DialogControlKind::kButton;
  RECT rect{};
  DWORD style = 0;
  std::wstring text;                                   // button caption, edit text
  int selStart = 0, selEnd = 0;                        // edit selection; the caret sits at selEnd
  const std::vector<std::wstring>* entries = nullptr;  // list entries
  int curSel = -1, topIndex = 0;
  bool focused = false, isDefault = false, pressed = false;
};
struct DialogView {
  SDL_Window* window = nullptr;
  int width = 0, height = 0;  // client size
  HFONT font = nullptr;
  int itemHeight = 0;  // list entry height
  std::vector<DialogControlView> controls;
};
struct DialogRenderer {
  // The template's font; fills the dialog base units (average character
  // width and height in pixels). Null: no font.
  HFONT (*createFont)(const std::wstring& face, int pointSize, SIZE* baseUnits) = nullptr;
  void (*destroyFont)(HFONT font) = nullptr;
  void (*paint)(const DialogView& view) = nullptr;
};
void SetDialogRenderer(const DialogRenderer* renderer);

// For tests: called whenever a dialog's loop finds nothing to do (the
// script injects input there). Without a hook, under the dummy video
// driver, a dialog is closed (WM_CLOSE, then ended with IDCANCEL when the
// procedure keeps it open) so that nothing waits for a user.
void SetDialogIdleHook(std::function<void(HWND dialog)> hook);

}  // namespace win32
