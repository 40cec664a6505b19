#pragma once
// The application object: owns the process from Init to exit. It keeps the
// windows and their deferred input, the widget manager, the resources, the
// display, sound and music, the dialogs, the settings in the registry and the
// fixed-rate main loop (100 updates a second). A game derives from it.
//
// Threads: everything runs on the main thread except the cursor thread and
// the loading thread; the flags they share with it are atomics.

#include <atomic>
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "framework/app/DeferredMessage.h"
#include "framework/app/DemoStream.h"
#include "framework/app/LoadingTaskCount.h"
#include "framework/audio/SoundFrame.h"
#include "framework/base/Buffer.h"
#include "framework/base/CriticalSection.h"
#include "framework/directx/DDImage.h"
#include "framework/directx/DisplayHost.h"
#include "framework/graphics/FontHost.h"
#include "framework/graphics/ImageRegistry.h"
#include "framework/graphics/Rect.h"
#include "framework/graphics/SharedImageHandle.h"
#include "framework/resources/ResourceHost.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/WidgetAppServices.h"
#include "platform/win32/Registry.h"
#include "platform/win32/WinTypes.h"

namespace Vireo {

class DDImage;
class DDInterface;
class Dialog;
class Image;
class MemoryImage;
class MusicInterface;
class ResourceManager;
class SoundManager;
class Widget;
class WidgetManager;

using DialogMap = std::map<int, Dialog*>;
using DialogList = std::list<Dialog*>;
using SharedImageMap = std::map<std::pair<std::string, std::string>, SharedImage>;
using WidgetSafeDeleteList = std::list<std::pair<int, Widget*>>;
using StringWStringMap = std::map<std::string, std::wstring>;

// Where the pump is in its cycle; the numbers are the ones logs and tests show.
enum class PumpState : int {
  DrainMessages = 0,  // read and dispatch the waiting messages
  TryUpdate = 1,      // run an update when one is due
  UpdateRan = 2,      // an update ran: catch up and run the fractional update
  CycleOver = 3,      // this cycle is over; the next pump step starts again
};

// Single-stepping, driven by the debug keys.
enum class StepMode : int {
  Off = 0,       // normal running
  StepOnce = 1,  // run one update, fractional update and draw
  Paused = 2,    // that step was done: wait for the next request
};

class VireoAppBase : public ButtonListener,
                     public DialogListener,
                     public DisplayHost,
                     public ImageRegistry,
                     public SharedImageKeeper,
                     public ResourceHost,
                     public FontHost {
 public:
  static constexpr int kNumCursors = 13;
  // Application button ids of the two buttons of a dialog.
  static constexpr int kDialogYesOffset = 2000;
  static constexpr int kDialogNoOffset = 3000;
  static constexpr UINT kWindowTimerId = 100;

  // The clock of the main loop, replaceable so that timing can be shown with
  // a clock of a test's own.
  DWORD (*mMilliTime)() = nullptr;  // timeGetTime
  DWORD (*mTickCount)() = nullptr;  // GetTickCount
  void (*mSleep)(DWORD ms) = nullptr;

  std::uint32_t mRandSeed = 0;
  std::string mCompanyName;
  std::string mFullCompanyName;  // the folder below the application-data folder
  std::string mProdName = "Product";
  std::wstring mTitle = L"VireoApp";
  std::string mChangeDirTo;  // the start folder
  int mNoCatchUpTime = 0;
  int mPreferredX = -1;
  int mPreferredY = -1;
  // From DisplayHost, by role: game size mWidth x mHeight, desktop size,
  // colour depth, mRegKey (below "SOFTWARE\", empty: no registry access),
  // mChangeDesktopMode (the program changed the desktop mode),
  // mWindowDoesNotFit (windowed mode impossible), mFullScreenFailed,
  // mMinimized (as the deferred input saw it), mScreenBounds (presentation
  // rectangle), mShowingPopup, mPlayingDemo, mDDrawModule.
  double mMusicVolume = 0.85;
  double mSfxVolume = 0.85;
  double mDemoMusicVolume = 0.0;
  double mDemoSfxVolume = 0.0;
  bool mNoSoundNeeded = false;
  bool mWantFMod = false;
  bool mCmdLineParsed = false;
  bool mWideTextInput = true;  // edit fields take typed characters up to 65535, not 127
  HANDLE mMutex = nullptr;
  bool mOnlyAllowOneCopyToRun = true;
  UINT mNotifyGameMessage = 0;
  std::uint8_t mAdd8BitMaxTable[512];
  WidgetManager* mWidgetManager = nullptr;
  DialogMap mDialogMap;
  DialogList mDialogList;
  DWORD mPrimaryThreadId = 0;
  std::atomic<bool> mSEHOccured{false};
  std::atomic<bool> mShutdown{false};
  bool mExitToTop = false;
  bool mIsWindowed = true;
  bool mIsPhysWindowed = true;
  bool mInitialized = false;         // the window is ready
  std::atomic<HWND> mHWnd{nullptr};  // also read by the cursor thread
  HWND mInvisHWnd = nullptr;
  bool mIsScreenSaver = false;
  bool mAllowMonitorPowersave = true;
  std::list<DeferredMessage> mDeferredMessages;
  bool mNoDefer = false;  // input blocked: a system popup is up
  bool mCursorDrawing = true;
  bool mTabletPC = false;
  DDInterface* mDDInterface = nullptr;
  bool mVideoOnlyDraw = false;
  MusicInterface* mMusicInterface = nullptr;
  bool mReadFromRegistry = false;
  std::string mProductVersion;
  Image* mCursorImages[kNumCursors] = {};
  HCURSOR mOverrideCursor = nullptr;
  bool mIsOpeningURL = false;
  bool mShutdownOnURLOpen = false;
  std::string mOpeningURL;
  DWORD mOpeningURLTime = 0;
  DWORD mLastTimerTime = 0;
  DWORD mLastBigDelayTime = 0;
  int mMuteCount = 0;
  int mAutoMuteCount = 0;
  bool mDemoMute = false;
  bool mMuteOnLostFocus = true;
  std::set<MemoryImage*> mMemoryImageSet;
  SharedImageMap mSharedImageMap;
  std::atomic<bool> mCleanupSharedImages{false};
  int mNonDrawCount = 0;  // updates this step
  int mFrameTime = 10;
  bool mIsDrawing = false;
  bool mLastDrawWasEmpty = false;  // the last draw was skipped
  bool mHasPendingDraw = true;
  // The screen was drawn since the last update: input that comes now waits
  // for the next update (see PumpStep).
  bool mDrawnSinceUpdate = false;
  double mPendingUpdatesAcc = 0.0;
  double mUpdateFTimeAcc = 0.0;  // pending time, ms
  DWORD mLastTimeCheck = 0;
  DWORD mLastUserInputTick = 0;
  int mSleepCount = 0;
  std::atomic<int> mDrawCount{0};
  int mUpdateCount = 0;
  PumpState mUpdateAppState = PumpState::DrainMessages;
  int mUpdateAppDepth = 0;         // pump depth
  double mUpdateMultiplier = 1.0;  // update speed
  bool mPaused = false;
  int mFastForwardToUpdateNum = 0;
  bool mFastForwardToMarker = false;  // run to end
  bool mFastForwardStep = false;      // draw now
  std::atomic<DWORD> mLastDrawTick{0};
  std::atomic<DWORD> mNextDrawTick{0};
  StepMode mStepMode = StepMode::Off;
  bool mRedrawFailing = false;  // a failed present keeps the loop retrying the display's recovery
  DWORD mLastRecoveryTick = 0;
  DWORD mLastScreenSaverCheck = 0;
  DWORD mFastForwardDrawTick = 0;
  bool mFastForwardStarted = false;
  int mCursorNum = 0;
  SoundManager* mSoundManager = nullptr;
  HCURSOR mHandCursor = nullptr;
  HCURSOR mDraggingCursor = nullptr;
  WidgetSafeDeleteList mSafeDeleteList;
  bool mMouseIn = false;
  bool mRunning = false;  // the window is shown and the loop runs
  bool mActive = true;
  bool mPhysMinimized = false;
  bool mIsDisabled = false;
  bool mHasFocus = true;
  int mDrawTime = 0;
  int mFPSFlipCount = 0;
  int mFPSDirtyCount = 0;
  int mFPSTime = 0;
  bool mShowFPS = false;
  int mShowFPSMode = 0;
  int mScreenBltTime = 0;
  bool mAutoStartLoadingThread = true;
  std::atomic<bool> mLoadingThreadStarted{false};
  std::atomic<bool> mLoadingThreadCompleted{false};  // the thread has finished
  bool mLoaded = false;                              // the completion was handled
  std::atomic<bool> mLoadingThreadRunning{false};
  std::atomic<bool> mYieldMainThread{false};  // shutdown requested from another thread
  std::atomic<bool> mCursorThreadRunning{false};
  bool mSysCursor = true;
  bool mCustomCursorsEnabled = false;
  bool mCustomCursorDirty = false;  // force draw
  bool mLastShutdownWasGraceful = true;
  bool mIsWideWindow = false;  // window classes registered with the wide call
  std::atomic<int> mNumLoadingThreadTasks{0};
  LoadingTaskCount mCompletedLoadingThreadTasks;
  // Loading steps each update grants on the virtual clock: the loading ends
  // at the same update on every machine (the game's 777 tasks in about a
  // second of updates, as fast in wall time as the free thread was).
  int mLoadingStepsPerUpdate = 8;
  bool mRecordingDemoBuffer = false;
  bool mPlayingDemoBuffer = false;
  bool mManualShutdown = false;  // the user closed the program
  std::string mDemoPrefix = "vireoapp";
  std::string mDemoFileName;
  DemoStream mDemo;  // the stream with its file header, markers and replay state
  std::atomic<int> mLastDemoMouseX{0};
  std::atomic<int> mLastDemoMouseY{0};
  bool mDebugKeysEnabled = false;
  bool mEnableMaximizeButton = false;
  bool mCtrlDown = false;
  bool mAltDown = false;
  int mSyncRefreshRate = 100;
  bool mVSyncUpdates = false;  // smooth updates
  bool mNoVSync = false;       // vsync pacing given up
  int mVSyncBrokenCount = 0;
  DWORD mVSyncBrokenTestStartTick = 0;
  int mVSyncBrokenTestUpdates = 0;
  bool mWaitForVSync = false;
  bool mSoftVSyncWait = true;  // sleep between refreshes
  bool mUserChanged3DSetting = false;
  bool mKeepAspect = false;
  StringWStringMap mStringProperties;
  ResourceManager* mResourceManager = nullptr;

  VireoAppBase();
  ~VireoAppBase() override;
  VireoAppBase(const VireoAppBase&) = delete;
  VireoAppBase& operator=(const VireoAppBase&) = delete;

  // Main loop and timing.
  virtual bool TimeStep(bool allowSleep);
  virtual void UpdateFrames();
  virtual bool UpdateApp();
  // On the virtual clock, the loading thread's steps of one update.
  void GrantLoadingSteps();
  virtual void UpdateFramesFraction(float fraction);
  virtual void MakeWindow();
  virtual void ApplyCursor();
  virtual void ReInitImages();
  virtual void DeleteNativeImageData();
  virtual void DeleteExtraImageBuffers();
  virtual bool HandleAltF4() { return false; }
  virtual bool HandleCloseMessage() { return false; }
  virtual void LoadingThreadCompleted() {}
  virtual void HandleReloadDataMessage() {}
  virtual MusicInterface* CreateMusicInterface(HWND window);
  virtual void InitHook() {}
  virtual void ShutdownHook() {}
  virtual void PreTerminate() {}
  virtual void LoadingThreadProc() {}
  virtual void WriteToRegistry();
  virtual void ReadFromRegistry();
  virtual Dialog* NewDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                            const std::wstring& footer, int buttonMode);
  virtual void PostCursorInitHook() {}
  virtual void BeginPopup();
  virtual void EndPopup();
  virtual int MsgBox(const std::wstring& text, const std::wstring& title, int flags);
  virtual int MsgBox(const std::string& text, const std::string& title, int flags);
  virtual void Popup(const std::wstring& text);
  virtual void Popup(const std::string& text) override;
  virtual void LogScreenSaverError(const std::string& text);
  virtual void SafeDeleteWidget(Widget* widget);
  virtual void URLOpenFailed(const std::string& url);
  virtual void URLOpenSucceeded(const std::string& url);
  virtual bool OpenURL(const std::string& url, bool shutdownWhenOpened);
  virtual std::string GetProductVersion(const std::string& path);
  virtual void Shutdown();
  virtual void ParseCommandLine();
  virtual void ParseCommandLineParam(const std::string& text);
  virtual void HandleCommandLineParam(const std::string& name, const std::string& value);
  virtual void HandleNotifyMessage(WPARAM wParam, LPARAM lParam);
  virtual void HandleAlreadyRunning();
  virtual void Start();
  virtual void Init();
  virtual void PreDisplayHook() {}
  virtual void PostDisplayHook() {}
  virtual bool ChangeDirHook(const char* folder) { return false; }
  virtual void PlaySample(int id, int pan);
  virtual void PlaySample(int id);
  virtual double GetMasterVolume();
  virtual double GetMusicVolume() { return mMusicVolume; }
  virtual double GetSfxVolume() { return mSfxVolume; }
  virtual bool IsMuted() { return mMuteCount > 0; }
  virtual void SetMasterVolume(double volume);
  virtual void SetMusicVolume(double volume);
  virtual void SetSfxVolume(double volume);
  virtual void Mute(bool automatic);
  virtual void Unmute(bool automatic);
  virtual double GetLoadingThreadProgress();
  DDImage* GetImage(const std::string& path, bool commitBits) override;
  virtual SharedImageHandle GetSharedImage(const std::string& name, const std::string& variant, bool* isNew);
  virtual void SwitchScreenMode(bool windowed, bool is3D, bool force);
  virtual void SwitchScreenMode(bool windowed);
  virtual void SwitchScreenMode();
  virtual void SetDrawInVideoMemory(bool videoOnly);
  virtual Dialog* DoDialog(int id, bool isModal, const std::wstring& header, const std::wstring& lines,
                           const std::wstring& footer, int buttonMode);
  virtual Dialog* GetDialog(int id);
  virtual void AddDialog(Dialog* dialog);
  virtual void AddDialog(int id, Dialog* dialog);
  virtual bool KillDialog(Dialog* dialog);
  virtual bool KillDialog(int id);
  virtual bool KillDialog(int id, bool removeWidget, bool deleteWidget);
  virtual int GetDialogCount() { return static_cast<int>(mDialogMap.size()); }
  virtual void ModalOpen() {}
  virtual void ModalClose() {}
  virtual void GotFocus() {}
  virtual void LostFocus() {}
  virtual bool IsAltKeyUsed(WPARAM key);
  virtual bool DebugKeyDown(int key);
  virtual bool DebugKeyDownEx(int key, bool ctrlDown, bool altDown) { return false; }
  virtual void CloseMessageUnhandled() {}
  virtual std::string GetGameCrashInfo() { return ""; }
  // Crash report: quiets the game (the crashed flag), the application block
  // of the report, extra form fields of the upload (none here).
  virtual void OnCrash();
  virtual std::string GetCrashInfo();
  virtual void GetCrashReportFields(std::map<std::string, std::string>& fields) {}
  // Developer aids of the debug keys.
  virtual void ShowVideoStats();
  virtual void TakeScreenshot();
  virtual void DumpImages();
  virtual bool DrawFrame();
  virtual void Redraw(const Rect* rect);
  virtual void PreInit() {}
  virtual void MainLoop();
  virtual bool PumpStep(bool* updated);
  virtual bool StepUntilUpdated();
  virtual bool CanRestoreWindow() { return !mIsDisabled; }

  void DialogButtonPress(int dialogId, int buttonId) override;
  void DialogButtonDepress(int dialogId, int buttonId) override;

  // Localisable strings.
  void SetString(const std::string& id, const std::wstring& text);
  std::wstring GetString(const std::string& id, const std::wstring& defaultText);

  void SetCursorImage(int cursorNumber, Image* image);
  bool IsScreenSaver() { return mIsScreenSaver; }
  void WaitForLoadingThread();
  // Restores the desktop display mode and ends the process.
  [[noreturn]] void DoExit(int exitCode);
  void RestoreDesktopDisplayMode();
  // Saves (pass 0) and restores (pass 1) the other windows' positions around
  // a change of the desktop's mode.
  static BOOL WindowPositionEnumProc(HWND window, LPARAM pass);
  void LoadResourceManifest();
  void ShowResourceError(bool doExit);
  // Seeds the C runtime's generator: from the clock, or from the demo's seed
  // when a demo is replayed.
  void SeedRuntimeRandom();
  void StartCursorThread();
  void StartLoadingThread();

  // Main loop helpers.
  void ProcessSafeDeleteList();
  // Deletes every widget still queued for deletion, whatever depth queued
  // it: at the end of the application (no later pass of the loop comes).
  void DeleteQueuedWidgets();
  void ResetTimingReference(bool suppressCatchUp);
  void AccumulateElapsedTime();

  // Window and deferred input.
  static LRESULT WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  bool ProcessDeferredMessages(bool singleMessage);
  void RehupFocus();
  void ClearKeysDown();

  // Registry settings (below HKEY_CURRENT_USER\SOFTWARE\<key>).
  bool RegistryWrite(const std::string& valueName, DWORD type, const BYTE* data, DWORD length);
  bool RegistryWriteString(const std::string& valueName, const std::string& value) override;
  bool RegistryWriteInteger(const std::string& valueName, int value);
  bool RegistryWriteBoolean(const std::string& valueName, bool value);
  bool RegistryReadKey(const std::string& valueName, DWORD* type, BYTE* data, DWORD* length, HKEY root);
  bool RegistryRead(const std::string& valueName, DWORD* type, BYTE* data, DWORD* length);
  bool RegistryReadInteger(const std::string& valueName, int* value);
  bool RegistryReadBoolean(const std::string& valueName, bool* value);
  void RegistryEraseValue(const std::wstring& valueName);

  // Numbered demo files: the highest number of those that exist.
  int RotateDemoFiles(const std::string& baseName, int keepCount, bool deleteOldest);

  // Cursors and display.
  void SetCursor(int cursorNum);
  int GetCursor() { return mCursorNum; }
  void EnableCustomCursors(bool enabled);
  int InitDisplay();
  bool Is3DAccelerated() override;
  bool Is3DAccelerationSupported();
  bool Is3DAccelerationRecommended();
  void Set3DAcceleration(bool is3D, bool reinit);

  // Images, clipboard.
  void AddMemoryImage(MemoryImage* image) override;
  void RemoveMemoryImage(MemoryImage* image) override;
  void RemoveImageTextureData(MemoryImage* image) override;
  void CleanSharedImages();
  DDImage* CopyImage(Image* image, const Rect& rect);
  DDImage* CopyImage(Image* image) override;
  void CopyToClipboard(const std::string& text);
  std::string GetClipboard();

  // Demo hooks. Recording and replay fill these in; without them a run is
  // live: nothing is recorded and nothing replayed.
  void ProcessDemo();
  bool ReadDemoHeader(std::string& error);
  bool ReadDemoTimingBlock();
  void WriteDemoFile();
  void RecordDeferredMessage(const DeferredMessage& msg);
  void RecordMouseInWindow(bool inside);
  void RecordLoadingCompleted();
  void RecordDisplayState();
  // Registry results: recording stores them, replay returns the stored ones.
  void RecordRegistryWrite(bool result);
  bool ReplayRegistryWrite();
  void RecordRegistryRead(bool result, DWORD type, const BYTE* data, DWORD length);
  bool ReplayRegistryRead(DWORD* type, BYTE* data, DWORD* length);
  std::string DemoSyncString(const std::string& text);
  bool DemoEventDue();
  bool DemoLoadingCompletedReplayed();
  // After the window is made, a replay takes the recorded display state.
  void ReadDemoDisplayState();
  void WriteDemoTimingBlock();
  // Recording writes the block; replay replaces it with the recorded one.
  void DemoSyncBuffer(Buffer* block);
  void DemoSyncString(std::string* text) override;
  void DemoSyncBool(bool* flag) override;

  // Demo-aware file access, through the archive layer.
  bool FileExists(const std::string& path);
  bool WriteBytesToFile(const std::string& path, const void* data, unsigned long count);
  bool WriteBufferToFile(const std::string& path, const Buffer* buffer);
  bool ReadBufferFromFile(const std::string& path, Buffer* buffer, bool dontWriteToDemo = false);

  // Replay controls (typed characters while a demo is replayed) and the
  // screen-saver mode.
  void ReplayKeys(int ch);
  void ToggleDemoSound();
  int ShowMarkerListDialog();
  int ShowJumpToTimeDialog();
  static INT_PTR MarkerListDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  static INT_PTR JumpToTimeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
  bool ScreenSaverFilter(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  void UpdateScreenSaverState(DWORD now);

  // The services other subsystems ask of the application.
  DDInterface* GetDDInterface() override { return mDDInterface; }
  HWND GetMainWindow() override { return mHWnd; }
  ImageRegistry* GetImageRegistry() override { return this; }
  NativeDisplay* GetNativeDisplay() override;
  bool RecoverBits(MemoryImage* image) override;
  void SharedImagesReleased() override { mCleanupSharedImages = true; }
  void GetSharedImage(SharedImageHandle& handle, const std::string& path, const std::string& variant,
                      bool* created) override;
  void DiscardSharedImage(SharedImageHandle& handle, const std::string& path, const std::string& variant) override;
  int GetFreeSoundId() override;
  bool LoadSoundInto(int id, const std::string& path) override;
  bool SetSoundBaseVolume(int id, double volume) override;
  bool SetSoundBasePan(int id, int pan) override;
  void ReleaseSound(int id) override;
  Font* CreateSysFont(const std::string& face, int pointSize, bool bold, bool italic, bool underline, bool shadow,
                      bool simulatedBold) override;
  Font* CreateImageFont(const std::string& descriptorPath) override;
  Font* CreateImageFont(Image* fontImage, const std::string& widthFilePath) override;
  void AddFontTags(Font* font, const std::vector<std::string>& tags) override;
  Font* DuplicateFont(Font* font) override;
  void DeleteFont(Font* font) override;

 protected:
  // What the widget toolkit and the sound manager ask of the application.
  class WidgetServices : public WidgetAppServices {
   public:
    explicit WidgetServices(VireoAppBase* app) : mApp(app) {}
    void SetCursor(int cursorNum) override { mApp->SetCursor(cursorNum); }
    Font* CreateSysFont(const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                        bool underline) override;
    DialogListener* GetDialogListener() override { return mApp; }
    bool PumpStep(bool* updated) override { return mApp->PumpStep(updated); }
    void KillDialog(int id) override { mApp->KillDialog(id); }
    bool Is3DAccelerated() override { return mApp->Is3DAccelerated(); }
    // One lock for the whole drawing pass instead of one per draw; the draws
    // that need the surface unlocked (blits, system text) drop and retake it.
    bool LockScreenImage(Image* screen) override {
      DDImage* surfaceImage = dynamic_cast<DDImage*>(screen);
      return surfaceImage && surfaceImage->LockSurface();
    }
    void UnlockScreenImage(Image* screen) override {
      if (DDImage* surfaceImage = dynamic_cast<DDImage*>(screen)) surfaceImage->UnlockSurface();
    }
    void CopyToClipboard(const std::string& text) override { mApp->CopyToClipboard(text); }
    std::string GetClipboard() override { return mApp->GetClipboard(); }
    bool AllowWideChars() override { return mApp->mWideTextInput; }
    bool IsTabletPC() override { return mApp->mTabletPC; }
    HWND GetMainWindow() override { return mApp->mHWnd; }
    int GetAppWidth() override { return mApp->mWidth; }
    int GetAppHeight() override { return mApp->mHeight; }
    bool HasFocus() override { return mApp->mHasFocus; }
    void SetOverrideCursor(HCURSOR cursor) override { mApp->mOverrideCursor = cursor; }
    MemoryImage* CreateSurfaceImage(int width, int height) override {
      DDImage* image = new DDImage(mApp->mDDInterface);
      image->Create(width, height);
      image->SetImageMode(false, false);
      return image;
    }
    IDirectDrawSurface* GetImageSurface(MemoryImage* image) override {
      DDImage* surfaceImage = dynamic_cast<DDImage*>(image);
      return surfaceImage ? surfaceImage->GetSurface() : nullptr;
    }
    void ImageSurfaceChanged(MemoryImage* image) override {
      if (DDImage* surfaceImage = dynamic_cast<DDImage*>(image)) surfaceImage->DeleteNonSurfaceData();
    }

   private:
    VireoAppBase* mApp;
  };
  class SoundServices : public SoundFrame {
   public:
    explicit SoundServices(VireoAppBase* app) : mApp(app) {}
    LPDIRECTSOUNDCREATE FindDirectSoundCreate() override;

   private:
    VireoAppBase* mApp;
  };

  // What a replay drives: the widget-manager calls and state changes of live
  // input.
  class DemoReplayer : public DemoPlayer {
   public:
    explicit DemoReplayer(VireoAppBase* app) : mApp(app) {}
    void DemoMouseMove(int x, int y) override;
    void DemoMouseButton(int x, int y, bool down, int code) override;
    void DemoActivate(bool active) override;
    void DemoMinimise(bool minimised) override;
    void DemoKeyDown(int key) override;
    void DemoKeyUp(int key) override;
    void DemoKeyChar(int ch) override;
    void DemoClose() override;
    void DemoMouseEnter() override;
    void DemoMouseExit(int x, int y) override;
    void DemoLoadingCompleted() override {}
    void DemoMouseWheel(int steps) override;
    void DemoDisplayState(bool windowed, int refreshRate) override;
    bool DemoShuttingDown() override { return mApp->mShutdown; }

   private:
    VireoAppBase* mApp;
  };

  WidgetServices mWidgetServices{this};
  DemoReplayer mDemoReplayer{this};
  SoundServices mSoundServices{this};
  HMODULE mVersionDLL = nullptr;
  HMODULE mDSoundDLL = nullptr;
  DWORD mStartTime = 0;   // the loop's start, for the statistics
  DWORD mTimeLoaded = 0;  // tick count at construction
  CriticalSection mNoDisplayLock;

 private:
  // The display's lock, which also guards the image set and the shared
  // images; a lock of the application's own before the display exists.
  CriticalSection& ImageLock();
  bool OpenRegistryKey(const std::string& valueName, REGSAM access, HKEY root, bool create, HKEY* key,
                       std::string* name);
  void QueueMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void DispatchDeferred(const DeferredMessage& msg);
  void CursorThreadProc();
  void LoadingThreadMain();
};

// SHGetFolderPathA of a shell library, or null (the library is then freed
// and the module is null).
using ShellFolderFunc = HRESULT (*)(HWND, int, HANDLE, DWORD, LPSTR);
ShellFolderFunc FindShellFolderFunction(const char* library, HMODULE* module);

// The one application object, or null.
extern VireoAppBase* gAppBase;

}  // namespace Vireo
