/*
 * Stands in for the application behind the widgets and turns the calls it receives into text lines
 * and counters that a test can compare. TestApp installs itself as the global widget services for
 * its lifetime, so it has to be built before the widgets and fonts that use it and outlive them.
 * The fonts it creates count themselves through a pointer to one of its fields. LogWidget and
 * RecordingListener build their lines with Fmt, and ManagerFixture joins a TestApp to a manager.
 */
#pragma once
// Small fixtures for the widget tests: a fake font with fixed metrics that
// draws each character as a solid block, a test application behind the
// frame's interface, a widget that logs every event it gets, and helpers for
// memory images.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/directx/DDImage.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/ButtonListener.h"
#include "framework/widgets/CheckboxListener.h"
#include "framework/widgets/DialogListener.h"
#include "framework/widgets/Widget.h"
#include "framework/widgets/WidgetAppServices.h"
#include "framework/widgets/WidgetManager.h"

namespace Vireo::test {

using Log = std::vector<std::string>;

// Takes int conversions only, three at most; snprintf ignores arguments the format does not use.
// Text beyond 127 characters is cut off. Fmt("move %d %d", 3, 4) gives "move 3 4".
inline std::string Fmt(const char* format, int a = 0, int b = 0, int c = 0) {
  char text[128];
  std::snprintf(text, sizeof(text), format, a, b, c);
  return text;
}

// Every character is kCharWidth wide; a drawn character is a block of
// (kCharWidth - 1) x ascent pixels standing on the baseline. Spaces draw
// nothing.
class FakeFont : public Font {
 public:
  static constexpr int kCharWidth = 6;
  int mPointSize;
  int mCharSet;
  // May be null; otherwise the counter must outlive the font and its duplicates.
  int* mLiveCount;

  FakeFont(int pointSize, int charSet, int* liveCount)
      : mPointSize(pointSize), mCharSet(charSet), mLiveCount(liveCount) {
    mAscent = pointSize;
    mHeight = pointSize + 4;
    mAscentPadding = 1;
    if (mLiveCount) ++*mLiveCount;
  }
  // The destructor subtracts one for a copy too, so the copy has to add one: a font and its
  // duplicate make 2, and deleting both brings the counter back to 0.
  FakeFont(const FakeFont& other)
      : Font(other), mPointSize(other.mPointSize), mCharSet(other.mCharSet), mLiveCount(other.mLiveCount) {
    if (mLiveCount) ++*mLiveCount;
  }
  ~FakeFont() override {
    if (mLiveCount) --*mLiveCount;
  }
  int StringWidth(const std::wstring& text) override { return static_cast<int>(text.size()) * kCharWidth; }
  // Draws through a copy so the caller's Graphics keeps its colour; the last rectangle is ignored.
  // At size 10, with x 0 and y 20, the second character fills x 6 to 10 and y 10 to 19.
  void DrawString(Graphics* g, int x, int y, const std::wstring& text, const Color& color, const Rect&) override {
    Graphics copy(*g);
    copy.SetColor(color);
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] != L' ') copy.FillRect(x + static_cast<int>(i) * kCharWidth, y - mAscent, kCharWidth - 1, mAscent);
  }
  Font* Duplicate() override { return new FakeFont(*this); }
};

class TestApp : public WidgetAppServices, public DialogListener {
 public:
  Log* mLog = nullptr;
  std::vector<int> mCursors;
  // Counts CreateSysFont calls, while mLiveFonts also goes up for duplicates and down for
  // deletions.
  int mFontsMade = 0;
  int mLiveFonts = 0;
  std::vector<std::string> mFontRequests;
  std::vector<std::string> mDialogEvents;
  std::vector<int> mKilled;
  std::function<bool()> mPump;
  bool mIs3D = false;
  bool mLockResult = false;
  int mLocks = 0;
  int mUnlocks = 0;
  std::string mClipboard;
  std::vector<std::string> mCopies;
  bool mWideChars = true;
  bool mTabletPC = false;
  bool mAppHasFocus = true;
  HWND mMainWindow = nullptr;
  HCURSOR mOverrideCursor = nullptr;
  DDInterface* mDisplay = nullptr;

  // The services pointer is global and the destructor sets it to null rather than to an earlier
  // value, so only one TestApp should exist at a time.
  TestApp() { SetWidgetAppServices(this); }
  ~TestApp() override { SetWidgetAppServices(nullptr); }

  void SetCursor(int cursorNum) override { mCursors.push_back(cursorNum); }
  Font* CreateSysFont(const std::string& face, int pointSize, int charSet, bool bold, bool italic,
                      bool underline) override {
    ++mFontsMade;
    // Any mix of the three styles adds the same word: face "Sans" in bold at 12 with character set
    // 0 is noted as "Sans 12 0 styled".
    mFontRequests.push_back(face + Fmt(" %d %d", pointSize, charSet) + (bold || italic || underline ? " styled" : ""));
    return new FakeFont(pointSize, charSet, &mLiveFonts);
  }
  DialogListener* GetDialogListener() override { return this; }
  bool PumpStep(bool*) override { return mPump ? mPump() : false; }
  void KillDialog(int id) override { mKilled.push_back(id); }
  bool Is3DAccelerated() override { return mIs3D; }
  bool LockScreenImage(Image*) override {
    ++mLocks;
    return mLockResult;
  }
  void UnlockScreenImage(Image*) override { ++mUnlocks; }
  void CopyToClipboard(const std::string& text) override {
    mCopies.push_back(text);
    mClipboard = text;
  }
  std::string GetClipboard() override { return mClipboard; }
  bool AllowWideChars() override { return mWideChars; }
  bool IsTabletPC() override { return mTabletPC; }
  HWND GetMainWindow() override { return mMainWindow; }
  int GetAppWidth() override { return 800; }
  int GetAppHeight() override { return 600; }
  bool HasFocus() override { return mAppHasFocus; }
  void SetOverrideCursor(HCURSOR cursor) override { mOverrideCursor = cursor; }
  MemoryImage* CreateSurfaceImage(int width, int height) override {
    if (!mDisplay) return nullptr;
    DDImage* image = new DDImage(mDisplay);
    image->Create(width, height);
    image->SetImageMode(false, false);
    return image;
  }
  IDirectDrawSurface* GetImageSurface(MemoryImage* image) override {
    // The cast gives null for an image that is not a DDImage, and the answer is then null.
    DDImage* surfaceImage = dynamic_cast<DDImage*>(image);
    return surfaceImage ? surfaceImage->GetSurface() : nullptr;
  }
  void ImageSurfaceChanged(MemoryImage* image) override {
    if (DDImage* surfaceImage = dynamic_cast<DDImage*>(image)) surfaceImage->DeleteNonSurfaceData();
  }

  void DialogButtonPress(int dialogId, int buttonId) override {
    mDialogEvents.push_back(Fmt("press %d %d", dialogId, buttonId));
  }
  void DialogButtonDepress(int dialogId, int buttonId) override {
    mDialogEvents.push_back(Fmt("depress %d %d", dialogId, buttonId));
  }
};

// Logs "<name> <event> <args>" for every handler the manager or the walks call.
class LogWidget : public Widget {
 public:
  std::string mName;
  // May be null, which turns logging off. Widgets sharing one log show the order of events between
  // them.
  Log* mLog;
  std::function<void()> mOnUpdate;
  int mUpdates = 0;
  int mDraws = 0;

  LogWidget(std::string name, Log* log, int x = 0, int y = 0, int w = 10, int h = 10)
      : mName(std::move(name)), mLog(log) {
    mX = x;
    mY = y;
    mWidth = w;
    mHeight = h;
  }
  void Add(const std::string& text) {
    if (mLog) mLog->push_back(mName + " " + text);
  }
  void Update() override {
    Widget::Update();
    // Raised before the hook runs, so the hook sees a count that includes the current update.
    ++mUpdates;
    if (mOnUpdate) mOnUpdate();
  }
  void Draw(Graphics*) override {
    ++mDraws;
    Add("draw");
  }
  void DrawOverlay(Graphics*, int priority) override { Add(Fmt("overlay %d", priority)); }
  void GotFocus() override {
    Widget::GotFocus();
    Add("gotfocus");
  }
  void LostFocus() override {
    Widget::LostFocus();
    Add("lostfocus");
  }
  void KeyChar(wchar_t c) override { Add(Fmt("char %d", c)); }
  void KeyDown(int key) override {
    // Logged before the base handler, so this line comes ahead of whatever that handler sets off.
    Add(Fmt("keydown %d", key));
    Widget::KeyDown(key);
  }
  void KeyUp(int key) override { Add(Fmt("keyup %d", key)); }
  void MouseEnter() override { Add("enter"); }
  void MouseLeave() override { Add(Fmt("leave over=%d", mIsOver)); }
  void MouseMove(int x, int y) override { Add(Fmt("move %d %d", x, y)); }
  using Widget::MouseDown;
  void MouseDown(int x, int y, int button, int clicks) override {
    // Fmt takes three numbers, so the line is joined from two pieces: button 0 with one click at
    // 3, 4 gives "down 3 4 b0 c1" after the name.
    Add(Fmt("down %d %d", x, y) + Fmt(" b%d c%d", button, clicks));
  }
  using Widget::MouseUp;
  void MouseUp(int x, int y, int button, int clicks) override {
    Add(Fmt("up %d %d", x, y) + Fmt(" b%d c%d", button, clicks) + Fmt(" over=%d", mIsOver));
  }
  void MouseDrag(int x, int y) override { Add(Fmt("drag %d %d", x, y)); }
  void MouseWheel(int delta) override { Add(Fmt("wheel %d", delta)); }
};

// Records every listener call of buttons, checkboxes and dialogs.
class RecordingListener : public ButtonListener, public CheckboxListener {
 public:
  Log mEvents;
  std::function<void(const std::string&)> mHook;

  void Note(const std::string& s) {
    mEvents.push_back(s);
    // Runs after the event is stored and still inside the callback, so a test can change things in
    // the middle of a notification.
    if (mHook) mHook(s);
  }
  void ButtonPress(int id, int clickCount) override { Note(Fmt("press %d %d", id, clickCount)); }
  void ButtonDepress(int id) override { Note(Fmt("depress %d", id)); }
  void ButtonDownTick(int id) override { Note(Fmt("tick %d", id)); }
  void ButtonMouseEnter(int id) override { Note(Fmt("enter %d", id)); }
  void ButtonMouseLeave(int id) override { Note(Fmt("leave %d", id)); }
  void ButtonMouseMove(int id, int x, int y) override { Note(Fmt("move %d %d %d", id, x, y)); }
  void CheckboxChecked(int id, bool checked) override { Note(Fmt("checked %d %d", id, checked)); }
};

// An 800 x 600 manager over the test application with a mapping of 1 to 1.
struct ManagerFixture {
  // Declared before manager, which takes its address; members are built in this order and
  // destroyed in reverse.
  TestApp app;
  WidgetManager manager{&app};
  ManagerFixture(int w = 800, int h = 600) { manager.Resize(Rect(0, 0, w, h), Rect(0, 0, w, h)); }
  // What the frame does for a mouse message: a move to the point, then the button.
  void Press(int x, int y, int clicks = 1) {
    manager.MouseMove(x, y);
    manager.MouseDown(x, y, clicks);
  }
  void Release(int x, int y, int clicks = 1) {
    manager.MouseMove(x, y);
    manager.MouseUp(x, y, clicks);
  }
};

inline void MakeCanvas(MemoryImage& image, int w, int h, std::uint32_t fill = 0xFF000000u) {
  std::vector<std::uint32_t> pixels(static_cast<size_t>(w) * h, fill);
  image.SetBits(pixels.data(), w, h);
  image.SetImageMode(false, false);
}

// Rows follow one another: in an image 10 wide, the pixel at 3, 2 is index 23. There is no bounds
// check.
inline std::uint32_t Pixel(MemoryImage& image, int x, int y) { return image.GetBits()[y * image.GetWidth() + x]; }

}  // namespace Vireo::test
