// The main loop: message pump, fixed-rate updates with bounded catch-up,
// drawing and presenting, and the deferred deletion of widgets.

#include <cmath>

#include "framework/app/ScreenSaver.h"
#include "framework/app/StatisticsOverlays.h"
#include "framework/app/VireoAppBase.h"
#include "framework/audio/MusicInterface.h"
#include "framework/audio/SoundManager.h"
#include "framework/directx/D3DInterface.h"
#include "framework/directx/DDInterface.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/ddraw/DisplaySettings.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Window.h"

namespace Vireo {

void VireoAppBase::MainLoop() {
  while (!mShutdown) {
    if (mExitToTop) mExitToTop = false;
    StepUntilUpdated();
  }
}

bool VireoAppBase::StepUntilUpdated() {
  for (;;) {
    bool updated = false;
    if (!PumpStep(&updated)) return false;
    if (updated) return true;
  }
}

bool VireoAppBase::PumpStep(bool* updated) {
  if (updated) *updated = false;
  if (mExitToTop) return false;
  if (mUpdateAppState == PumpState::CycleOver) mUpdateAppState = PumpState::DrainMessages;
  ++mUpdateAppDepth;

  if (mUpdateAppState == PumpState::DrainMessages) {
    MSG msg;
    while (!mShutdown && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    // The cursor thread moves the drawn cursor on the memory primary; only
    // this thread may show it in the window, so moves made between frames
    // (long loads, idle screens) are presented here.
    if (mDDInterface) {
      AutoCriticalSection lock(mDDInterface->mCritSect);
      DDrawPresentPending();
    }
    ProcessDemo();
    // Input that comes after the frame of an update was drawn waits for the
    // next update: a demo stamps each event with the update it is handled
    // at, and its replay hands an update's events on before that update's
    // frame is drawn, so handled here it would be shown one frame later
    // live than in the replay. Only while updates go on (not paused, not
    // stopped), so the wait always ends.
    const bool waitForUpdate = mDrawnSinceUpdate && !mPlayingDemoBuffer && !mPaused && mUpdateMultiplier > 0.0 &&
                               mStepMode == StepMode::Off && !gScreenSaverIdleState.mIdle;
    if (waitForUpdate || !ProcessDeferredMessages(true)) mUpdateAppState = PumpState::TryUpdate;
  } else if (mStepMode != StepMode::Off) {
    if (mStepMode == StepMode::Paused) {
      mSleep(static_cast<DWORD>(mFrameTime));
      mUpdateAppState = PumpState::CycleOver;
    } else {
      mStepMode = StepMode::Paused;
      UpdateApp();
      UpdateFramesFraction(1.0f);
      DrawFrame();
    }
  } else {
    int count = mUpdateCount;
    TimeStep(true);
    if (updated) *updated = mUpdateCount != count;
  }

  --mUpdateAppDepth;
  return true;
}

bool VireoAppBase::TimeStep(bool allowSleep) {
  if (mYieldMainThread) {
    mYieldMainThread = false;
    Shutdown();
  }

  bool vsyncPacing = !mPlayingDemoBuffer && mVSyncUpdates && !mLastDrawWasEmpty && !mNoVSync && !mNoRefreshPacing &&
                     (!mIsPhysWindowed || (mWaitForVSync && !mSoftVSyncWait));

  double period;
  double fraction;
  if (mVSyncUpdates) {
    period = (1000.0 / mSyncRefreshRate) / mUpdateMultiplier;
    fraction = static_cast<float>(1000.0 / (mFrameTime * mSyncRefreshRate));
  } else {
    period = mFrameTime / mUpdateMultiplier;
    fraction = 1.0;
  }

  if (mPlayingDemoBuffer && (mUpdateCount < mFastForwardToUpdateNum || mFastForwardToMarker)) {
    if (!mDemoMute && !mFastForwardStep) {
      mDemoMute = true;
      Mute(true);
    }
    if (!mFastForwardStarted) {
      mFastForwardStarted = true;
      mFastForwardDrawTick = mTickCount();
    }
    while (mUpdateCount < mFastForwardToUpdateNum || mFastForwardToMarker) {
      ResetTimingReference(false);
      int count = mUpdateCount;
      ProcessDemo();
      if (UpdateApp()) {
        mPendingUpdatesAcc += fraction;
        mPendingUpdatesAcc -= 1.0;
        ProcessSafeDeleteList();
        while (mPendingUpdatesAcc >= 1.0) {
          ProcessDemo();
          if (!UpdateApp()) break;
          ProcessSafeDeleteList();
          mPendingUpdatesAcc -= 1.0;
        }
        UpdateFramesFraction(static_cast<float>(fraction));
        ProcessSafeDeleteList();
      }
      if (mUpdateCount == count) return true;
      if (mTickCount() - mFastForwardDrawTick >= 1000 || mFastForwardStep) {
        mFastForwardStep = false;
        mFastForwardDrawTick = mTickCount();
        DrawFrame();
        return true;
      }
    }
    if (mDemoMute) {
      mDemoMute = false;
      if (mSoundManager) mSoundManager->StopAllSounds();
      Unmute(true);
    }
  }

  if (mPaused || !(mUpdateMultiplier > 0.0)) {
    ProcessSafeDeleteList();
    return true;
  }

  DWORD t0 = mMilliTime();
  DWORD slept = 0;
  if (!vsyncPacing) AccumulateElapsedTime();

  bool didWork = false;
  if (mUpdateAppState == PumpState::TryUpdate) {
    ++mNonDrawCount;
    int limit = static_cast<int>(std::ceil(10.0 * mUpdateMultiplier));
    if (!(mNonDrawCount >= limit && mLoaded)) {
      bool due = vsyncPacing ? (!mHasPendingDraw || static_cast<int>(period * 0.75) <= mUpdateFTimeAcc)
                             : period <= mUpdateFTimeAcc;
      if (due) {
        if (!mPlayingDemoBuffer && mUpdateMultiplier == 1.0) {
          ++mVSyncBrokenTestUpdates;
          if (mVSyncBrokenTestUpdates >= (mFrameTime + 999) / mFrameTime) {
            if (t0 - mVSyncBrokenTestStartTick <= 800) {
              if (++mVSyncBrokenCount >= 3) mNoVSync = true;
            } else {
              mVSyncBrokenCount = 0;
            }
            mVSyncBrokenTestStartTick = t0;
            mVSyncBrokenTestUpdates = 0;
          }
        }
        if (UpdateApp()) mUpdateAppState = PumpState::UpdateRan;
        mHasPendingDraw = true;
        didWork = true;
      }
    }
  } else if (mUpdateAppState == PumpState::UpdateRan) {
    didWork = true;
    mUpdateAppState = PumpState::CycleOver;
    mPendingUpdatesAcc += fraction;
    mPendingUpdatesAcc -= 1.0;
    ProcessSafeDeleteList();
    while (mPendingUpdatesAcc >= 1.0) {
      ProcessDemo();
      ++mNonDrawCount;
      if (!UpdateApp()) break;
      ProcessSafeDeleteList();
      mPendingUpdatesAcc -= 1.0;
    }
    UpdateFramesFraction(static_cast<float>(fraction));
    ProcessSafeDeleteList();
    if (vsyncPacing) {
      mUpdateFTimeAcc = mUpdateFTimeAcc - period - static_cast<double>(0.2f);
      if (!(mUpdateFTimeAcc > 0.0)) mUpdateFTimeAcc = 0.0;
    } else {
      mUpdateFTimeAcc -= period;
    }
    if (mNoCatchUpTime > 0) mUpdateFTimeAcc = 0.0;
  }

  if (!didWork) {
    mUpdateAppState = PumpState::CycleOver;
    mNonDrawCount = 0;
    if (mHasPendingDraw) {
      DrawFrame();
    } else {
      // A part of a millisecond left is slept as a whole one, not spun
      // away: on the virtual clock, which moves only while the loop
      // waits, the spin would never end.
      int sleepTime = static_cast<int>(std::ceil(period - mUpdateFTimeAcc));
      if (sleepTime > 0) {
        if (!allowSleep) return false;
        ++mSleepCount;
        mSleep(static_cast<DWORD>(sleepTime));
        slept += static_cast<DWORD>(sleepTime);
      }
    }
  }

  if (mLoadingThreadRunning) {
    int work = static_cast<int>(mMilliTime() - t0) - static_cast<int>(slept);
    int extra = 2 * work - static_cast<int>(slept);
    if (extra > 250) extra = 250;
    if (extra >= 0) {
      if (!allowSleep) return false;
      mSleep(static_cast<DWORD>(extra));
    }
  }

  ProcessSafeDeleteList();
  return true;
}

void VireoAppBase::AccumulateElapsedTime() {
  DWORD now = mMilliTime();
  if (mLastTimeCheck != 0) {
    int delta = static_cast<int>(now - mLastTimeCheck);
    mUpdateFTimeAcc = std::min(mUpdateFTimeAcc + delta, 200.0);
    if (mNoCatchUpTime > 0) mNoCatchUpTime = std::max(mNoCatchUpTime - delta, 0);
  }
  mLastTimeCheck = now;
}

void VireoAppBase::ResetTimingReference(bool suppressCatchUp) {
  mLastTimeCheck = mMilliTime();
  mUpdateFTimeAcc = 0.0;
  if (suppressCatchUp) mNoCatchUpTime = 1000;
}

bool VireoAppBase::UpdateApp() {
  auto complete = [this] {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
    mLoaded = true;
    mLoadingThreadRunning = false;
    LoadingThreadCompleted();
  };
  if (gScreenSaverIdleState.mIdle) return false;
  if (!mPlayingDemoBuffer) {
    GrantLoadingSteps();
    if (mLoadingThreadCompleted && !mLoaded) {
      // Written before the completion runs: the results it records follow
      // the event, and replay takes the completion before it reaches them.
      if (mRecordingDemoBuffer) RecordLoadingCompleted();
      complete();
    }
    UpdateFrames();
    return true;
  }
  if (!mLoaded && DemoLoadingCompletedReplayed()) {
    // The completion was just replayed: its handler runs now, at the update
    // the recording ran it, before anything looks further into the stream:
    // the results recorded after the completion are its handler's. The
    // replay's own loading thread is waited for when it is slower.
    WaitForLoadingThread();
    complete();
    mDemo.LoadingCompletionHandled();
  }
  const bool held = DemoEventDue();
  if (mLoaded != DemoLoadingCompletedReplayed() || held) return false;
  // After the checks that hold the update, so the replay grants the steps
  // of the very updates the recording did.
  GrantLoadingSteps();
  UpdateFrames();
  return true;
}

void VireoAppBase::GrantLoadingSteps() {
  if (!mLoadingThreadStarted || mLoadingThreadCompleted) return;
  // Its last step taken, the thread is about to say so: waited for, so this
  // update sees the completion on every machine.
  if (mCompletedLoadingThreadTasks.Grant(mLoadingStepsPerUpdate)) WaitForLoadingThread();
}

void VireoAppBase::UpdateFrames() {
  ++mUpdateCount;
  mDrawnSinceUpdate = false;
  if (!mMinimized) mWidgetManager->UpdateFrame();
  if (mMusicInterface) mMusicInterface->Update();
  CleanSharedImages();
}

void VireoAppBase::UpdateFramesFraction(float fraction) {
  if (mVSyncUpdates && !mMinimized) mWidgetManager->UpdateFrameF(fraction);
}

bool VireoAppBase::DrawFrame() {
  if (mRedrawFailing) {
    Redraw(nullptr);
    mHasPendingDraw = false;
    mLastDrawWasEmpty = true;
    return false;
  }

  DWORD now = mMilliTime();
  if (now - mLastScreenSaverCheck > 1000) {
    mLastScreenSaverCheck = now;
    UpdateScreenSaverState(now);
  }
  if (gScreenSaverIdleState.mIdle) {
    mHasPendingDraw = false;
    mLastDrawWasEmpty = true;
    return false;
  }
  UpdateStatisticsOverlays(this);
  mIsDrawing = true;
  bool drew = mWidgetManager->DrawScreen();
  mDrawnSinceUpdate = true;
  mIsDrawing = false;
  PlaceStatisticsOverlays(this);

  bool stale = now - mLastDrawTick >= 1000;
  if ((!drew && !stale && !mCustomCursorDirty) || static_cast<int>(now - mNextDrawTick) < 0) {
    mHasPendingDraw = false;
    mLastDrawWasEmpty = true;
    return false;
  }

  mLastDrawWasEmpty = false;
  ++mDrawCount;
  DWORD t1 = mMilliTime();
  ++mFPSFlipCount;
  mFPSTime += static_cast<int>(t1 - now);
  mDrawTime += static_cast<int>(t1 - now);

  if (mWaitForVSync && mIsPhysWindowed && mSoftVSyncWait && mDDInterface) {
    DWORD since = mMilliTime() - mLastDrawTick;
    DWORD periodMs = static_cast<DWORD>(mDDInterface->mMillisecondsPerFrame);
    if (since < periodMs) mSleep(periodMs - since);
  }

  DWORD t2 = mMilliTime();
  mLastDrawTick = t2;
  Redraw(nullptr);
  AccumulateElapsedTime();
  DWORD t3 = mMilliTime();
  mScreenBltTime = static_cast<int>(t3 - t2);

  // Spaced out until the loading's completion is taken at an update (not
  // when the loading thread happens to finish), so the frames drawn follow
  // the updates, and a demo's replay, whose own loading ends at another
  // moment, draws the very frames of the recording.
  if (mLoadingThreadStarted && !mLoaded) {
    int d = static_cast<int>(t3 - now);
    if (d < 15) d = 15;
    DWORD next = mNextDrawTick + static_cast<DWORD>(d + 35);
    mNextDrawTick = static_cast<int>(t3 - next) >= 0 ? t3 : next;
  } else {
    mNextDrawTick = t3;
  }

  mHasPendingDraw = false;
  mCustomCursorDirty = false;
  return true;
}

void VireoAppBase::Redraw(const Rect* rect) {
  if (mIsDrawing || mShutdown || !mDDInterface || gScreenSaverIdleState.mIdle) return;
  if (mDDInterface->Redraw(rect)) {
    if (mRedrawFailing) {
      mRedrawFailing = false;
      mLastRecoveryTick = 0;
    }
    return;
  }

  mRedrawFailing = true;
  gD3D.renderTargetFailed = false;
  WINDOWPLACEMENT placement{};
  placement.length = sizeof(placement);
  GetWindowPlacement(mHWnd, &placement);
  DWORD t = mTickCount();
  if (!mActive && (t - mLastRecoveryTick <= 1000 || !mIsPhysWindowed)) return;
  if (placement.showCmd == static_cast<UINT>(SW_SHOWMINIMIZED) || mMinimized) return;

  mLastRecoveryTick = t;
  mWidgetManager->mScreenImage = nullptr;
  if ((mWidth >= GetSystemMetrics(SM_CXSCREEN) || mHeight >= GetSystemMetrics(SM_CYSCREEN)) && mIsWindowed) {
    if (mFullScreenFailed) {
      Popup(GetString("PLEASE_SET_COLOR_DEPTH", L"Please set your desktop color depth to 16 bit."));
      Shutdown();
    } else {
      mWindowDoesNotFit = true;
      SwitchScreenMode(false);
    }
    return;
  }
  int result = InitDisplay();
  if (result == DDInterface::RESULT_INVALID_COLORDEPTH && mIsPhysWindowed) {
    if (mActive) {
      SwitchScreenMode(false);
      mWindowDoesNotFit = true;
    }
  } else if (result == DDInterface::RESULT_3D_FAIL) {
    Set3DAcceleration(false, true);
  } else if (result == DDInterface::RESULT_OK) {
    ReInitImages();
    mWidgetManager->mScreenImage = mDDInterface->GetScreenImage();
    mWidgetManager->MarkAllDirty();
  }
}

void VireoAppBase::SafeDeleteWidget(Widget* widget) { mSafeDeleteList.emplace_back(mUpdateAppDepth, widget); }

void VireoAppBase::DeleteQueuedWidgets() {
  while (!mSafeDeleteList.empty()) {
    Widget* widget = mSafeDeleteList.front().second;
    mSafeDeleteList.pop_front();
    if (widget->mWidgetManager) widget->mWidgetManager->RemoveWidget(widget);
    delete widget;
  }
}

void VireoAppBase::ProcessSafeDeleteList() {
  for (auto it = mSafeDeleteList.begin(); it != mSafeDeleteList.end();) {
    if (it->first >= mUpdateAppDepth) {
      Widget* widget = it->second;
      it = mSafeDeleteList.erase(it);
      delete widget;
    } else {
      ++it;
    }
  }
}

}  // namespace Vireo
