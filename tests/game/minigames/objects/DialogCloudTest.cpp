// Mini-game 1's dialog cloud: the layout of a request's letters, their
// fly-in (also for a line level with the anchor), the burst at the last find
// and the two count animations, and bad parameters.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/minigames/CMG1DialogCloud.h"
#include "tests/game/minigames/objects/ObjectsTestSupport.h"

namespace alembra::test {
namespace {

class DialogCloudTest : public Mg1ObjectsTest {
 protected:
  void SetUp() override {
    Mg1ObjectsTest::SetUp();
    Hook().SetRect(43, Vireo::Rect(255, 236, 180, 255));
    Hook().SetInt(107, 6);
    Hook().SetInt(108, 310);
    Hook().SetFloat(115, 1.0f);
    Hook().SetFloat(117, 40.0f);
    Hook().SetInt(117, 3);
    Hook().SetFloat(124, 12.0f);
    Hook().SetFloat(125, 4.0f);
    Hook().SetFloat(126, 1.5f);
    Hook().SetInt(94, 4);
    Hook().SetDouble(1, 0.08);
    Hook().SetArray(297, std::vector<Vireo::FPoint>{{-9, -3}, {3, 9}});
    Hook().SetArray(298, std::vector<float>{40.0f, 60.0f});
    Hook().Apply();
    for (int i = 0; i < 4; ++i) mCloud.AddLine(L"");
    mCloud.AddStaticLine(L"0/0", 10, 20);
  }
  // The manager's request: the name in line 0, the count, then the kind.
  void Request(const std::wstring& name, const std::wstring& count, const std::wstring& kind) {
    mCloud.SetLineText(0, name);
    mCloud.SetLineText(3, count);
    mCloud.SetLineText(4, kind);
  }
  std::vector<CloudGlyph>& Letters(int line = 0) { return mCloud.GetLine(line).mGlyphs; }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) mCloud.UpdateF(1.7f);
  }
  void Find() {
    GetMG1Manager().mPendingFind = true;
    for (CloudGlyph& g : Letters()) g.mState = CloudGlyph::UPDATING;
  }

  CMG1DialogCloud mCloud;
};

TEST_F(DialogCloudTest, LinesKeepTheirRolesAndOnlyANewKindLaysOutLinesZeroAndOne) {
  EXPECT_EQ(mCloud.LineCount(), 5);
  const CloudLine& kind = mCloud.GetLine(4);
  EXPECT_TRUE(kind.mStatic);
  EXPECT_EQ(kind.mX, 10.0f);
  EXPECT_EQ(kind.mY, 20.0f);
  EXPECT_EQ(mCloud.GetLine(0).mFont, &mFont);
  EXPECT_EQ(mCloud.GetLine(0).mColor.blue, 180);

  mCloud.SetLineText(0, L"Spoon");
  EXPECT_TRUE(Letters().empty());  // a name alone lays out nothing
  mCloud.SetLineText(4, L"0/0");
  EXPECT_TRUE(Letters().empty());  // the kind did not change
  mCloud.SetLineText(4, L"7");
  EXPECT_EQ(Letters().size(), 5u);
  EXPECT_TRUE(Letters(1).empty());  // an empty line gets no letters
  Letters()[0].mState = CloudGlyph::RESTING;
  mCloud.SetLineText(4, L"7");
  EXPECT_EQ(Letters()[0].mState, CloudGlyph::RESTING);  // not laid out again

  // A change of the count line starts the count animation; placing the cloud drops it.
  mCloud.SetLineText(3, L"2");
  EXPECT_TRUE(mCloud.mCountChanged && mCloud.mCountFading);
  EXPECT_TRUE(mCloud.SetPosition(Vireo::Point(300, 40)));
  EXPECT_FALSE(mCloud.mCountChanged);
  EXPECT_EQ(mCloud.mX, 300.0f);
  mCloud.SetLineText(9, L"ignored");  // past the lines
  mCloud.GetLine(9).mShown = true;    // a spare line, shown nowhere
  EXPECT_EQ(mCloud.LineCount(), 5);
}

TEST_F(DialogCloudTest, ANameWithACountAnimatesTheNameAroundACircleAndKeepsTheCountBehind) {
  Request(L"Spoon (2)", L"2", L"7");
  const std::vector<CloudGlyph>& g = Letters();
  ASSERT_EQ(g.size(), 9u);
  // Nine 10-pixel letters, 1 pixel apart: 98 pixels centred on the anchor.
  const int x0 = 512 - 98 / 2;
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(i);
    const int x = x0 + 11 * i;
    EXPECT_EQ(g[i].mText, std::wstring(1, L"Spoon (2)"[i]));
    EXPECT_EQ(g[i].mTargetX, static_cast<float>(x - 6));
    EXPECT_EQ(g[i].mTargetY, 250.0f);
    EXPECT_EQ(g[i].mX, 512.0f);
    EXPECT_EQ(g[i].mY, 560.0f);
    EXPECT_FLOAT_EQ(g[i].mStepX, (x - 512) / 40.0f);
    EXPECT_FLOAT_EQ(g[i].mStepY, -310 / 40.0f);
    EXPECT_EQ(g[i].mState, CloudGlyph::NEW);
    EXPECT_EQ(g[i].mSuffixWidth, 30.0f);  // " (2)" less its space: "(2)"
    ASSERT_TRUE(g[i].mImage);
    EXPECT_EQ(g[i].mImage->mWidth, 26);   // twice the letter plus the pad
    EXPECT_EQ(g[i].mImage->mHeight, 16);  // the font's height
    EXPECT_GE(g[i].mLeaveSteps, 40.0f);
    EXPECT_LE(g[i].mLeaveSteps, 60.0f);
    const float spin = std::fabs(g[i].mSpinSpeed);
    EXPECT_TRUE(spin >= 3.0f && spin <= 9.0f) << g[i].mSpinSpeed;
    if (i < 5) {
      // Around a circle of 250 pixels: even letters from one side, odd from the other.
      EXPECT_NEAR(std::hypot(g[i].mStartX - g[i].mTargetX, g[i].mStartY - g[i].mTargetY), 250.0, 0.01);
    } else {
      EXPECT_EQ(g[i].mStartX, 0.0f);
      EXPECT_EQ(g[i].mStartY, 0.0f);
    }
  }
  // Short texts and texts without a closing bracket animate every letter.
  for (const wchar_t* text : {L"Cup", L"Pot)", L"Spoon 22"}) {
    mCloud.SetLineText(0, text);
    mCloud.SetLineText(4, text);
    for (const CloudGlyph& c : Letters()) EXPECT_EQ(c.mSuffixWidth, 0.0f) << text;
    EXPECT_NE(Letters().back().mStartX, 0.0f) << text;
  }
  // Line 1 is 30 pixels lower.
  mCloud.SetLineText(1, L"Key");
  mCloud.SetLineText(4, L"8");
  EXPECT_EQ(Letters(1)[0].mTargetY, 280.0f);
}

TEST_F(DialogCloudTest, LettersComeToRestInTheFlyInStepsAlsoOnALineLevelWithTheAnchor) {
  struct Case {
    int height;   // int parameter 108
    float steps;  // float parameter 117
  };
  for (const Case c : {Case{310, 40}, Case{0, 40}, Case{310, 117}, Case{0, 117}, Case{-20, 7}}) {
    SCOPED_TRACE(::testing::Message() << c.height << " " << c.steps);
    Hook().SetInt(108, c.height);
    Hook().SetFloat(117, c.steps);
    Hook().Apply();
    Request(L"Ladle", L"1", L"k" + std::to_wstring(c.height) + std::to_wstring(static_cast<int>(c.steps)));
    EXPECT_FALSE(mCloud.AllowsInput());
    Steps(static_cast<int>(c.steps) - 1);
    EXPECT_FALSE(mCloud.AllowsInput());
    for (const CloudGlyph& g : Letters()) EXPECT_EQ(g.mState, CloudGlyph::FLYING);
    Steps(1);
    EXPECT_TRUE(mCloud.AllowsInput());
    for (const CloudGlyph& g : Letters()) {
      EXPECT_EQ(g.mState, CloudGlyph::RESTING);
      EXPECT_EQ(g.mAlpha, 255.0f);
      EXPECT_NEAR(g.mX, g.mTargetX + 6, 0.01);  // the picture's left edge at the layout x
    }
    // Resting: the wave around the target height and the rocking.
    Steps(5);
    for (const CloudGlyph& g : Letters()) {
      EXPECT_LE(std::fabs(g.mY - g.mTargetY), 3.0f + 1e-3f);
      EXPECT_LE(std::fabs(g.mWobble), 4 * 3.1416f / 180);
      EXPECT_EQ(g.mStepY, 0.0f);
    }
  }
  // A hidden line 0 takes no clicks.
  mCloud.GetLine(0).mShown = false;
  EXPECT_FALSE(mCloud.AllowsInput());
}

TEST_F(DialogCloudTest, TheLastFindBurstsTheLettersWhichStayInvisibleUntilTheNextLayout) {
  Request(L"Ladle", L"1", L"3");
  Steps(41);  // resting for a step
  ASSERT_TRUE(mCloud.AllowsInput());
  mCloud.SetLineText(3, L"0");
  Find();
  int steps = 0;
  while (GetMG1Manager().mPendingFind && steps < 1000) {
    Steps(1);
    ++steps;
  }
  EXPECT_LE(steps, 61);  // at most the longest leave
  EXPECT_EQ(mCloud.mCount, 0);
  const std::vector<CloudGlyph>& g = Letters();
  EXPECT_EQ(g.front().mAlpha, 0.0f);
  EXPECT_EQ(g.back().mAlpha, 0.0f);
  for (const CloudGlyph& c : g) {
    EXPECT_LT(c.mBlue, 255);  // turned yellow as it faded
    EXPECT_NE(c.mSpin, 0.0f);
  }
  // The letters that have left start again, but stay invisible and block clicks.
  for (int i = 0; i < 80; ++i) {
    Steps(1);
    for (const CloudGlyph& c : g) {
      if (c.mState != CloudGlyph::UPDATING) {
        EXPECT_EQ(c.mAlpha, 0.0f);
      }
    }
  }
  for (const CloudGlyph& c : g) EXPECT_EQ(c.mState, CloudGlyph::FLYING);
  EXPECT_FALSE(mCloud.AllowsInput());
  // The next request lays out fresh letters that fly in again.
  Request(L"Key", L"1", L"4");
  Steps(40);
  EXPECT_TRUE(mCloud.AllowsInput());
}

TEST_F(DialogCloudTest, AFindWithObjectsLeftFadesTheCountOutAndTheNewCountIn) {
  Request(L"Spoon (3)", L"3", L"7");
  Steps(40);
  mCloud.SetLineText(0, L"Spoon (2)");
  mCloud.SetLineText(3, L"2");
  Find();
  CloudGlyph& digit = Letters()[7];
  const float restX = Letters()[0].mX;
  Steps(20);  // 255 in steps of 12.75
  EXPECT_EQ(digit.mAlpha, 0.0f);
  EXPECT_FALSE(mCloud.mCountFading);
  EXPECT_EQ(digit.mText, L"2");
  EXPECT_EQ(mFont.drawn.back(), L'2');  // drawn anew into the letter's picture
  EXPECT_EQ(mCloud.mCount, 2);
  Steps(20);
  EXPECT_TRUE(mCloud.mCountChanged);
  Steps(1);  // over 255: held there and done
  EXPECT_FALSE(mCloud.mCountChanged);
  EXPECT_EQ(digit.mAlpha, 255.0f);
  EXPECT_EQ(Letters()[0].mX, restX);  // the name stayed where it was
  EXPECT_EQ(Letters()[0].mAlpha, 255.0f);
  EXPECT_TRUE(mCloud.AllowsInput());
}

TEST_F(DialogCloudTest, AtOneLeftTheBracketsFadeOutAndThenTheNameMovesOver) {
  Request(L"Spoon (2)", L"2", L"7");
  Steps(40);
  mCloud.SetLineText(3, L"1");
  Find();
  std::vector<CloudGlyph>& g = Letters();
  const float start0 = g[0].mX, start5 = g[5].mX;
  Steps(19);
  EXPECT_TRUE(mCloud.mCountFading);
  EXPECT_EQ(g[0].mX, start0);  // the name waits for the brackets
  for (int i = 6; i < 9; ++i) EXPECT_NEAR(g[i].mAlpha, 255 - 19 * 12.75f, 1e-3);
  Steps(1);
  EXPECT_FALSE(mCloud.mCountFading);
  for (int i = 6; i < 9; ++i) EXPECT_EQ(g[i].mAlpha, 0.0f);
  int steps = 0;
  while (mCloud.mCountChanged && steps < 100) {
    Steps(1);
    ++steps;
  }
  // From the rest at the pad (6) to the suffix's width (30), at 1.5 a step.
  EXPECT_GE(steps, 16);
  EXPECT_LE(steps, 17);
  EXPECT_EQ(g[0].mX, g[0].mTargetX + 30);
  EXPECT_EQ(g[5].mX, g[5].mTargetX + 30);
  EXPECT_GT(g[5].mX, start5);
}

TEST_F(DialogCloudTest, BadParametersNeitherStopTheLettersNorThrowThemToNowhere) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float steps, waveLetters, waveTravel;
    int pad;
  };
  for (const Case c : {Case{0, 0, 0, -1}, Case{-1, nan, nan, 0}, Case{nan, 1e9f, 1e9f, 1000000000}}) {
    SCOPED_TRACE(c.steps);
    Hook().SetFloat(117, c.steps);
    Hook().SetFloat(124, c.waveLetters);
    Hook().SetFloat(125, c.waveTravel);
    Hook().SetInt(107, c.pad);
    Hook().SetArray(297, std::vector<Vireo::FPoint>{});
    Hook().SetArray(298, std::vector<float>{});
    Hook().Apply();
    Request(L"Egg (2)", L"2", std::to_wstring(c.pad));
    Steps(1);
    EXPECT_TRUE(mCloud.AllowsInput());
    mCloud.SetLineText(3, L"0");
    Find();
    Steps(3);
    for (const CloudGlyph& g : Letters()) {
      EXPECT_TRUE(std::isfinite(g.mX) && std::isfinite(g.mY) && std::isfinite(g.mAlpha));
      EXPECT_EQ(g.mSpinSpeed, 0.0f);  // no range to pick one from
    }
    EXPECT_FALSE(GetMG1Manager().mPendingFind);
    auto target = std::make_unique<Vireo::MemoryImage>();
    target->Create(64, 64);
    Vireo::Graphics graphics(target.get());
    mCloud.Draw(&graphics);
  }
}

}  // namespace
}  // namespace alembra::test
