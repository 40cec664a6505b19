// Demo recording and replay on the application object: the stream and its
// file, the replay of due events through the same calls that live input
// makes, and the results synchronised with the stream (registry, clipboard,
// display state, loading completion and blocks of the callers' own).

#include "framework/app/VireoAppBase.h"
#include "framework/base/MersenneRandom.h"
#include "framework/widgets/WidgetManager.h"

namespace Vireo {

void VireoAppBase::ProcessDemo() {
  if (mPlayingDemoBuffer) mDemo.Process(mUpdateCount, mDemoReplayer);
}

bool VireoAppBase::ReadDemoHeader(std::string& error) {
  if (!mDemo.ReadFile(mDemoFileName, mProductVersion, error)) return false;
  mDemo.SetPlaying(true);
  mRandSeed = mDemo.GetSeed();
  gMersenneRandom.SetSeed(mRandSeed);
  return true;
}

void VireoAppBase::ReadDemoDisplayState() {
  bool windowed = true;
  int refreshRate = 0;
  if (!mDemo.TakeDisplayState(mUpdateCount, &windowed, &refreshRate)) return;
  mIsWindowed = windowed;
  mSyncRefreshRate = refreshRate;
}

bool VireoAppBase::ReadDemoTimingBlock() { return mDemo.ReadTimingBlock(mUpdateCount); }

void VireoAppBase::WriteDemoTimingBlock() { mDemo.WriteTimingBlock(mUpdateCount); }

void VireoAppBase::WriteDemoFile() {
  if (!mRecordingDemoBuffer) return;
  mDemo.SetSeed(mRandSeed);
  mDemo.WriteFile(mDemoFileName, mProductVersion, mUpdateCount);
}

void VireoAppBase::RecordDeferredMessage(const DeferredMessage& msg) {
  mDemo.WriteMessage(mUpdateCount, msg.mMessage, msg.mWParam, msg.mLParam, msg.mHWnd == mHWnd,
                     msg.mHWnd == mHWnd || msg.mHWnd == mInvisHWnd);
}

void VireoAppBase::RecordMouseInWindow(bool inside) {
  if (inside)
    mDemo.WriteMouseEnter(mUpdateCount);
  else
    mDemo.WriteMouseExit(mUpdateCount);
}

void VireoAppBase::RecordLoadingCompleted() { mDemo.WriteLoadingCompleted(mUpdateCount); }

void VireoAppBase::RecordDisplayState() { mDemo.WriteDisplayState(mUpdateCount, mIsWindowed, mSyncRefreshRate); }

void VireoAppBase::RecordRegistryWrite(bool result) { mDemo.WriteResultBit(mUpdateCount, DEMO_REGISTRY_WRITE, result); }

bool VireoAppBase::ReplayRegistryWrite() { return mDemo.TakeResultBit(mUpdateCount, DEMO_REGISTRY_WRITE); }

void VireoAppBase::RecordRegistryRead(bool result, DWORD type, const BYTE* data, DWORD length) {
  mDemo.WriteRegistryRead(mUpdateCount, result, type, data, length);
}

bool VireoAppBase::ReplayRegistryRead(DWORD* type, BYTE* data, DWORD* length) {
  std::uint32_t recordedType = 0;
  std::uint32_t recordedLength = *length;
  if (!mDemo.TakeRegistryRead(mUpdateCount, &recordedType, data, &recordedLength)) return false;
  *type = recordedType;
  *length = recordedLength;
  return true;
}

void VireoAppBase::DemoSyncBuffer(Buffer* block) {
  if (mRecordingDemoBuffer) {
    mDemo.WriteSyncBlock(mUpdateCount, block->GetDataPtr(), static_cast<std::uint32_t>(block->GetDataLen()));
  } else if (mPlayingDemoBuffer && !mManualShutdown) {
    mDemo.TakeSyncBlock(mUpdateCount, block);
  }
}

void VireoAppBase::DemoSyncString(std::string* text) {
  Buffer block;
  block.WriteString(*text);
  DemoSyncBuffer(&block);
  block.ResetReadPos();
  *text = block.ReadString();
}

std::string VireoAppBase::DemoSyncString(const std::string& text) {
  std::string synced = text;
  DemoSyncString(&synced);
  return synced;
}

void VireoAppBase::DemoSyncBool(bool* flag) {
  Buffer block;
  block.WriteBool(*flag);
  DemoSyncBuffer(&block);
  block.ResetReadPos();
  *flag = block.ReadBool();
}

bool VireoAppBase::DemoEventDue() {
  if (!mPlayingDemoBuffer) return false;
  const bool hold = mDemo.HoldUpdate(mUpdateCount, mDemoReplayer);
  // After the last event no update runs and the program waits for a close.
  // Refused updates reach the loop's message step only once loading has
  // completed (before that nothing limits them), so until then the updates
  // go on rather than shutting the close out.
  return hold && (mLoaded || !mDemo.IsExhausted());
}

bool VireoAppBase::DemoLoadingCompletedReplayed() { return mDemo.LoadingCompletedReplayed(); }

// ---------------------------------------------------------------- replayer

void VireoAppBase::DemoReplayer::DemoMouseMove(int x, int y) {
  // The cursor thread draws the replayed cursor here.
  mApp->mLastDemoMouseX = x;
  mApp->mLastDemoMouseY = y;
  mApp->mWidgetManager->MouseMove(x, y);
}

void VireoAppBase::DemoReplayer::DemoMouseButton(int x, int y, bool down, int code) {
  if (down)
    mApp->mWidgetManager->MouseDown(x, y, code);
  else
    mApp->mWidgetManager->MouseUp(x, y, code);
}

void VireoAppBase::DemoReplayer::DemoActivate(bool active) {
  mApp->mActive = active;
  mApp->RehupFocus();
  if (mApp->mActive && !mApp->mIsWindowed) mApp->mWidgetManager->MarkAllDirty();
  if (mApp->mIsOpeningURL && !mApp->mActive) mApp->URLOpenSucceeded(mApp->mOpeningURL);
}

void VireoAppBase::DemoReplayer::DemoMinimise(bool minimised) {
  if (!mApp->mShutdown && minimised != mApp->mMinimized) {
    mApp->mMinimized = minimised;
    if (!minimised) {
      mApp->Unmute(true);
      mApp->mWidgetManager->MarkAllDirty();
    } else {
      mApp->Mute(true);
    }
  }
  mApp->RehupFocus();
}

void VireoAppBase::DemoReplayer::DemoKeyDown(int key) { mApp->mWidgetManager->KeyDown(key); }

void VireoAppBase::DemoReplayer::DemoKeyUp(int key) { mApp->mWidgetManager->KeyUp(key); }

void VireoAppBase::DemoReplayer::DemoKeyChar(int ch) { mApp->mWidgetManager->KeyChar(static_cast<wchar_t>(ch)); }

void VireoAppBase::DemoReplayer::DemoClose() {
  // As a live close: the application may answer it itself (by asking the
  // player), as it did in the recorded run.
  if (!mApp->HandleCloseMessage()) mApp->Shutdown();
}

void VireoAppBase::DemoReplayer::DemoMouseEnter() {
  mApp->mMouseIn = true;
  mApp->ApplyCursor();
}

void VireoAppBase::DemoReplayer::DemoMouseExit(int x, int y) {
  mApp->mWidgetManager->MouseExit(x, y);
  mApp->mMouseIn = false;
  mApp->ApplyCursor();
}

void VireoAppBase::DemoReplayer::DemoMouseWheel(int steps) { mApp->mWidgetManager->MouseWheel(steps); }

void VireoAppBase::DemoReplayer::DemoDisplayState(bool windowed, int refreshRate) {
  mApp->mIsWindowed = windowed;
  mApp->mSyncRefreshRate = refreshRate;
}

}  // namespace Vireo
