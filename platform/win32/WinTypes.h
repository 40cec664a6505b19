/*
 * Fixes the width, signedness and layout of the Windows scalar, handle and record types, so that
 * code using them computes the same values on another platform. DWORD and LONG stay at 32 bits
 * even where the compiler's long has 64, while WPARAM, LPARAM and LRESULT grow with the pointer so
 * that they can carry an address. The helpers at the end test an HRESULT by its sign and pack or
 * split pairs of 16-bit words.
 */
#pragma once
// The basic Windows types of the platform layer. Every stand-in folder
// (win32, ddraw, dsound, ...) takes its integer and handle types from here so
// that the framework reads like code written against the Windows interfaces.

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using UINT = std::uint32_t;
using ULONG = std::uint32_t;
using LONG = std::int32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONGLONG = std::int64_t;
using ULONGLONG = std::uint64_t;
using HRESULT = std::int32_t;
using WCHAR = wchar_t;  // holds one UTF-16 unit, as std::wstring does here
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using LPWSTR = WCHAR*;
using LPCWSTR = const WCHAR*;
using ATOM = WORD;
using UINT_PTR = std::uintptr_t;
using INT_PTR = std::intptr_t;
using LONG_PTR = std::intptr_t;
using DWORD_PTR = std::uintptr_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Handles are opaque pointers; each kind is its own type so that they cannot
// be mixed up.
#define VIREO_DECLARE_HANDLE(name) \
  struct name##__ {                \
    int unused;                    \
  };                               \
  using name = name##__*
VIREO_DECLARE_HANDLE(HWND);
VIREO_DECLARE_HANDLE(HINSTANCE);
VIREO_DECLARE_HANDLE(HDC);
VIREO_DECLARE_HANDLE(HFONT);
VIREO_DECLARE_HANDLE(HBITMAP);
VIREO_DECLARE_HANDLE(HCURSOR);
VIREO_DECLARE_HANDLE(HICON);
VIREO_DECLARE_HANDLE(HMODULE);
VIREO_DECLARE_HANDLE(HKEY);
VIREO_DECLARE_HANDLE(HMENU);
VIREO_DECLARE_HANDLE(HBRUSH);
VIREO_DECLARE_HANDLE(HGDIOBJ);
VIREO_DECLARE_HANDLE(HRGN);
VIREO_DECLARE_HANDLE(HMIXER);
VIREO_DECLARE_HANDLE(HMIXEROBJ);
#undef VIREO_DECLARE_HANDLE
using HANDLE = void*;
using HGLOBAL = HANDLE;
using CHAR = char;

// Both members share the same eight bytes. On a little-endian machine LowPart overlays the low
// half, so a QuadPart of 0x100000002 reads as HighPart 1 and LowPart 2; swapping the two fields
// would break that.
union LARGE_INTEGER {
  struct {
    DWORD LowPart;
    LONG HighPart;
  } u;
  LONGLONG QuadPart;
};

struct POINT {
  LONG x;
  LONG y;
};

// right and bottom lie just outside the rectangle, so the width is right - left with no 1 added.
struct RECT {
  LONG left;
  LONG top;
  LONG right;
  LONG bottom;
};

struct SIZE {
  LONG cx;
  LONG cy;
};

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct GUID {
  DWORD Data1;
  WORD Data2;
  WORD Data3;
  BYTE Data4[8];
};

inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
// Not constexpr like its neighbours, because a reinterpret_cast is not allowed in a constant
// expression.
inline const HANDLE INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));
inline constexpr DWORD MAX_PATH = 260;

// The sign bit alone marks failure, so S_FALSE (1) counts as success. Comparing with S_OK instead
// would reject it.
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);

constexpr WORD LOWORD(DWORD_PTR v) { return static_cast<WORD>(v & 0xFFFF); }
// Bits above the low 32 are dropped: 0x12345678 gives 0x1234 here and 0x5678 from LOWORD.
constexpr WORD HIWORD(DWORD_PTR v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
// hi is widened before the shift; as a promoted int, a value from 0x8000 up would be shifted into
// the sign bit.
constexpr DWORD MAKELONG(WORD lo, WORD hi) { return static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16); }
