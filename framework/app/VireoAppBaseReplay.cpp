// Replay controls and the screen-saver mode of the application object.

#include <algorithm>
#include <climits>
#include <cstring>

#include "framework/app/DemoNavigation.h"
#include "framework/app/DialogTemplateWriter.h"
#include "framework/app/ScreenSaver.h"
#include "framework/app/VireoAppBase.h"
#include "framework/base/PathHelpers.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/gdi/DialogPainter.h"
#include "platform/gdi/Gdi.h"
#include "platform/win32/DialogBox.h"
#include "platform/win32/GlobalMemory.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Registry.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace Vireo {

// Lets the viewer of a demo steer its replay, and connects the application to the screen-saver
// helpers. A key either yields a target update through ReplayKeyTarget or is handled in the
// switch; jumps, single steps and dialog choices all end as a number in mFastForwardToUpdateNum.
// The two dialogs share RunDemoDialog, which builds their template in memory. Their procedures are
// plain callbacks without an object, so they reach the application through gAppBase and do nothing
// while it is null.
void VireoAppBase::ReplayKeys(int ch) {
  int target = 0;
  if (ReplayKeyTarget(ch, mDemo.GetTotalUpdates(), mFrameTime, &target)) {
    mFastForwardToUpdateNum = target;
    return;
  }
  switch (ch) {
    // Speed changes multiply: pressing '+' twice gives 2.25 times the speed, and each '-' undoes
    // one '+'.
    case '+': mUpdateMultiplier *= 1.5; break;
    case '-': mUpdateMultiplier /= 1.5; break;
    case '=': mUpdateMultiplier = 1.0; break;
    case 'J':
    case 'j': ShowJumpToTimeDialog(); break;
    case 'L':
    case 'l': ShowMarkerListDialog(); break;
    case 'M':
    case 'm': mFastForwardToMarker = true; break;
    case 'N':
    case 'n':
      // At INT_MAX the count stays as it is, since adding 1 would overflow int.
      mFastForwardToUpdateNum = mUpdateCount < INT_MAX ? mUpdateCount + 1 : mUpdateCount;
      mFastForwardStep = true;
      break;
    case 'P':
    case 'p':
      mPaused = !mPaused;
      // Renewed both on pausing and on resuming, so that timing does not carry on from before the
      // switch.
      ResetTimingReference(false);
      break;
    case 'S':
    case 's': ToggleDemoSound(); break;
    default: break;
  }
}

// Silences a volume that is not zero after saving it, and brings the saved one back when it is
// zero: 0.85 goes to 0 and then to 0.85 again. Music and effects are judged separately. Shutdown
// restores the same two saved values after a replay.
void VireoAppBase::ToggleDemoSound() {
  if (GetMusicVolume() != 0.0) {
    mDemoMusicVolume = GetMusicVolume();
    SetMusicVolume(0.0);
  } else {
    SetMusicVolume(mDemoMusicVolume);
  }
  if (GetSfxVolume() != 0.0) {
    mDemoSfxVolume = GetSfxVolume();
    SetSfxVolume(0.0);
  } else {
    SetSfxVolume(mDemoSfxVolume);
  }
}

namespace {

constexpr std::size_t kDialogTemplateSize = 1024;
// Both dialogs have one control that their procedures look up by this id, so the template writers
// must give it the same number.
constexpr int kDialogItemId = 100;
constexpr char kJumpTimeValue[] = "DemoJumpTime";

// Builds the template in a zero-filled block, runs the dialog modally on the
// owner and frees the block.
int RunDemoDialog(bool (*write)(BYTE*, std::size_t), HWND owner, DLGPROC proc) {
  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, kDialogTemplateSize);
  // -1 stands for any failure to show the dialog: no memory, no lock, a template that was not
  // written, or DialogBoxIndirectParamA failing. Otherwise the result is the value given to
  // EndDialog.
  if (block == nullptr) return -1;
  auto* bytes = static_cast<BYTE*>(GlobalLock(block));
  INT_PTR result = -1;
  if (bytes != nullptr && write(bytes, kDialogTemplateSize)) {
    gdi::InstallDialogRenderer();
    // Returns once the dialog has ended, so the block holding the template can be released right
    // after.
    result = DialogBoxIndirectParamA(nullptr, reinterpret_cast<LPCDLGTEMPLATEA>(bytes), owner, proc, 0);
  }
  GlobalUnlock(block);
  GlobalFree(block);
  return static_cast<int>(result);
}

// The jump time is kept beside the settings but read and written directly,
// not through the demo: it belongs to the person watching the replay.
bool OpenJumpTimeKey(const std::string& regKey, HKEY* key) {
  if (regKey.empty()) return false;
  const std::string path = "SOFTWARE\\" + RemoveTrailingSlash(regKey);
  // Opens but does not create: until the settings key exists, no jump time is remembered.
  return RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ | KEY_WRITE, key) == ERROR_SUCCESS;
}

}  // namespace

int VireoAppBase::ShowMarkerListDialog() { return RunDemoDialog(WriteMarkerListTemplate, mHWnd, MarkerListDialogProc); }

int VireoAppBase::ShowJumpToTimeDialog() { return RunDemoDialog(WriteJumpToTimeTemplate, mHWnd, JumpToTimeDialogProc); }

INT_PTR VireoAppBase::MarkerListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  VireoAppBase* app = gAppBase;
  if (app == nullptr) return FALSE;
  switch (message) {
    case WM_INITDIALOG: {
      HWND list = GetDlgItem(dialog, kDialogItemId);
      RECT client{};
      GetClientRect(dialog, &client);
      // Leaves a margin of 10 pixels on each side: a client area of 300 x 200 gives a list of 280
      // x 180.
      MoveWindow(list, 10, 10, client.right - 20, client.bottom - 20, FALSE);
      HDC dc = GetDC(list);
      // Text is measured in the list's own font, or the widths would not fit what is drawn. A null
      // font means the system font, which a fresh device context already has.
      const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0));
      HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
      TEXTMETRICA metrics{};
      GetTextMetricsA(dc, &metrics);
      int widest = 0;
      for (const DemoMarker& marker : app->mDemo.Markers()) {
        // Fast-forwarding goes one way, so markers at or before the current update are not
        // offered.
        if (marker.mUpdateCount <= app->mUpdateCount) continue;
        const std::wstring text =
            MarkerEntryText(marker.mName, marker.mUpdateCount, app->mDemo.GetTotalUpdates(), app->mFrameTime);
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        widest = std::max(widest, static_cast<int>(size.cx));
        // A list box does not work out its horizontal scroll range from its strings. It is set
        // from the widest entry so far, plus one average character as margin.
        SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest + metrics.tmAveCharWidth), 0);
        const LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        // The update number travels with the entry, so a double click needs neither the text nor
        // the row's position in Markers().
        SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), marker.mUpdateCount);
      }
      // The old font goes back in before the device context is released.
      if (oldFont != nullptr) SelectObject(dc, oldFont);
      ReleaseDC(list, dc);
      return TRUE;
    }
    case WM_COMMAND: {
      if (HIWORD(wParam) != LBN_DBLCLK) return FALSE;
      const LRESULT selected = SendDlgItemMessageW(dialog, kDialogItemId, LB_GETCURSEL, 0, 0);
      if (selected == LB_ERR) return TRUE;
      const auto update = static_cast<int>(
          SendDlgItemMessageW(dialog, kDialogItemId, LB_GETITEMDATA, static_cast<WPARAM>(selected), 0));
      // Compared again because the list was filled when the dialog opened. If the marker is no
      // longer ahead, the dialog stays open.
      if (update > app->mUpdateCount) {
        app->mFastForwardToUpdateNum = update;
        EndDialog(dialog, 0);
      }
      return TRUE;
    }
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

INT_PTR VireoAppBase::JumpToTimeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  VireoAppBase* app = gAppBase;
  if (app == nullptr) return FALSE;
  HKEY key = nullptr;
  switch (message) {
    case WM_INITDIALOG:
      if (OpenJumpTimeKey(app->mRegKey, &key)) {
        // The query may fill 1000 of the 1001 zeroed bytes, so the text ends in a zero even if the
        // stored value has none.
        char text[1001] = {};
        DWORD type = 0, length = 1000;
        if (RegQueryValueExA(key, kJumpTimeValue, nullptr, &type, reinterpret_cast<BYTE*>(text), &length) ==
            ERROR_SUCCESS) {
          SetDlgItemTextA(dialog, kDialogItemId, text);
          // Selects the whole text, so that typing replaces the remembered time.
          SendDlgItemMessageA(dialog, kDialogItemId, EM_SETSEL, 0, -1);
        }
        RegCloseKey(key);
      }
      return TRUE;
    case WM_COMMAND: {
      if (HIWORD(wParam) != BN_CLICKED) return FALSE;
      // OK alone stores the time and jumps; another button just closes the dialog, with its id as
      // the result.
      if (LOWORD(wParam) == IDOK) {
        char text[501] = {};
        // Takes at most 500 characters and the terminator; longer input is cut.
        GetDlgItemTextA(dialog, kDialogItemId, text, sizeof text);
        if (OpenJumpTimeKey(app->mRegKey, &key)) {
          RegSetValueExA(key, kJumpTimeValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                         static_cast<DWORD>(std::strlen(text) + 1));
          RegCloseKey(key);
        }
        // Outside the key test on purpose of order: the jump takes place even when the time could
        // not be stored.
        app->mFastForwardToUpdateNum = JumpToTimeTarget(text, app->mDemo.GetTotalUpdates(), app->mFrameTime);
      }
      EndDialog(dialog, LOWORD(wParam));
      return TRUE;
    }
    case WM_CLOSE: EndDialog(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

bool VireoAppBase::ScreenSaverFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // The second argument tells the helper whether the message is for the main window.
  return ScreenSaverFilterMessage(window, window == mHWnd, message, wParam, lParam, result);
}

void VireoAppBase::UpdateScreenSaverState(DWORD now) {
  // Skipped when the program is itself the screen saver or is physically full screen.
  if (mIsScreenSaver || !mIsPhysWindowed) return;
  // The helper gets the address of mLastUserInputTick and so may move it; when it returns true,
  // all widgets are marked for repainting.
  if (UpdateScreenSaverIdle(now, &mLastUserInputTick)) mWidgetManager->MarkAllDirty();
}

}  // namespace Vireo
