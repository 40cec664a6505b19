// The swirl: its spiral, the particles Reset builds, their release one per
// update as the gaps open, a fixed step per call whatever the time, the draw
// from the last particle to the first, and the values that build nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "game/app/GameApp.h"
#include "game/bar/Whirlwind.h"
#include "game/services/GameHelpers.h"
#include "tests/framework/graphics/RecordingImage.h"
#include "tests/game/bar/BarTestSupport.h"

namespace alembra::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class WhirlwindTest : public BarTest {
 protected:
  // A swirl of count particles entering at 100 degrees, 10 degrees a step,
  // on a circle of radius 50 (growth 0) about (300, 200).
  void Make(int count, float totalAngle = 100.0f, float step = 10.0f, float growth = 0.0f, float radius = 50.0f) {
    w.SetImage(&picture);
    w.Init(radius, growth, count, 300.0, 200.0, totalAngle, 200, step, {1.0, 1.0, 1.0, 1.0}, {0.5, 0.25, 0.5, 0.25});
  }
  std::vector<std::string> DrawOnce() {
    screen.mCalls.clear();
    Vireo::Graphics g(&screen);
    w.Draw(&g);
    return screen.mCalls;
  }
  int ActiveCount() const {
    int n = 0;
    for (const WhirlParticle& p : w.mParticles) n += p.active ? 1 : 0;
    return n;
  }

  Vireo::test::RecordingImage picture{8, 8};
  Vireo::test::RecordingImage screen{1024, 768};
  Whirlwind w;
};

TEST_F(WhirlwindTest, SpiralPointsOnTheCircleAndOnTheGrowingSpiral) {
  Make(3);
  const double halfTurnDouble = std::log(2.0) / 3.1415927410125732;  // radius doubles every 180 degrees
  // clang-format off
  const struct { float growth, t; double x, y; } cases[] = {
    {0.0f, 0.0f, 350.0, 200.0},
    {0.0f, 90.0f, 300.0, 250.0},
    {0.0f, 180.0f, 250.0, 200.0},
    {0.0f, -90.0f, 300.0, 150.0},
    {static_cast<float>(halfTurnDouble), 0.0f, 350.0, 200.0},
    {static_cast<float>(halfTurnDouble), 180.0f, 200.0, 200.0},
    {static_cast<float>(halfTurnDouble), 360.0f, 500.0, 200.0},
  };
  // clang-format on
  for (const auto& c : cases) {
    w.mGrowth = c.growth;
    const Vireo::FPoint p = w.GetSpiralPoint(c.t);
    EXPECT_NEAR(p.x, c.x, 1e-3) << c.growth << " " << c.t;
    EXPECT_NEAR(p.y, c.y, 1e-3) << c.growth << " " << c.t;
  }
}

TEST_F(WhirlwindTest, ResetBuildsWaitingParticlesWithTheFirstActive) {
  Make(4);
  ASSERT_EQ(w.mParticles.size(), 4u);
  EXPECT_FLOAT_EQ(w.mSpacing, 25.0f);
  EXPECT_FLOAT_EQ(w.mTurnStep, 360.0f / 10.0f + 0.15f);
  EXPECT_EQ(w.mColor.ToInt(), Vireo::Color(255, 255, 255, 255).ToInt());
  EXPECT_EQ(w.GetAlpha(), 200);
  for (size_t i = 0; i < w.mParticles.size(); ++i) {
    const WhirlParticle& p = w.mParticles[i];
    EXPECT_EQ(p.active, i == 0);
    EXPECT_EQ(p.alpha, 0.0f);
    EXPECT_EQ(p.angle, 100.0f);
    EXPECT_EQ(p.turn, 0.0f);
    // Equal ends of a range give that exact scale.
    EXPECT_EQ(p.scaleX, 1.0f);
    EXPECT_EQ(p.scaleY, 1.0f);
    EXPECT_FLOAT_EQ(p.scaleStepX, 0.05f);  // (1 - 0.5) / 10 steps
    EXPECT_FLOAT_EQ(p.scaleStepY, 0.075f);
    EXPECT_NEAR(p.x, 300.0 + 50.0 * std::cos(100.0 * 3.14159265 / 180.0), 1e-3);
  }
}

TEST_F(WhirlwindTest, ScalesAreDrawnFromTheRangesByTheGamesGenerator) {
  GameRandomState() = 1;
  w.SetImage(&picture);
  w.Init(50.0f, 0.0f, 2, 0.0, 0.0, 100.0f, 255, 10.0f, {0.5, 1.0, 1.5, 3.0}, {2.0, 4.0, 2.0, 4.0});
  GameRandomState() = 1;
  const float sx = RandomFloat(0.5f, 1.5f), sy = RandomFloat(1.0f, 3.0f);
  EXPECT_EQ(w.mParticles[0].scaleX, sx);
  EXPECT_EQ(w.mParticles[0].scaleY, sy);
  EXPECT_FLOAT_EQ(w.mParticles[0].scaleStepX, (sx - 2.0f) / 10.0f);  // the scale reaches the end's after 10 steps
  EXPECT_FLOAT_EQ(w.mParticles[0].scaleStepY, (sy - 4.0f) / 10.0f);
}

TEST_F(WhirlwindTest, ParticlesAreReleasedOneAtATimeAsTheGapsOpen) {
  Make(4);
  // Particle 1 waits until particle 0 has left 25 degrees behind it: 100,
  // 90, 80, then 70 at the third update.
  std::vector<int> active;
  for (int u = 0; u < 6; ++u) {
    w.UpdateF(1.0f);
    active.push_back(ActiveCount());
  }
  EXPECT_EQ(active, (std::vector<int>{1, 1, 2, 2, 2, 3}));
  // In the steady state every released particle has a predecessor a spacing
  // or more ahead, and at most one particle joins per update.
  for (int u = 0; u < 200; ++u) {
    const int before = ActiveCount();
    w.UpdateF(1.0f);
    EXPECT_LE(ActiveCount(), before + 1);
    for (const WhirlParticle& p : w.mParticles) {
      EXPECT_GE(p.angle, -1e-3f);  // a particle restarts before passing the centre
      EXPECT_LE(p.turn, 360.0f + w.mTurnStep);
    }
  }
}

TEST_F(WhirlwindTest, AParticleRestartsAtTheOuterEndAfterItsTurn) {
  Make(4);
  for (int u = 0; u < 10; ++u) w.UpdateF(1.0f);
  EXPECT_GE(w.mParticles[0].turn, 360.0f);
  EXPECT_TRUE(w.mParticles[0].active);
  w.UpdateF(1.0f);
  EXPECT_FALSE(w.mParticles[0].active);
  EXPECT_EQ(w.mParticles[0].angle, 100.0f);
  EXPECT_EQ(w.mParticles[0].turn, 0.0f);
  EXPECT_EQ(w.mParticles[0].alpha, 0.0f);
}

TEST_F(WhirlwindTest, ACountOfOneIsEmptyAfterItsFirstTurn) {
  Make(1);
  for (int u = 0; u < 11; ++u) w.UpdateF(1.0f);
  EXPECT_EQ(ActiveCount(), 0);
  for (int u = 0; u < 1000; ++u) w.UpdateF(1.0f);
  EXPECT_EQ(ActiveCount(), 0);
  EXPECT_EQ(w.mParticles[0].angle, 100.0f);
  EXPECT_TRUE(DrawOnce().empty());
}

TEST_F(WhirlwindTest, EachCallIsOneStepWhateverTheTime) {
  Make(4);
  w.UpdateF(0.0f);
  w.UpdateF(250.0f);
  EXPECT_EQ(w.mParticles[0].angle, 80.0f);
  EXPECT_FLOAT_EQ(w.mParticles[0].turn, 2.0f * w.mTurnStep);
  const Vireo::FPoint at = w.GetSpiralPoint(80.0f);
  EXPECT_EQ(w.mParticles[0].x, at.x);
  EXPECT_EQ(w.mParticles[0].y, at.y);
}

TEST_F(WhirlwindTest, DrawsFromTheLastParticleToTheFirstInItsColour) {
  Make(4);
  for (int u = 0; u < 3; ++u) w.UpdateF(1.0f);  // particle 1 released with the alpha 200
  w.mColor = Vireo::Color(220, 220, 255);
  const std::vector<std::string> calls = DrawOnce();
  ASSERT_EQ(calls.size(), 2u);
  const std::string colour = Vireo::test::RecordingImage::C(Vireo::Color(220, 220, 255, 200));
  for (const std::string& call : calls) EXPECT_NE(call.find(colour), std::string::npos) << call;
  // Particle 1 waits at the outer end (x = 300 + 50 cos 100 degrees = 291)
  // and is drawn first; particle 0 is at 70 degrees (x = 317).
  const auto xOf = [](const std::string& call) { return std::stod(call.substr(call.find(' ', call.find(' ') + 1))); };
  EXPECT_LT(xOf(calls[0]), xOf(calls[1]));
  // It ends with colourising off, whatever the caller had: what is drawn
  // next does not take the last particle's colour.
  {
    Vireo::Graphics g(&screen);
    g.SetColorizeImages(true);
    w.Draw(&g);
    EXPECT_FALSE(g.GetColorizeImages());
  }
  // No image: nothing.
  w.ClearImage();
  EXPECT_TRUE(DrawOnce().empty());
}

TEST_F(WhirlwindTest, ABaseAlphaOfZeroMovesButDrawsNothingUntilRaised) {
  Make(4);
  w.mAlpha = 0.0f;
  for (int u = 0; u < 5; ++u) w.UpdateF(1.0f);
  EXPECT_EQ(w.mParticles[0].angle, 50.0f);
  EXPECT_TRUE(DrawOnce().empty());
  w.mAlpha = 255.0f;
  EXPECT_TRUE(DrawOnce().empty());  // moving particles take the alpha at their next update
  w.UpdateF(1.0f);
  EXPECT_EQ(DrawOnce().size(), 3u);
}

TEST_F(WhirlwindTest, OnASmallDisplayNothingMovesOrDraws) {
  GameApp app;
  app.mReducedDisplay = true;
  Make(4);
  EXPECT_EQ(w.mParticles.size(), 4u);
  for (int u = 0; u < 5; ++u) w.UpdateF(1.0f);
  EXPECT_EQ(w.mParticles[0].angle, 100.0f);
  w.mParticles[0].alpha = 255.0f;
  EXPECT_TRUE(DrawOnce().empty());
  app.mReducedDisplay = false;
  EXPECT_EQ(DrawOnce().size(), 1u);
}

TEST_F(WhirlwindTest, ValuesThatMakeNoSwirlBuildNoParticles) {
  // clang-format off
  const struct { const char* what; int count; float total, step, growth, radius; } cases[] = {
    {"count 0",          0,          100.0f, 10.0f,  0.0f, 50.0f},
    {"count -1",         -1,         100.0f, 10.0f,  0.0f, 50.0f},
    {"count 10^9",       1000000000, 100.0f, 10.0f,  0.0f, 50.0f},
    {"step 0",           4,          100.0f, 0.0f,   0.0f, 50.0f},
    {"step -1",          4,          100.0f, -1.0f,  0.0f, 50.0f},
    {"step NaN",         4,          100.0f, kNaN,   0.0f, 50.0f},
    {"total angle 0",    4,          0.0f,   10.0f,  0.0f, 50.0f},
    {"total angle NaN",  4,          kNaN,   10.0f,  0.0f, 50.0f},
    {"total angle inf",  4,          kInf,   10.0f,  0.0f, 50.0f},
    {"growth NaN",       4,          100.0f, 10.0f,  kNaN, 50.0f},
    {"radius inf",       4,          100.0f, 10.0f,  0.0f, kInf},
  };
  // clang-format on
  for (const auto& c : cases) {
    Make(c.count, c.total, c.step, c.growth, c.radius);
    EXPECT_TRUE(w.mParticles.empty()) << c.what;
    for (int u = 0; u < 3; ++u) w.UpdateF(1.0f);
    EXPECT_TRUE(DrawOnce().empty()) << c.what;
  }
}

TEST_F(WhirlwindTest, ASpiralGrownPastAnyScreenIsNotDrawn) {
  // Sound values whose spiral lies beyond any number of pixels: the
  // particles move, but none is drawn.
  Make(4, 100.0f, 10.0f, 1.0e9f, 50.0f);
  ASSERT_EQ(w.mParticles.size(), 4u);
  for (int u = 0; u < 30; ++u) w.UpdateF(1.0f);
  EXPECT_TRUE(DrawOnce().empty());
  Make(4, 1.0e9f, 1.0f, 0.0f, 50.0f);  // a hundred million steps per turn still moves
  w.UpdateF(1.0f);
  EXPECT_EQ(DrawOnce().size(), 1u);
}

TEST_F(WhirlwindTest, ScaleRangesAreReadThroughTheCheckedAccessor) {
  Hook().SetArray(622, std::vector<double>{0.25, 0.5, 0.75, 1.0, 9.0});
  Hook().SetArray(620, std::vector<double>{2.0, 3.0});  // cut short
  Hook().Apply();
  EXPECT_EQ(Whirlwind::ReadScaleRange(622), (Whirlwind::ScaleRange{0.25, 0.5, 0.75, 1.0}));
  EXPECT_EQ(Whirlwind::ReadScaleRange(620), (Whirlwind::ScaleRange{2.0, 3.0, 0.0, 0.0}));
  EXPECT_EQ(Whirlwind::ReadScaleRange(9999), (Whirlwind::ScaleRange{0.0, 0.0, 0.0, 0.0}));
}

}  // namespace
}  // namespace alembra::test
