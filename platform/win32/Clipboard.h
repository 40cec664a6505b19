#pragma once
// The clipboard's text, over SDL's clipboard (UTF-8): CF_UNICODETEXT holds
// UTF-16 units (one per WCHAR) and CF_TEXT bytes of the ANSI code page, each
// zero-terminated; either form is offered for text that another program put
// there. Without SDL video the text stays within the program.

#include "platform/win32/WinTypes.h"

inline constexpr UINT CF_TEXT = 1;
inline constexpr UINT CF_OEMTEXT = 7;
inline constexpr UINT CF_UNICODETEXT = 13;

// One opener at a time; FALSE while it is open.
BOOL OpenClipboard(HWND owner);
BOOL CloseClipboard();
// Only while open: the contents go and the opener owns the clipboard.
BOOL EmptyClipboard();
// Only after EmptyClipboard; the clipboard owns the block from then on. The
// text is handed to SDL when the clipboard is closed.
HANDLE SetClipboardData(UINT format, HANDLE data);
// Only while open; the block belongs to the clipboard.
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
