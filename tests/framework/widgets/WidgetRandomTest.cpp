// A long random stream of input, updates, draws and tree changes into a tree
// of widgets and modal dialogs, some of whose handlers remove or delete
// widgets (themselves included) from inside the callback. After every event
// the manager's hover, capture, focus and modal stack must name live widgets
// of the tree.

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "framework/widgets/ButtonWidget.h"
#include "framework/widgets/Dialog.h"
#include "framework/widgets/DialogButton.h"
#include "tests/framework/widgets/WidgetTestSupport.h"

namespace Vireo::test {
namespace {

// Runs a long stream of random operations against one WidgetManager and compares its pointers with
// the set of widgets that exist. World holds the manager, the widgets and the dialogs, and its
// Step picks one operation at a time. The callbacks overridden in ChaosWidget end in
// World::Meddle, which may change the tree while the manager is still delivering the event. The
// widget classes keep gLive up to date from their constructors and destructors, so gLive has to
// point at a set before the first widget is built and until the last one is gone.
struct World;

// Every widget the test makes registers here, so "live" can be checked.
std::set<WidgetContainer*>* gLive = nullptr;

class ChaosWidget : public Widget {
 public:
  World* mWorld;
  explicit ChaosWidget(World* world) : mWorld(world) { gLive->insert(this); }
  ~ChaosWidget() override { gLive->erase(this); }
  void Update() override;
  using Widget::MouseDown;
  void MouseDown(int, int, int, int) override;
  using Widget::MouseUp;
  void MouseUp(int, int, int, int) override;
  void MouseEnter() override;
  void LostFocus() override;
  void KeyDown(int key) override;
};

class ChaosDialog : public Dialog {
 public:
  ChaosDialog(int id, int mode) : Dialog(nullptr, nullptr, id, true, L"H", L"L", L"F", mode) {
    gLive->insert(this);
    if (mYesButton) gLive->insert(mYesButton);
    if (mNoButton) gLive->insert(mNoButton);
  }
  ~ChaosDialog() override {
    gLive->erase(this);
    // These lines run before the Dialog destructor, while the button pointers can still be read;
    // erasing a null or absent key does nothing.
    gLive->erase(mYesButton);
    gLive->erase(mNoButton);
  }
};

struct World : TestApp {
  std::mt19937 rng{12345};
  WidgetManager manager{this};
  std::vector<ChaosWidget*> widgets;  // every ChaosWidget ever made and still alive
  std::vector<ChaosDialog*> dialogs;  // in the manager
  // Objects waiting for FlushDeletes; they have already left widgets or dialogs, so no later step
  // can pick them.
  std::vector<Widget*> deleteQueue;
  int nextDialogId = 1;
  bool closing = false;  // handlers stop meddling while the world is torn down

  World() { manager.Resize(Rect(0, 0, 200, 150), Rect(0, 0, 200, 150)); }
  ~World() override {
    // Set first, so a handler called during the removals below returns from Meddle without
    // touching the lists being walked.
    closing = true;
    for (ChaosDialog* d : dialogs) {
      manager.RemoveWidget(d);
      manager.RemoveBaseModal(d);
    }
    FlushDeletes();
    for (ChaosDialog* d : dialogs) delete d;
    manager.RemoveAllWidgets();
    while (!widgets.empty()) {
      ChaosWidget* w = widgets.back();
      widgets.pop_back();
      delete w;
    }
    FlushDeletes();
  }

  // Gives 0 to n - 1; n must be above zero, so callers that pass a size check for an empty list
  // first.
  int Rand(int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }
  bool Chance(int percent) { return Rand(1000) < percent * 10; }

  ChaosWidget* Make() {
    auto* w = new ChaosWidget(this);
    w->mX = Rand(180) - 10;
    w->mY = Rand(130) - 10;
    w->mWidth = 5 + Rand(60);
    w->mHeight = 5 + Rand(50);
    w->mZOrder = Rand(3);
    w->mWantsFocus = Chance(50);
    w->mHasAlpha = Chance(30);
    w->mHandCursor = Chance(20);
    widgets.push_back(w);
    return w;
  }
  bool Known(ChaosWidget* w) { return std::find(widgets.begin(), widgets.end(), w) != widgets.end(); }
  void Forget(ChaosWidget* w) {
    auto it = std::find(widgets.begin(), widgets.end(), w);
    if (it != widgets.end()) widgets.erase(it);
  }

  ChaosWidget* Any() { return widgets.empty() ? nullptr : widgets[Rand(static_cast<int>(widgets.size()))]; }

  // Puts a widget somewhere in the tree: top level or under another in the manager.
  void Attach(ChaosWidget* w) {
    if (w->mParent) return;
    ChaosWidget* host = Any();
    if (host && host != w && host->mWidgetManager && Chance(60) && !w->IsBelow(host, host)) {
      // No cycles: the host must not be inside w.
      WidgetContainer* p = host;
      while (p && p != w) p = p->mParent;
      if (!p) {
        host->AddWidget(w);
        return;
      }
    }
    manager.AddWidget(w);
  }

  void RemoveFromTree(Widget* w) {
    if (w->mParent) w->mParent->RemoveWidget(w);
  }

  void FlushDeletes() {
    // Swapping first leaves deleteQueue free for handlers that queue more during the deletes;
    // those wait for the next flush.
    std::vector<Widget*> queue;
    queue.swap(deleteQueue);
    // unique drops only neighbouring equals, so the sort must come first: A, B, A becomes A, A, B
    // and then A, B.
    std::sort(queue.begin(), queue.end());
    queue.erase(std::unique(queue.begin(), queue.end()), queue.end());
    for (Widget* w : queue)
      if (gLive->count(w)) delete w;
  }

  void OpenDialog() {
    auto* d = new ChaosDialog(nextDialogId++, Rand(4));
    d->Resize(Rand(150), Rand(100), 60 + Rand(80), 60 + Rand(60));
    manager.AddWidget(d);
    manager.AddBaseModal(d);
    dialogs.push_back(d);
  }
  void KillDialog(int id) override {
    for (size_t i = 0; i < dialogs.size(); ++i) {
      if (dialogs[i]->mId != id) continue;
      ChaosDialog* d = dialogs[i];
      // Out of the list first, so a nested call with the same id finds nothing; the delete waits
      // because the call may come from one of this dialog's own buttons.
      dialogs.erase(dialogs.begin() + static_cast<long>(i));
      manager.RemoveWidget(d);
      manager.RemoveBaseModal(d);
      deleteQueue.push_back(d);
      return;
    }
  }
  void DialogButtonDepress(int dialogId, int) override { KillDialog(dialogId); }

  // What a handler may do to the tree from inside its callback.
  void Meddle(ChaosWidget* self) {
    // A widget already condemned (by a handler further up the stack) only waits.
    if (closing || !Chance(15) || !Known(self)) return;
    switch (Rand(6)) {
      case 0: RemoveFromTree(self); break;
      case 1:
        // The object stays allocated until a later flush, so the callback frames above can still
        // return through it.
        RemoveFromTree(self);
        Forget(self);
        deleteQueue.push_back(self);
        break;
      case 2:
        Forget(self);
        // self is gone after this, so nothing that follows, here or in the calling handler, may
        // touch it.
        delete self;  // straight away, still in the tree
        break;
      case 3:
        if (ChaosWidget* other = Any()) RemoveFromTree(other);
        break;
      case 4: Attach(Make()); break;
      case 5:
        if (ChaosWidget* other = Any(); other && other != self) {
          Forget(other);
          delete other;
        }
        break;
    }
  }

  void Step() {
    const int x = Rand(220) - 10, y = Rand(170) - 10;
    static constexpr int kClicks[] = {1, 2, -1, -2, 3};
    // Cases sharing a body give weights: a plain move has 4 chances in 20, a press 2, a frame
    // update 1.
    switch (Rand(20)) {
      case 0:
      case 1:
      case 2:
      case 3: manager.MouseMove(x, y); break;
      case 4:
      case 5:
        manager.MouseMove(x, y);
        manager.MouseDown(x, y, kClicks[Rand(5)]);
        break;
      case 6:
      case 7:
        manager.MouseMove(x, y);
        // Three of the five entries are positive, so MouseUp gets 1 and 3 about 30 percent of the
        // time each, and -1 about 40.
        manager.MouseUp(x, y, kClicks[Rand(5)] > 0 ? (Rand(2) ? 1 : 3) : -1);
        break;
      case 8: manager.KeyDown(Rand(2) ? 9 : Rand(260)); break;
      case 9:
        manager.KeyUp(Rand(2) ? 9 : Rand(260));
        manager.KeyChar(static_cast<wchar_t>(Rand(2) ? 9 : 65));
        break;
      case 10:
        if (Rand(2)) {
          manager.LostFocus();
          manager.ReleaseMouseCapture();
        } else {
          manager.GotFocus();
        }
        break;
      case 11:
        manager.UpdateFrame();
        // No widget callback is running at this point, so the condemned widgets can be freed; no
        // other step flushes.
        FlushDeletes();
        break;
      case 12:
        manager.UpdateFrameF(0.5f);
        manager.DrawScreen();
        break;
      case 13:
        // With four dialogs open this step closes one; the one picked need not be the topmost, so
        // a lower modal can go first.
        if (Chance(40) && dialogs.size() < 4)
          OpenDialog();
        else if (!dialogs.empty())
          KillDialog(dialogs[Rand(static_cast<int>(dialogs.size()))]->mId);
        break;
      case 14:
        if (widgets.size() < 40) Attach(Make());
        break;
      case 15:
        if (ChaosWidget* w = Any()) {
          if (Rand(2))
            RemoveFromTree(w);
          else
            Attach(w);
        }
        break;
      case 16:
        if (ChaosWidget* w = Any()) {
          if (Rand(2))
            w->SetVisible(!w->mVisible);
          else
            w->SetDisabled(!w->mDisabled);
        }
        break;
      case 17:
        if (ChaosWidget* w = Any()) w->Move(Rand(180), Rand(130));
        break;
      case 18:
        if (ChaosWidget* w = Any(); w && w->mParent) {
          if (Rand(2))
            w->mParent->BringToFront(w);
          else
            w->mParent->BringToBack(w);
        }
        break;
      case 19:
        if (ChaosWidget* w = Any()) {
          // Forgotten before the removal, so if that calls a handler of w, the handler fails the
          // Known test and cannot delete w ahead of the delete below.
          Forget(w);
          if (Rand(2)) RemoveFromTree(w);
          delete w;
        }
        break;
    }
  }
};

// These handlers are defined after World because they need its full definition. Meddle is the last
// call in each, since this may no longer exist when it returns.
void ChaosWidget::Update() {
  Widget::Update();
  mWorld->Meddle(this);
}
void ChaosWidget::MouseDown(int, int, int, int) { mWorld->Meddle(this); }
void ChaosWidget::MouseUp(int, int, int, int) { mWorld->Meddle(this); }
void ChaosWidget::MouseEnter() { mWorld->Meddle(this); }
void ChaosWidget::LostFocus() {
  Widget::LostFocus();
  mWorld->Meddle(this);
}
void ChaosWidget::KeyDown(int key) {
  Widget::KeyDown(key);
  mWorld->Meddle(this);
}

::testing::AssertionResult InTree(World& world, Widget* w, const char* what) {
  if (!w) return ::testing::AssertionSuccess();
  // Checked by address before w is followed, as reading a field of a dead widget would be
  // undefined.
  if (!gLive->count(w)) return ::testing::AssertionFailure() << what << " names a dead widget";
  if (w->mWidgetManager != &world.manager) return ::testing::AssertionFailure() << what << " is not in the manager";
  return ::testing::AssertionSuccess();
}

TEST(WidgetRandomTest, HoverCaptureFocusAndModalStackStayOnLiveWidgets) {
  std::set<WidgetContainer*> live;
  gLive = &live;
  {
    World world;
    for (int i = 0; i < 12; ++i) world.Attach(world.Make());
    WidgetManager& m = world.manager;
    for (int step = 0; step < 100000; ++step) {
      world.Step();
      ASSERT_TRUE(InTree(world, m.mOverWidget, "hover")) << step;
      ASSERT_TRUE(InTree(world, m.mLastDownWidget, "capture")) << step;
      ASSERT_TRUE(InTree(world, m.mFocusWidget, "focus")) << step;
      ASSERT_TRUE(InTree(world, m.mBaseModalWidget, "base modal")) << step;
      for (const ModalLayer& layer : m.mModalLayers) {
        ASSERT_TRUE(InTree(world, layer.prevBaseModalWidget, "previous modal")) << step;
        ASSERT_TRUE(InTree(world, layer.prevFocusWidget, "previous focus")) << step;
        // A record's own widget may have gone (a lower dialog killed first);
        // it is only ever compared, never followed.
      }
      if (m.mLastDownWidget) {
        ASSERT_NE(m.mCaptureButtons, 0) << step;
      }
      for (WidgetContainer* c : live) {
        auto* w = static_cast<Widget*>(c);
        // Covers detached and condemned widgets as well: the flag must be set on the hover widget
        // and clear on the others. The cast holds because the manager itself is never put in the
        // set.
        ASSERT_EQ(w->mIsOver, w == m.mOverWidget) << step;
        if (w->mParent) {
          ASSERT_TRUE(w->mParent == &m || live.count(w->mParent)) << step;
        }
      }
    }
  }
  // World has been destroyed at the closing brace, so an entry left here is a widget that was
  // never deleted.
  EXPECT_TRUE(live.empty());
  gLive = nullptr;
}

}  // namespace
}  // namespace Vireo::test
