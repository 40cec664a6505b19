// The main window: its creation for windowed or full-screen play, the
// display started on it, and the window procedure, which answers at once
// only what the system needs answered and queues the rest.

#include "framework/app/ScreenSaver.h"
#include "framework/app/VireoAppBase.h"
#include "framework/base/FormatString.h"
#include "framework/base/OutputDebugFormat.h"
#include "framework/base/StringHelpers.h"
#include "framework/directx/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Time.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace Vireo {

namespace {

// WM_USER + 1 must carry this value in lParam and 1 in wParam before HandleWindowMessage reloads
// data; with anything else the message only goes to the default procedure.
inline constexpr LPARAM kReloadDataMagic = 0x4D455441;

// The user data is cleared first because DestroyWindow sends WM_DESTROY before it returns.
// WindowProc then finds no app object for the dying window and does not enter HandleWindowMessage.
void DetachAndDestroy(HWND window) {
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  DDrawUnbindWindow(window);
  DestroyWindow(window);
}

}  // namespace

// Replaces any window from an earlier call, then starts the display on the new one. Some display
// failures are handed to SwitchScreenMode or Set3DAcceleration followed by a return, so the
// activation, image and timer steps at the end are not reached by that call.
void VireoAppBase::MakeWindow() {
  if (mHWnd) {
    // mHWnd is emptied before the old window goes, so nothing that runs during its destruction can
    // take the old handle for the current window.
    HWND old = mHWnd;
    mHWnd = nullptr;
    DetachAndDestroy(old);
    mWidgetManager->mScreenImage = nullptr;
  }

  // Demo playback always gets a framed window. Otherwise the popup is used for full screen, and
  // also for windowed play when mChangeDesktopMode is set.
  if (!mPlayingDemoBuffer && (!mIsWindowed || mChangeDesktopMode)) {
    mHWnd = CreateWindowExW(WS_EX_TOPMOST, L"MainWindow", mTitle.c_str(), WS_POPUP | WS_VISIBLE, 0, 0, mWidth, mHeight,
                            nullptr, nullptr, nullptr, nullptr);
    mIsPhysWindowed = false;
  } else {
    DWORD style = WS_POPUP | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    if (mEnableMaximizeButton) style |= WS_MAXIMIZEBOX;
    // The game size is the client area, so the frame is added around it. If the frame takes 8 at
    // the sides and bottom and 31 at the top, 800x600 becomes the rectangle -8, -31, 808, 608,
    // which is 816x639 outside.
    RECT rect{0, 0, mWidth, mHeight};
    AdjustWindowRect(&rect, style, FALSE);
    int outerWidth = rect.right - rect.left;
    int outerHeight = rect.bottom - rect.top;
    RECT work{0, 0, 0, 0};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    int x = 64;
    int y = 64;
    // An mPreferredX of -1 means no preferred position; mPreferredY is not tested by itself.
    if (mPreferredX != -1) {
      x = mPreferredX;
      y = mPreferredY;
      // Keeps the window 4 pixels inside the work area. With a work area from 0 to 1024 and an
      // outer width of 806, x = 500 would end at 1306, so x becomes 1024 - 806 - 4 = 214. The
      // right and bottom tests come last and win when both sides apply.
      if (x < work.left + 4) x = work.left + 4;
      if (y < work.top + 4) y = work.top + 4;
      if (x + outerWidth >= work.right - 4) x = work.right - outerWidth - 4;
      if (y + outerHeight >= work.bottom - 4) y = work.bottom - outerHeight - 4;
    }
    mHWnd = CreateWindowExW(0, L"MainWindow", mTitle.c_str(), style, x, y, outerWidth, outerHeight, nullptr, nullptr,
                            nullptr, nullptr);
    // Without a preferred position the window is centred across, and 38.2% of the spare height
    // goes above it: 401 spare pixels put it 153 below the top of the work area.
    if (mPreferredX == -1) {
      int cx = work.left + (work.right - work.left - outerWidth) / 2;
      int cy = work.top + static_cast<int>((work.bottom - work.top - outerHeight) * 0.382);
      MoveWindow(mHWnd, cx, cy, outerWidth, outerHeight, FALSE);
    }
    // Records the kind of window really made, which can differ from mIsWindowed, as in demo
    // playback. The failure handling below relies on this one.
    mIsPhysWindowed = true;
  }
  if (!mHWnd) {
    // No window, no game: most often there is no display at all. Saying so
    // and ending beats running on unseen.
    Popup("Cannot open the game's window: " + win32::VideoError());
    DoExit(1);
  }
  // Set only once creation has returned, so messages sent while the window is being made reach
  // WindowProc with a null app pointer.
  SetWindowLongPtrW(mHWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  DDrawBindWindow(mHWnd, win32::GetSDLWindow(mHWnd));

  // The interface is made with the first window and kept for later ones, so the stored 3D choice
  // is read only then.
  if (!mDDInterface) {
    mDDInterface = new DDInterface(this);
    bool is3D = false;
    // A stored value, true or false, ends mAuto3D and sets mTest3D in its place. With no stored
    // value, mIs3D stays as the interface set it.
    if (RegistryReadBoolean("Is3D", &is3D)) {
      if (mAuto3D) {
        mAuto3D = false;
        mTest3D = true;
      }
      if (is3D) mTest3D = true;
      mDDInterface->mIs3D = is3D;
    }
  }

  int result = InitDisplay();

  // The desktop's colour depth does not suit a window, so full screen is tried instead. If full
  // screen has already failed, neither mode is left, and ending here keeps the two from switching
  // back and forth forever.
  if (result == DDInterface::RESULT_INVALID_COLORDEPTH && mIsPhysWindowed) {
    if (mFullScreenFailed) {
      Popup(GetString("PLEASE_SET_COLOR_DEPTH", L"Please set your desktop color depth to 16 bit."));
      DoExit(1);
    }
    mWindowDoesNotFit = true;
    SwitchScreenMode(false);
    return;
  }
  if (!mIsPhysWindowed &&
      (result == DDInterface::RESULT_EXCLUSIVE_FAIL || result == DDInterface::RESULT_DISPCHANGE_FAIL)) {
    // Set before the switch, so that a colour-depth failure in the window that follows is
    // recognised as the end of the road.
    mFullScreenFailed = true;
    SwitchScreenMode(true);
  } else if (result == DDInterface::RESULT_3D_FAIL || (result != DDInterface::RESULT_OK && mDDInterface->mIs3D)) {
    // Other failures with 3D on are answered by turning 3D off. Apart from RESULT_3D_FAIL, which
    // always comes here, only a failure with 3D already off reaches the fatal message below.
    Set3DAcceleration(false, true);
    return;
  } else if (result != DDInterface::RESULT_OK) {
    Popup(GetString("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
          StringToWString(DDInterface::ResultToString(result) + " " + mDDInterface->mErrorString));
    DoExit(1);
  }

  bool wasActive = mActive;
  mActive = GetActiveWindow() == mHWnd;
  // Whether the window came up active is the desktop's answer, outside the
  // game: a replay takes the recorded one (its own window may not be).
  DemoSyncBool(&mActive);
  mPhysMinimized = false;
  if (mMinimized) {
    if (mMuteOnLostFocus) Unmute(true);
    mMinimized = false;
    RehupFocus();
  }
  if (wasActive != mActive) RehupFocus();

  // The screen image can be fetched only after InitDisplay has succeeded. Everything is then
  // marked dirty, since the new window shows nothing drawn so far.
  ReInitImages();
  mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
  mWidgetManager->MarkAllDirty();
  // A timer belongs to its window and dies with it, so each new window needs its own.
  SetTimer(mHWnd, kWindowTimerId, static_cast<UINT>(mFrameTime), nullptr);
}

// The app pointer is null for a window still being made and for one released by DetachAndDestroy.
// Such windows get only the minimal handling here.
LRESULT VireoAppBase::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* app = reinterpret_cast<VireoAppBase*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!app && gAppBase && gAppBase->mIsScreenSaver) {
    // The screen-saver filter sees every message, also those of a window
    // still being made: its WM_CREATE starts the filter.
    LRESULT result = 0;
    if (gAppBase->ScreenSaverFilter(window, message, wParam, lParam, &result)) return result;
  }
  if (!app) {
    if (message == WM_DESTROY)
      OutputDebugStringA(
          FormatString("DESTROYED HWND: %d\r\n", static_cast<int>(reinterpret_cast<std::intptr_t>(window))).c_str());
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return app->HandleWindowMessage(window, message, wParam, lParam);
}

// Most queued messages also go to the default procedure at once: the queue holds a copy for the
// game, while the system's own handling is not delayed.
LRESULT VireoAppBase::HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto defProc = [&] {
    return mIsWideWindow ? DefWindowProcW(window, message, wParam, lParam)
                         : DefWindowProcA(window, message, wParam, lParam);
  };

  if (mIsScreenSaver) {
    LRESULT result = 0;
    if (ScreenSaverFilter(window, message, wParam, lParam, &result)) return result;
  }

  switch (message) {
    case WM_DESTROY:
      OutputDebugStringA(
          FormatString("DESTROYED HWND: %d\r\n", static_cast<int>(reinterpret_cast<std::intptr_t>(window))).c_str());
      return defProc();
    case WM_MOVE:
    case WM_TIMER:
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE: QueueMessage(window, message, wParam, lParam); return defProc();
    case WM_SIZE:
      QueueMessage(window, message, wParam, lParam);
      // Updated at once, not when the queued copy is handled; any other kind of resize clears it.
      mPhysMinimized = wParam == SIZE_MINIMIZED;
      return defProc();
    case WM_ENABLE: mIsDisabled = wParam == 0; return defProc();
    case WM_PAINT:
      // BeginPaint and EndPaint run even when nothing is redrawn, because they validate the
      // window; otherwise Windows would keep sending WM_PAINT.
      if (mInitialized && !mSEHOccured) {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        if (mRunning) Redraw(nullptr);
        EndPaint(window, &paint);
        return 0;
      }
      return defProc();
    case WM_CLOSE:
      // The close is queued before the application is asked. If HandleCloseMessage takes it, the
      // copy is removed again, after a check of the last entry, because QueueMessage may have
      // added none.
      QueueMessage(window, message, wParam, lParam);
      if (!HandleCloseMessage()) {
        CloseMessageUnhandled();
      } else {
        if (!mDeferredMessages.empty() && mDeferredMessages.back().mMessage == WM_CLOSE) mDeferredMessages.pop_back();
        // The application answered the request itself (it asks the player):
        // the close is in the demo all the same, and its replay asks again.
        if (mRecordingDemoBuffer && !mShutdown && (window == mHWnd || window == mInvisHWnd))
          RecordDeferredMessage(DeferredMessage{window, message, wParam, lParam});
      }
      // The default procedure is left out, since it would destroy the window on WM_CLOSE.
      return 0;
    case WM_QUERYOPEN:
      if (!CanRestoreWindow()) return 0;
      return defProc();
    case WM_ERASEBKGND: return 1;
    case WM_ENDSESSION: Shutdown(); return defProc();
    case WM_ACTIVATEAPP:
      // During playback the real desktop must not change mActive, which follows the recording.
      if (window == mHWnd && !mPlayingDemoBuffer) mActive = wParam != 0;
      QueueMessage(window, message, wParam, lParam);
      return defProc();
    case WM_SETCURSOR:
      if (!mSEHOccured) ApplyCursor();
      return 1;
    case WM_NCLBUTTONDOWN: {
      // Pressing the caption or border can start the system's own move or size loop, which returns
      // only when the user lets go, so the timing reference is reset after it.
      LRESULT result = defProc();
      ResetTimingReference(false);
      return result;
    }
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYUP: QueueMessage(window, message, wParam, lParam); return defProc();
    case WM_SYSKEYDOWN:
      QueueMessage(window, message, wParam, lParam);
      // Only an Alt+F4 that HandleAltF4 declines goes on to the default procedure, which turns it
      // into a close request. Other system keys stop here and so never open the window menu.
      if (wParam == VK_F4) return HandleAltF4() ? 0 : defProc();
      return 0;
    // The default procedure beeps at Alt characters it has no use for, so the keys the game uses
    // are kept from it.
    case WM_SYSCHAR: return IsAltKeyUsed(wParam) ? 0 : defProc();
    case WM_SYSCOMMAND: {
      // The system uses the low four bits itself: 0xF012 must be masked to 0xF010 to compare equal
      // to SC_MOVE.
      WPARAM command = wParam & 0xFFF0;
      if (command == SC_MONITORPOWER) {
        gLastMonitorPowerTick = ::GetTickCount();
        mLastUserInputTick = ::GetTickCount();
        return mAllowMonitorPowersave && mLoaded ? defProc() : 0;
      }
      if (command == SC_SCREENSAVE) return mLoaded && mIsPhysWindowed ? defProc() : 0;
      return defProc();
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL: QueueMessage(window, message, wParam, lParam); return defProc();
    case WM_USER + 1:
      if (lParam == kReloadDataMagic && wParam == 1) HandleReloadDataMessage();
      return defProc();
    default:
      // The number is known only at run time and so cannot be a case label; the test for 0 keeps
      // an unset value from matching WM_NULL.
      if (message != 0 && message == mNotifyGameMessage && window == mHWnd) {
        HandleNotifyMessage(wParam, lParam);
        return 0;
      }
      return defProc();
  }
}

// Adds a message to the deferred list unless it is consumed or redundant. Ctrl and Alt are tracked
// before DebugKeyDownEx is called, so it sees their current state; a key it accepts is not queued.
void VireoAppBase::QueueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (mNoDefer) return;
  if (message == WM_KEYDOWN || message == WM_SYSKEYDOWN || message == WM_KEYUP || message == WM_SYSKEYUP) {
    bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
    if (wParam == VK_CONTROL) mCtrlDown = down;
    if (wParam == VK_MENU) mAltDown = down;
    if (down && DebugKeyDownEx(static_cast<int>(wParam), mCtrlDown, mAltDown)) return;
  }
  if (mPlayingDemoBuffer && message == WM_KEYDOWN) DebugKeyDown(static_cast<int>(wParam));
  if (mPlayingDemoBuffer && message == WM_CHAR) ReplayKeys(static_cast<int>(wParam));

  if (!mDeferredMessages.empty()) {
    UINT last = mDeferredMessages.back().mMessage;
    // Nothing is queued behind a waiting close.
    if (last == WM_CLOSE) return;
    // Only neighbouring timer messages merge: timer, key, timer keeps all three, so their order
    // holds.
    if (message == WM_TIMER && last == WM_TIMER) return;
    if (message == WM_SYSCOLORCHANGE || message == WM_DISPLAYCHANGE) {
      // One waiting colour or display change, anywhere in the list, stands for both kinds.
      for (const DeferredMessage& waiting : mDeferredMessages)
        if (waiting.mMessage == WM_SYSCOLORCHANGE || waiting.mMessage == WM_DISPLAYCHANGE) return;
    }
  }
  mDeferredMessages.push_back(DeferredMessage{window, message, wParam, lParam});
}

void VireoAppBase::HandleNotifyMessage(WPARAM wParam, LPARAM lParam) {
  if (wParam != 0) return;
  WINDOWPLACEMENT placement{};
  // GetWindowPlacement fails unless the length is filled in first.
  placement.length = sizeof(placement);
  GetWindowPlacement(mHWnd, &placement);
  if (placement.showCmd == static_cast<UINT>(SW_SHOWMINIMIZED)) ShowWindow(mHWnd, SW_RESTORE);
  SetForegroundWindow(mHWnd);
}

bool VireoAppBase::IsAltKeyUsed(WPARAM key) {
  // Folds capitals to lower case, so 'R' (82) becomes 'r' (114); 13 is Enter.
  WPARAM lower = key >= 'A' && key <= 'Z' ? key + 32 : key;
  return lower == 13 || lower == 'r';
}

}  // namespace Vireo
