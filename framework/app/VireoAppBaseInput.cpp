// The deferred input: queued window messages handed to the widget manager
// between updates, and the focus, activation and minimise state they change.

#include "framework/app/VireoAppBase.h"
#include "framework/directx/DDInterface.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/InputState.h"
#include "platform/win32/Time.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/WinMessages.h"
#include "platform/win32/Window.h"

namespace Vireo {

namespace {

// The cast to 16 signed bits keeps negative coordinates, which arrive while the mouse is captured
// and left of or above the window: 0xFFFB becomes -5, not 65531.
int LowWord(LPARAM value) { return static_cast<std::int16_t>(static_cast<std::uint32_t>(value) & 0xFFFF); }
int HighWord(LPARAM value) { return static_cast<std::int16_t>((static_cast<std::uint32_t>(value) >> 16) & 0xFFFF); }

// The wheel message has a higher number than this range and is handled in DispatchDeferred's
// switch.
bool IsMouseMessage(UINT message) { return message >= WM_MOUSEMOVE && message <= WM_MBUTTONUP; }

// The widget manager's button code of a mouse message, and its bit in the
// held-button mask.
int ButtonCode(UINT message, int* bit) {
  // Right-button codes are negative and double clicks have magnitude 2. A plain move falls to the
  // default, and its code 0 tells DispatchDeferred that no button is involved.
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: *bit = 1; return 1;
    case WM_LBUTTONDBLCLK: *bit = 1; return 2;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP: *bit = 2; return -1;
    case WM_RBUTTONDBLCLK: *bit = 2; return -2;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP: *bit = 4; return 3;
    default: *bit = 0; return 0;
  }
}

}  // namespace

// Handles one message or the whole queue, and returns whether messages are left. PumpStep asks for
// one at a time and stays in its draining state while the answer is true.
bool VireoAppBase::ProcessDeferredMessages(bool singleMessage) {
  while (!mDeferredMessages.empty()) {
    // Copied and removed before it is handled, so a handler that runs the pump again does not meet
    // the same message twice.
    DeferredMessage msg = mDeferredMessages.front();
    mDeferredMessages.pop_front();

    if (mRecordingDemoBuffer) {
      // A mouse message that brings the mouse into the window records the
      // entry before itself: a replay runs the message's handlers as it
      // reads the message, and the results they take (a file written on a
      // click) must come next in the stream, not behind the entry.
      if (IsMouseMessage(msg.mMessage) && !mMouseIn && !mSEHOccured && msg.mMessage != WM_MBUTTONDBLCLK)
        RecordMouseInWindow(true);
      // Recorded before it is dispatched, so that whatever its handlers record follows it in the
      // stream.
      if (!mShutdown) RecordDeferredMessage(msg);
    }
    // During playback live input is taken off the queue but not acted on. The close check below
    // still applies, so the user can end a replay.
    if (!mPlayingDemoBuffer) DispatchDeferred(msg);
    if (msg.mMessage == WM_CLOSE && (msg.mHWnd == mHWnd || msg.mHWnd == mInvisHWnd)) {
      mManualShutdown = true;
      Shutdown();
    }
    if (singleMessage) break;
  }
  return !mDeferredMessages.empty();
}

void VireoAppBase::DispatchDeferred(const DeferredMessage& msg) {
  WidgetManager* wm = mWidgetManager;
  UINT message = msg.mMessage;

  if (IsMouseMessage(message)) {
    if (mSEHOccured || message == WM_MBUTTONDBLCLK) return;
    int x = LowWord(msg.mLParam);
    int y = HighWord(msg.mLParam);
    wm->RemapMouse(x, y);
    // Input is stamped with the time of the last handled WM_TIMER, not with a fresh tick count.
    mLastUserInputTick = mLastTimerTime;
    // Every mouse message hands a move on, one that leaves the mouse in
    // place too; a demo records each (see DemoStream::WriteMessage).
    wm->MouseMove(x, y);
    if (!mMouseIn) {  // the entry is in the demo already (ProcessDeferredMessages)
      mMouseIn = true;
      ApplyCursor();
    }
    int bit = 0;
    int code = ButtonCode(message, &bit);
    if (code == 0) return;
    // Double clicks count as presses too.
    bool down = message != WM_LBUTTONUP && message != WM_RBUTTONUP && message != WM_MBUTTONUP;
    if (down) {
      SetCapture(mHWnd);
      wm->MouseDown(x, y, code);
    } else {
      // MouseUp has not run yet, so the button being released is masked out by hand. With left and
      // right held the mask is 3, and releasing left leaves 3 & ~1 = 2: the capture stays until
      // the right button is up as well.
      if ((wm->mHeldButtons & ~bit) == 0) ReleaseCapture();
      wm->MouseUp(x, y, code);
    }
    return;
  }

  switch (message) {
    case WM_MOUSEWHEEL: {
      // One wheel notch is 120, with the sign giving the direction: -240 gives -2 steps. The
      // division truncates, so a movement of 60 gives 0.
      auto steps = static_cast<std::int8_t>(HighWord(static_cast<LPARAM>(msg.mWParam)) / 120);
      wm->MouseWheel(steps);
      break;
    }
    case WM_TIMER: {
      if (mSEHOccured || !mRunning) break;
      DWORD now = mTickCount();
      // A gap of over half a second between timers means the program was held up. The URL checks
      // below then wait until 5 seconds have passed since the last such gap.
      if (now - mLastTimerTime > 500) mLastBigDelayTime = now;
      mLastTimerTime = now;
      if (mIsOpeningURL && now - mLastBigDelayTime > 5000) {
        // Whether a browser opened is judged by the activation: inactive after 8 seconds counts as
        // success, still active after 12 as failure. Between the two an active window just waits
        // on.
        if (now - mOpeningURLTime > 8000 && !mActive)
          URLOpenSucceeded(mOpeningURL);
        else if (now - mOpeningURLTime > 12000 && mActive)
          URLOpenFailed(mOpeningURL);
      }
      POINT origin{0, 0};
      ClientToScreen(mHWnd, &origin);
      int displayWidth = mDDInterface ? mDDInterface->mWidth : mWidth;
      int displayHeight = mDDInterface ? mDDInterface->mHeight : mHeight;
      POINT corner{origin.x + displayWidth, origin.y + displayHeight};
      POINT cursor{0, 0};
      GetCursorPos(&cursor);
      // WindowFromPoint rules out spots covered by another window, and the bounds rule out the
      // frame. The far edges are exclusive: with an origin of 100 and a width of 640, x runs from
      // 100 to 739.
      bool inside = WindowFromPoint(cursor) == mHWnd && origin.x <= cursor.x && cursor.x < corner.x &&
                    origin.y <= cursor.y && cursor.y < corner.y;
      if (inside != mMouseIn) {
        // Recorded ahead of MouseExit, so that what its handlers record comes after it.
        if (mRecordingDemoBuffer && !mShutdown) RecordMouseInWindow(inside);
        if (!inside) {
          int x = cursor.x - origin.x;
          int y = cursor.y - origin.y;
          wm->RemapMouse(x, y);
          wm->MouseExit(x, y);
        }
        mMouseIn = inside;
        ApplyCursor();
      }
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
      mLastUserInputTick = mLastTimerTime;
      wm->KeyUp(static_cast<int>(msg.mWParam));
      break;
    case WM_CHAR:
      mLastUserInputTick = mLastTimerTime;
      wm->KeyChar(static_cast<wchar_t>(msg.mWParam & 0xFFFF));
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      mLastUserInputTick = mLastTimerTime;
      int key = static_cast<int>(msg.mWParam);
      // In full screen with a desktop no larger than the application, a window would not fit, so
      // Alt+Enter is not taken as a switch: 800 by 600 on an 800 by 600 desktop stays full screen.
      bool tooSmall = !mIsWindowed && mDesktopWidth <= mWidth && mDesktopHeight <= mHeight;
      if (message == WM_SYSKEYDOWN && key == VK_RETURN && !mWindowDoesNotFit && !mFullScreenFailed && !tooSmall) {
        SwitchScreenMode(!mIsWindowed);
        // Keys held through the switch are not left marked as down if their release never arrives.
        ClearKeysDown();
        break;
      }
      // Ctrl+Alt+D toggles the debug keys. The D itself still goes on to the lines below.
      if (key == 'D' && wm->mKeyDown[VK_CONTROL] && wm->mKeyDown[VK_MENU]) mDebugKeysEnabled = !mDebugKeysEnabled;
      // A key that DebugKeyDown accepts does not reach the widgets.
      if (mDebugKeysEnabled && DebugKeyDown(key)) break;
      wm->KeyDown(key);
      break;
    }
    case WM_MOVE:
      if (msg.mHWnd == mHWnd && mIsWindowed) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof(placement);
        GetWindowPlacement(mHWnd, &placement);
        // Only the position of a normally shown window is remembered, not one reported while it is
        // minimised or maximised.
        if (placement.showCmd == static_cast<UINT>(SW_SHOW) || placement.showCmd == static_cast<UINT>(SW_SHOWNORMAL)) {
          mPreferredX = placement.rcNormalPosition.left;
          mPreferredY = placement.rcNormalPosition.top;
        }
      }
      break;
    case WM_SIZE: {
      bool minimized = msg.mWParam == SIZE_MINIMIZED;
      // Acts only on a change, so repeated size messages do not add mutes. Minimising an active
      // window mutes here and again in RehupFocus, for a count of 2; restoring it undoes both.
      if (msg.mHWnd == mHWnd && !mShutdown && minimized != mMinimized) {
        mMinimized = minimized;
        if (!minimized) {
          if (mMuteOnLostFocus) Unmute(true);
          wm->MarkAllDirty();
        } else if (mMuteOnLostFocus) {
          Mute(true);
        }
      }
      RehupFocus();
      // The argument is the new windowed state, so maximising the window switches to full screen.
      if (msg.mWParam == SIZE_MAXIMIZED) SwitchScreenMode(false);
      break;
    }
    case WM_SYSCOLORCHANGE:
    case WM_DISPLAYCHANGE:
      wm->SysColorChangedAll();
      wm->MarkAllDirty();
      break;
    case WM_ACTIVATEAPP:
      if (msg.mHWnd != mHWnd || mSEHOccured || mShutdown) break;
      RehupFocus();
      if (mActive && !mIsWindowed) wm->MarkAllDirty();
      // Losing the activation while a URL is being opened is taken as the browser coming to the
      // front, without waiting for the timer's check.
      if (mIsOpeningURL && !mActive) URLOpenSucceeded(mOpeningURL);
      break;
    default: break;
  }
}

// Focus means active and not minimised. Returning when that has not changed keeps the mutes paired
// and calls the focus handlers once per change.
void VireoAppBase::RehupFocus() {
  bool hasFocus = mActive && !mMinimized;
  if (hasFocus == mHasFocus) return;
  mHasFocus = hasFocus;
  if (hasFocus) {
    if (mMuteOnLostFocus) Unmute(true);
    mWidgetManager->GotFocus();
    GotFocus();
  } else {
    if (mMuteOnLostFocus) Mute(true);
    mWidgetManager->LostFocus();
    LostFocus();
    // Both the system's capture and the widget manager's are given up, so a drag does not go on
    // without focus.
    ReleaseCapture();
    mWidgetManager->ReleaseMouseCapture();
  }
}

// Resets the states directly, without sending key-up events to the widgets. The separate Ctrl and
// Alt flags are cleared along with the table so they agree with it.
void VireoAppBase::ClearKeysDown() {
  for (bool& down : mWidgetManager->mKeyDown) down = false;
  mCtrlDown = false;
  mAltDown = false;
}

}  // namespace Vireo
