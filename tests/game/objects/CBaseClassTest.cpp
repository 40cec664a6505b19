// The game-object base: mouse events and hover, the frame animation, the
// fades, the timers, and the word to the effect manager when an object goes.

#include <gtest/gtest.h>

#include <vector>

#include "game/effects/CEffectStepBy.h"
#include "game/objects/CBaseClass.h"
#include "tests/game/bar/BarTestSupport.h"

namespace alembra::test {
namespace {

// Records what the base calls of its handlers.
class Probe : public CBaseClass {
 public:
  void OnMouseDown() override { calls.push_back("down"); }
  void OnMouseUp() override { calls.push_back("up"); }
  void OnClick() override { calls.push_back("click"); }
  void OnMouseEnter() override { calls.push_back("enter"); }
  void OnMouseLeave() override { calls.push_back("leave"); }
  // Stores the tick count at the moment of firing, so the tests can check when a timer fired and
  // not only that it did.
  void OnTimer(int id) override { timers.push_back({id, mTimers.GetTickCount()}); }
  void OnStateChange() override { calls.push_back("state"); }
  std::vector<std::string> calls;
  std::vector<std::pair<int, int>> timers;  // id, tick at which it fired
};

// Adds nothing to BarTest; it gives these tests their own suite name on top of that fixture's
// parameters and managers.
class CBaseClassTest : public BarTest {};

// The kinds are 0 for a release, 1 for a press, 2 for a click and 3 for a move. Presses and
// releases reach their handler at once, while a click is only noted and delivered by the next
// Update, hence the two lists of expected calls.
TEST_F(CBaseClassTest, MouseEventKindsByHoverVisibilityAndIgnoredInput) {
  // clang-format off
  const struct { int kind; bool hovered, visible, ignore; std::vector<std::string> now; std::vector<std::string> atUpdate; } cases[] = {
    {1, true,  true,  false, {"down"}, {}},
    {1, false, true,  false, {},       {}},
    {1, true,  false, false, {},       {}},
    {1, true,  true,  true,  {},       {}},
    {0, true,  true,  false, {"up"},   {}},
    {0, true,  false, false, {"up"},   {}},        // a release needs no visibility
    {0, true,  true,  true,  {},       {}},
    {0, false, true,  false, {},       {}},
    {2, true,  true,  false, {},       {"click"}}, // a pending click fires at the next update while hovered
    {2, true,  true,  true,  {},       {"click"}}, // ignoring input does not stop a pending click
    {3, true,  true,  false, {},       {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    Probe p;
    p.mWidth = p.mHeight = 10;
    // The probe has no image, so the hit test uses the box alone. The position is its centre: at
    // (5, 5) with a size of 10 it spans 0 to 10, so x = 3 is inside and x = 50 is not.
    p.mPixelHitTest = false;
    p.SetPosition(5.0f, 5.0f);
    p.MouseEvent(c.hovered ? 3 : 50, 3, 0, 3);
    p.Update();  // the hover from the stored position
    // Set only after the hover is established, so that visibility and ignored input are tested on
    // the event itself.
    p.mVisible = c.visible;
    p.mIgnoreInput = c.ignore;
    // Drops the "enter" call that the hovered cases have just recorded.
    p.calls.clear();
    p.MouseEvent(c.hovered ? 4 : 60, 4, 1, c.kind);
    EXPECT_EQ(p.calls, c.now) << "kind " << c.kind << " hovered " << c.hovered;
    // The position and button are stored in every case, even when input is ignored or the object
    // is hidden.
    EXPECT_EQ(p.mMouseX, c.hovered ? 4 : 60);
    EXPECT_EQ(p.mMouseButton, 1);
    p.calls.clear();
    p.Update();
    EXPECT_EQ(p.calls, c.atUpdate) << "kind " << c.kind;
    // One update uses up all three marks, whether or not a handler was called, so no event is
    // delivered twice.
    EXPECT_FALSE(p.mMouseDown || p.mMouseUp || p.mClickPending);
  }
}

// The hit test reads the alpha of the cel on show. With frame 1, x = 107 is 7 pixels into the box
// and so column 17 of the sheet, which is opaque; x = 102 is column 12, which is transparent. The
// right and lower edges are outside: x = 110 and y = 60 miss.
TEST_F(CBaseClassTest, HoverIsPixelExactOnTheCurrentCel) {
  // Two cels of 10 x 10: the first opaque on its left half, the second on
  // its right half.
  auto image = PaintedImage(
      20, 10, [](int x, int) { return (x < 5 || x >= 15) ? 0xFF102030u : 0x00FFFFFFu; }, 1, 2);
  Probe p;
  p.SetImage(image.get());
  EXPECT_EQ(p.mWidth, 10);
  p.SetPosition(105.0f, 55.0f);  // box (100, 50, 10, 10)
  // clang-format off
  const struct { int frame, x, y; bool hovered; } cases[] = {
    {0, 102, 55, true}, {0, 107, 55, false}, {1, 102, 55, false}, {1, 107, 55, true},
    {0, 99, 55, false}, {0, 110, 55, false}, {1, 109, 59, true}, {1, 109, 60, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    p.mFrame = static_cast<float>(c.frame);
    p.MouseEvent(c.x, c.y, 0, 3);
    p.Update();
    EXPECT_EQ(p.mHovered, c.hovered) << c.frame << " at " << c.x << "," << c.y;
  }
  // The same point, 7 pixels into cel 0, is transparent and missed above; without the pixel test
  // it counts.
  p.mPixelHitTest = false;
  p.mFrame = 0;
  p.MouseEvent(107, 55, 0, 3);
  p.Update();
  EXPECT_TRUE(p.mHovered);  // the box alone
  EXPECT_EQ(p.calls.front(), "enter");
}

TEST_F(CBaseClassTest, AnimationLoopsOrStopsOnItsLastFrame) {
  Probe loop;
  loop.SetAnimation(2, 4, 2, 0.5f, true);
  EXPECT_FALSE(loop.mAnimating);  // set, not started
  // Even a long step leaves the frame alone until RestartAnimation is called.
  loop.UpdateF(10.0f);
  EXPECT_EQ(loop.mFrame, 2.0f);
  loop.RestartAnimation();
  // clang-format off
  const float loopFrames[] = {2.5f, 3.0f, 3.5f, 4.0f, 4.5f, 2.0f, 2.5f};
  // clang-format on
  for (float f : loopFrames) {
    // The last frame lasts as long as the others: 4.5 is still shown, and only the step that would
    // reach 5 goes back to 2.
    loop.UpdateF(1.0f);
    EXPECT_FLOAT_EQ(loop.mFrame, f);
  }
  Probe once;
  once.SetAnimation(0, 2, 0, 1.0f, false);
  once.RestartAnimation();
  for (int i = 0; i < 2; ++i) once.UpdateF(1.0f);
  EXPECT_TRUE(once.mAnimating);
  EXPECT_FLOAT_EQ(once.mFrame, 2.0f);
  // The step that would reach 3 ends the animation and leaves the frame at 2, so the last picture
  // stays.
  once.UpdateF(1.0f);
  EXPECT_FALSE(once.mAnimating);
  EXPECT_FLOAT_EQ(once.mFrame, 2.0f);
}

TEST_F(CBaseClassTest, AlphaFadesByFloatZeroTimesDtTowardsTheVisibility) {
  // Must come before the probe is built, as the fade speed already holds this value right after
  // construction.
  Hook().SetFloat(0, 10.0f);
  Probe p;
  EXPECT_EQ(p.mFadeInSpeed, 10.0f);
  EXPECT_EQ(p.GetAlpha(), 255);
  p.SetVisible(false);
  // clang-format off
  const struct { bool visible; float dt; int alpha; } steps[] = {
    {false, 1.0f, 245}, {false, 2.5f, 220}, {false, 30.0f, 0}, {false, 1.0f, 0},
    {true, 0.5f, 5}, {true, 10.0f, 105}, {true, 100.0f, 255},
  };
  // clang-format on
  for (const auto& s : steps) {
    p.SetVisible(s.visible);
    // Each step moves the alpha by 10 times dt and holds it within 0 to 255: 255 - 10 = 245, then
    // 245 - 25 = 220, then 30 updates' worth stops at 0. On the way back, 0.5 gives 5 and 10 more
    // give 105.
    p.UpdateF(s.dt);
    EXPECT_EQ(p.GetAlpha(), s.alpha) << s.visible << " " << s.dt;
  }
  p.mHighlight = true;
  p.UpdateF(3.0f);
  EXPECT_FLOAT_EQ(p.mHighlightAlpha, 30.0f);
  // Hide and Show set the alpha at once, while SetVisible only gives the fade its direction.
  p.Hide();
  EXPECT_EQ(p.GetAlpha(), 0);
  p.Show();
  EXPECT_EQ(p.GetAlpha(), 255);
}

TEST_F(CBaseClassTest, StatesPendingAndPrevious) {
  Probe p;
  EXPECT_EQ(p.SetState(3), 0);
  // Returns the pending state it replaces, with -1 for none. The 5 is overwritten by 6 before any
  // update, so it never becomes a state, and OnStateChange runs only twice: for 3 and for 6.
  EXPECT_EQ(p.SetPendingState(5), -1);
  EXPECT_EQ(p.SetPendingState(6), 5);
  EXPECT_EQ(p.GetState(), 3);
  p.Update();
  EXPECT_EQ(p.GetState(), 6);
  EXPECT_EQ(p.mPrevState, 3);
  EXPECT_EQ(p.mPendingState, -1);
  EXPECT_EQ(p.calls, (std::vector<std::string>{"state", "state"}));
}

// Timers count 100 ticks to the second and one tick to an update: 0.5 seconds is 50 ticks, and 30
// remain after 20 updates. Once fired the timer is gone, and asking for its length or remaining
// ticks gives -1.
TEST_F(CBaseClassTest, AHalfSecondTimerFiresOnceAtTickFifty) {
  Probe p;
  p.mTimers.AddTimer(&p, 0.5f, 7, false);
  p.mTimers.AddTimer(&p, 0.5f, 8, true);  // skipped
  EXPECT_EQ(p.mTimers.GetDuration(7), 50);
  EXPECT_FALSE(p.mTimers.HasTimer(8));
  for (int i = 0; i < 20; ++i) p.Update();
  EXPECT_EQ(p.mTimers.GetRemainingTicks(7), 30);
  for (int i = 0; i < 100; ++i) p.Update();
  EXPECT_EQ(p.timers, (std::vector<std::pair<int, int>>{{7, 50}}));
  EXPECT_FALSE(p.mTimers.HasTimer(7));
  EXPECT_EQ(p.mTimers.GetRemainingTicks(7), -1);
  EXPECT_EQ(p.mTimers.GetDuration(7), -1);
}

TEST_F(CBaseClassTest, TimersCancelClearAndHoldOutsideLengths) {
  Probe p;
  // clang-format off
  const struct { float seconds; int ticks; } lengths[] = {
    {0.0f, 0}, {0.29f, 29}, {1.0f, 100}, {-3.0f, 0}, {std::nanf(""), 0}, {1e30f, 200000000},
  };
  // clang-format on
  for (const auto& l : lengths) {
    // Each pass uses id 1 again, and the length reported is that of the newest call.
    p.mTimers.AddTimer(&p, l.seconds, 1, false);
    EXPECT_EQ(p.mTimers.GetDuration(1), l.ticks) << l.seconds;
  }
  p.mTimers.AddTimer(&p, 0.1f, 2, false);
  p.mTimers.CancelTimer(1);
  EXPECT_FALSE(p.mTimers.HasTimer(1));
  EXPECT_TRUE(p.mTimers.HasTimer(2));
  p.Update();
  // Clear also sets the tick count back to 0. Timer 2 was due after 10 ticks, so the 20 updates
  // that follow would show it if it had survived.
  p.mTimers.Clear();
  EXPECT_EQ(p.mTimers.GetTickCount(), 0);
  EXPECT_FALSE(p.mTimers.HasTimer(2));
  for (int i = 0; i < 20; ++i) p.Update();
  EXPECT_TRUE(p.timers.empty());
}

TEST_F(CBaseClassTest, AnObjectGoingTellsTheEffectManager) {
  EffectManager& effects = GetEffectManager();
  effects.SetFactory([](int, double, double, const EffectArgs& args) -> CEffect* {
    // Makes the effect follow the object passed to AddEffect, so that it holds a pointer which
    // must not outlive that object.
    return new CEffectStepBy(GetEffectManager().NextId(), args.Object(0), 0, 0);
  });
  {
    // Lives only in this inner block, so its destructor runs while the effect still exists; that
    // is the moment under test.
    CBaseClass carrier;
    ASSERT_NE(effects.AddEffect(16, 0, 0, &carrier), -1);
    EXPECT_EQ(static_cast<CEffectStepBy*>(effects.GetEffect(0))->mTarget, &carrier);
  }
  // The effect let go of the object as it went.
  EXPECT_EQ(static_cast<CEffectStepBy*>(effects.GetEffect(0))->mTarget, nullptr);
  effects.RemoveAll();
}

}  // namespace
}  // namespace alembra::test
