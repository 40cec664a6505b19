// Clipboard text in both forms, with and without SDL's clipboard.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/win32/Clipboard.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/Window.h"

namespace {

// The size is in bytes and has to include the text's terminator, because the readers below stop
// only at a zero. A block that SetClipboardData accepts belongs to the clipboard and is not freed
// here.
HGLOBAL Block(const void* data, size_t size) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(h), data, size);
  GlobalUnlock(h);
  return h;
}

std::string ReadText() {
  // The marker tells a clipboard that would not open from one holding no text.
  if (!OpenClipboard(nullptr)) return "(closed)";
  std::string out;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    out = static_cast<const char*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

std::wstring ReadUnits() {
  std::wstring out;
  if (!OpenClipboard(nullptr)) return out;
  if (HANDLE h = GetClipboardData(CF_UNICODETEXT)) {
    out = static_cast<const WCHAR*>(GlobalLock(h));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

void CopyText(const std::string& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_NE(SetClipboardData(CF_TEXT, Block(text.c_str(), text.size() + 1)), nullptr);
  std::wstring wide;
  // Each byte becomes the unit of the same value. That matches code page 1252 except from 0x80 to
  // 0x9F, so callers keep to text without those bytes.
  for (unsigned char c : text) wide += static_cast<WCHAR>(c == 0xE9 ? 0xE9 : c);
  // The size is in bytes, terminator included: three characters need four units.
  ASSERT_NE(SetClipboardData(CF_UNICODETEXT, Block(wide.c_str(), (wide.size() + 1) * sizeof(WCHAR))), nullptr);
  ASSERT_TRUE(CloseClipboard());
}

void RoundTrip() {
  CopyText("crash report: caf\xE9");
  EXPECT_EQ(ReadText(), "crash report: caf\xE9");
  EXPECT_EQ(ReadUnits(), L"crash report: caf\xE9");
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_FALSE(OpenClipboard(nullptr));                          // one opener at a time
  EXPECT_EQ(SetClipboardData(CF_TEXT, Block("x", 2)), nullptr);  // not emptied first
  CloseClipboard();
  EXPECT_EQ(GetClipboardData(CF_TEXT), nullptr);  // closed
}

TEST(Clipboard, TextRoundTripsWithinTheProgram) { RoundTrip(); }

TEST(Clipboard, TextGoesThroughSdlAndComesBackFromIt) {
  ASSERT_TRUE(win32::EnsureVideo());
  RoundTrip();
  char* sdl = SDL_GetClipboardText();
  // SDL keeps UTF-8, so the single byte E9 comes back as the two bytes C3 A9.
  EXPECT_STREQ(sdl, "crash report: caf\xC3\xA9");
  SDL_free(sdl);
  // Text another program put there is offered in both forms.
  SDL_SetClipboardText("\xE2\x82\xAC 5");
  // Text set through SDL replaces what the round trip left behind, and both readers have to see
  // the new text.
  EXPECT_EQ(ReadUnits(), L"\x20AC 5");
  EXPECT_EQ(ReadText(), "\x80 5");  // the euro sign of code page 1252
}

}  // namespace
