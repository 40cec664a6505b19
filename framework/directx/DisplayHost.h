#pragma once
// What the display needs of the application that owns it: the fields the
// display reads and writes by role, and the hooks it calls. The application
// object derives from it and sets the fields before the display's Init.

#include <string>

#include "framework/base/Fraction.h"
#include "framework/graphics/Rect.h"
#include "platform/win32/WinTypes.h"

namespace Vireo {

class DDInterface;
class ImageRegistry;

class DisplayHost {
 public:
  DisplayHost();
  virtual ~DisplayHost() = default;

  int mWidth = 640;  // the draw buffer size
  int mHeight = 480;
  int mColorDepth = 32;   // depth of the full-screen display mode
  int mDesktopWidth = 0;  // written by Init
  int mDesktopHeight = 0;
  bool mWindowDoesNotFit = false;   // written by Init
  bool mChangeDesktopMode = false;  // reduced layout: the application sets the desktop's mode itself
  bool mFullScreenFailed = false;   // set by the application after a full-screen Init gave 4 or 5
  bool mReducedDisplay = false;     // a 1024-wide mode of at most 600 lines is in use
  Rect mScreenBounds;
  bool mAllowPageFlipping = true;  // false on a Tablet PC
  bool mShowingPopup = false;      // a system message box is over the full-screen game
  bool mNoRefreshPacing = false;   // the frame pacing must not wait for the refresh
  bool mTest3D = false;
  bool mAuto3D = false;
  int mMinVidMemory3D = 6;  // megabytes, for the 3D test
  int mRecommendedVidMemory3D = 14;
  Fraction mAspect{4, 3};  // only printed by Init
  bool mMinimized = false;
  std::string mRegKey;
  bool mPlayingDemo = false;
  HMODULE mDDrawModule = nullptr;  // the loaded "ddraw.dll"

  // A string value below the application's registry key; backslashes in the
  // name select sub-keys. The Direct3D layer records its errors with it.
  virtual bool RegistryWriteString(const std::string& valueName, const std::string& value) { return false; }
  // Demo synchronisation of the 3D test's outcome: recording stores the
  // values, playing back replaces them; otherwise they stay.
  virtual void DemoSyncString(std::string* text) {}
  virtual void DemoSyncBool(bool* flag) {}

  // The application's notification that the 3D test ran for the first time.
  virtual void First3DTestHook() {}
  // The set of images the display's surface images join.
  virtual ImageRegistry* GetImageRegistry();
  // The application's display, for images made without one.
  virtual DDInterface* GetDDInterface() { return nullptr; }

  // The host images made without a display use (the application sets itself
  // here when it starts).
  static DisplayHost* GetDefault() { return sDefault; }
  static void SetDefault(DisplayHost* host) { sDefault = host; }

 private:
  static inline DisplayHost* sDefault = nullptr;
};

}  // namespace Vireo
