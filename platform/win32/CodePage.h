#pragma once
// The narrow code pages of the game: Windows-1252 until the game selects the
// Russian locale, Windows-1251 after. Both are tables of our own; the
// process's system locale is never touched. Two layers live here: the
// Windows conversion calls with their code-page numbers, and the C runtime's
// locale-dependent character functions (namespace crt, since their names are
// taken by the C library here).

#include <cstddef>
#include <string>

#include "platform/win32/WinTypes.h"

inline constexpr UINT CP_ACP = 0;
inline constexpr UINT CP_1251 = 1251;  // Cyrillic
inline constexpr UINT CP_1252 = 1252;  // Western European

// The ANSI code page: the one the C runtime's locale has selected (1252 while
// that locale is the plain "C" one).
UINT GetACP();

// Windows semantics: a source length of -1 means NUL-terminated, the
// terminator included in the count; a destination size of 0 asks for the
// size needed. Returns the units written (or needed), 0 on failure.
int MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte, WCHAR* lpWideCharStr,
                        int cchWideChar);
// Characters the code page lacks become lpDefaultChar (or "?") and set
// *lpUsedDefaultChar.
int WideCharToMultiByte(UINT CodePage, DWORD dwFlags, const WCHAR* lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar);

using LCID = DWORD;
using LCTYPE = DWORD;
inline constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
inline constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
inline constexpr LCTYPE LOCALE_IDEFAULTANSICODEPAGE = 0x1004;

// Locale information: only the default locales' (user or system) ANSI code page, "1252"
// (the locale is never switched here). Returns the characters written with
// the terminating zero; 0 with ERROR_INSUFFICIENT_BUFFER when size is too
// small (size 0 asks for the length), ERROR_INVALID_PARAMETER for anything
// else asked.
int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size);

namespace crt {

// Selects the locale by its Windows name: "" is the user's default
// ("English_United States.1252"), "C" the plain locale, a name ending in
// ".1251" or ".1252", the bare numbers "1251" and "1252" (as GetLocaleInfoA
// gives them), or a name naming Russian or English: that code page. Only the
// character type and conversion categories exist, so the category is not
// looked at beyond being LC_ALL or LC_CTYPE. A null name queries. Returns the
// locale's name, or null for a name not known here.
const char* setlocale(int category, const char* locale);

// The current locale's code page: 1251, 1252, or 0 for the plain locale.
UINT GetLocaleCodePage();

// Character classification and case mapping of one byte (0-255 or EOF) in
// the current locale.
int tolower(int c);
int toupper(int c);
int isspace(int c);

// One narrow character to its UTF-16 unit in the current locale (mbtowc).
WCHAR btowc(unsigned char c);
// One UTF-16 unit to a byte in the current locale; false when the locale's
// code page has no such character (wctomb).
bool wctob(WCHAR w, unsigned char* out);

}  // namespace crt

// Shared by the two layers: one byte of a code page to its UTF-16 unit and
// back. Code page 0 is the plain locale, where bytes widen one to one.
WCHAR CodePageToWide(UINT codePage, unsigned char c);
bool WideToCodePage(UINT codePage, WCHAR w, unsigned char* out);
