// The application's part in the crash report.

#include "framework/app/VireoAppBase.h"
#include "framework/base/FormatString.h"
#include "platform/win32/Time.h"

namespace Vireo {

void VireoAppBase::OnCrash() {
  SetMusicVolume(0.0);
  // From here on queued mouse and timer messages are dropped and the window
  // neither paints nor applies cursors. The window is not hidden from this
  // thread: the faulting process makes no call into the display (its main
  // thread may be inside it); the report's own process hides it when its
  // crash window is up. The cursor is left to that process's window too.
  mSEHOccured = true;
}

std::string VireoAppBase::GetCrashInfo() {
  const unsigned seconds = (::GetTickCount() - mTimeLoaded) / 1000;
  std::string info = "Product: " + mProdName + "\r\n";
  info += "Version: " + mProductVersion + "\r\n";
  info += "Time Loaded: " + FormatString("%02d:%02d:%02d", seconds / 3600, (seconds / 60) % 60, seconds % 60);
  info += std::string("\r\nFullscreen: ") + (mIsWindowed ? "No" : "Yes");
  info += "\r\nPrimary ThreadId: " + FormatString("%X", mPrimaryThreadId);
  info += "\r\n";
  return info;
}

}  // namespace Vireo
