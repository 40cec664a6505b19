// Replay controls and the screen-saver mode of the application object.

#include "framework/app/DemoNavigation.h"
#include "framework/app/ScreenSaver.h"
#include "framework/app/VireoAppBase.h"
#include "framework/widgets/WidgetManager.h"

namespace Vireo {

void VireoAppBase::ReplayKeys(int ch) {
  int target = 0;
  if (ReplayKeyTarget(ch, mDemo.GetTotalUpdates(), mFrameTime, &target)) {
    mFastForwardToUpdateNum = target;
    return;
  }
  switch (ch) {
    case '+': mUpdateMultiplier *= 1.5; break;
    case '-': mUpdateMultiplier /= 1.5; break;
    case '=': mUpdateMultiplier = 1.0; break;
    case 'J': case 'j': ShowJumpToTimeDialog(); break;
    case 'L': case 'l': ShowMarkerListDialog(); break;
    case 'M': case 'm': mFastForwardToMarker = true; break;
    case 'N': case 'n':
      mFastForwardToUpdateNum = mUpdateCount + 1;
      mFastForwardStep = true;
      break;
    case 'P': case 'p':
      mPaused = !mPaused;
      ResetTimingReference(false);
      break;
    case 'S': case 's': ToggleDemoSound(); break;
    default: break;
  }
}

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

// The marker list and the jump-to-time box are system dialogs built from
// in-memory templates; the platform layer has no dialog templates or child
// controls, so no dialog can be built and the call reports it as a template
// failure does.
int VireoAppBase::ShowMarkerListDialog() { return -1; }

int VireoAppBase::ShowJumpToTimeDialog() { return -1; }

bool VireoAppBase::ScreenSaverFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  return ScreenSaverFilterMessage(window, window == mHWnd, message, wParam, lParam, result);
}

void VireoAppBase::UpdateScreenSaverState(DWORD now) {
  if (mIsScreenSaver || !mIsPhysWindowed) return;
  if (UpdateScreenSaverIdle(now, &mLastUserInputTick)) mWidgetManager->MarkAllDirty();
}

}  // namespace Vireo
