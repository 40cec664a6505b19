/*
 * Keeps clipboard text in two forms, UTF-16 units and code page bytes, and exchanges it with SDL
 * as UTF-8. A writer opens, empties, sets blocks and closes; the set blocks wait in gPending and
 * become readable text only at the close. A reader gets a fresh block built from the kept forms
 * while SDL still holds the text published here, or from SDL's text otherwise. The state is shared
 * by the whole process and has no lock.
 */
#include "platform/win32/Clipboard.h"

#include <SDL.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/win32/CodePage.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Utf8.h"

namespace {

bool gOpen = false;
bool gOwner = false;                 // EmptyClipboard ran since the clipboard was opened
std::map<UINT, HGLOBAL> gPending;    // set since EmptyClipboard
std::map<UINT, HGLOBAL> gHandedOut;  // blocks GetClipboardData returned
// The text as last put there by this program: its exact forms, and the UTF-8
// that SDL got, to tell whether another program has replaced it since.
std::wstring gUnits;
std::string gBytes;
bool gHaveBytes = false;
std::string gPublished;
bool gHavePublished = false;

bool UseSdl() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

void FreeAll(std::map<UINT, HGLOBAL>& blocks) {
  for (auto& [format, block] : blocks) GlobalFree(block);
  blocks.clear();
}

// The text of a block up to its first zero (or its end).
std::wstring UnitsOf(HGLOBAL block) {
  // The block's size bounds the scan, so a block without a terminator ends at its last whole unit;
  // a failed lock gives empty text.
  std::wstring out;
  const size_t n = GlobalSize(block) / sizeof(WCHAR);
  const auto* p = static_cast<const WCHAR*>(GlobalLock(block));
  for (size_t i = 0; p != nullptr && i < n && p[i] != 0; ++i) out += static_cast<WCHAR>(p[i] & 0xFFFF);
  GlobalUnlock(block);
  return out;
}

std::string BytesOf(HGLOBAL block) {
  const size_t n = GlobalSize(block);
  const auto* p = static_cast<const char*>(GlobalLock(block));
  std::string out = p == nullptr ? std::string() : std::string(p, strnlen(p, n));
  GlobalUnlock(block);
  return out;
}

std::wstring Widen(const std::string& bytes) {
  std::wstring out;
  for (unsigned char c : bytes) out += CodePageToWide(GetACP(), c);
  return out;
}

std::string Narrow(const std::wstring& units) {
  std::string out;
  for (WCHAR w : units) {
    // WideToCodePage leaves its output alone when the code page lacks the character, so the
    // question mark set here stays.
    unsigned char c = '?';
    WideToCodePage(GetACP(), w, &c);
    out += static_cast<char>(c);
  }
  return out;
}

// Whether the clipboard still holds what this program put there.
bool StillOurs(std::string* current) {
  if (!UseSdl()) {
    *current = gPublished;
    return gHavePublished;
  }
  char* text = SDL_GetClipboardText();
  *current = text != nullptr ? text : "";
  // SDL allocates the returned text, so it is released with SDL_free once copied.
  SDL_free(text);
  return gHavePublished && *current == gPublished;
}

// Text published here comes back in its exact forms, which a trip through UTF-8 and the code page
// could lose. Bytes are narrowed on reading, with the code page of that moment, if only Unicode
// was set.
bool CurrentText(std::wstring* units, std::string* bytes) {
  std::string utf8;
  if (StillOurs(&utf8)) {
    *units = gUnits;
    *bytes = gHaveBytes ? gBytes : Narrow(gUnits);
    return true;
  }
  if (utf8.empty()) return false;
  *units = win32::Utf8ToUtf16(utf8);
  *bytes = Narrow(*units);
  return true;
}

void Publish() {
  auto unicode = gPending.find(CF_UNICODETEXT);
  auto text = gPending.find(CF_TEXT);
  gHaveBytes = text != gPending.end();
  gBytes = gHaveBytes ? BytesOf(text->second) : std::string();
  // A Unicode block wins when both forms were set; a lone byte block is widened with the code page
  // current at the close.
  gUnits = unicode != gPending.end() ? UnitsOf(unicode->second) : Widen(gBytes);
  gPublished = win32::Utf16ToUtf8(gUnits);
  gHavePublished = true;
  if (UseSdl()) SDL_SetClipboardText(gPublished.c_str());
}

}  // namespace

BOOL OpenClipboard(HWND) {
  if (gOpen) return FALSE;
  gOpen = true;
  gOwner = false;
  // Blocks handed out earlier outlive CloseClipboard and are freed only here, at the next
  // successful open, or when the same format is fetched again.
  FreeAll(gHandedOut);
  return TRUE;
}

BOOL CloseClipboard() {
  if (!gOpen) return FALSE;
  // Publishing reads the pending blocks, so it must come before they are freed. An open without
  // EmptyClipboard publishes nothing and leaves the text as it was.
  if (gOwner) Publish();
  FreeAll(gPending);
  gOpen = false;
  gOwner = false;
  return TRUE;
}

BOOL EmptyClipboard() {
  if (!gOpen) return FALSE;
  FreeAll(gPending);
  gOwner = true;
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  // On a null return the block has not been taken over, so the caller still owns it.
  if (!gOpen || !gOwner || data == nullptr || GlobalSize(data) == 0 ||
      (format != CF_TEXT && format != CF_UNICODETEXT && format != CF_OEMTEXT))
    return nullptr;
  if (format == CF_OEMTEXT) format = CF_TEXT;
  // A second block for a format replaces and frees the first, but setting the same handle again
  // must not free it. OEM text shares the CF_TEXT slot.
  if (auto it = gPending.find(format); it != gPending.end() && it->second != data) GlobalFree(it->second);
  gPending[format] = data;
  return data;
}

HANDLE GetClipboardData(UINT format) {
  if (!gOpen || (format != CF_TEXT && format != CF_UNICODETEXT && format != CF_OEMTEXT)) return nullptr;
  std::wstring units;
  std::string bytes;
  if (!CurrentText(&units, &bytes)) return nullptr;
  HGLOBAL block = nullptr;
  if (format == CF_UNICODETEXT) {
    // One extra unit holds the terminator: "abc" takes 4 units.
    block = GlobalAlloc(GMEM_MOVEABLE, (units.size() + 1) * sizeof(WCHAR));
    auto* p = static_cast<WCHAR*>(GlobalLock(block));
    std::memcpy(p, units.c_str(), (units.size() + 1) * sizeof(WCHAR));
  } else {
    block = GlobalAlloc(GMEM_MOVEABLE, bytes.size() + 1);
    std::memcpy(GlobalLock(block), bytes.c_str(), bytes.size() + 1);
  }
  GlobalUnlock(block);
  if (auto it = gHandedOut.find(format); it != gHandedOut.end()) GlobalFree(it->second);
  gHandedOut[format] = block;
  return block;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_UNICODETEXT && format != CF_OEMTEXT) return FALSE;
  std::wstring units;
  std::string bytes;
  return CurrentText(&units, &bytes) ? TRUE : FALSE;
}
