// Mini-game 1's manager on the sample's table: whole games played by a
// player who clicks a visible pixel of each requested object, the placement
// of the objects, the state queue's timing, the click that ends the finish,
// the hint and its blink, the end that comes once, and bad parameters.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/bar/CSmoke.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/minigames/CMG1FillingBottle.h"
#include "game/minigames/CTextCloud.h"
#include "game/minigames/CountFormat.h"
#include "tests/game/minigames/MG1TestSupport.h"
#include "tests/game/minigames/MiniGameCallLog.h"

namespace alembra::test {
namespace {

// Plays the mini-game to its end; the number of updates it took.
int PlayToTheEnd(MG1Test& t, MG1Manager& m, bool* hinted) {
  int updates = 0;
  while (m.mActive && updates < 100000) {
    t.Tick(m);
    ++updates;
    if (hinted && !*hinted && m.mState == 1 && m.UseHint()) *hinted = true;
    if (updates % 7 == 0) t.ClickARequestedObject(m);
  }
  return updates;
}

class MG1Game : public MG1Test {};

TEST_F(MG1Game, NumbersOneThreeAndTheFinalArePlayedToTheEndWithOneHint) {
  for (const int number : {1, 3, 7}) {
    SCOPED_TRACE(number);
    GetMG1Manager() = MG1Manager();
    WatchMG1Calls(true);
    SaveProfile(PlayerProfile());
    mSaves = 0;
    Board* board = Play(number);
    MG1Manager& m = GetMG1Manager();
    ASSERT_TRUE(m.mActive);
    bool hinted = false;
    const int updates = PlayToTheEnd(*this, m, &hinted);
    EXPECT_LT(updates, 100000);
    EXPECT_TRUE(hinted);
    EXPECT_FALSE(m.mActive);
    EXPECT_EQ(m.mState, 5);
    EXPECT_TRUE(m.mCompleted);
    EXPECT_EQ(mSaves, 1);  // the profiles file written once
    const PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
    const std::set<int> targets(m.mTargets.begin(), m.mTargets.end());
    if (number == 7) {
      EXPECT_TRUE(targets.empty());
      EXPECT_TRUE(profile.mg2Done[1]);
    } else {
      EXPECT_EQ(static_cast<int>(targets.size()), GetParams().GetArrayElement<int>(308, number - 1));
      EXPECT_TRUE(profile.mg1Done[number - 1]);
    }
    for (int s = 0; s < MG1Manager::kSlots; ++s) EXPECT_EQ(profile.mg1Found[s], targets.count(s) == 1) << s;
    const int mode = number == 7 ? 11 : 9;
    EXPECT_EQ(MG1Calls().Count("CloseBoard " + std::to_string(mode)), 1);
    EXPECT_EQ(board->mPendingMode, mode);
    // The end is final: the bottle's requests and more updates change nothing.
    for (int i = 0; i < 500; ++i) Tick(m);
    m.QueueState(3, 0.0f);
    EXPECT_EQ(m.mQueuedState, -1);
    EXPECT_EQ(mSaves, 1);
    board->Close();
    mApp->mBoard = nullptr;
    mApp->ProcessSafeDeleteList();
    GetMG1Manager().Clear();
  }
}

TEST_F(MG1Game, CompletingAgainStoresNoFoundFlagsAndASecondStartPlacesAnew) {
  PlayerProfile done;
  done.mg1Done[2] = true;
  SaveProfile(done);
  Play(3);
  MG1Manager& m = GetMG1Manager();
  const std::vector<int> first = m.mPresence;
  PlayToTheEnd(*this, m, nullptr);
  EXPECT_EQ(m.mState, 5);
  const PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
  EXPECT_EQ(std::count(std::begin(profile.mg1Found), std::end(profile.mg1Found), true), 0);
  // Started again from the same profile: placed anew.
  m.Clear();
  m.Start(mApp.get(), 3);
  EXPECT_NE(m.mPresence, first);
}

// The final number's smoke path is rebuilt by each reset, not appended to.
TEST_F(MG1Game, TheFinalSmokePathIsRebuiltOnEachReset) {
  SaveProfile(PlayerProfile());
  Play(GetParams().GetInt(109));
  MG1Manager& m = GetMG1Manager();
  ASSERT_TRUE(m.mActive);
  ASSERT_TRUE(m.mSmoke && m.mSmoke->mPath);
  const int points = GetParams().GetArraySize(498);
  ASSERT_GT(points, 1);
  EXPECT_EQ(m.mSmoke->mPath->GetPointCount(), points);
  const float length = m.mSmoke->mPath->GetLength();
  m.Reset();
  m.Reset();
  EXPECT_EQ(m.mSmoke->mPath->GetPointCount(), points);
  EXPECT_FLOAT_EQ(m.mSmoke->mPath->GetLength(), length);
}

// The board's fade-out after the end: the frame a moment shows is the same
// whether every update was drawn before it or none was. The veil used to fall
// on whatever the screen last held, darker with each frame drawn; the test's
// pictures leave gaps, so the pixels compared are those the frame covers
// whatever lay under it.
TEST_F(MG1Game, TheFadeOutAfterTheEndShowsTheSameFramesHoweverManyWereDrawn) {
  SaveProfile(PlayerProfile());
  Board* board = Play(1);
  MG1Manager& m = GetMG1Manager();
  PlayToTheEnd(*this, m, nullptr);
  ASSERT_EQ(m.mState, 5);
  ASSERT_TRUE(board->mFading);
  const auto frame = [&](Vireo::MemoryImage& screen) {
    SeedEffectDrawRandom(7);  // the same draw-time picks in every frame
    Vireo::Graphics g(&screen);
    board->Draw(&g);
    board->mOverlay.Draw(&g);
  };
  constexpr std::size_t kPixels = 1024u * 768u;
  const auto screen = [](std::uint32_t under) {
    auto image = std::make_unique<Vireo::MemoryImage>();
    image->Create(1024, 768);
    std::fill(image->GetBits(), image->GetBits() + kPixels, under);
    return image;
  };
  const auto every = screen(0xFF000000u);
  for (int i = 0; i < 3; ++i) {
    frame(*every);
    board->Update();
    board->UpdateF(1.0f);
  }
  ASSERT_EQ(mApp->mBoard, board);  // still fading
  frame(*every);
  const auto black = screen(0xFF000000u), white = screen(0xFFFFFFFFu);
  frame(*black);
  frame(*white);
  std::size_t covered = 0, differing = 0;
  for (std::size_t i = 0; i < kPixels; ++i) {
    if (black->GetBits()[i] != white->GetBits()[i]) continue;
    ++covered;
    differing += every->GetBits()[i] != black->GetBits()[i];
  }
  EXPECT_GT(covered, kPixels / 50);  // the last scene shows under the veil
  EXPECT_EQ(differing, 0u);
}

// The placement, over many seeds, against the sample's slot lists.
TEST_F(MG1Game, PlacementKeepsTheSlotListsAndChoosesTheTargets) {
  const GameParams& p = GetParams();
  const auto list = [&p](int array) {
    std::set<int> s;
    for (int i = 0; i < std::max(0, p.GetArraySize(array)); ++i) s.insert(p.GetArrayElement<int>(array, i) - 1);
    return s;
  };
  const std::set<int> never292 = list(292), never299 = list(299), noCandidate = list(306);
  PlayerProfile profile;
  profile.mg1Found[10] = profile.mg1Found[11] = true;
  SaveProfile(profile);
  for (const int number : {1, 2, 3, 4}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE(::testing::Message() << "number " << number << " seed " << seed);
      crt::srand(seed);
      MG1Manager& m = GetMG1Manager();
      m.Start(mApp.get(), number);
      const int placedFirst = number == p.GetInt(110) ? static_cast<int>(never299.size()) : 0;
      EXPECT_EQ(m.mPresence[2], 0);
      for (int s = 0; s < MG1Manager::kSlots; ++s) {
        if (m.mPresence[s] == 0) {
          EXPECT_EQ(m.SlotObject(s), nullptr);
          continue;
        }
        EXPECT_FALSE(never292.count(s)) << s;
        if (!placedFirst) {
          EXPECT_FALSE(never299.count(s)) << s;
        }
        if (m.mCandidates[s]) {
          EXPECT_FALSE(noCandidate.count(s) && !never299.count(s)) << s;
          EXPECT_FALSE(profile.mg1Found[s]) << s;
        }
      }
      if (placedFirst) {
        for (const int s : never299) EXPECT_EQ(m.mPresence[s], 10) << s;
      }
      // Of every pair at most one is a decoy.
      for (int i = 0; i < std::max(0, p.GetArraySize(304)); ++i) {
        const Vireo::Point pair = p.GetArrayElement<Vireo::Point>(304, i);
        if (m.mCandidates[pair.x] || m.mCandidates[pair.y]) continue;
        EXPECT_FALSE(m.mPresence[pair.x] && m.mPresence[pair.y]) << pair.x << " " << pair.y;
      }
      const int need = p.GetArrayElement<int>(308, number - 1);
      EXPECT_EQ(static_cast<int>(m.mTargets.size()), need);
      if (!placedFirst) {
        EXPECT_EQ(std::count(m.mCandidates.begin(), m.mCandidates.end(), 10), need + 1);
      }
      // A kind's surplus over the need is hidden as found from the start.
      std::set<int> targetKinds;
      for (const int t : m.mTargets) targetKinds.insert(m.GetObjectId(t));
      for (int s = 0; s < MG1Manager::kSlots; ++s) {
        CMG1Ingredient* o = m.SlotObject(s);
        if (!o || m.mPresence[s] == 0 || !targetKinds.count(m.GetObjectId(s))) continue;
        EXPECT_TRUE(o->mIsTarget || (o->mFound && !o->mVisible)) << s;
      }
      m.Clear();
    }
  }
}

TEST_F(MG1Game, TheTutorialWeighsLaterObjectsOfAKindAHundred) {
  // Slot 0 and 1 share a kind with slot 3; the tutorial draws 1 and 3 far
  // more often than 0 and 4 (a kind of its own).
  std::vector<std::int32_t> kinds(95);
  for (int s = 0; s < 95; ++s) kinds[s] = s + 100;
  kinds[0] = kinds[1] = kinds[3] = 7;
  Hook().SetArray(322, kinds);
  Hook().SetArray(307, std::vector<std::int32_t>{1, 1});
  Hook().SetArray(308, std::vector<std::int32_t>{0, 0});  // one candidate, no decoy
  Hook().SetArray(292, std::vector<std::int32_t>{});
  Hook().SetArray(299, std::vector<std::int32_t>{});
  Hook().SetArray(306, std::vector<std::int32_t>{});
  Hook().SetInt(110, 0);
  Hook().Apply();
  SaveProfile(PlayerProfile());
  // One object placed out of 92 slots of weight 10: slots 1 and 3 weigh 100
  // each in the tutorial, so they take about 200 / 1110 of the draws there
  // and 20 / 930 in number 2.
  const auto draws = [&](int number, int* later, int* first) {
    *later = *first = 0;
    for (unsigned seed = 1; seed <= 400; ++seed) {
      crt::srand(seed);
      MG1Manager& m = GetMG1Manager();
      m.Start(mApp.get(), number);
      *later += m.mPresence[1] + m.mPresence[3] > 0;
      *first += m.mPresence[0] > 0;
      m.Clear();
    }
  };
  int later = 0, first = 0;
  draws(1, &later, &first);
  EXPECT_GT(later, 45);
  EXPECT_LT(first, 15);
  draws(2, &later, &first);
  EXPECT_LT(later, 25);
}

TEST_F(MG1Game, QueuedStatesWaitTheirUpdatesAndOnlyAFreeQueueTakesARequest) {
  SaveProfile(PlayerProfile());
  Play(3);
  MG1Manager& m = GetMG1Manager();
  EXPECT_EQ(m.mQueuedState, 0);  // the intro, after 0 seconds
  m.Update();
  EXPECT_EQ(m.mState, 0);
  EXPECT_EQ(m.mQueuedState, -1);
  m.QueueState(6, 1.0f);
  m.QueueState(2, 0.0f);  // dropped: 6 is queued
  for (int i = 0; i < 100; ++i) m.Update();
  EXPECT_EQ(m.mState, 0);
  m.Update();  // the 101st
  EXPECT_EQ(m.mState, 6);
  m.QueueState(2, 0.0f);
  m.Update();
  EXPECT_EQ(m.mState, 2);
}

TEST_F(MG1Game, AClickInTheFinishWaitsForTheBottleAboveInt100) {
  SaveProfile(PlayerProfile());
  Play(3);
  MG1Manager& m = GetMG1Manager();
  m.Update();
  m.mState = 4;
  m.EnterState(4);
  ASSERT_EQ(m.mBottle->mBottleState, CMG1FillingBottle::RISING);
  ASSERT_GT(m.mBottle->mY, GetParams().GetInt(100));
  m.MouseDown(10, 10, 1);
  EXPECT_TRUE(m.mActive);
  EXPECT_EQ(m.mState, 4);
  while (m.mBottle->mY > GetParams().GetInt(100) && m.mBottle->mBottleState == CMG1FillingBottle::RISING)
    m.UpdateF(1.0f);
  m.MouseDown(10, 10, 1);
  EXPECT_FALSE(m.mActive);
  EXPECT_EQ(m.mState, 5);
  EXPECT_TRUE(m.mCompleted);
}

TEST_F(MG1Game, TheHintNeedsARequestRechargesAndTheIdleSearchBlinks) {
  SaveProfile(PlayerProfile());
  Board* board = Play(3);
  MG1Manager& m = GetMG1Manager();
  EXPECT_FALSE(m.UseHint());  // nothing requested yet
  EXPECT_EQ(m.mHintRecharge, 0.0f);
  // To the search: the intro's lines run out.
  int updates = 0;
  while (m.mState != 1 && updates++ < 20000) Tick(m);
  ASSERT_EQ(m.mState, 1);
  while (!m.mDialogCloud->AllowsInput() && updates++ < 40000) Tick(m);
  board->mMG1Button->Move(GetParams().GetPoint(50).x, GetParams().GetPoint(50).y);
  board->mMG1Button->SetDisabled(false);
  // Idle: after int 41 seconds with the hint ready the button blinks.
  m.mBlinking = false;
  m.mIdleTime = 0.0f;
  const int idle = GetParams().GetInt(41) * 100;
  for (int i = 0; i < idle; ++i) m.Update();
  EXPECT_FALSE(m.mBlinking);
  m.Update();
  EXPECT_TRUE(m.mBlinking);
  // The blink ends after int 40 + 1 peaks, at an alpha of 0.
  int frames = 0;
  while (m.mBlinking && frames++ < 100000) m.UpdateF(1.0f);
  EXPECT_FALSE(m.mBlinking);
  EXPECT_EQ(m.mBlinkAlpha, 0);
  EXPECT_GE(m.mBlinkPeaks, GetParams().GetInt(40) + 1);
  // A hint recharges for float array 323's seconds, then the button comes back.
  ASSERT_TRUE(m.UseHint());
  const float recharge = GetParams().GetArrayElement<float>(323, 2) * 100.0f;
  EXPECT_FLOAT_EQ(m.mHintRecharge, recharge);
  board->mMG1Button->SetDisabled(true);
  for (int i = 0; i + 1 < static_cast<int>(recharge); ++i) m.Update();
  EXPECT_TRUE(board->mMG1Button->mDisabled);
  EXPECT_EQ(board->mMG1Button->mUpImage, m.mHintImage.get());
  m.mIdleTime = 0.0f;
  m.Update();
  EXPECT_FALSE(board->mMG1Button->mDisabled);
  EXPECT_TRUE(m.mBlinking);
}

TEST_F(MG1Game, ClearLeavesTheButtonNoPictureOfItsOwn) {
  SaveProfile(PlayerProfile());
  Board* board = Play(3);
  MG1Manager& m = GetMG1Manager();
  m.mHintRecharge = 5.0f;
  m.Update();
  ASSERT_EQ(board->mMG1Button->mUpImage, m.mHintImage.get());
  m.Clear();
  EXPECT_EQ(board->mMG1Button->mUpImage, IMAGE_MAIN_BTN_NORMAL_SHORT);
  EXPECT_EQ(m.mHintImage, nullptr);
}

TEST(CountFormat, OneIntegerConversionElseTheNumberAlone) {
  // clang-format off
  const struct { const wchar_t* format; const wchar_t* shown; } cases[] = {
    {L"%d", L"7"}, {L"of %d", L"of 7"}, {L"%03d!", L"007!"}, {L"%-3d|", L"7  |"}, {L"100%% %d", L"100% 7"},
    {L"%s", L"7"}, {L"%d %d", L"7"}, {L"%n", L"7"}, {L"%ld", L"7"}, {L"%*d", L"7"}, {L"%", L"7"},
    {L"no number", L"7"}, {L"%99999d", L"7"}, {L"%.2f", L"7"}, {L"", L"7"},
  };
  // clang-format on
  for (const auto& c : cases) EXPECT_EQ(FormatCount(c.format, 7), c.shown) << std::wstring(c.format).size();
}

}  // namespace
}  // namespace alembra::test
