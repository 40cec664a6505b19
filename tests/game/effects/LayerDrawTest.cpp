// Each draw mode on a recorded destination: the drawing call, whole or
// fractional positions, the transform, colour, additive mode, the 3D rule
// and which slots are drawn; and positions grown past any screen skipped.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "framework/graphics/Font.h"
#include "game/effects/CLayerStandart.h"
#include "tests/game/effects/EffectsTestSupport.h"

namespace effects_test {
namespace {

class RecordingFont : public Vireo::Font {
 public:
  std::vector<std::string>* mLog;
  explicit RecordingFont(std::vector<std::string>* log) : mLog(log) {}
  int StringWidth(const std::wstring& text) override { return 8 * static_cast<int>(text.size()); }
  void DrawString(Vireo::Graphics*, int x, int y, const std::wstring& text, const Vireo::Color& color,
                  const Vireo::Rect&) override {
    mLog->push_back("Text " + std::to_string(x) + "," + std::to_string(y) + " " +
                    Vireo::test::RecordingImage::C(color));
  }
  Vireo::Font* Duplicate() override { return new RecordingFont(mLog); }
};

class LayerDrawTest : public EffectsTest {
 protected:
  // A layer of two particles: slot 1 live at (10.5, 20.25), turned by 0.5 and
  // scaled by 2, colour (10, 20, 30, 200); slot 0 dead.
  std::unique_ptr<CLayerStandart> TwoParticles(int mode, bool additive) {
    EmitterDesc d = Desc(2, mode);
    d.mAdditive = additive;
    d.mDrawOffsetX = 100;
    d.mDrawOffsetY = 200;
    d.mText = L"ab";
    d.mFont = &mFont;
    auto layer = Layer(d);
    layer->UpdateF(1.0f);
    Particle& live = layer->mParticles[1];
    live.mX = 10.5, live.mY = 20.25;
    live.mRotation = 0.5f;
    live.mScaleX = live.mScaleY = 2;
    live.mColor = Vireo::Color(10, 20, 30, 200);
    Particle& dead = layer->mParticles[0];
    dead.mState = PARTICLE_DEAD;
    dead.mX = dead.mY = 1;
    dead.mColor = Vireo::Color(255, 255, 255, 0);
    return layer;
  }

  std::vector<std::string> DrawOnce(CLayerStandart& layer, bool in3D) {
    mScreen.mCalls.clear();
    mText.clear();
    Vireo::Graphics g(&mScreen);
    g.mIs3D = in3D;
    layer.Draw(&g);
    EXPECT_FALSE(g.GetColorizeImages());
    EXPECT_EQ(g.GetDrawMode(), Vireo::Graphics::DRAWMODE_NORMAL);
    std::vector<std::string> calls = mScreen.mCalls;
    calls.insert(calls.end(), mText.begin(), mText.end());
    return calls;
  }

  std::vector<std::string> mText;
  RecordingFont mFont{&mText};
};

// The word a recorded call starts with.
std::string Kind(const std::string& call) { return call.substr(0, call.find(' ')); }

TEST_F(LayerDrawTest, EachModeMakesItsCall) {
  struct Case {
    int mode;
    bool in3D;
    std::vector<std::string> starts;  // the calls' beginnings, newest slot first
  };
  const std::string live = "c80a141e";  // (10, 20, 30) at alpha 200
  const std::string dead = "00ffffff";
  const Case cases[] = {
      {0, false, {"Blt pic 10,20 [0,0,8,8] " + live, "Blt pic 1,1 [0,0,8,8] " + dead}},
      {1, false, {"BltF pic 10.5,20.25 ", "BltF pic 1,1 "}},
      {2, false, {"BltRotated pic 10,20 ", "BltRotated pic 1,1 "}},
      {3, false, {"BltRotated pic 10.5,20.25 ", "BltRotated pic 1,1 "}},
      {4, false, {}},
      {4, true, {"BltMatrix pic 110.5,220.25 m"}},  // live only, at the draw offset
      {5, false, {}},
      {5, true, {"BltRotated pic ", "BltRotated pic "}},
      {6, false, {"Text 10,20 " + live, "Text 1,1 " + dead}},
      {7, true, {}},
  };
  for (const Case& c : cases) {
    for (bool additive : {false, true}) {
      SCOPED_TRACE(testing::Message() << "mode " << c.mode << (c.in3D ? " 3D" : "") << (additive ? " additive" : ""));
      auto layer = TwoParticles(c.mode, additive);
      const std::vector<std::string> calls = DrawOnce(*layer, c.in3D);
      ASSERT_EQ(calls.size(), c.starts.size());
      for (std::size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].rfind(c.starts[i], 0), 0u) << calls[i];
        if (Kind(calls[i]) == "Text") continue;
        // Colourised with the particle's colour, in the layer's draw mode.
        EXPECT_NE(calls[i].find(i == 0 ? live : dead), std::string::npos) << calls[i];
        EXPECT_EQ(calls[i].back() == '1' || calls[i].find(" 1 ") != std::string::npos ||
                      calls[i].find(" 1 [") != std::string::npos,
                  additive)
            << calls[i];
      }
    }
  }
}

TEST_F(LayerDrawTest, TheModeFourTransformScalesThenTurns) {
  auto layer = TwoParticles(4, false);
  const std::vector<std::string> calls = DrawOnce(*layer, true);
  ASSERT_EQ(calls.size(), 1u);
  const double c = std::cos(0.5f) * 2, s = std::sin(0.5f) * 2;
  // The matrix's first row holds the scaled cosine and sine, whatever sign
  // convention the screen's y axis gives the sine.
  char expected[64];
  std::snprintf(expected, sizeof(expected), "m%g,", c);
  EXPECT_NE(calls[0].find(expected), std::string::npos) << calls[0];
  std::snprintf(expected, sizeof(expected), "%g", s);
  EXPECT_NE(calls[0].find(expected), std::string::npos) << calls[0];
}

TEST_F(LayerDrawTest, PositionsPastAnyScreenAreNotDrawn) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (int mode : {0, 1, 2, 3, 4, 5, 6}) {
    for (double bad : {nan, inf, -inf, 3e9, -1e300}) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " at " << bad);
      auto layer = TwoParticles(mode, false);
      layer->mParticles[1].mX = bad;
      layer->mParticles[0].mY = bad;
      EXPECT_TRUE(DrawOnce(*layer, true).empty());
    }
  }
}

TEST_F(LayerDrawTest, ATransformOfNoFiniteScaleOrTurnIsNotDrawn) {
  auto layer = TwoParticles(4, false);
  layer->mParticles[1].mScaleX = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(DrawOnce(*layer, true).empty());
  layer->mParticles[1].mScaleX = 1;
  layer->mParticles[1].mRotation = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(DrawOnce(*layer, true).empty());
}

TEST_F(LayerDrawTest, APictureModeWithoutAPictureDrawsNothing) {
  auto layer = TwoParticles(0, false);
  layer->mDesc->mImage = nullptr;
  EXPECT_TRUE(DrawOnce(*layer, true).empty());
}

// A full layer of particles each scaled past the screen draws only as many
// as cover sixteen screens between them; unscaled ones all draw.
TEST_F(LayerDrawTest, ALayerCoversAtMostSixteenScreensAFrame) {
  struct Case {
    int mode;
    double scale;
    std::size_t drawn;
  };
  const std::size_t all = CLayerStandart::kMaxParticles;
  // The picture is 8 x 8; the screen 1024 x 768 (12,288 pictures).
  const Case cases[] = {
      {4, 1000, CLayerStandart::kMaxDrawnScreens},  // each covers the screen
      {4, 128, CLayerStandart::kMaxDrawnScreens},   // 1024 x 1024, clipped to one screen
      {4, 64, 3 * CLayerStandart::kMaxDrawnScreens},  // 512 x 512: a third of a screen each
      {4, 1, all},
      {1, 1000, all},  // unscaled modes draw the picture's own size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " scale " << c.scale);
    auto layer = Layer(Desc(CLayerStandart::kMaxParticles, c.mode));
    for (int i = 0; i < 10 && layer->LiveCount() < CLayerStandart::kMaxParticles; ++i) layer->UpdateF(1.0f);
    ASSERT_EQ(layer->LiveCount(), CLayerStandart::kMaxParticles);
    for (int i = 0; i < layer->LiveCount(); ++i) {
      Particle& p = layer->mParticles[i];
      p.mState = PARTICLE_HOLD;
      p.mX = p.mY = 100;
      p.mScaleX = p.mScaleY = c.scale;
    }
    EXPECT_EQ(DrawOnce(*layer, true).size(), c.drawn);
  }
}

}  // namespace
}  // namespace effects_test
