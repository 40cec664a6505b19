// The replay's two dialogs: their templates byte for byte, and the jump and
// the marker choice made through scripted input.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/DialogTemplateWriter.h"
#include "platform/win32/DialogBox.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Registry.h"
#include "platform/win32/WinMessages.h"
#include "tests/framework/app/frame/TestApp.h"
#include "tests/platform/win32/DialogScript.h"

namespace Vireo::test {
namespace {

using win32::test::Click;
using win32::test::Key;
using win32::test::Script;
using win32::test::Type;

// A run of expected bytes and where it starts in the template. Bytes that no row covers are not
// compared.
struct Bytes {
  std::size_t offset;
  std::vector<BYTE> bytes;
};

// Spells text as little-endian UTF-16 with its terminator: "Ok" becomes 4F 00 6B 00 00 00. The
// zero is pushed before the loop tests for it, so it is part of the result. Only ASCII text comes
// out right, as every character gets a zero high byte.
std::vector<BYTE> Utf16(const char* text) {
  std::vector<BYTE> out;
  for (const char* p = text;; ++p) {
    out.push_back(static_cast<BYTE>(*p));
    out.push_back(0);
    if (*p == 0) return out;
  }
}

// Does not check the block's size, so each row must lie within it.
void ExpectBytes(const std::vector<BYTE>& block, const std::vector<Bytes>& table) {
  for (const Bytes& row : table)
    for (std::size_t i = 0; i < row.bytes.size(); ++i)
      EXPECT_EQ(block[row.offset + i], row.bytes[i]) << "offset " << row.offset + i;
}

// The offsets follow from the sizes before them. In the jump dialog the title at 22 takes 13
// units, 26 bytes, so the font size is at 48 and the face name at 50; its 14 bytes end at 64,
// where the first control starts. That control's 26 bytes end at 90, and two bytes of padding
// bring the next one to 92.
TEST(DemoDialogTemplates, AreTheStandardFormByteForByte) {
  const std::vector<BYTE> header = {0xC0, 0x00, 0xC8, 0x80, 0, 0, 0, 0};  // style, extended style
  const std::vector<BYTE> font = {8, 0};
  // Zeroed and larger than the template, so that a write past the template's end shows up below.
  std::vector<BYTE> jump(1024, 0);
  ASSERT_TRUE(WriteJumpToTimeTemplate(jump.data(), jump.size()));
  ExpectBytes(jump,
              {{0, header},
               {8, {3, 0, 10, 0, 10, 0, 200, 0, 50, 0, 0, 0, 0, 0}},  // count, x, y, cx, cy, menu, class
               {22, Utf16("Jump To Time")},
               {48, font},
               {50, Utf16("Tahoma")},
               // Edit: style, client edge, 5,5 190x15, id 100, class 0x0081, empty title, no data.
               {64, {0, 0, 0, 0x50, 0, 2, 0, 0, 5, 0, 5, 0, 190, 0, 15, 0, 100, 0, 0xFF, 0xFF, 0x81, 0, 0, 0, 0, 0}},
               {90, {0, 0}},  // padding to the next 4-byte boundary
               {92, {1, 0, 0, 0x50, 0, 0, 0, 0, 30, 0, 25, 0, 60, 0, 15, 0, 1, 0, 0xFF, 0xFF, 0x80, 0}},
               {114, Utf16("Ok")},
               {120, {0, 0, 0, 0}},
               {124, {0, 0, 0, 0x50, 0, 0, 0, 0, 100, 0, 25, 0, 60, 0, 15, 0, 2, 0, 0xFF, 0xFF, 0x80, 0}},
               {146, Utf16("Cancel")},
               {160, {0, 0}}});
  // The last row ends at 162; everything after it must still be zero.
  EXPECT_TRUE(std::all_of(jump.begin() + 162, jump.end(), [](BYTE b) { return b == 0; }));

  std::vector<BYTE> markers(1024, 0);
  ASSERT_TRUE(WriteMarkerListTemplate(markers.data(), markers.size()));
  ExpectBytes(
      markers,
      {{0, header},
       {8, {1, 0, 10, 0, 10, 0, 200, 0, 200, 0, 0, 0, 0, 0}},
       {22, Utf16("Marker List")},
       {46, font},
       {48, Utf16("Tahoma")},
       {62, {0, 0}},
       {64, {1, 0, 0x30, 0x50, 0, 2, 0, 0, 5, 0, 5, 0, 190, 0, 195, 0, 100, 0, 0xFF, 0xFF, 0x83, 0, 0, 0, 0, 0}}});
  EXPECT_TRUE(std::all_of(markers.begin() + 90, markers.end(), [](BYTE b) { return b == 0; }));

  // What the platform layer reads back from them.
  win32::DialogTemplate parsed;
  ASSERT_TRUE(win32::ParseDialogTemplate(jump.data(), jump.size(), &parsed));
  EXPECT_EQ(parsed.title, L"Jump To Time");
  EXPECT_EQ(parsed.face, L"Tahoma");
  ASSERT_EQ(parsed.items.size(), 3u);
  EXPECT_EQ(parsed.items[2].title, L"Cancel");
  ASSERT_TRUE(win32::ParseDialogTemplate(markers.data(), markers.size(), &parsed));
  ASSERT_EQ(parsed.items.size(), 1u);
  // The four style bytes 01 00 30 50 of the row at offset 64, read as one little-endian number.
  EXPECT_EQ(parsed.items[0].style, 0x50300001u);
  // A block too small for the template is refused, not overrun.
  EXPECT_FALSE(WriteJumpToTimeTemplate(jump.data(), 100));
}

// Puts the application in the middle of a replay, at update 500 of 20000, with no jump pending and
// a registry key of its own. The tests then open a dialog and look at mFastForwardToUpdateNum and
// at the stored time.
class DemoDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(win32::EnsureVideo());
    // A recording made in memory, with nothing in it but the close at update 20000. Reading its
    // header back gives mDemo the length from which the jumps count backwards.
    DemoStream recorded;
    recorded.WriteClose(20000);
    const std::vector<std::uint8_t> file = recorded.BuildFile(app_.mProductVersion, 20000);
    std::string error;
    ASSERT_TRUE(app_.mDemo.ReadHeader(file.data(), file.size(), app_.mProductVersion, error)) << error;
    app_.mPlayingDemoBuffer = true;
    app_.mUpdateCount = 500;
    // The tests take -1 to mean that no jump was asked for.
    app_.mFastForwardToUpdateNum = -1;
    // The process id keeps test programs that run at the same time out of each other's key.
    app_.mRegKey = "Vireo Tests\\Jump" + std::to_string(getpid());
    HKEY key;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ("SOFTWARE\\" + app_.mRegKey).c_str(), 0, nullptr, 0, KEY_WRITE,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    // Tests in one process share the key, so a time stored by an earlier one would still be there.
    RegDeleteValueA(key, "DemoJumpTime");
    RegCloseKey(key);
  }
  void TearDown() override {
    // The hook is not part of the fixture and would outlast it.
    win32::SetDialogIdleHook(nullptr);
    app_.mPlayingDemoBuffer = false;
  }
  // Tells a missing key from a key without the value, which lets the tests show that a jump does
  // not create the key.
  std::string StoredJumpTime() {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, ("SOFTWARE\\" + app_.mRegKey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return "<no key>";
    char text[64] = {};
    // One byte less than the buffer, so that the text stays terminated whatever is stored.
    DWORD type = 0, length = sizeof text - 1;
    const bool found =
        RegQueryValueExA(key, "DemoJumpTime", nullptr, &type, reinterpret_cast<BYTE*>(text), &length) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found && type == REG_SZ ? std::string(text) : "<none>";
  }
  static POINT Centre(HWND dialog, int id) {
    RECT r{};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  TestApp app_;
};

TEST_F(DemoDialogs, JumpToTimeTypedOkStoresAndJumps) {
  // The script must be in place before the dialog opens, because the call that opens it returns
  // only after the dialog has ended.
  Script({[](HWND d) { Type(d, "1:30"); }, [](HWND d) { Click(d, Centre(d, IDOK)); }});
  app_.ReplayKeys('J');
  // One second more than typed before the end: 20000 - 91 x 1000 / 10.
  EXPECT_EQ(app_.mFastForwardToUpdateNum, 10900);
  EXPECT_EQ(StoredJumpTime(), "1:30");

  // The remembered time comes back selected, so typing replaces it; time 0
  // is 100 updates (one second) before the end. Enter is the Ok button.
  std::wstring shown;
  Script({[&shown](HWND d) {
            WCHAR text[32];
            GetDlgItemTextW(d, 100, text, 32);
            shown = text;
            Type(d, "0");
          },
          [](HWND d) { Key(d, SDL_SCANCODE_RETURN, SDLK_RETURN); }});
  EXPECT_EQ(app_.ShowJumpToTimeDialog(), IDOK);
  EXPECT_EQ(shown, L"1:30");
  EXPECT_EQ(app_.mFastForwardToUpdateNum, 19900);
  EXPECT_EQ(StoredJumpTime(), "0");
}

// Each ending follows a typed 5, which Ok would have turned into a jump to 20000 - 6 x 100 =
// 19400. Neither the jump nor the stored text may appear.
TEST_F(DemoDialogs, CancelEscapeAndCloseDoNotJump) {
  const std::vector<std::function<void(HWND)>> endings[] = {
      {[](HWND d) { Click(d, Centre(d, IDCANCEL)); }},
      {[](HWND d) { Key(d, SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }},
      {[](HWND d) { SendMessageW(d, WM_CLOSE, 0, 0); }},
  };
  for (const auto& ending : endings) {
    std::vector<std::function<void(HWND)>> steps{[](HWND d) { Type(d, "5"); }};
    steps.insert(steps.end(), ending.begin(), ending.end());
    Script(steps);
    // Asks only that the dialog was shown and ended; the result may differ between the three
    // endings.
    EXPECT_NE(app_.ShowJumpToTimeDialog(), -1);
    EXPECT_EQ(app_.mFastForwardToUpdateNum, -1);
  }
  EXPECT_EQ(StoredJumpTime(), "<none>");
}

// Replaces the key made in SetUp by one that nobody creates. The 90 is plain seconds and lands on
// the same update as 1:30, so storing may fail without stopping the jump.
TEST_F(DemoDialogs, AMissingKeyStillJumps) {
  app_.mRegKey = "Vireo Tests\\NoSuchKey" + std::to_string(getpid());
  Script({[](HWND d) { Type(d, "90"); }, [](HWND d) { Key(d, SDL_SCANCODE_RETURN, SDLK_RETURN); }});
  EXPECT_EQ(app_.ShowJumpToTimeDialog(), IDOK);
  EXPECT_EQ(app_.mFastForwardToUpdateNum, 10900);
  EXPECT_EQ(StoredJumpTime(), "<no key>");
}

// The replay is at update 500, so the marker at exactly 500 is left out along with the one at 100.
TEST_F(DemoDialogs, MarkerListOffersOnlyLaterMarkers) {
  app_.mDemo.Markers() = {{"start", 100}, {"here", 500}, {"boss", 5000}, {"end", 15000}};
  std::vector<std::pair<std::wstring, LRESULT>> listed;
  LRESULT extent = 0;
  RECT list{}, client{};
  // Everything is read in the same step as the clicks and ahead of them, since the second click
  // ends the dialog and its controls go with it.
  Script({[&](HWND d) {
    const int count = static_cast<int>(SendDlgItemMessageW(d, 100, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      WCHAR text[64];
      SendDlgItemMessageW(d, 100, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
      listed.emplace_back(text, SendDlgItemMessageW(d, 100, LB_GETITEMDATA, i, 0));
    }
    extent = SendDlgItemMessageW(d, 100, LB_GETHORIZONTALEXTENT, 0, 0);
    GetWindowRect(GetDlgItem(d, 100), &list);
    GetClientRect(d, &client);
    RECT entry{};
    // The entry's rectangle is relative to the list, so the list's own position is added to get
    // the point to click, halfway down the entry at index 1.
    SendDlgItemMessageW(d, 100, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&entry));
    const POINT p{list.left + 5, list.top + (entry.top + entry.bottom) / 2};
    Click(d, p, 1);
    Click(d, p, 2);
  }});
  app_.ReplayKeys('l');
  // The time in brackets is what remains until the end, at 10 ms an update: from 5000 to 20000 are
  // 15000 updates, 150 seconds, shown as 00:02:30. The entry's item data is the marker's update
  // number.
  const std::vector<std::pair<std::wstring, LRESULT>> expected = {{L"boss (00:02:30)", 5000},
                                                                  {L"end (00:00:50)", 15000}};
  EXPECT_EQ(listed, expected);
  EXPECT_GT(extent, 0);
  // The list fills the client area less 10 pixels on every side.
  EXPECT_EQ(list.left, 10);
  // GetWindowRect gives screen positions and GetClientRect starts at 0, so these comparisons also
  // rely on the dialog's client area lying at the screen's origin.
  EXPECT_EQ(list.top, 10);
  EXPECT_EQ(list.right, client.right - 10);
  EXPECT_EQ(list.bottom, client.bottom - 10);
  // The item data of the entry clicked, used as the jump's target without any conversion.
  EXPECT_EQ(app_.mFastForwardToUpdateNum, 15000);

  // Closed without a choice: no jump.
  app_.mFastForwardToUpdateNum = -1;
  Script({[](HWND d) { SendMessageW(d, WM_CLOSE, 0, 0); }});
  EXPECT_EQ(app_.ShowMarkerListDialog(), 0);
  EXPECT_EQ(app_.mFastForwardToUpdateNum, -1);
}

}  // namespace
}  // namespace Vireo::test
