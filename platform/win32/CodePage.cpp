/*
 * Converts single characters between bytes and UTF-16 units through two fixed tables, and builds
 * the string conversions and the locale's character functions on that. One atomic code page
 * number, set by setlocale, is the shared state: GetACP and the crt functions read it on each
 * call, so a change takes effect at once in all threads. Case mapping goes from byte to unit,
 * changes case there, and goes back to a byte; the results are kept in tables for quick lookup.
 * Number 0 means the plain locale inside this code but CP_ACP in the Windows calls, which
 * therefore resolve it first.
 */
#include "platform/win32/CodePage.h"

#include <array>
#include <atomic>
#include <clocale>
#include <cstring>
#include <string_view>

#include "platform/win32/LastError.h"

namespace {

// Upper halves (0x80-0xFF) of the two code pages. Bytes a code page leaves
// unassigned map to the C1 control of the same value, as the system's own
// tables do, so every byte survives a round trip.
constexpr std::array<WCHAR, 128> kHigh1252 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

constexpr std::array<WCHAR, 128> kHigh1251 = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,  // C0
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,  // C8
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,  // D0
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,  // D8
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,  // E0
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,  // E8
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,  // F0
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,  // F8
};

// Simple case pairs of the letters the two code pages hold.
WCHAR UnicodeUpper(WCHAR w) {
  if (w >= 'a' && w <= 'z') return w - 32;
  // 0xF7 is the division sign, which sits among the letters but has no case; UnicodeLower leaves
  // out 0xD7, the multiplication sign, likewise.
  if (w >= 0xE0 && w <= 0xFE && w != 0xF7) return w - 32;
  if (w == 0xFF) return 0x178;
  if (w == 0x161 || w == 0x153 || w == 0x17E) return w - 1;
  if (w >= 0x430 && w <= 0x44F) return w - 32;
  // These Cyrillic letters lie 80 from their capitals, not 32: 0x453 becomes 0x403.
  if (w >= 0x450 && w <= 0x45F) return w - 80;
  if (w == 0x491) return 0x490;
  return w;
}

// The reverse of UnicodeUpper; the ranges must stay in step, or a letter would not return to
// itself after a change of case and back.
WCHAR UnicodeLower(WCHAR w) {
  if (w >= 'A' && w <= 'Z') return w + 32;
  if (w >= 0xC0 && w <= 0xDE && w != 0xD7) return w + 32;
  if (w == 0x178) return 0xFF;
  if (w == 0x160 || w == 0x152 || w == 0x17D) return w + 1;
  if (w >= 0x410 && w <= 0x42F) return w + 32;
  if (w >= 0x400 && w <= 0x40F) return w + 80;
  if (w == 0x490) return 0x491;
  return w;
}

// Per code page: case maps and white-space flags of every byte, built once
// from the tables above.
struct ByteTables {
  unsigned char upper[256];
  unsigned char lower[256];
  bool space[256];
};

// Fills the tables for one code page; 0 gives the plain locale, where only ASCII letters have
// case.
ByteTables BuildByteTables(UINT codePage) {
  ByteTables t{};
  for (int c = 0; c < 256; ++c) {
    const auto b = static_cast<unsigned char>(c);
    // Each byte first maps to itself. The conversions below write only when the code page has the
    // result, so a letter whose partner is absent stays unchanged.
    t.upper[c] = t.lower[c] = b;
    t.space[c] = c == ' ' || (c >= '\t' && c <= '\r');
    if (codePage == 0) {
      if (c >= 'a' && c <= 'z') t.upper[c] = static_cast<unsigned char>(c - 32);
      if (c >= 'A' && c <= 'Z') t.lower[c] = static_cast<unsigned char>(c + 32);
      continue;
    }
    const WCHAR w = CodePageToWide(codePage, b);
    // In 1252, byte 0xFF is unit 0xFF, its capital is 0x178, and that is found at byte 0x9F. In
    // 1251, byte 0x83 is 0x453, its capital 0x403, at byte 0x81.
    WideToCodePage(codePage, UnicodeUpper(w), &t.upper[c]);
    WideToCodePage(codePage, UnicodeLower(w), &t.lower[c]);
    if (w == 0xA0) t.space[c] = true;  // the no-break space counts as space in both
  }
  return t;
}

// The first call builds all three tables; the language makes initialising these statics
// thread-safe, and they are constant afterwards.
const ByteTables& TablesFor(UINT codePage) {
  static const ByteTables plain = BuildByteTables(0);
  static const ByteTables cp1251 = BuildByteTables(CP_1251);
  static const ByteTables cp1252 = BuildByteTables(CP_1252);
  if (codePage == CP_1251) return cp1251;
  if (codePage == CP_1252) return cp1252;
  return plain;
}

// The locale starts as the user's default, as after the game's start-up call.
std::atomic<UINT> gLocaleCodePage{CP_1252};

const char* LocaleName(UINT codePage) {
  switch (codePage) {
    case CP_1251: return "Russian_Russia.1251";
    case CP_1252: return "English_United States.1252";
    default: return "C";
  }
}

// Only the text is folded to lower case, so the word must be passed in lower case already. Folding
// is ASCII only and does not use tolower here, so the result does not depend on the current
// locale.
bool ContainsNoCase(std::string_view text, std::string_view word) {
  if (word.size() > text.size()) return false;
  for (std::size_t i = 0; i + word.size() <= text.size(); ++i) {
    bool match = true;
    for (std::size_t k = 0; k < word.size() && match; ++k) {
      char a = text[i + k];
      if (a >= 'A' && a <= 'Z') a = static_cast<char>(a + 32);
      match = a == word[k];
    }
    if (match) return true;
  }
  return false;
}

// Must run before a number reaches the tables, since CP_ACP is 0 and they would take that for the
// plain locale.
UINT ResolveCodePage(UINT codePage) { return codePage == CP_ACP ? GetACP() : codePage; }

}  // namespace

WCHAR CodePageToWide(UINT codePage, unsigned char c) {
  // ASCII is the same in both code pages, so the tables start at 0x80 and the index is the byte
  // less 0x80. Any number other than 0 and 1251 uses the 1252 table.
  if (c < 0x80 || codePage == 0) return c;
  return codePage == CP_1251 ? kHigh1251[c - 0x80] : kHigh1252[c - 0x80];
}

// Returns false and leaves *out untouched when there is no such byte; BuildByteTables relies on
// that to keep its defaults.
bool WideToCodePage(UINT codePage, WCHAR w, unsigned char* out) {
  if (w < 0x80 || (codePage == 0 && w < 0x100)) {
    *out = static_cast<unsigned char>(w);
    return true;
  }
  if (codePage == 0) return false;
  const auto& table = codePage == CP_1251 ? kHigh1251 : kHigh1252;
  // The position gives the byte: the euro sign 0x20AC is entry 0 in 1252, so byte 0x80, but entry
  // 8 in 1251, so byte 0x88.
  for (int i = 0; i < 128; ++i) {
    if (table[i] == w) {
      *out = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

UINT GetACP() {
  const UINT cp = gLocaleCodePage.load(std::memory_order_relaxed);
  // The plain locale has no ANSI code page of its own, so callers never get 0 from here.
  return cp == 0 ? CP_1252 : cp;
}

int MultiByteToWideChar(UINT CodePage, DWORD, LPCSTR src, int srcLen, WCHAR* dst, int dstLen) {
  const UINT cp = ResolveCodePage(CodePage);
  if (src == nullptr || srcLen == 0 || dstLen < 0 || (cp != CP_1251 && cp != CP_1252)) return 0;
  // A negative length counts the terminator, so "ab" gives 3; an explicit length is taken as it
  // is, and then no terminator is added.
  const std::size_t n = srcLen < 0 ? std::strlen(src) + 1 : static_cast<std::size_t>(srcLen);
  if (n > 0x7FFFFFFF) return 0;
  if (dstLen == 0) return static_cast<int>(n);
  // A buffer that is too small gets nothing written, not a cut-off text. One byte makes one unit,
  // so the length needed is known before converting.
  if (static_cast<std::size_t>(dstLen) < n) return 0;
  for (std::size_t i = 0; i < n; ++i) dst[i] = CodePageToWide(cp, static_cast<unsigned char>(src[i]));
  return static_cast<int>(n);
}

int WideCharToMultiByte(UINT CodePage, DWORD, const WCHAR* src, int srcLen, LPSTR dst, int dstLen, LPCSTR defaultChar,
                        BOOL* usedDefault) {
  const UINT cp = ResolveCodePage(CodePage);
  if (usedDefault) *usedDefault = FALSE;
  if (src == nullptr || srcLen == 0 || dstLen < 0 || (cp != CP_1251 && cp != CP_1252)) return 0;
  std::size_t n = 0;
  if (srcLen < 0) {
    while (src[n] != 0) ++n;
    ++n;
  } else {
    n = static_cast<std::size_t>(srcLen);
  }
  if (n > 0x7FFFFFFF) return 0;
  // Each unit makes exactly one byte, so n is also the size needed; a surrogate pair counts as two
  // and becomes two fallback characters.
  if (dstLen != 0 && static_cast<std::size_t>(dstLen) < n) return 0;
  const char fallback = defaultChar ? defaultChar[0] : '?';
  // The loop also runs when only the size is asked for, so *usedDefault is right then too; only
  // the store is skipped.
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char b;
    if (!WideToCodePage(cp, src[i], &b)) {
      b = static_cast<unsigned char>(fallback);
      if (usedDefault) *usedDefault = TRUE;
    }
    if (dstLen != 0) dst[i] = static_cast<char>(b);
  }
  return static_cast<int>(n);
}

int GetLocaleInfoA(LCID locale, LCTYPE type, LPSTR data, int size) {
  static constexpr char kCodePage[] = "1252";
  // The length includes the terminator, so it is 5.
  constexpr int kLength = static_cast<int>(sizeof(kCodePage));
  if ((locale != LOCALE_USER_DEFAULT && locale != LOCALE_SYSTEM_DEFAULT) || type != LOCALE_IDEFAULTANSICODEPAGE ||
      size < 0 || (size > 0 && data == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (size == 0) return kLength;
  // A size of 4 would hold the digits but not the terminator, so it fails.
  if (size < kLength) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  std::memcpy(data, kCodePage, kLength);
  return kLength;
}

namespace crt {

const char* setlocale(int category, const char* locale) {
  // The category is checked before the name, so a query with another category also gives null.
  if (category != LC_ALL && category != LC_CTYPE) return nullptr;
  if (locale == nullptr) return LocaleName(gLocaleCodePage.load());
  const std::string_view name(locale);
  UINT cp;
  // The 1252 tests come first and win when a name matches both groups: "Russian_Russia.1252"
  // selects 1252. An empty name lands here as well. "C" is compared exactly further down, so "c"
  // is unknown and leaves the locale unchanged.
  if (name.empty() || name == "1252" || ContainsNoCase(name, ".1252") || ContainsNoCase(name, "english"))
    cp = CP_1252;
  else if (name == "1251" || ContainsNoCase(name, ".1251") || ContainsNoCase(name, "russian"))
    cp = CP_1251;
  else if (name == "C")
    cp = 0;
  else
    return nullptr;
  gLocaleCodePage.store(cp);
  return LocaleName(cp);
}

UINT GetLocaleCodePage() { return gLocaleCodePage.load(std::memory_order_relaxed); }

int tolower(int c) {
  // The range check guards the 256-entry table and lets EOF, which is negative, pass through
  // unchanged.
  if (c < 0 || c > 255) return c;
  return TablesFor(GetLocaleCodePage()).lower[c];
}

int toupper(int c) {
  if (c < 0 || c > 255) return c;
  return TablesFor(GetLocaleCodePage()).upper[c];
}

// Out-of-range values, EOF among them, are not space. Byte 0xA0 is space in 1251 and 1252 but not
// in the plain locale.
int isspace(int c) {
  if (c < 0 || c > 255) return 0;
  return TablesFor(GetLocaleCodePage()).space[c] ? 1 : 0;
}

WCHAR btowc(unsigned char c) { return CodePageToWide(GetLocaleCodePage(), c); }

// In the plain locale units below 0x100 convert one to one and larger ones fail.
bool wctob(WCHAR w, unsigned char* out) { return WideToCodePage(GetLocaleCodePage(), w, out); }

}  // namespace crt
