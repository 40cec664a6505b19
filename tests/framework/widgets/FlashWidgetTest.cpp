/*
 * Runs the movie widget against the fake control, with a real display object and a registry the
 * test can empty. CreateControl reaches the factory either through the module table or through a
 * registered class, and what the widget then does to its control lands in one shared log. Cases
 * clear that log after their setup and compare what follows as an exact sequence, so an extra call
 * fails as surely as a lacking one. The module's answers go through two globals, which SetUp sets
 * afresh for each test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "framework/widgets/ControlSite.h"
#include "framework/widgets/FlashSink.h"
#include "framework/widgets/FlashWidget.h"
#include "platform/win32/Com.h"
#include "platform/win32/ModuleTable.h"
#include "platform/win32/Registry.h"
#include "tests/framework/directx/DisplayFixture.h"
#include "tests/framework/widgets/FakeFlashControl.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace Vireo::test {
namespace {

// What "flash.ocx" exports while a test has it: its class object entry.
FakeFlashFactory* gModuleFactory = nullptr;
// A failing value makes the module's entry point refuse at once, before it looks at the class or
// the factory.
HRESULT gClassObjectResult = S_OK;

// A plain function, as a module export has to be, so it finds its factory through a global. The
// query adds the reference that the caller must release.
HRESULT ModuleGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  *object = nullptr;
  if (FAILED(gClassObjectResult)) return gClassObjectResult;
  if (!IsEqualGUID(clsid, CLSID_ShockwaveFlash) || gModuleFactory == nullptr) return CLASS_E_CLASSNOTAVAILABLE;
  return gModuleFactory->QueryInterface(riid, object);
}

// Null for other names is how an export the module lacks looks to the caller.
void* ModuleLookup(const char* name) {
  return std::string(name) == "DllGetClassObject" ? reinterpret_cast<void*>(&ModuleGetClassObject) : nullptr;
}

// Turns the callbacks into text, so a test can check their order and arguments in one comparison.
class FlashLog : public FlashListener {
 public:
  Log mEvents;
  void FlashAnimationEnded(int id) override { mEvents.push_back(Fmt("ended %d", id)); }
  void FlashCommand(int id, const std::string& command, const std::string& args) override {
    mEvents.push_back(Fmt("command %d ", id) + command + " " + args);
  }
};

class FlashWidgetTest : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    ASSERT_EQ(Display().Init(TestWindow(), true), 0) << Display().mErrorString;
    app.mDisplay = &Display();
    // The test's own registry, which a case empties to start again.
    registryHome = std::getenv("XDG_CONFIG_HOME");
    // The module is registered but hidden again at the end of SetUp, so a case starts with nothing
    // installed and has to switch on the route it wants.
    win32::RegisterModule("flash.ocx", &ModuleLookup);
    factory = new FakeFlashFactory(&log);
    gModuleFactory = factory;
    gClassObjectResult = S_OK;
    UseModule(false);
  }
  void TearDown() override {
    gModuleFactory = nullptr;
    factory->Release();
    win32::ForgetComClasses();
    win32::ShowAllModules();
    // Has to come after ShowAllModules, which would bring this module back into view for the next
    // test.
    win32::HideModule("flash.ocx", true);
    DisplayFixture::TearDown();
  }

  // Creates the key without any values. RegCreateKeyEx opens a key that already exists, so calling
  // this twice in one test works.
  void AddClassKey() {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, kShockwaveFlashClassKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                              nullptr),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  void UseModule(bool on) { win32::HideModule("flash.ocx", !on); }
  void RegisterClass() { win32::RegisterComClass(CLSID_ShockwaveFlash, factory); }

  // A widget with a working control at (100, 50), 80 x 60, in the manager.
  std::unique_ptr<FlashWidget> MakeWidget(FlashListener* listener = nullptr) {
    AddClassKey();
    UseModule(true);
    auto w = std::make_unique<FlashWidget>(9, listener);
    EXPECT_TRUE(w->CreateControl());
    w->Resize(100, 50, 80, 60);
    mf.manager.AddWidget(w.get());
    // Drops the calls made during creation and placement, so a test's log starts with its own
    // first action. The tests take the widget out of the manager before the pointer frees it.
    log.clear();
    return w;
  }
  // Follows the newest control: after a second MakeWidget it no longer refers to the first
  // widget's.
  FakeFlashControl* Control() { return factory->mLast; }

  Log log;
  FakeFlashFactory* factory = nullptr;
  std::string registryHome;
  ManagerFixture mf;
  // Refers into mf, which must therefore stay declared before it.
  TestApp& app = mf.app;
};

TEST_F(FlashWidgetTest, CreateControlFailsAtEachStepThenWorks) {
  struct Case {
    const char* what;
    bool key, module, registered;
    std::function<void()> fault;
    bool created;
  };
  const Case cases[] = {
      {"nothing installed", false, false, false, {}, false},
      {"only the class key", true, false, false, {}, false},
      {"a module but no class key", false, true, false, {}, false},
      {"a module without its entry point", true, true, false,
       [] { win32::HideExport("flash.ocx", "DllGetClassObject", true); }, false},
      {"no class object", true, true, false, [] { gClassObjectResult = CLASS_E_CLASSNOTAVAILABLE; }, false},
      {"the factory makes nothing", true, true, false, [this] { factory->mCreateResult = E_OUTOFMEMORY; }, false},
      {"the registered class makes nothing", true, false, true, [this] { factory->mCreateResult = E_OUTOFMEMORY; },
       false},
      {"the module's control", true, true, false, {}, true},
      {"the registered control", true, false, true, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The class key from the row before would otherwise still be found.
    std::filesystem::remove_all(registryHome + "/vireo");
    if (c.key) AddClassKey();
    UseModule(c.module);
    win32::ForgetComClasses();
    if (c.registered) RegisterClass();
    factory->mCreateResult = S_OK;
    gClassObjectResult = S_OK;
    // Applied last, because the two resets above would wipe out a fault set earlier.
    if (c.fault) c.fault();
    log.clear();
    {
      FlashWidget widget(1, nullptr);
      EXPECT_EQ(widget.CreateControl(), c.created);
      // The module is loaded as soon as it and the class key are there, and stays loaded even when
      // its entry point or factory then fails. The registered route loads none.
      EXPECT_EQ(widget.mCOMLibrary != nullptr, c.module && c.key);
      if (c.created) {
        // The site comes before the verb, which is why the fake logs "site" here, and the sink is
        // advised last.
        EXPECT_EQ(log, (Log{"SetClientSite", "put_WMode Transparent", "DoVerb -5 site", "Advise"}));
        EXPECT_NE(widget.mWindowlessObject, nullptr);
        EXPECT_EQ(widget.mFlashSink->mCookie, 77u);
      }
      log.clear();
    }
    if (c.created) {
      // The widget was destroyed at the end of the block above, so these are its closing calls:
      // the events are cut off, with the cookie from Advise, before the control is closed.
      EXPECT_EQ(log, (Log{"Unadvise 77", "Close 1"}));
    }
    // Undoes the hiding done by this row so that it does not carry over to the next.
    win32::ShowAllModules();
  }
}

TEST_F(FlashWidgetTest, WithoutAFakeNoControlAndVersionZero) {
  AddClassKey();
  FlashWidget widget(1, nullptr);
  EXPECT_FALSE(widget.CreateControl());
  // Without a control, starting and asking report false, and pausing, resuming and seeking do
  // nothing.
  EXPECT_FALSE(widget.StartAnimation("movie.swf"));
  EXPECT_FALSE(widget.IsPlaying());
  widget.PauseAnimation();
  widget.ResumeAnimation();
  widget.GotoFrame(3);
  EXPECT_EQ(FlashWidget::GetFlashVersion(), 0.0);
  UseModule(true);  // the version asks the registered class only
  EXPECT_EQ(FlashWidget::GetFlashVersion(), 0.0);
  RegisterClass();
  // The packed number is divided by 65536, giving a major part of 9 and a fraction of 45 / 65536.
  // That fraction is exact in binary, so the values can be compared for equality.
  EXPECT_EQ(FlashWidget::GetFlashVersion(), 9 + 45 / 65536.0);
  EXPECT_GE(win32::ComInitCount(), 2);
}

TEST_F(FlashWidgetTest, PausesAreCountedAndFocusHoldsOne) {
  auto w = MakeWidget();
  ASSERT_TRUE(w->StartAnimation("intro.swf"));
  EXPECT_EQ(log, (Log{"put_Movie intro.swf absolute", "Play"}));
  EXPECT_EQ(w->mState, FlashWidget::STATE_PLAYING);
  log.clear();
  w->PauseAnimation();
  w->PauseAnimation();
  w->ResumeAnimation();
  // Two pauses less one resume leave a count of 1, so the movie stays stopped. The control hears
  // just the first pause and the last resume, as the log below shows.
  EXPECT_EQ(w->mState, FlashWidget::STATE_STOPPED);
  w->ResumeAnimation();
  EXPECT_EQ(w->mState, FlashWidget::STATE_PLAYING);
  EXPECT_EQ(log, (Log{"StopPlay", "Play"}));
  w->GotoFrame(12);
  EXPECT_EQ(log.back(), "Play");
  EXPECT_EQ(log[log.size() - 2], "GotoFrame 12");
  // A failing Play leaves the state.
  w->PauseAnimation();
  Control()->mPlayResult = E_FAIL;
  w->ResumeAnimation();
  // Set by hand, so the check after the failing start does not depend on what the failed resume
  // left behind.
  w->mState = FlashWidget::STATE_STOPPED;
  EXPECT_FALSE(w->StartAnimation("other.swf"));
  EXPECT_EQ(w->mState, FlashWidget::STATE_STOPPED);
  mf.manager.RemoveWidget(w.get());

  // Made in the background: one pause from the start.
  app.mAppHasFocus = false;
  auto b = MakeWidget();
  EXPECT_EQ(b->mPauseCount, 1);
  ASSERT_TRUE(b->StartAnimation("intro.swf"));
  // The start succeeds and loads the movie, but Play is held back by the pause from the missing
  // focus. The first update with focus releases it.
  EXPECT_EQ(log, (Log{"put_Movie intro.swf absolute"}));
  b->Update();  // still without focus: nothing
  app.mAppHasFocus = true;
  b->Update();
  EXPECT_EQ(log.back(), "Play");
  app.mAppHasFocus = false;
  b->Update();
  b->Update();
  EXPECT_EQ(log.back(), "StopPlay");
  // The second update without focus must not add another pause, or one return of focus would not
  // be enough to play again.
  EXPECT_EQ(b->mPauseCount, 1);
  app.mAppHasFocus = true;
  b->Update();
  b->mPauseOnFocusLoss = false;
  log.clear();
  app.mAppHasFocus = false;
  b->Update();
  EXPECT_TRUE(log.empty());
  mf.manager.RemoveWidget(b.get());
}

TEST_F(FlashWidgetTest, TheEndIsSeenOnlyWithoutAPause) {
  FlashLog listener;
  auto w = MakeWidget(&listener);
  ASSERT_TRUE(w->StartAnimation("intro.swf"));
  w->PauseAnimation();
  // A paused control and a finished one both report that they are not playing, so the update has
  // to leave the question open while the pause is held.
  Control()->mAtEnd = true;  // the movie ran out meanwhile
  w->Update();
  EXPECT_TRUE(listener.mEvents.empty());
  EXPECT_EQ(w->mState, FlashWidget::STATE_STOPPED);
  w->ResumeAnimation();
  // The resume called Play, which succeeded without starting anything, so this update sees the end
  // and tells the listener once.
  w->Update();
  EXPECT_EQ(listener.mEvents, (Log{"ended 9"}));
  EXPECT_EQ(w->mState, FlashWidget::STATE_FINISHED);
  log.clear();
  w->PauseAnimation();
  w->ResumeAnimation();
  EXPECT_EQ(w->mState, FlashWidget::STATE_FINISHED);
  // Once finished, pausing and resuming still balance, but they reach neither the control nor the
  // state.
  EXPECT_TRUE(log.empty());
  // Started while a pause is held (no Play), the end is found but not told.
  listener.mEvents.clear();
  w->PauseAnimation();
  w->mPauseOnFocusLoss = false;
  ASSERT_TRUE(w->StartAnimation("intro.swf"));
  w->Update();
  EXPECT_EQ(w->mState, FlashWidget::STATE_FINISHED);
  EXPECT_TRUE(listener.mEvents.empty());
  mf.manager.RemoveWidget(w.get());
}

TEST_F(FlashWidgetTest, CommandsOfTheRightShapeReachTheListener) {
  FlashLog listener;
  auto w = MakeWidget(&listener);
  IDispatch* sink = Control()->mSink;
  ASSERT_NE(sink, nullptr);
  BSTR cmd = SysAllocString(L"quit");
  BSTR args = SysAllocString(L"now");
  VARIANT two[2];
  two[0].vt = VT_BSTR;  // the arguments, last call argument first
  two[0].bstrVal = args;
  two[1].vt = VT_BSTR;
  two[1].bstrVal = cmd;
  // A shallow copy: both arrays share the two strings, which is why each string is freed once
  // below.
  VARIANT number[2] = {two[0], two[1]};
  number[0].vt = VT_I4;
  number[0].lVal = 5;
  struct Case {
    DISPID id;
    VARIANT* args;
    UINT count;
    HRESULT result;
  };
  // One of the six rows is a command: id 150 with two strings. A wrong count or type is accepted
  // but dropped, the two events without arguments are accepted with no effect, and an unknown id
  // is refused.
  const Case cases[] = {
      {150, two, 2, S_OK},      {150, two, 1, S_OK},      {150, number, 2, S_OK},
      {-609, nullptr, 0, S_OK}, {1958, nullptr, 0, S_OK}, {7, two, 2, DISP_E_MEMBERNOTFOUND},
  };
  for (const Case& c : cases) {
    DISPPARAMS params{c.args, nullptr, c.count, 0};
    EXPECT_EQ(sink->Invoke(c.id, IID_IUnknown, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr), c.result)
        << c.id;
  }
  EXPECT_EQ(listener.mEvents, (Log{"command 9 quit now"}));
  SysFreeString(cmd);
  SysFreeString(args);
  // The sink and the site answer for their interfaces only.
  void* p = nullptr;
  EXPECT_EQ(sink->QueryInterface(IID_IOleObject, &p), E_NOTIMPL);
  EXPECT_EQ(p, nullptr);
  EXPECT_EQ(w->mControlSite->QueryInterface(IID_IViewObject, &p), E_NOTIMPL);
  IOleClientSite* client = nullptr;
  ASSERT_EQ(w->mControlSite->QueryInterface(IID_IOleClientSite, reinterpret_cast<void**>(&client)), S_OK);
  IOleContainer* container = nullptr;
  EXPECT_EQ(client->GetContainer(&container), E_NOINTERFACE);
  EXPECT_EQ(client->ShowObject(), E_NOTIMPL);
  // Gives back the reference taken by the query above.
  client->Release();
  HDC dc = nullptr;
  EXPECT_EQ(w->mControlSite->GetDC(nullptr, 0, &dc), E_INVALIDARG);
  EXPECT_EQ(w->mControlSite->GetCapture(), S_FALSE);
  HWND window = nullptr;
  EXPECT_EQ(w->mControlSite->GetWindow(&window), E_FAIL);
  // Starts as a junk non-null value, so the check below proves that the call really cleared it.
  IOleInPlaceFrame* frame = reinterpret_cast<IOleInPlaceFrame*>(1);
  RECT pos{}, clip{};
  OLEINPLACEFRAMEINFO info{sizeof(info), TRUE, nullptr, nullptr, 3};
  EXPECT_EQ(w->mControlSite->GetWindowContext(&frame, nullptr, &pos, &clip, &info), S_OK);
  EXPECT_EQ(frame, nullptr);
  EXPECT_EQ(pos.left, 100);
  // The clip is the widget's rectangle in its parent, so its bottom is 50 + 60 = 110.
  EXPECT_EQ(clip.bottom, 110);
  // The size field belongs to the caller and must survive, while the TRUE next to it must be
  // overwritten.
  EXPECT_EQ(info.cb, sizeof(info));
  EXPECT_EQ(info.fMDIApp, FALSE);
  mf.manager.RemoveWidget(w.get());
}

TEST_F(FlashWidgetTest, TwoInvalidationsRepaintTheirUnionOnly) {
  auto w = MakeWidget();
  MemoryImage canvas;
  MakeCanvas(canvas, 80, 60, 0xFF102030u);
  auto draw = [&] {
    Graphics g(&canvas);
    w->Draw(&g);
  };
  draw();  // the first draw paints it all white
  EXPECT_EQ(Pixel(canvas, 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(canvas, 79, 59), 0xFFFFFFFFu);
  EXPECT_FALSE(w->mFlashDirty);
  // Changing the brush makes every pixel the control paints from now on tell itself apart from the
  // earlier picture.
  Control()->mBrush = BLACK_BRUSH;
  draw();  // nothing invalidated: the earlier picture
  EXPECT_EQ(Pixel(canvas, 20, 20), 0xFFFFFFFFu);
  // Two rectangles in the parent's coordinates: (110, 60)-(120, 70) and
  // (130, 80)-(140, 90); their union is (10, 10)-(40, 40) in the widget.
  const RECT a{110, 60, 120, 70}, b{130, 80, 140, 90};
  Control()->Site()->InvalidateRect(&a, FALSE);
  Control()->Site()->InvalidateRect(&b, FALSE);
  EXPECT_EQ(w->mDirtyRect, Rect(110, 60, 30, 30));
  // The fake fills its whole bounds whatever was invalidated, so pixels left white prove the
  // widget's clipping. Point (35, 15) lies in neither rectangle but in their union, and must turn
  // black.
  draw();
  const std::pair<Point, std::uint32_t> pixels[] = {
      {{10, 10}, 0xFF000000u}, {{39, 39}, 0xFF000000u}, {{35, 15}, 0xFF000000u},
      {{9, 10}, 0xFFFFFFFFu},  {{40, 39}, 0xFFFFFFFFu}, {{20, 40}, 0xFFFFFFFFu},
  };
  for (auto [p, v] : pixels) EXPECT_EQ(Pixel(canvas, p.x, p.y), v) << p.x << "," << p.y;
  // Without a rectangle: the whole widget.
  Control()->mBrush = WHITE_BRUSH;
  Control()->Site()->InvalidateRect(nullptr, FALSE);
  EXPECT_EQ(w->mDirtyRect, Rect(100, 50, 80, 60));
  draw();
  EXPECT_EQ(Pixel(canvas, 20, 20), 0xFFFFFFFFu);
  // The update asks for a redraw while a repaint is pending.
  Control()->Site()->InvalidateRgn(nullptr, FALSE);
  // Cleared by hand, so that it can be set again only by the update.
  w->mDirty = false;
  w->Update();
  EXPECT_TRUE(w->mDirty);
  mf.manager.RemoveWidget(w.get());
}

TEST_F(FlashWidgetTest, MouseReachesTheControlAndItsCursorIsMirrored) {
  auto w = MakeWidget();
  const HCURSOR hand = LoadCursorA(nullptr, IDC_HAND);
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  Control()->mCursorWhileHandling = hand;
  mf.manager.MouseMove(110, 60);  // enter and move
  mf.manager.MouseDown(110, 60, 1);
  // With the button held, the message carries 1 in its first parameter, where a plain move carries
  // 0.
  mf.manager.MouseMove(115, 62);  // a drag with the left button
  mf.manager.MouseUp(115, 62, 1);
  mf.manager.MouseDown(115, 62, -1);  // right and middle: not forwarded
  mf.manager.MouseUp(115, 62, -1);
  mf.manager.MouseDown(115, 62, 3);
  mf.manager.MouseUp(115, 62, 3);
  // The control sets the platform cursor while handling a message, and the widget passes it on to
  // the application. The arrow counts as no override, as the next move shows.
  EXPECT_EQ(app.mOverrideCursor, hand);
  EXPECT_EQ(app.mCursors.back(), 1);
  Control()->mCursorWhileHandling = arrow;
  mf.manager.MouseMove(116, 62);
  EXPECT_EQ(app.mOverrideCursor, nullptr);
  EXPECT_EQ(app.mCursors.back(), 0);
  // Makes the control ask for the hand even on the leaving move, so the arrow checked below must
  // have been put back after that message.
  Control()->mCursorWhileHandling = hand;
  mf.manager.MouseMove(300, 300);  // leaving: a move to (-1, -1), the arrow back
  EXPECT_EQ(app.mOverrideCursor, nullptr);
  EXPECT_EQ(app.mCursors.back(), 0);
  Log messages;
  for (const std::string& s : log)
    if (s.rfind("msg", 0) == 0) messages.push_back(s);
  // Positions are in the parent's coordinates: the leaving move to (-1, -1) arrives as 100 - 1, 50
  // - 1. The middle and right buttons leave no trace.
  EXPECT_EQ(messages, (Log{"msg 200 0 110,60", "msg 201 1 110,60", "msg 200 1 115,62", "msg 202 0 115,62",
                           "msg 200 0 116,62", "msg 200 0 99,49"}));
  EXPECT_EQ(log.front(), "msg 200 0 110,60");
  mf.manager.RemoveWidget(w.get());
}

TEST_F(FlashWidgetTest, ResizePlacesTheControlAndAStartTellsItTheMouse) {
  AddClassKey();
  UseModule(true);
  FlashWidget w(3, nullptr);
  ASSERT_TRUE(w.CreateControl());
  log.clear();
  w.Resize(10, 20, 30, 40);
  // The control is given edges rather than a size: 10 + 30 = 40 and 20 + 40 = 60.
  EXPECT_EQ(log, (Log{"SetObjectRects 10,20,40,60 same"}));
  ASSERT_NE(w.mImage, nullptr);
  EXPECT_EQ(w.mImage->GetWidth(), 30);
  mf.manager.AddWidget(&w);
  mf.manager.MouseMove(15, 25);
  log.clear();
  ASSERT_TRUE(w.StartAnimation("m.swf"));
  // The mouse already rests on the widget, so the start ends with a move that tells the new movie
  // where it is, with no button held.
  EXPECT_EQ(log, (Log{"put_Movie m.swf absolute", "Play", "msg 200 0 15,25"}));
  mf.manager.RemoveWidget(&w);
}

}  // namespace
}  // namespace Vireo::test
