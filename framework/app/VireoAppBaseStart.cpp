// Start-up, the single-instance guard, the two background threads, the exit
// path and shutdown.

#include <cstdlib>
#include <map>
#include <thread>

#include "framework/app/VireoAppBase.h"
#include "framework/audio/BassMusicInterface.h"
#include "framework/audio/DSoundManager.h"
#include "framework/audio/FModMusicInterface.h"
#include "framework/audio/MusicInterface.h"
#include "framework/base/FormatString.h"
#include "framework/base/MersenneRandom.h"
#include "framework/base/PathHelpers.h"
#include "framework/base/StringHelpers.h"
#include "framework/base/SystemHelpers.h"
#include "framework/directx/DDInterface.h"
#include "framework/resources/ImageLib.h"
#include "framework/resources/PakInterface.h"
#include "framework/resources/ResourceManager.h"
#include "framework/widgets/WidgetManager.h"
#include "platform/ddraw/DisplaySettings.h"
#include "platform/win32/CRuntimeRandom.h"
#include "platform/win32/Cursor.h"
#include "platform/win32/DebugOutput.h"
#include "platform/win32/Exceptions.h"
#include "platform/win32/InputState.h"
#include "platform/win32/LastError.h"
#include "platform/win32/MessageBox.h"
#include "platform/win32/MessageQueue.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/Mutex.h"
#include "platform/win32/Shell.h"
#include "platform/win32/Threads.h"
#include "platform/win32/Time.h"
#include "platform/win32/Window.h"

namespace Vireo {

namespace {

inline constexpr DWORD kErrorAlreadyExists = 183;

DWORD CurrentThreadId() { return static_cast<DWORD>(gettid()); }

// The two cursors of the application, 32 x 32, rows 4 to 25 drawn: '#'
// black, 'o' white, '.' transparent.
const char* const kHandCursorRows[] = {
    "...........##...................", "..........#oo#..................", "..........#oo#..................",
    "..........#oo#..................", "..........#oo#..................", "..........#oo###................",
    "..........#oo#oo###.............", "..........#oo#oo#oo##...........", "..........#oo#oo#oo#o#..........",
    "......###.#oo#oo#oo#oo#.........", "......#oo##oooooooo#oo#.........", "......#ooo#ooooooooooo#.........",
    "......##oo#ooooooooooo#.........", "........#o#ooooooooooo#.........", "........#ooooooooooooo#.........",
    ".........#oooooooooooo#.........", ".........#ooooooooooo#..........", "..........#oooooooooo#..........",
    "..........#oooooooooo#..........", "...........#oooooooo#...........", "...........#oooooooo#...........",
    "...........##########...........",
};
const char* const kDraggingCursorRows[] = {
    "...............##...............", "..............#oo###............", "............###oo#oo#...........",
    "...........#oo#oo#oo###.........", "...........#oo#oo#oo#oo#........", "...........#oo#oo#oo#oo#........",
    "...........#oo#oo#oo#oo#........", "...........#oo#oo#oo#oo#........", ".......##..#oo#oo#oo#oo#........",
    "......#oo#.#oo#oo#oo#oo#........", "......#ooo##ooooooooooo#........", ".......#ooo#ooooooooooo#........",
    ".......#ooooooooooooooo#........", "........#oooooooooooooo#........", ".........#ooooooooooooo#........",
    ".........#oooooooooooo#.........", "..........#ooooooooooo#.........", "...........#oooooooooo#.........",
    "............#oooooooo#..........", ".............#ooooooo#..........", ".............#ooooooo#..........",
    ".............#########..........",
};

HCURSOR MakeCursor(HINSTANCE instance, int hotX, int hotY, const char* const* rows, int rowCount) {
  std::uint8_t andPlane[128];
  std::uint8_t xorPlane[128] = {};
  std::fill(std::begin(andPlane), std::end(andPlane), 0xFF);
  for (int r = 0; r < rowCount; ++r) {
    for (int x = 0; x < 32; ++x) {
      char c = rows[r][x];
      if (c == '.') continue;
      int byte = (r + 4) * 4 + x / 8;
      std::uint8_t bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
      andPlane[byte] = static_cast<std::uint8_t>(andPlane[byte] & ~bit);
      if (c == 'o') xorPlane[byte] = static_cast<std::uint8_t>(xorPlane[byte] | bit);
    }
  }
  return CreateCursor(instance, hotX, hotY, 32, 32, andPlane, xorPlane);
}

bool IsAbsoluteDemoPath(const std::string& path) {
  return path.size() >= 2 && (path[1] == ':' || (path.size() >= 3 && path[2] == '\\'));
}

}  // namespace

ShellFolderFunc FindShellFolderFunction(const char* library, HMODULE* module) {
  *module = LoadLibraryA(library);
  if (!*module) return nullptr;
  auto func = reinterpret_cast<ShellFolderFunc>(GetProcAddress(*module, "SHGetFolderPathA"));
  if (!func) {
    FreeLibrary(*module);
    *module = nullptr;
  }
  return func;
}

void VireoAppBase::Init() {
  mPrimaryThreadId = CurrentThreadId();
  if (mShutdown) return;

  if (!mDDrawModule || !mDSoundDLL) {
    std::wstring caption = GetString("YOU_NEED_DIRECTX", L"You need DirectX");
    std::wstring text = GetString("APP_REQUIRES_DIRECTX",
                                  L"This application requires DirectX to run.  You can get DirectX at "
                                  L"http://www.microsoft.com/directx");
    MessageBoxW(nullptr, text.c_str(), caption.c_str(), MB_ICONERROR);
    DoExit(0);
  }

  PreInit();
  ReadFromRegistry();

  if (!IsWin9x()) {
    HMODULE shell = nullptr;
    ShellFolderFunc getFolder = FindShellFolderFunction("shell32.dll", &shell);
    if (!getFolder || !shell) getFolder = FindShellFolderFunction("shfolder.dll", &shell);
    if (getFolder) {
      char folder[MAX_PATH] = {};
      getFolder(nullptr, CSIDL_APPDATA, nullptr, 0, folder);
      SetAppDataFolder(RemoveTrailingSlash(folder) + "\\" + mFullCompanyName + "\\" + mProdName + "\\");
      if (!IsAbsoluteDemoPath(mDemoFileName)) mDemoFileName = Vireo::GetAppDataFolder() + mDemoFileName;
    }
    if (shell) FreeLibrary(shell);
  }

  if (!mCmdLineParsed) ParseCommandLine();
  if (mIsScreenSaver) mOnlyAllowOneCopyToRun = false;

  if (!ChangeDirHook(mChangeDirTo.c_str())) SetCurrentDirectoryA(mChangeDirTo.c_str());
  if (PakInterface* pak = GetPakInstance()) pak->AddPakFile("main.pak");

  mNotifyGameMessage = RegisterWindowMessageW((L"Notify" + StringToWString(mProdName)).c_str());
  mMutex = CreateMutexW(nullptr, TRUE, (StringToWString(mProdName) + L"Mutex").c_str());
  if (mMutex && GetLastError() == kErrorAlreadyExists) HandleAlreadyRunning();
  if (mMutex == nullptr && mOnlyAllowOneCopyToRun) {
    // Without the guard a second copy would run beside this one, each
    // saving over what the other saved.
    Popup("Could not make sure that " + mProdName + " is not already running.");
    DoExit(1);
  }

  mRandSeed = ::GetTickCount();
  SRand(mRandSeed);

  if (mPlayingDemoBuffer) {
    std::string error;
    if (!ReadDemoHeader(error)) {
      mPlayingDemoBuffer = false;
      Popup(error);
      DoExit(0);
    }
    SRand(mRandSeed);
  }
  mPlayingDemo = mPlayingDemoBuffer;
  SeedRuntimeRandom();

  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = &VireoAppBase::WindowProc;
  wc.lpszClassName = L"MainWindow";
  RegisterClassW(&wc);
  wc.style = 0;
  wc.lpszClassName = L"InvisWindow";
  RegisterClassW(&wc);
  mIsWideWindow = true;

  mInvisHWnd = CreateWindowExW(0, L"InvisWindow", mTitle.c_str(), 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  SetWindowLongPtrW(mInvisHWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));

  mHandCursor = MakeCursor(nullptr, 11, 4, kHandCursorRows, 22);
  mDraggingCursor = MakeCursor(nullptr, 15, 10, kDraggingCursorRows, 22);
  PostCursorInitHook();

  mWidgetManager->Resize(Rect(0, 0, mWidth, mHeight), Rect(0, 0, mWidth, mHeight));

  if (mIsWindowed && !mChangeDesktopMode &&
      (mWidth >= GetSystemMetrics(SM_CXSCREEN) || mHeight >= GetSystemMetrics(SM_CYSCREEN))) {
    mIsWindowed = false;
    mWindowDoesNotFit = true;
  }
  // The program does not change the desktop's mode itself here: the display
  // back end sets up full screen, which is the fallback the refused change
  // takes.
  if (mChangeDesktopMode) {
    mChangeDesktopMode = false;
    mIsWindowed = false;
  }

  MakeWindow();

  if (!mSoundManager)
    mSoundManager = new DSoundManager(mNoSoundNeeded ? nullptr : mHWnd.load(), mWantFMod, &mSoundServices);
  SetSfxVolume(mSfxVolume);
  // The music back end binds to a window once, when it starts; the main
  // window is destroyed and made again by every switch between windowed and
  // full screen, so the music keeps the invisible window, which lives as long
  // as the process.
  mMusicInterface = CreateMusicInterface(mInvisHWnd);
  SetMusicVolume(mMusicVolume);

  if (mIsScreenSaver) SetCursor(11);
  InitHook();
  mInitialized = true;
}

void VireoAppBase::SeedRuntimeRandom() {
  // A replay must draw the recorded sequence, so the runtime generator takes
  // the demo's seed (which ReadDemoHeader stored in mRandSeed); a live run
  // takes the seed its demo file stores, the tick count taken at start-up.
  crt::srand(mRandSeed);
}

void VireoAppBase::HandleAlreadyRunning() {
  if (!mOnlyAllowOneCopyToRun) return;
  if (mNotifyGameMessage != 0) PostMessageA(HWND_BROADCAST, mNotifyGameMessage, 0, 0);
  DoExit(0);
}

MusicInterface* VireoAppBase::CreateMusicInterface(HWND window) {
  if (mNoSoundNeeded) return new MusicInterface();
  if (mWantFMod) return new FModMusicInterface(window);
  return new BassMusicInterface(window);
}

void VireoAppBase::Start() {
  if (mShutdown) return;
  StartCursorThread();
  if (mAutoStartLoadingThread) StartLoadingThread();

  ShowWindow(mHWnd, SW_SHOW);
  SetFocus(mHWnd);
  timeBeginPeriod(1);

  mStartTime = mMilliTime();
  mRunning = true;
  mLastUserInputTick = mStartTime;
  mLastTimerTime = mStartTime;

  MainLoop();
  ProcessSafeDeleteList();
  mRunning = false;

  WaitForLoadingThread();

  DWORD end = mMilliTime();
  OutputDebugStringA(FormatString("Seconds       = %g\r\n", (end - mStartTime) / 1000.0).c_str());
  OutputDebugStringA(FormatString("Sleep Count   = %d\r\n", mSleepCount).c_str());
  OutputDebugStringA(FormatString("Update Count  = %d\r\n", mUpdateCount).c_str());
  OutputDebugStringA(FormatString("Draw Count    = %d\r\n", mDrawCount.load()).c_str());
  OutputDebugStringA(FormatString("Draw Time     = %d\r\n", mDrawTime).c_str());
  OutputDebugStringA(FormatString("Screen Blt    = %d\r\n", mScreenBltTime).c_str());
  if (mDrawTime + mScreenBltTime > 0)
    OutputDebugStringA(
        FormatString("Avg FPS       = %d\r\n", (mDrawCount * 1000) / (mDrawTime + mScreenBltTime)).c_str());

  timeEndPeriod(1);
  PreTerminate();
  WriteToRegistry();
}

void VireoAppBase::Shutdown() {
  if (mPrimaryThreadId != 0 && CurrentThreadId() != mPrimaryThreadId) {
    mYieldMainThread = true;
    return;
  }
  if (mShutdown) return;

  mExitToTop = true;
  mShutdown = true;
  ShutdownHook();

  if (mPlayingDemoBuffer) {
    SetMusicVolume(mDemoMusicVolume);
    SetSfxVolume(mDemoSfxVolume);
  }
  while (mCursorThreadRunning) win32::SleepForOtherThread(10);
  if (mMusicInterface) mMusicInterface->StopAllMusic();
  if (!mIsPhysWindowed && mDDInterface && mDDInterface->mDD) mDDInterface->mDD->RestoreDisplayMode();
  if (mHWnd) ShowWindow(mHWnd, SW_HIDE);
  RestoreDesktopDisplayMode();
  if (mReadFromRegistry) WriteToRegistry();
  ImageLib::FreeJ2KCodec();
}

void VireoAppBase::DoExit(int exitCode) {
  RestoreDesktopDisplayMode();
  std::exit(exitCode);
}

void VireoAppBase::RestoreDesktopDisplayMode() {
  if (!mChangeDesktopMode) return;
  // The program never changes the desktop's mode itself (see Init); the
  // other windows are put back all the same.
  EnumWindows(&VireoAppBase::WindowPositionEnumProc, 0);
  EnumWindows(&VireoAppBase::WindowPositionEnumProc, 1);
  mChangeDesktopMode = false;
}

BOOL VireoAppBase::WindowPositionEnumProc(HWND window, LPARAM pass) {
  static auto* saved = new std::map<HWND, RECT>;
  auto it = saved->find(window);
  if (it == saved->end()) {
    RECT rect{};
    if (pass == 0 && !IsIconic(window) && IsWindowVisible(window) && GetWindowRect(window, &rect))
      (*saved)[window] = rect;
    return TRUE;
  }
  const RECT& r = it->second;
  MoveWindow(window, r.left, r.top, std::abs(r.right - r.left), std::abs(r.bottom - r.top), TRUE);
  return TRUE;
}

void VireoAppBase::LoadResourceManifest() {
  if (mResourceManager->ParseResourcesFile("properties\\resources.xml")) return;
  // A manifest that is not there is most often a program started outside its
  // installation: the message says which folder was taken for it.
  const std::string error = mResourceManager->GetErrorText();
  if (error.rfind("Resource file not found: ", 0) == 0) {
    Popup(error + " (searched in " + GetCurrentDir() + ")");
    DoExit(1);
  }
  ShowResourceError(true);
}

void VireoAppBase::ShowResourceError(bool doExit) {
  Popup(mResourceManager->GetErrorText());
  // Resources the program cannot start without: a failed start, not a quit.
  if (doExit) DoExit(1);
}

void VireoAppBase::StartLoadingThread() {
  if (mLoadingThreadStarted) return;
  mLoadingThreadRunning = true;
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
  mLoadingThreadStarted = true;
  // On the virtual clock the thread loads only in the steps the updates
  // grant; on the real clock it goes at its own pace.
  mCompletedLoadingThreadTasks.Begin(win32::VirtualClockOn());
  std::thread(&VireoAppBase::LoadingThreadMain, this).detach();
}

void VireoAppBase::LoadingThreadMain() {
  win32::PrepareThreadForCrashes();
  mCompletedLoadingThreadTasks.TakeStep();
  LoadingThreadProc();
  OutputDebugStringA(FormatString("Resource Loading Time: %d\r\n", ::GetTickCount() - mTimeLoaded).c_str());
  mCompletedLoadingThreadTasks.Finish();
  // The last touch of the application object: the main thread may go on to
  // destroy it once it sees the flag.
  mLoadingThreadCompleted = true;
}

void VireoAppBase::StartCursorThread() {
  if (mCursorThreadRunning) return;
  mCursorThreadRunning = true;
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
  std::thread(&VireoAppBase::CursorThreadProc, this).detach();
}

void VireoAppBase::CursorThreadProc() {
  win32::PrepareThreadForCrashes();
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
  POINT reference{0, 0};
  while (!mShutdown) {
    POINT pos{0, 0};
    if (mPlayingDemoBuffer) {
      pos.x = mLastDemoMouseX;
      pos.y = mLastDemoMouseY;
    } else {
      // The input state is kept by the main thread's translation; reading it
      // is a plain query of the last position seen.
      GetCursorPos(&pos);
      ScreenToClient(mHWnd, &pos);
    }
    DDInterface* display = mDDInterface;
    if (display && mDrawCount != 0) {
      reference.x = display->mCursorDrawnX;
      reference.y = display->mCursorDrawnY;
    }
    if (display && (pos.x != reference.x || pos.y != reference.y)) {
      DWORD since = mMilliTime() - mNextDrawTick;
      bool negative = pos.x < 0 || pos.y < 0;
      if (!negative && since > static_cast<DWORD>(display->mMillisecondsPerFrame + 5)) {
        display->SetCursorPos(pos.x, pos.y);
        reference = pos;
      } else if (negative) {
        reference = pos;
      } else {
        display->StoreCursorPos(pos.x, pos.y);
      }
    }
    mSleep(10);
  }
  mCursorThreadRunning = false;
}

}  // namespace Vireo
