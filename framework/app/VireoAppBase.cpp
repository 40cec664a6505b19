/*
 * Builds and tears down the application object, and answers its small lookups of texts, product
 * version and loading progress. The constructor registers the object as the default host for
 * images, display, fonts and widget services, loads the system libraries, then creates the widget
 * and resource managers; the window, display and sound are still null when it ends. The destructor
 * reverses this in a fixed order: shutdown, the 3D setting, widgets before their manager, images
 * before the display, libraries last. Progress and the wait for the loading thread rest on atomics
 * shared with that thread.
 */
#include "framework/app/VireoAppBase.h"

#include <cstring>

#include "framework/app/CrashHandler.h"
#include "framework/app/StatisticsOverlays.h"
#include "framework/audio/MusicInterface.h"
#include "framework/audio/SoundManager.h"
#include "framework/base/PathHelpers.h"
#include "framework/base/StringHelpers.h"
#include "framework/directx/D3DInterface.h"
#include "framework/directx/DDInterface.h"
#include "framework/graphics/SysFont.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/ddraw/DisplaySettings.h"
#include "platform/dsound/DSound.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/KernelObject.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/ProcessInfo.h"
#include "platform/win32/SystemModules.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"

namespace Vireo {

VireoAppBase* gAppBase = nullptr;

VireoAppBase::VireoAppBase() {
  gAppBase = this;
  // The clock is set before anything below reads it; mMilliTime is called further down for the
  // first draw tick.
  mMilliTime = &timeGetTime;
  mTickCount = &::GetTickCount;
  mSleep = &::Sleep;
  ImageRegistry::SetDefault(this);
  DisplayHost::SetDefault(this);
  SetSharedImageKeeper(this);
  FontHost::SetDefault(this);
  SetWidgetAppServices(&mWidgetServices);

  RegisterDSoundModule();
  win32::RegisterSystemModules();
  // This must come before GetProductVersion below, which finds its functions in this library and
  // gives an empty string without it.
  mVersionDLL = LoadLibraryA("version.dll");
  mDDrawModule = LoadLibraryA("ddraw.dll");
  mDSoundDLL = LoadLibraryA("dsound.dll");
  ImageLib::LoadJ2KCodec();

  char path[256] = {};
  GetModuleFileNameA(nullptr, path, sizeof(path));
  std::string program = path;
  mProductVersion = GetProductVersion(program);
  mChangeDirTo = RemoveTrailingSlash(GetFileDir(program));

  mTimeLoaded = ::GetTickCount();
  mLastTimerTime = 0;
  mLastDrawTick = mMilliTime();
  // Both ticks start from one clock reading; load() is needed because an atomic cannot be copied
  // from another atomic.
  mNextDrawTick = mLastDrawTick.load();
  // Saturating addition by lookup: the index is the sum of two bytes, at most 510. For example 200
  // + 100 = 300 gives 255, while 100 + 50 gives 150.
  for (int i = 0; i < 512; ++i) mAdd8BitMaxTable[i] = static_cast<std::uint8_t>(i < 256 ? i : 255);

  // These are starting texts. A later SetString with the same id replaces one, and GetString uses
  // its caller's default only for ids missing from the map.
  SetString("DIALOG_BUTTON_OK", L"OK");
  SetString("DIALOG_BUTTON_CANCEL", L"CANCEL");
  SetString("UPDATE_CHECK_TITLE", L"Update Check");
  SetString("UPDATE_CHECK_BODY", L"Checking if there are any updates available for this product ...");
  SetString("UP_TO_DATE_TITLE", L"Up to Date");
  SetString("UP_TO_DATE_BODY", L"There are no updates available for this product at this time.");
  SetString("NEW_VERSION_TITLE", L"New Version");
  SetString("NEW_VERSION_BODY",
            L"There is an update available for this product.  Would you like to visit the web site to download it?");

  // The name is composed once, "vireoapp.dmo" with the default prefix; changing mDemoPrefix
  // afterwards does not change it.
  mDemoFileName = mDemoPrefix + ".dmo";
  mWidgetManager = new WidgetManager(&mWidgetServices);
  mResourceManager = new ResourceManager(this);

  mTabletPC = GetSystemMetrics(SM_TABLETPC) != 0;
  if (mTabletPC) mCursorDrawing = false;
  mAllowPageFlipping = !mTabletPC;
  mReducedDisplay = false;
  CrashHandler::SetApplication(this);
}

VireoAppBase::~VireoAppBase() {
  // Virtual calls made during destruction do not reach a derived game's overrides, whose part of
  // the object is already gone.
  Shutdown();

  // The questions about hardware acceleration need a display and dialogs of
  // the system; they are asked only after a 3D change or when binding the
  // scene to the draw surface failed.
  bool failed3D = gD3D.renderTargetFailed;
  if (mUserChanged3DSetting && mDDInterface) {
    bool stored = false;
    bool write = true;
    // The question comes up only when no stored choice can be read and acceleration is not
    // recommended. Otherwise the current state is saved without asking.
    if (!RegistryReadBoolean("Is3D", &stored) && !Is3DAccelerationRecommended()) {
      if (!Is3DAccelerated()) {
        // With acceleration off and no stored choice, nothing is written, so the setting stays
        // undecided for the next run.
        write = false;
      } else {
        std::wstring caption = StringToWString(mCompanyName) + L" " +
                               GetString("HARDWARE_ACCEL_CONFIRMATION", L"Hardware Acceleration Confirmation");
        std::wstring text = GetString("HARDWARE_ACCEL_SWITCHED_ON",
                                      L"Hardware Acceleration was switched on during this session.\r\n"
                                      L"If this resulted in slower performance, it should be switched off.\r\n"
                                      L"Would you like to keep Hardware Acceleration switched on?");
        int answer = MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION);
        mDDInterface->mIs3D = answer == IDYES;
        write = answer == IDYES;
      }
    }
    if (write) RegistryWriteBoolean("Is3D", mDDInterface->mIs3D);
  } else if (mDDInterface && failed3D && !mIsScreenSaver) {
    std::wstring caption = StringToWString(mCompanyName) + L" " +
                           GetString("HARDWARE_ACCEL_CONFIRMATION", L"Hardware Acceleration Confirmation");
    std::wstring text =
        GetString("HARDWARE_ACCEL_NOT_WORKING",
                  L"Hardware Acceleration may not have been working correctly during this session.\r\n"
                  L"If you noticed graphics problems, you may want to turn off Hardware Acceleration.\r\n"
                  L"Would you like to keep Hardware Acceleration switched on?");
    // Only an explicit no changes the registry; a yes leaves the stored setting as it was.
    if (MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_YESNO | MB_ICONQUESTION) == IDNO)
      RegistryWriteBoolean("Is3D", false);
  }

  // Widgets queued for deletion that no pass of the loop reached (queued as
  // the run ended, or outside the loop) go with the application.
  DeleteQueuedWidgets();
  // Each dialog leaves the widget manager before it is deleted, so the manager keeps no pointer to
  // a dead widget. This needs the manager alive, hence its deletion further down.
  for (auto& entry : mDialogMap) {
    mWidgetManager->RemoveWidget(entry.second);
    delete entry.second;
  }
  mDialogMap.clear();
  mDialogList.clear();

  if (mInvisHWnd) {
    HWND window = mInvisHWnd;
    // DestroyWindow sends messages to the window procedure before it returns, so the member and
    // the window's user data are cleared first and no longer lead to this half-destroyed object.
    mInvisHWnd = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }

  DeleteStatisticsOverlays();
  delete mWidgetManager;
  mWidgetManager = nullptr;
  delete mResourceManager;
  mResourceManager = nullptr;

  // The map owns the shared images. They go before the display interface, since surface images are
  // created on it.
  for (auto& entry : mSharedImageMap) delete entry.second.mImage;
  mSharedImageMap.clear();

  delete mDDInterface;
  mDDInterface = nullptr;
  delete mMusicInterface;
  mMusicInterface = nullptr;
  delete mSoundManager;
  mSoundManager = nullptr;

  if (mHWnd) {
    HWND window = mHWnd;
    mHWnd = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
  }

  WaitForLoadingThread();
  if (mHandCursor) DestroyCursor(mHandCursor);
  if (mDraggingCursor) DestroyCursor(mDraggingCursor);

  gAppBase = nullptr;
  // A crash after this must not ask a gone application for its details.
  if (CrashHandler::sApplication == this) CrashHandler::SetApplication(nullptr);
  // Each default is withdrawn only if it still points here, so a replacement registered in the
  // meantime stays in place.
  if (ImageRegistry::GetDefault() == this) ImageRegistry::SetDefault(nullptr);
  if (DisplayHost::GetDefault() == this) DisplayHost::SetDefault(nullptr);
  if (GetSharedImageKeeper() == this) SetSharedImageKeeper(nullptr);
  if (FontHost::GetDefault() == this) FontHost::SetDefault(nullptr);
  if (GetWidgetAppServices() == &mWidgetServices) SetWidgetAppServices(nullptr);

  WriteDemoFile();
  if (mMutex) CloseHandle(mMutex);
  // Libraries are freed after the objects that may use them, because function addresses obtained
  // from a library become invalid once it is unloaded.
  if (mDDrawModule) FreeLibrary(mDDrawModule);
  if (mDSoundDLL) FreeLibrary(mDSoundDLL);
  if (mVersionDLL) FreeLibrary(mVersionDLL);
}

void VireoAppBase::SetString(const std::string& id, const std::wstring& text) { mStringProperties[id] = text; }

// Looks up with find, so asking for an unknown id does not add an empty entry to the map.
std::wstring VireoAppBase::GetString(const std::string& id, const std::wstring& defaultText) {
  auto it = mStringProperties.find(id);
  return it == mStringProperties.end() ? defaultText : it->second;
}

// Resolves the version functions at run time and returns an empty string at any failed step:
// library, function, version data or value.
std::string VireoAppBase::GetProductVersion(const std::string& path) {
  using SizeFunc = DWORD (*)(LPCSTR, DWORD*);
  using InfoFunc = BOOL (*)(LPCSTR, DWORD, DWORD, LPVOID);
  using QueryFunc = BOOL (*)(LPCVOID, LPCSTR, LPVOID*, UINT*);
  if (!mVersionDLL) return "";
  auto getSize = reinterpret_cast<SizeFunc>(GetProcAddress(mVersionDLL, "GetFileVersionInfoSizeA"));
  auto getInfo = reinterpret_cast<InfoFunc>(GetProcAddress(mVersionDLL, "GetFileVersionInfoA"));
  auto query = reinterpret_cast<QueryFunc>(GetProcAddress(mVersionDLL, "VerQueryValueA"));
  if (!getSize || !getInfo || !query) return "";
  DWORD handle = 0;
  DWORD size = getSize(path.c_str(), &handle);
  if (size == 0) return "";
  std::vector<char> data(size);
  if (!getInfo(path.c_str(), 0, size, data.data())) return "";
  // The two string tables are tried in this order and the first that yields a value wins.
  for (const char* key : {"\\StringFileInfo\\040904B0\\ProductVersion", "\\StringFileInfo\\040904E4\\ProductVersion"}) {
    LPVOID value = nullptr;
    UINT length = 0;
    // The value points into data, so it is copied out before the buffer goes; strnlen drops the
    // terminating zero and never reads beyond the reported length.
    if (query(data.data(), key, &value, &length) && value)
      return std::string(static_cast<const char*>(value), strnlen(static_cast<const char*>(value), length));
  }
  return "";
}

// Gives a fraction from 0 to 1. With 259 of 777 tasks done it is about 0.33; a count above the
// total is capped at 1, so 1 can appear before mLoaded is set.
double VireoAppBase::GetLoadingThreadProgress() {
  if (mLoaded) return 1.0;
  if (!mLoadingThreadStarted) return 0.0;
  // One read of the atomic serves both the zero check and the division, so the divisor cannot
  // change between them.
  int total = mNumLoadingThreadTasks;
  if (total <= 0) return 0.0;
  double progress = static_cast<double>(mCompletedLoadingThreadTasks) / total;
  return progress > 1.0 ? 1.0 : progress;
}

void VireoAppBase::SetCursorImage(int cursorNumber, Image* image) {
  // Valid numbers are 0 to 12; others are ignored without touching the current cursor.
  if (cursorNumber < 0 || cursorNumber >= kNumCursors) return;
  mCursorImages[cursorNumber] = image;
  ApplyCursor();
}

// Blocks, polling every 20 ms, until the thread reports completion, and returns at once if it was
// never started. The loading thread must not call it, as it would wait for itself.
void VireoAppBase::WaitForLoadingThread() {
  // A gated thread is let go: it may have steps left to its end or to its
  // check for a shutdown.
  if (mLoadingThreadStarted) mCompletedLoadingThreadTasks.Release();
  while (mLoadingThreadStarted && !mLoadingThreadCompleted) win32::SleepForOtherThread(20);
}

Font* VireoAppBase::WidgetServices::CreateSysFont(const std::string& face, int pointSize, int charSet, bool bold,
                                                  bool italic, bool underline) {
  return new SysFont(mApp, face, pointSize, charSet, bold, italic, underline);
}

// Returns null if the library did not load or lacks the function. The address holds only while the
// application keeps the library loaded.
LPDIRECTSOUNDCREATE VireoAppBase::SoundServices::FindDirectSoundCreate() {
  if (!mApp->mDSoundDLL) return nullptr;
  return reinterpret_cast<LPDIRECTSOUNDCREATE>(GetProcAddress(mApp->mDSoundDLL, "DirectSoundCreate"));
}

}  // namespace Vireo
