// The gate's pieces and the puzzle: snapping, interchangeable places, the
// flight home, the drag's button read directly, the completion test, the
// end of the show, the hints, the reveal's fade speeds and the default
// tables.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "framework/graphics/Graphics.h"
#include "framework/widgets/WidgetManager.h"
#include "game/bar/CReturner.h"
#include "game/bar/Whirlwind.h"
#include "game/effects/CEffect.h"
#include "game/effects/EffectType.h"
#include "game/minigames/CTextCloud.h"
#include "platform/win32/CRuntimeRandom.h"
#include "platform/win32/VirtualKeys.h"
#include "tests/game/minigames/GateTestSupport.h"

namespace alembra::test {
namespace {

TEST_F(GateTest, ADropSnapsWithin19PixelsEachWayAnd20IsTooFar) {
  // clang-format off
  const struct { int dx, dy; bool snaps; } cases[] = {
    {19, 0, true}, {0, 19, true}, {-19, -19, true}, {19, 19, true},
    {20, 0, false}, {0, 20, false}, {-20, 0, false}, {0, -20, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    auto gate = NewGate();
    CMG2Slice* s = gate->SliceOfPiece(0);
    const Vireo::Point target = gate->GetTargetOf(0);
    EXPECT_EQ(target, Vireo::Point(610, 110));
    mSounds.clear();
    s->ShowTarget();
    Place(*gate, 0, Vireo::Point(target.x + c.dx, target.y + c.dy));
    EXPECT_EQ(s->mPlaced, c.snaps) << c.dx << "," << c.dy;
    if (c.snaps) {
      EXPECT_FALSE(s->mTargetShown);  // put out by the snap itself, with no frame drawn
      EXPECT_EQ(s->mX, 610.0f);
      EXPECT_EQ(s->mY, 110.0f);
      EXPECT_TRUE(s->mJustPlaced);
      EXPECT_EQ(s->mTimers.GetDuration(CMG2Slice::TIMER_FLASH), 30);
      EXPECT_EQ(mSounds, std::vector<int>{SOUND_MG2_PUT_RIGHT01});  // piece 1 has the star
      EXPECT_FALSE(s->mPlaceOutline.empty());
    } else {
      EXPECT_EQ(mSounds, std::vector<int>{SOUND_MG2_PUT_WRONG});
      EXPECT_EQ(s->mPendingState, CMG2Slice::STATE_RETURNING);
      EXPECT_NE(s->mReturner, nullptr);
    }
  }
}

// The snap moves the pointer with the piece; with no frame shown in a window
// (as here) a game pixel is a screen pixel.
TEST_F(GateTest, TheSnapMovesThePointerWithThePiece) {
  auto gate = NewGate();
  const Vireo::Point target = gate->GetTargetOf(0);
  SetCursorPos(300, 300);
  Place(*gate, 0, Vireo::Point(target.x + 7, target.y - 5));
  ASSERT_TRUE(gate->SliceOfPiece(0)->mPlaced);
  POINT p{};
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 293);
  EXPECT_EQ(p.y, 305);
  // A wrong drop leaves it.
  Place(*gate, 1, Vireo::Point(0, 0));
  ASSERT_TRUE(GetCursorPos(&p));
  EXPECT_EQ(p.x, 293);
  EXPECT_EQ(p.y, 305);
}

TEST_F(GateTest, AWrongDropFliesHomeAndRestsHalfItsSizeUpLeftEachTime) {
  auto gate = NewGate();
  CMG2Slice* s = gate->SliceOfPiece(1);
  EXPECT_EQ(s->mX, 110.0f);  // start place (100, 200) + half the picture
  EXPECT_EQ(s->mY, 210.0f);
  for (int round = 0; round < 2; ++round) {
    Place(*gate, 1, Vireo::Point(400, 400));
    s->Update();
    EXPECT_EQ(s->GetState(), CMG2Slice::STATE_RETURNING);
    for (int i = 0; i < 2000 && s->mReturner; ++i) s->UpdateF(1.0f);
    ASSERT_EQ(s->mReturner, nullptr) << "the flight ends";
    EXPECT_EQ(s->GetState(), CMG2Slice::STATE_RESTING);
    EXPECT_EQ(s->mX, 100.0f) << round;
    EXPECT_EQ(s->mY, 200.0f) << round;
    EXPECT_FALSE(s->mPlaced);
  }
}

TEST_F(GateTest, InterchangeablePiecesFitEachOthersFreePlace) {
  auto gate = NewGate();
  const Vireo::Point place2 = gate->GetTargetOf(1), place3 = gate->GetTargetOf(2);
  // Piece 2 goes into piece 3's place.
  Place(*gate, 1, place3);
  EXPECT_TRUE(gate->SliceOfPiece(1)->mPlaced);
  EXPECT_TRUE(gate->IsPieceAt(1, place3.x, place3.y));
  // Piece 3 no longer fits its own place, which is taken, but fits piece 2's.
  Place(*gate, 2, place3);
  EXPECT_FALSE(gate->SliceOfPiece(2)->mPlaced);
  auto gate2 = NewGate();
  Place(*gate2, 1, place3);
  Place(*gate2, 2, place2);
  EXPECT_TRUE(gate2->SliceOfPiece(2)->mPlaced);
  // A pair naming a piece that does not exist is ignored.
  Hook().SetArray(336, std::vector<Vireo::Point>{{2, 9}, {0, 1}});
  Hook().Apply();
  auto gate3 = NewGate();
  Place(*gate3, 1, place3);
  EXPECT_FALSE(gate3->SliceOfPiece(1)->mPlaced);
}

TEST_F(GateTest, APressCarriesAHeldMoveDragsAndAReleaseOutsideTheWindowDrops) {
  auto gate = NewGate();
  CMG2Slice* s = gate->SliceOfPiece(0);
  Vireo::WidgetManager& wm = *mApp->mWidgetManager;
  gate->Update();
  // Pressed on an opaque pixel.
  const int x = static_cast<int>(s->mX) + 2, y = static_cast<int>(s->mY) + 2;
  gate->MouseEvent(x, y, 0, CBaseClass::MOUSE_MOVE);
  gate->Update();
  wm.mHeldButtons = 1;
  win32::SetKeyDown(VK_LBUTTON, true);
  gate->MouseEvent(x, y, 1, CBaseClass::MOUSE_DOWN);
  EXPECT_EQ(s->GetState(), CMG2Slice::STATE_CARRIED);
  const int index = static_cast<int>(
      std::find_if(gate->mSlices.begin(), gate->mSlices.end(), [s](const auto& p) { return p.get() == s; }) -
      gate->mSlices.begin());
  EXPECT_EQ(gate->mDrawOrder.back(), index) << "the piece taken comes to the top";
  // Held and moved for more than int parameter 127 ticks: dragged.
  for (int i = 1; i <= 8; ++i) {
    wm.mLastMouseX = x + 10 * i;
    wm.mLastMouseY = y;
    gate->MouseEvent(x + 10 * i, y, 0, CBaseClass::MOUSE_MOVE);
    gate->Update();
  }
  EXPECT_EQ(s->GetState(), CMG2Slice::STATE_DRAGGED);
  EXPECT_FLOAT_EQ(s->mX, static_cast<float>(x + 80 - s->mGrabX));
  // The button comes up outside the window: no message, the next update drops.
  win32::SetKeyDown(VK_LBUTTON, false);
  wm.mHeldButtons = 0;
  s->Update();
  EXPECT_NE(s->GetState(), CMG2Slice::STATE_DRAGGED);
  EXPECT_EQ(Count(SOUND_MG2_PUT_WRONG), 1);
}

TEST_F(GateTest, DraggedPastTheEdgeThePieceStaysOnScreen) {
  auto gate = NewGate();
  CMG2Slice* s = gate->SliceOfPiece(0);
  s->SetState(CMG2Slice::STATE_CARRIED);
  s->mGrabX = s->mGrabY = 0;
  const struct {
    int x, y;
    float cx, cy;
  } cases[] = {{-50, 300, 10, 300}, {2000, 5000, 1014, 758}, {500, -9, 500, 10}};
  for (const auto& c : cases) {
    s->mMouseX = c.x;
    s->mMouseY = c.y;
    s->Update();  // follows, then held on the screen by the box of the last update
    s->Update();
    EXPECT_FLOAT_EQ(s->mX, c.cx) << c.x;
    EXPECT_FLOAT_EQ(s->mY, c.cy) << c.y;
  }
}

TEST_F(GateTest, SolvedOnlyOnceTheLastFlashHasAtMostFloat137TicksLeft) {
  auto gate = NewGate();
  for (int piece = 0; piece < 3; ++piece) Place(*gate, piece, gate->GetTargetOf(piece));
  CMG2Slice* last = gate->SliceOfPiece(2);
  int ticks = 0;
  while (!gate->IsSolved() && ticks < 100) {
    const int left = last->mTimers.GetRemainingTicks(CMG2Slice::TIMER_FLASH);
    gate->UpdateF(1.0f);
    EXPECT_EQ(gate->IsSolved(), left <= 10) << left;
    gate->Update();
    ++ticks;
  }
  EXPECT_EQ(ticks, 21);  // 30 ticks of flash, solved at 10 left
  EXPECT_EQ(Count(SOUND_MG2_FINISH), 1);
  EXPECT_EQ(gate->mTimers.GetDuration(CMG2Puzzle::TIMER_SHOW), 200);
}

TEST_F(GateTest, AClickInTheShowsFirstTenthDoesNothingALaterOneEnds) {
  auto gate = NewGate();
  for (int piece = 0; piece < 3; ++piece) Place(*gate, piece, gate->GetTargetOf(piece));
  while (!gate->IsSolved()) Tick(*gate);
  for (int t = 0; t < 21; ++t) {  // 20 ticks are the tenth of 200: still within it at 180 left
    gate->MouseEvent(5, 5, 1, CBaseClass::MOUSE_DOWN);
    EXPECT_FALSE(gate->IsFinished()) << t;
    Tick(*gate);
  }
  gate->MouseEvent(5, 5, 1, CBaseClass::MOUSE_DOWN);
  EXPECT_TRUE(gate->IsFinished());
  // Without a click the show ends by itself.
  auto other = NewGate();
  for (int piece = 0; piece < 3; ++piece) Place(*other, piece, other->GetTargetOf(piece));
  int t = 0;
  while (!other->IsFinished() && t++ < 1000) Tick(*other);
  EXPECT_TRUE(other->IsFinished());
}

// Through the success show the door mask, drawn after the whirl, keeps its
// own pixels: the whirl leaves colourising off, not in its bluish colour.
TEST_F(GateTest, TheShowsDoorMaskIsDrawnPlainAfterTheWhirl) {
  auto face = PaintedImage(8, 8, [](int, int) { return 0xFFFFFFFFu; });
  auto mask = PaintedImage(40, 40, [](int, int) { return 0xFF808080u; });
  IMAGE_EFFECT_FACE = face.get();
  IMAGE_MG2_THE_DOOR_MASK = mask.get();
  ParamTestHook& h = Hook();
  h.SetInt(227, 200);  // the whirl's alpha
  h.SetInt(228, 3);
  h.SetFloat(277, 100.0f);
  h.SetFloat(278, 30.0f);
  h.SetFloat(280, 10.0f);
  h.SetArray(569, std::vector<double>{1, 1, 1, 1});
  h.SetArray(570, std::vector<double>{1, 1, 1, 1});
  h.SetFPoint(398, Vireo::FPoint(700.0, 150.0));
  h.SetFPoint(399, Vireo::FPoint(10.0, 10.0));
  h.SetFloat(282, 1.0f);  // the glow grows past float 283 at once
  h.SetFloat(283, 0.5f);
  h.SetFloat(281, 100.0f);
  h.SetRect(20, Vireo::Rect(600, 50, 800, 250));
  h.SetPoint(89, Vireo::Point(50, 600));
  h.Apply();
  auto gate = NewGate();
  for (int piece = 0; piece < 3; ++piece) Place(*gate, piece, gate->GetTargetOf(piece));
  while (!gate->IsSolved()) Tick(*gate);
  for (int t = 0; t < 5; ++t) Tick(*gate);
  ASSERT_GT(gate->mWhirlwind->mParticles.front().alpha, 0.0f);
  Vireo::MemoryImage screen;
  screen.Create(1024, 768);
  Vireo::Graphics g(&screen);
  gate->Draw(&g);
  // What the mask gives drawn plain on its own.
  Vireo::MemoryImage alone;
  alone.Create(1024, 768);
  Vireo::Graphics(&alone).DrawImage(mask.get(), 50, 600);
  const std::uint32_t plain = alone.GetBits()[610 * 1024 + 60];
  EXPECT_EQ(screen.GetBits()[610 * 1024 + 60], plain);
  EXPECT_EQ(screen.GetBits()[639 * 1024 + 89], plain);
  gate.reset();
  IMAGE_EFFECT_FACE = IMAGE_MG2_THE_DOOR_MASK = nullptr;
}

TEST_F(GateTest, HintsVisitTheFreePiecesInTurnAndStopOnceAllArePlaced) {
  auto gate = NewGate();
  Place(*gate, gate->mSlices[1]->mPiece, gate->GetTargetOf(gate->mSlices[1]->mPiece));
  for (int expected : {0, 2, 0, 2}) EXPECT_EQ(gate->NextFreePiece(), expected);
  // A carried piece is not hinted, and while one is handled no hint is given.
  gate->mSlices[0]->SetState(CMG2Slice::STATE_CARRIED);
  EXPECT_EQ(gate->NextFreePiece(), 2);
  EXPECT_EQ(gate->NextFreePiece(), 2);
  gate->OnTimer(CMG2Puzzle::TIMER_HINT);
  EXPECT_FALSE(gate->mSlices[2]->mHintGlow);
  EXPECT_TRUE(gate->mTimers.HasTimer(CMG2Puzzle::TIMER_HINT));
  gate->mSlices[0]->SetState(CMG2Slice::STATE_RESTING);
  gate->mSlices[1]->mTimers.Clear();  // its flash is over
  gate->mTimers.Clear();
  gate->OnTimer(CMG2Puzzle::TIMER_HINT);
  EXPECT_TRUE(gate->mSlices[0]->mHintGlow);
  EXPECT_TRUE(gate->mTimers.HasTimer(CMG2Puzzle::TIMER_HINT));
  for (auto& s : gate->mSlices) s->mPlaced = true;
  gate->mTimers.Clear();
  gate->OnTimer(CMG2Puzzle::TIMER_HINT);
  EXPECT_EQ(gate->NextFreePiece(), -1);
  EXPECT_FALSE(gate->mTimers.HasTimer(CMG2Puzzle::TIMER_HINT)) << "no hint timer once every piece is placed";
}

TEST_F(GateTest, ADamagedHintPeriodGivesNoHintsOrAtMostOneASecond) {
  // Every hint starts a trail of stars round its piece: a hint at every
  // update filled the effects with trails and slowed each frame to a crawl.
  // clang-format off
  const struct { float seconds; int ticks; } cases[] = {
    {0.0f, -1}, {-1.0f, -1}, {std::nanf(""), -1}, {0.001f, 100}, {0.5f, 100}, {3.0f, 300},
  };
  // clang-format on
  for (const auto& c : cases) {
    Hook().SetFloat(261, c.seconds);
    Hook().Apply();
    auto gate = NewGate();
    EXPECT_EQ(gate->mTimers.GetDuration(CMG2Puzzle::TIMER_HINT), c.ticks) << c.seconds;
    // The glow of a hint lasts 50 ticks: each hint lights one piece anew.
    int hints = 0;
    std::vector<bool> lit(gate->mSlices.size(), false);
    for (int t = 0; t < 600; ++t) {
      Tick(*gate);
      for (std::size_t i = 0; i < lit.size(); ++i) {
        if (gate->mSlices[i]->mHintGlow && !lit[i]) ++hints;
        lit[i] = gate->mSlices[i]->mHintGlow;
      }
    }
    EXPECT_EQ(hints, c.ticks < 0 ? 0 : 600 / c.ticks) << c.seconds;
  }
}

TEST_F(GateTest, TheRevealGivesEachPieceFadeSpeedsInt122And123PlusOrMinusInt124) {
  auto gate = std::make_unique<CMG2Puzzle>();
  gate->Setup(1);
  EXPECT_FALSE(gate->AllSlicesShown());
  crt::srand(99);
  gate->RevealSlices();
  crt::srand(99);
  for (auto& s : gate->mSlices) {
    const int in = 10 + (crt::rand() % 7 - 3), out = 20 + (crt::rand() % 7 - 3);
    EXPECT_EQ(s->mFadeInSpeed, static_cast<float>(in));
    EXPECT_EQ(s->mFadeOutSpeed, static_cast<float>(out));
    EXPECT_GE(in, 7);
    EXPECT_LE(in, 13);
  }
  EXPECT_TRUE(gate->AllSlicesShown());
  // A spread of 10^9 or below zero does not overflow or divide by zero.
  for (int spread : {1000000000, -1, -7}) {
    Hook().SetInt(124, spread);
    Hook().Apply();
    gate->RevealSlices();
    for (auto& s : gate->mSlices) EXPECT_TRUE(std::isfinite(s->mFadeInSpeed));
  }
}

TEST_F(GateTest, PictureFiveTakesTheDefaultTablesAndPictureOnesImages) {
  Hook().SetPoint(88, Vireo::Point(300, 120));
  Hook().Apply();
  auto gate = NewGate(5);
  ASSERT_EQ(gate->mSlices.size(), 3u);  // element 0 of int array 335
  EXPECT_EQ(gate->mTextCloud->mX, 300.0f) << "the success phrase where mini-game 2's cloud speaks";
  EXPECT_EQ(gate->mTextCloud->mY, 120.0f);
  EXPECT_EQ(gate->mDoorImage, mDoor.get());
  EXPECT_FALSE(gate->mGuide);
  EXPECT_EQ(gate->GetTargetOf(0), Vireo::Point(710, 410));
  CMG2Slice* s = gate->SliceOfPiece(0);
  EXPECT_EQ(s->mSliceImage, mPieces[0].get());
  EXPECT_EQ(s->mX, 210.0f);  // start place (200, 100) of point array 334
  EXPECT_EQ(s->mStar, nullptr) << "int array 345 lists no star pieces";
  // Of the default pairs the last is not used: (1, 2) holds, (2, 3) does not.
  Place(*gate, 1, gate->GetTargetOf(0));
  EXPECT_TRUE(gate->SliceOfPiece(1)->mPlaced);
  Place(*gate, 2, gate->GetTargetOf(1));
  EXPECT_FALSE(gate->SliceOfPiece(2)->mPlaced);
}

TEST_F(GateTest, GuideOnlyForPictureOneUntilTheFirstPlacementStartedByTheUpdateNotTheDraw) {
  auto gate = NewGate(1);
  EXPECT_TRUE(gate->mGuide);
  CMG2Slice* s = gate->SliceOfPiece(2);
  s->SetState(CMG2Slice::STATE_CARRIED);
  // Drawn, nothing changes (a frame never moves the game); the next update
  // shows the moved piece's place.
  Vireo::MemoryImage screen;
  screen.Create(1024, 768);
  Vireo::Graphics g(&screen);
  gate->Draw(&g);
  EXPECT_FALSE(s->mTargetShown);
  EXPECT_FALSE(s->mTimers.HasTimer(CMG2Slice::TIMER_TARGET));
  gate->Update();
  EXPECT_TRUE(s->mTargetShown);
  EXPECT_TRUE(s->mTimers.HasTimer(CMG2Slice::TIMER_TARGET));
  // Interchangeable: the display shows the partner's free place.
  EXPECT_EQ(s->mHighlightX, gate->GetTargetOf(1).x);
  s->SetState(CMG2Slice::STATE_RESTING);
  Place(*gate, 0, gate->GetTargetOf(0));
  gate->UpdateF(1.0f);
  EXPECT_FALSE(gate->mGuide);
  for (int picture : {2, 3, 4, 5}) EXPECT_FALSE(NewGate(picture)->mGuide) << picture;
}

TEST_F(GateTest, PiecesWithoutAPictureAreLeftOutAndNoDoorGivesNoOutline) {
  Hook().SetArray(335, std::vector<std::int32_t>{5});  // two more pieces than pictures
  Hook().Apply();
  IMAGE_GATES01_PART_02 = nullptr;
  IMAGE_MG2_THE_DOOR_01 = nullptr;
  std::vector<int> effects;
  GetEffectManager().SetFactory([&effects](int type, double, double, const EffectArgs&) -> CEffect* {
    effects.push_back(type);
    return nullptr;
  });
  auto gate = NewGate();
  EXPECT_EQ(gate->mSlices.size(), 2u);
  EXPECT_EQ(gate->SliceOfPiece(1), nullptr);
  EXPECT_TRUE(gate->mOutline.empty());
  Vireo::MemoryImage screen;
  screen.Create(1024, 768);
  Vireo::Graphics g(&screen);
  gate->Draw(&g);
  Place(*gate, 0, gate->GetTargetOf(0));
  Place(*gate, 2, gate->GetTargetOf(2));
  for (int t = 0; t < 40 && !gate->IsSolved(); ++t) Tick(*gate);
  EXPECT_TRUE(gate->IsSolved()) << "the pieces there are complete the gate";
  EXPECT_EQ(effects, (std::vector<int>{EFFECT_SLICE_TRAIL, EFFECT_SLICE_TRAIL})) << "no burst without a door";
  gate->Draw(&g);
}

TEST_F(GateTest, AStarOnAPieceUnderTwoPixelsSitsOnItsCentre) {
  auto tiny = PaintedImage(1, 1, [](int, int) { return 0xFFFFFFFFu; });
  IMAGE_GATES01_PART_01 = tiny.get();
  auto gate = NewGate();
  CMG2Slice* s = gate->SliceOfPiece(0);
  ASSERT_NE(s->mStar, nullptr);
  EXPECT_EQ(s->mStar->mX, s->mX);
  EXPECT_EQ(s->mStar->mY, s->mY);
  s->OnTimer(CMG2Slice::TIMER_TWINKLE);
  EXPECT_EQ(s->mStar->mX, s->mX);
}

}  // namespace
}  // namespace alembra::test
