// Cursors, the display's (re)initialisation on the main window, screen-mode
// and 3D switches, and the walks over the image set a display change needs.

#include "framework/app/VireoAppBase.h"
#include "framework/audio/SoundManager.h"
#include "framework/base/StringHelpers.h"
#include "framework/directx/D3DTester.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/InputState.h"
#include "platform/win32/Window.h"

namespace Vireo {

// Picks the cursor, starts the display on the main window and switches between windowed,
// full-screen, 3D and 2D modes. Cursor setters only store their value and leave the choice to
// ApplyCursor. SwitchScreenMode passes the 3D choice to Set3DAcceleration and remakes the window
// if the mode changes or is forced. Set3DAcceleration, when asked to reinitialise, runs
// InitDisplay, then renews the images and fetches the screen image again.
void VireoAppBase::SetCursor(int cursorNum) {
  mCursorNum = cursorNum;
  ApplyCursor();
}

void VireoAppBase::EnableCustomCursors(bool enabled) {
  mCustomCursorsEnabled = enabled;
  ApplyCursor();
}

void VireoAppBase::ApplyCursor() {
  if (!mDDInterface) {
    mSysCursor = true;
    return;
  }
  auto dropDrawnCursor = [this] {
    if (mDDInterface->SetCursorImage(nullptr)) mCustomCursorDirty = true;
  };
  // After a crash or with the mouse outside, the plain arrow replaces any drawn cursor.
  if (mSEHOccured || !mMouseIn) {
    ::SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    dropDrawnCursor();
    mSysCursor = true;
    return;
  }
  // A number outside the table gives no image and falls through to the system cursors.
  Image* image = mCursorNum >= 0 && mCursorNum < kNumCursors ? mCursorImages[mCursorNum] : nullptr;
  // Cursor 12 uses its image even with custom cursors off, because the switch below has no system
  // cursor for it.
  if (image && (mPlayingDemoBuffer || mCustomCursorsEnabled || mCursorNum == 12)) {
    if (mDDInterface->SetCursorImage(image)) mCustomCursorDirty = true;
    if (mPlayingDemoBuffer) {
      POINT p{0, 0};
      GetCursorPos(&p);
      ScreenToClient(mHWnd, &p);
      // During replay the real pointer stays visible beside the drawn one: a "no" sign over the
      // game, an arrow elsewhere. At a width of 800, x = 799 is inside and x = 800 is not.
      bool overGame = p.x >= 0 && p.y >= 0 && p.x < mWidth && p.y < mHeight;
      ::SetCursor(LoadCursorA(nullptr, overGame ? IDC_NO : IDC_ARROW));
    } else {
      ::SetCursor(nullptr);
    }
    mSysCursor = false;
    return;
  }
  // An override beats the cursor number, but only when no cursor image was used above.
  HCURSOR cursor = mOverrideCursor;
  if (!cursor) {
    switch (mCursorNum) {
      case 1: cursor = mHandCursor; break;
      case 2: cursor = mDraggingCursor; break;
      case 3: cursor = LoadCursorA(nullptr, IDC_IBEAM); break;
      case 4: cursor = LoadCursorA(nullptr, IDC_NO); break;
      case 5: cursor = LoadCursorA(nullptr, IDC_SIZEALL); break;
      case 6: cursor = LoadCursorA(nullptr, IDC_SIZENESW); break;
      case 7: cursor = LoadCursorA(nullptr, IDC_SIZENS); break;
      case 8: cursor = LoadCursorA(nullptr, IDC_SIZENWSE); break;
      case 9: cursor = LoadCursorA(nullptr, IDC_SIZEWE); break;
      case 10: cursor = LoadCursorA(nullptr, IDC_WAIT); break;
      case 11:
      case 12: cursor = nullptr; break;
      default: cursor = LoadCursorA(nullptr, IDC_ARROW); break;
    }
  }
  ::SetCursor(cursor);
  dropDrawnCursor();
  mSysCursor = true;
}

int VireoAppBase::InitDisplay() {
  PreDisplayHook();
  DeleteNativeImageData();
  mPlayingDemo = mPlayingDemoBuffer;
  // Init gets the real window's state, mIsPhysWindowed. Replay may overwrite mIsWindowed and the
  // refresh rate below with recorded values, so the two flags can differ.
  int result = mDDInterface->Init(mHWnd, mIsPhysWindowed);
  mSyncRefreshRate = mDDInterface->mRefreshRate;
  // Taken where it was written: a later switch of the display records one
  // in the middle of the results of the call that switched.
  if (mRecordingDemoBuffer)
    RecordDisplayState();
  else if (mPlayingDemoBuffer)
    ReadDemoDisplayState();
  if (result == DDInterface::RESULT_OK) {
    // Centres the display's area on the application's. An 800 by 600 application on a 1024 by 768
    // display gives an origin of (-112, -84).
    mScreenBounds = Rect((mWidth - mDDInterface->mWidth) / 2, (mHeight - mDDInterface->mHeight) / 2,
                         mDDInterface->mWidth, mDDInterface->mHeight);
    mWidgetManager->Resize(mScreenBounds, mDDInterface->mPresentationRect);
    PostDisplayHook();
  }
  return result;
}

bool VireoAppBase::Is3DAccelerated() { return mDDInterface && mDDInterface->mIs3D; }

bool VireoAppBase::Is3DAccelerationSupported() {
  return mDDInterface && mDDInterface->mD3DTester && mDDInterface->mD3DTester->mFailureReason.empty();
}

bool VireoAppBase::Is3DAccelerationRecommended() {
  // A tester warning leaves 3D supported but not recommended; a failure reason rules out both.
  return Is3DAccelerationSupported() && mDDInterface->mD3DTester->mWarning.empty();
}

void VireoAppBase::Set3DAcceleration(bool is3D, bool reinit) {
  if (!mDDInterface || mDDInterface->mIs3D == is3D) return;
  mUserChanged3DSetting = true;
  mDDInterface->mIs3D = is3D;
  // Without reinit only the flags change; the new setting reaches the display at the next
  // InitDisplay.
  if (!reinit) return;
  int result = InitDisplay();
  if (result != DDInterface::RESULT_OK) {
    if (is3D) {
      // mIs3D is already true here, so this call passes the equality check. A failure in 2D ends
      // in the popup and exit, so the fallback goes one level deep.
      Set3DAcceleration(false, true);
      return;
    }
    Popup(GetString("FAILED_INIT_DIRECTDRAW", L"Failed to initialize DirectDraw: ") +
          StringToWString(DDInterface::ResultToString(result) + " " + mDDInterface->mErrorString));
    DoExit(1);
  }
  ReInitImages();
  // The widget manager must not keep drawing to the image it held before the display was
  // initialised again.
  mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
  mWidgetManager->MarkAllDirty();
}

void VireoAppBase::SwitchScreenMode(bool windowed, bool is3D, bool force) {
  // Applied before the comparison: a request for a window while already in full screen then counts
  // as no mode change, and only the 3D setting is applied.
  if (mWindowDoesNotFit) windowed = false;
  if (windowed == mIsWindowed && !force) {
    Set3DAcceleration(is3D, true);
    return;
  }
  Set3DAcceleration(is3D, false);
  mIsWindowed = windowed;
  MakeWindow();
  if (mIsOpeningURL) {
    // Shown without activation while an address is being opened, so the game does not take the
    // front from the browser.
    ShowWindow(mHWnd, SW_SHOWNOACTIVATE);
  } else {
    ShowWindow(mHWnd, SW_SHOWNORMAL);
    SetForegroundWindow(mHWnd);
  }
  // Sound is tied to a window handle, so it is given the current one after MakeWindow.
  if (mSoundManager) mSoundManager->SetCooperativeWindow(mHWnd, mIsWindowed);
}

void VireoAppBase::SwitchScreenMode(bool windowed) { SwitchScreenMode(windowed, Is3DAccelerated(), false); }

// Forced, because the mode equals the current one and the window would otherwise not be remade.
void VireoAppBase::SwitchScreenMode() { SwitchScreenMode(mIsWindowed, Is3DAccelerated(), true); }

void VireoAppBase::SetDrawInVideoMemory(bool videoOnly) {
  if (videoOnly == mVideoOnlyDraw) return;
  // Stored even when there is no display interface yet.
  mVideoOnlyDraw = videoOnly;
  if (!mDDInterface) return;
  mDDInterface->SetDrawInVideoMemory(videoOnly);
  mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
  mWidgetManager->MarkAllDirty();
}

// Every walk holds the lock that guards the image set: the loading thread
// adds images to it while the main thread re-initialises the display.
void VireoAppBase::ReInitImages() {
  AutoCriticalSection lock(ImageLock());
  for (MemoryImage* image : mMemoryImageSet) image->ReInit();
}

// InitDisplay makes this walk ahead of Init; ReInitImages is the walk Set3DAcceleration makes once
// Init has succeeded.
void VireoAppBase::DeleteNativeImageData() {
  AutoCriticalSection lock(ImageLock());
  for (MemoryImage* image : mMemoryImageSet) image->DeleteNativeData();
}

void VireoAppBase::DeleteExtraImageBuffers() {
  AutoCriticalSection lock(ImageLock());
  for (MemoryImage* image : mMemoryImageSet) image->DeleteExtraBuffers();
}

}  // namespace Vireo
