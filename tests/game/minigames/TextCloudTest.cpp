// The speech cloud beside mini-game 1's manager, its placed texts, and the
// flying picture.

#include <gtest/gtest.h>

#include "framework/graphics/Graphics.h"
#include "framework/widgets/ButtonWidget.h"
#include "game/bar/CReturner.h"
#include "game/minigames/CTextCloud.h"
#include "tests/game/board/BoardTestSupport.h"
#include "tests/game/minigames/MiniGameCallLog.h"

namespace alembra::test {
namespace {

class TextCloudTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    FONT_TEXT = &mFont;
    Hook().SetFloat(6, 2.0f);      // a line stays 2 hundredths per pixel
    Hook().SetFloat(966, 255.0f);  // fades in one step
    Hook().SetFloat(130, 1.5f);
    Hook().SetFloat(131, 2.5f);
    Hook().SetInt(109, 7);
    Hook().SetPoint(80, Vireo::Point(300, 200));
    Hook().SetArray(892, std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8});
  }
  // Mini-game 1 number n running in a board, with its script.
  Board* Run(int number, const std::vector<std::wstring>& script) {
    Hook().SetArray(686 + number, script);
    Board* board = NewBoard(1, -1, number);
    board->ShowMG1Button();
    board->mMG1Button->SetDisabled(true);
    return board;
  }
  // Fractional updates of 1 until the line is finished; how many it took.
  static int RunLine(CTextCloud& cloud) {
    const int pos = cloud.mScriptPos;
    int n = 0;
    while (cloud.mScriptPos == pos && cloud.mPhase != CTextCloud::PHASE_FINISHED && n < 10000) {
      cloud.UpdateF(1.0f, 0);
      ++n;
    }
    return n;
  }
  FixedWidthFont mFont;
};

TEST_F(TextCloudTest, ScriptLinesLastTheirWidthAndLeadIntoTheSearchAndTheFinish) {
  Board* board = Run(2, {L"ab", L"cdef", L"ghi", L"z"});
  MG1Manager& mg1 = GetMG1Manager();
  CTextCloud cloud;
  EXPECT_TRUE(cloud.ShowScriptedText(-1));
  EXPECT_EQ(cloud.mText, L"ab");
  EXPECT_EQ(cloud.mX, 300.0f);
  EXPECT_EQ(cloud.mY, 200.0f);
  EXPECT_EQ(cloud.mAnchor, CTextCloud::ANCHOR_TAIL);
  EXPECT_FLOAT_EQ(cloud.mLifetime, 40.0f);  // 2 x 20 pixels
  // One update fades it in, 40 show it, one fades it out and the next begins.
  EXPECT_EQ(RunLine(cloud), 42);
  EXPECT_EQ(cloud.mScriptPos, 1);
  EXPECT_EQ(cloud.mText, L"cdef");
  EXPECT_FLOAT_EQ(cloud.mLifetime, 80.0f);
  // Outside states 0 and 6 the shown time stands still.
  cloud.UpdateF(1.0f, 0);
  mg1.mState = 1;
  for (int i = 0; i < 500; ++i) cloud.UpdateF(1.0f, 0);
  EXPECT_EQ(cloud.mPhase, CTextCloud::PHASE_SHOWN);
  mg1.mState = 0;
  EXPECT_EQ(RunLine(cloud), 81);
  // After the second-last line: the search starts and the hint works.
  EXPECT_EQ(cloud.mScriptPos, 2);
  cloud.UpdateF(1.0f, 0);
  // (number 2 has no blink at its second-last line)
  EXPECT_EQ(RunLine(cloud), 61);
  EXPECT_EQ(mg1.mState, 1);
  EXPECT_EQ(MG1Calls().Count("EnterState 1"), 1);
  EXPECT_FALSE(board->mMG1Button->mDisabled);
  EXPECT_EQ(board->mMG1Button->GetColor(0).ToInt(), Vireo::Color(1, 2, 3, 4).ToInt());
  EXPECT_EQ(cloud.mScriptPos, 3);
  EXPECT_EQ(cloud.mText, L"z");
  EXPECT_EQ(MG1Calls().Count("StartHintBlink"), 0);
  // The last line waits for state 6, then queues the finish and greys the hint.
  mg1.mState = 6;
  EXPECT_EQ(RunLine(cloud), 22);
  EXPECT_EQ(MG1Calls().Count("QueueState 4 1.500000"), 1);
  EXPECT_TRUE(board->mMG1Button->mDisabled);
  EXPECT_EQ(board->mMG1Button->GetColor(1).ToInt(), Vireo::Color(122, 122, 122).ToInt());
  for (int i = 0; i < 100; ++i) cloud.UpdateF(1.0f, 0);
  EXPECT_EQ(MG1Calls().Count("QueueState 4 1.500000"), 1);  // once
}

TEST_F(TextCloudTest, PhaseTwoEndsALineEarly) {
  Run(3, {L"abcdefghij", L"k", L"l"});
  CTextCloud cloud;
  cloud.ShowScriptedText(-1);
  cloud.UpdateF(1.0f, 0);
  cloud.UpdateF(1.0f, 0);
  cloud.mPhase = CTextCloud::PHASE_FADE_OUT;
  cloud.UpdateF(1.0f, 0);
  EXPECT_EQ(cloud.mScriptPos, 1);
  EXPECT_EQ(cloud.mText, L"k");
}

TEST_F(TextCloudTest, WhereTheScriptStartsAndWhenThereIsNone) {
  Run(2, {L"a", L"b", L"c"});
  MG1Manager& mg1 = GetMG1Manager();
  // clang-format off
  const struct { int pos, state; std::wstring text; int shown; } cases[] = {
    {1, 0, L"b", 1}, {7, 0, L"a", 0}, {-2, 0, L"a", 0}, {0, 6, L"c", 2},
  };
  // clang-format on
  for (const auto& c : cases) {
    CTextCloud cloud;
    cloud.mScriptPos = c.pos;
    mg1.mState = c.state;
    EXPECT_TRUE(cloud.ShowScriptedText(0));
    EXPECT_EQ(cloud.mText, c.text);
    EXPECT_EQ(cloud.mScriptPos, c.shown);
    EXPECT_EQ(cloud.mPhase, CTextCloud::PHASE_FADE_IN);
  }
  // An absent or empty script shows nothing.
  for (int number : {4, 5}) {
    if (number == 5) Hook().SetArray(686 + 5, std::vector<std::wstring>{});
    mg1.mNumber = number;
    CTextCloud cloud;
    cloud.mScriptPos = 3;
    EXPECT_TRUE(cloud.ShowScriptedText(0));
    EXPECT_TRUE(cloud.mText.empty());
    EXPECT_EQ(cloud.mPhase, CTextCloud::PHASE_FINISHED);
    for (int i = 0; i < 10; ++i) cloud.UpdateF(1.0f, 0);
    EXPECT_EQ(MG1Calls().Count("EnterState 1"), 0);
  }
  // Outside a bar level and mini-game 1 the cloud only gets ready.
  mg1.mActive = false;
  CTextCloud idle;
  EXPECT_TRUE(idle.ShowScriptedText(-1));
  EXPECT_TRUE(idle.mText.empty());
  EXPECT_EQ(idle.mPhase, CTextCloud::PHASE_FINISHED);
}

TEST_F(TextCloudTest, NumberOneBlinksTheHintAsItsSecondLastLineFadesIn) {
  Run(1, {L"a", L"b", L"c"});
  CTextCloud cloud;
  cloud.ShowScriptedText(-1);
  RunLine(cloud);
  EXPECT_EQ(cloud.mScriptPos, 1);
  EXPECT_EQ(MG1Calls().Count("StartHintBlink"), 0);
  cloud.UpdateF(1.0f, 0);
  EXPECT_EQ(MG1Calls().Count("StartHintBlink"), 1);
}

TEST_F(TextCloudTest, TheFinalNumberWaitsFloat131) {
  Run(7, {L"a", L"b"});
  CTextCloud cloud;
  cloud.mScriptPos = 1;
  cloud.ShowScriptedText(0);
  RunLine(cloud);
  EXPECT_EQ(MG1Calls().Count("QueueState 4 2.500000"), 1);
}

TEST_F(TextCloudTest, PlacedTextsAndTheirDraw) {
  Hook().SetPoint(88, Vireo::Point(700, 120));
  CTextCloud cloud;
  cloud.ShowMG2Text(L"gate");
  EXPECT_EQ(cloud.mX, 700.0f);
  EXPECT_EQ(cloud.mY, 120.0f);
  EXPECT_EQ(cloud.mAnchor, CTextCloud::ANCHOR_MIRRORED);
  EXPECT_TRUE(cloud.mMirrored);
  // Mini-game 2's intro cloud, passed -1, still ends by its lifetime.
  for (int i = 0; i < 2000 && cloud.mPhase != CTextCloud::PHASE_FINISHED; ++i) cloud.UpdateF(1.0f, -1);
  EXPECT_EQ(cloud.mPhase, CTextCloud::PHASE_FINISHED);
  EXPECT_GT(cloud.mShownTime, 0.0f);
  EXPECT_GE(cloud.mShownTime, cloud.mLifetime);
  cloud.SetPosition(40.0f, 50.0f);
  cloud.ShowHere(L"here");
  EXPECT_EQ(cloud.mX, 40.0f);
  EXPECT_EQ(cloud.mAnchor, CTextCloud::ANCHOR_NO_TAIL);
  EXPECT_FALSE(cloud.mMirrored);
  cloud.UpdateF(1.0f, 0);
  EXPECT_EQ(cloud.mAlpha, 255);
  Hook().SetRect(963, Vireo::Rect(255, 255, 255, 255));
  Vireo::MemoryImage screen;
  screen.Create(200, 200);
  Vireo::Graphics g(&screen);
  cloud.Draw(&g);
  EXPECT_EQ(screen.GetBits()[50 * 200 + 40], 0xFFFFFFFFu);  // the cloud covers its centre
  EXPECT_EQ(screen.GetBits()[0], 0u);
}

TEST_F(TextCloudTest, AReturnerLandsOnItsTarget) {
  Hook().SetFloat(963, 7.0f);
  Hook().SetFloat(964, 40.0f);
  auto picture = PaintedImage(10, 10, [](int, int) { return 0xFFFF0000u; });
  // clang-format off
  const struct { bool curved; float speed; } cases[] = {{false, 7.0f}, {true, 7.0f}, {false, 0.0f}, {true, -3.0f}};
  // clang-format on
  for (const auto& c : cases) {
    Hook().SetFloat(963, c.speed);
    CReturner r(picture.get());
    r.Start(10, 100, 110, 100, 3, -1, c.curved);
    int steps = 0;
    float highest = 100.0f;
    while (!r.mArrived && steps < 1000) {
      r.UpdateF(1.0f);
      highest = std::min(highest, r.mY);
      ++steps;
    }
    EXPECT_TRUE(r.mArrived);
    EXPECT_FLOAT_EQ(r.mX, 110.0f);
    EXPECT_FLOAT_EQ(r.mY, 100.0f);
    if (c.speed > 0) {
      EXPECT_EQ(steps, static_cast<int>(std::ceil(r.GetPath()->GetLength() / 7.0f)));
    }
    if (c.curved && c.speed > 0) {
      EXPECT_LT(highest, 70.0f);  // lifted towards 60 on its way
    }
  }
  Vireo::MemoryImage screen;
  screen.Create(200, 200);
  Vireo::Graphics g(&screen);
  CReturner hidden(picture.get());
  hidden.Start(50, 50, 50, 50, 4, -1, false);
  hidden.Draw(&g);
  EXPECT_EQ(screen.GetBits()[50 * 200 + 50], 0u);
  CReturner shown(picture.get());
  shown.Start(50, 50, 50, 50, 3, -1, false);
  shown.Draw(&g);
  EXPECT_GE((screen.GetBits()[50 * 200 + 50] >> 16) & 0xFF, 0xF0u);  // red
  EXPECT_EQ(screen.GetBits()[44 * 200 + 50], 0u);                    // centred: rows 45 to 54
}

}  // namespace
}  // namespace alembra::test
