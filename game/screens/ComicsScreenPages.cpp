// The comic pages of the three stories: the pictures each story lays out
// when it starts, the step that animates them every fractional update and
// their drawing. Every movement is a sine, cosine or damped sine whose
// coefficients are parameters.

#include <algorithm>
#include <cmath>
#include <utility>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "game/objects/CBaseClass.h"
#include "game/screens/ComicsScreen.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {

constexpr int kWindowPlaces = 945;  // fpoint array: the six windows on the background
constexpr int kFigurePlaces = 944;  // fpoint array: bag, three chimneys, shadow, girl
constexpr int kLightToggle = 104;   // point: range of the countdown to a window change
constexpr int kLamp1 = 102;         // point
constexpr int kLamp2 = 103;         // point
constexpr int kStory0Layers = 21;
constexpr int kWindowCount = 6;

int Width(const Vireo::Image* image) { return image ? image->GetWidth() : 0; }
int Height(const Vireo::Image* image) { return image ? image->GetHeight() : 0; }

float F(int id) { return GetParams().GetFloat(id); }
float FArr(int array, int index) { return GetParams().GetArrayElement<float>(array, index, 0.0f); }
Vireo::FPoint FPointArr(int array, int index) {
  return GetParams().GetArrayElement<Vireo::FPoint>(array, index, Vireo::FPoint());
}

int RandomIn(const Vireo::Point& range) { return RandomInt(range.x, range.y); }

// A picture at a float position; positions that parameters have run far off
// the screen (or to not-a-number) are held where the drawing layer can take
// them, or skipped.
constexpr float kFarOff = 1.0e6f;
void Put(Vireo::Graphics* g, Vireo::Image* image, float x, float y) {
  if (!image || !std::isfinite(x) || !std::isfinite(y)) return;
  g->DrawImageF(image, std::clamp(x, -kFarOff, kFarOff), std::clamp(y, -kFarOff, kFarOff));
}

void DrawAt(Vireo::Graphics* g, Vireo::Image* image, float x, float y, bool exact) {
  if (exact)
    Put(g, image, x, y);
  else if (std::isfinite(x) && std::isfinite(y))
    g->DrawImage(image, HoldToInt(std::clamp(x, -kFarOff, kFarOff)), HoldToInt(std::clamp(y, -kFarOff, kFarOff)));
}

void Tint(Vireo::Graphics* g, int alpha) {
  g->SetColorizeImages(true);
  g->SetColor(Vireo::Color(255, 255, 255, std::clamp(alpha, 0, 255)));
}

}  // namespace

void ComicsScreen::BuildPage(int story) {
  const GameParams& params = GetParams();
  auto add = [&](Vireo::Image* image, float x, float y) { mLayers.push_back(ComicLayer{image, x, y, 1}); };
  if (story == 0) {
    add(IMAGE_COMICS_BG_01, 0.0f, params.GetFPoint(519).y);
    Vireo::Image* const windows[kWindowCount] = {IMAGE_COMICS_01_WINDOW_01, IMAGE_COMICS_01_WINDOW_02,
                                                 IMAGE_COMICS_01_WINDOW_03, IMAGE_COMICS_01_WINDOW_04,
                                                 IMAGE_COMICS_01_WINDOW_05, IMAGE_COMICS_01_WINDOW_06};
    for (Vireo::Image* w : windows) add(w, 0.0f, 0.0f);
    const Vireo::Point& lamp1 = params.GetPoint(kLamp1);
    const Vireo::Point& lamp2 = params.GetPoint(kLamp2);
    add(IMAGE_COMICS_01_LAMP_01, static_cast<float>(lamp1.x), static_cast<float>(lamp1.y));
    add(IMAGE_COMICS_01_LAMP_02, static_cast<float>(lamp2.x), static_cast<float>(lamp2.y));
    // Two foreground sets, each three pictures stacked from the top.
    Vireo::Image* const sets[2][3] = {{IMAGE_COMICS_01_UP_01, IMAGE_COMICS_01_MIDDLE_01, IMAGE_COMICS_01_DOWN_01},
                                      {IMAGE_COMICS_01_UP_02, IMAGE_COMICS_01_MIDDLE_02, IMAGE_COMICS_01_DOWN_02}};
    for (const auto& set : sets) {
      add(set[0], 0.0f, 0.0f);
      add(set[1], 0.0f, static_cast<float>(Height(set[0])));
      add(set[2], 0.0f, static_cast<float>(Height(set[0]) + Height(set[1])));
    }
    Vireo::Image* const figures[6] = {IMAGE_COMICS_01_BAG,   IMAGE_COMICS_01_CH_01,       IMAGE_COMICS_01_CH_02,
                                      IMAGE_COMICS_01_CH_03, IMAGE_COMICS_01_GIRL_SHADOW, IMAGE_COMICS_01_GIRL};
    for (int i = 0; i < 6; ++i) {
      const Vireo::FPoint p = FPointArr(kFigurePlaces, i);
      add(figures[i], p.x, p.y);
    }
    mLitWindows.assign(2 * kWindowCount, false);
    for (std::size_t i = 0; i < mLitWindows.size(); ++i) mLitWindows[i] = (crt::rand() % 32767) < 16383;
    mTravel = mForegroundOffset = mBackgroundOffset = 0.0f;
    mCrossfade = 0;
    mNextLightToggle = static_cast<float>(RandomIn(params.GetPoint(kLightToggle)));
  } else if (story == 1) {
    add(IMAGE_COMICS_BG_02, static_cast<float>(1024 - Width(IMAGE_COMICS_BG_02)), 0.0f);
    const Vireo::FPoint& girl = params.GetFPoint(520);
    add(IMAGE_COMICS_BG_02_GIRL, girl.x, girl.y);
  } else if (story == 2) {
    add(IMAGE_COMICS_BG_03, 0.0f, static_cast<float>(768 - LetterboxBottom() - Height(IMAGE_COMICS_BG_03)));
    const Vireo::FPoint& lights = params.GetFPoint(521);
    add(IMAGE_COMICS_BG_03_LIGHTS, lights.x, lights.y);
  }
}

void ComicsScreen::UpdatePage0(float dt) {
  if (mLayers.size() != kStory0Layers || mLitWindows.size() != 2 * kWindowCount) return;
  // The page's clock is the caption's: it starts again with every caption.
  mCaptionElapsed += dt;
  const float t = mCaptionElapsed;
  const float v = F(366) * (F(383) * std::sin(F(367) * t) + 1.0f);
  ComicLayer& bg = mLayers[0];
  const float w = static_cast<float>(Width(bg.image));
  bg.x += v;
  // Two copies side by side: when the first has left, the second takes its
  // place with its lights.
  if (bg.x < -w) {
    std::swap_ranges(mLitWindows.begin(), mLitWindows.begin() + kWindowCount, mLitWindows.begin() + kWindowCount);
    bg.x += w;
  }
  mBackgroundOffset += FArr(941, 0) * std::sin(FArr(943, 0) * t + FArr(942, 0)) +
                       FArr(941, 1) * std::sin(FArr(943, 1) * t + FArr(942, 1)) * v;
  mForegroundOffset += FArr(947, 0) * std::sin(FArr(949, 0) * t + FArr(948, 0)) +
                       FArr(947, 1) * std::sin(FArr(949, 1) * t + FArr(948, 1)) * v;
  mTravel += v * dt;
  const float wave = F(371) * std::sin(F(370) * mTravel + FArr(946, 0)) * std::cos(F(369) * mTravel + FArr(946, 1));
  mCrossfade = std::clamp(HoldToInt((wave + 1.0f) * 255.0f * 0.5f), 0, 255);
  mNextLightToggle -= dt;
  if (mNextLightToggle < 0.0f) {
    mNextLightToggle = static_cast<float>(RandomIn(GetParams().GetPoint(kLightToggle)));
    const std::size_t i = static_cast<std::size_t>(crt::rand() % 12);
    mLitWindows[i] = !mLitWindows[i];
  }
}

void ComicsScreen::ClearUncoveredPage(Vireo::Graphics* g) const {
  // The background's rectangle: story 0's two copies side by side, the
  // single picture of stories 1 and 2; none for a page that draws nothing.
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
  if (mStory == 0 && mLayers.size() == kStory0Layers && mLitWindows.size() == 2 * kWindowCount) {
    const ComicLayer& bg = mLayers[0];
    x = bg.x;
    y = bg.y + mBackgroundOffset;
    w = 2.0f * static_cast<float>(Width(bg.image));
    h = static_cast<float>(Height(bg.image));
  } else if ((mStory == 1 || mStory == 2) && !mLayers.empty()) {
    const ComicLayer& bg = mLayers[0];
    x = mStory == 2 ? 0.0f : bg.x;
    y = bg.y;
    w = static_cast<float>(Width(bg.image));
    h = static_cast<float>(Height(bg.image));
  }
  // Whole pixels the picture covers fully: its edge pixels, which the
  // filtered drawing at float positions blends with what lies below, are
  // painted first as well.
  const auto inner = [](float from, float to, int low, int high, int* a, int* b) {
    if (!std::isfinite(from) || !std::isfinite(to) || !(to > from)) {
      *a = *b = low;
      return;
    }
    // One pixel in from each edge, taken before the whole number is held:
    // an edge far off the page would otherwise step past the int range.
    *a = std::clamp(HoldToInt(std::ceil(from) + 1.0f), low, high);
    *b = std::clamp(HoldToInt(std::floor(to) - 1.0f), *a, high);
  };
  const int top = std::clamp(LetterboxTop(), 0, 768);
  const int bottom = std::clamp(768 - LetterboxBottom(), top, 768);
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  inner(x, x + w, 0, 1024, &x0, &x1);
  inner(y, y + h, top, bottom, &y0, &y1);
  if (x0 == x1 || y0 == y1) {  // nothing covered: the whole page
    x0 = x1 = 0;
    y0 = y1 = top;
  }
  g->SetColorizeImages(false);
  g->SetColor(Vireo::Color(0, 0, 0, 255));
  if (y0 > top) g->FillRect(0, top, 1024, y0 - top);
  if (bottom > y1) g->FillRect(0, y1, 1024, bottom - y1);
  if (y1 > y0 && x0 > 0) g->FillRect(0, y0, x0, y1 - y0);
  if (y1 > y0 && x1 < 1024) g->FillRect(x1, y0, 1024 - x1, y1 - y0);
  // Story 0's two copies meet inside the page: each blends the pixels of the
  // seam, which lie over the black then.
  if (mStory == 0 && y1 > y0 && x1 > x0) {
    const float seam = x + w * 0.5f;
    if (std::isfinite(seam) && seam > static_cast<float>(x0) && seam < static_cast<float>(x1)) {
      const int s = HoldToInt(std::floor(seam));
      const int from = std::max(s - 1, x0), to = std::min(s + 2, x1);
      if (to > from) g->FillRect(from, y0, to - from, y1 - y0);
    }
  }
}

void ComicsScreen::DrawPage0(Vireo::Graphics* g) {
  if (mLayers.size() != kStory0Layers || mLitWindows.size() != 2 * kWindowCount) return;
  const GameParams& params = GetParams();
  const ComicLayer& bg = mLayers[0];
  const float w = static_cast<float>(Width(bg.image));
  const float bo = mBackgroundOffset, fo = mForegroundOffset;
  g->SetColorizeImages(false);
  Put(g, bg.image, bg.x, bg.y + bo);
  Put(g, bg.image, bg.x + w, bg.y + bo);
  for (int c = 0; c < 2; ++c) {
    for (int j = 1; j <= kWindowCount; ++j) {
      if (!mLitWindows[static_cast<std::size_t>(kWindowCount * c + j - 1)]) continue;
      const Vireo::FPoint p = FPointArr(kWindowPlaces, j - 1);
      Put(g, mLayers[j].image, bg.x + p.x + static_cast<float>(c) * w, bg.y + p.y + bo);
    }
  }
  const float lamp1 = static_cast<float>(params.GetPoint(kLamp1).x);
  const float lamp2 = static_cast<float>(params.GetPoint(kLamp2).x);
  for (int c = 0; c < 2; ++c) {
    Put(g, mLayers[7].image, bg.x + lamp1 + static_cast<float>(c) * w, mLayers[7].y + bo);
    Put(g, mLayers[8].image, bg.x + lamp2 + static_cast<float>(c) * w, mLayers[8].y + bo);
  }
  for (int i = 9; i <= 11; ++i) Put(g, mLayers[i].image, mLayers[i].x, mLayers[i].y + fo);
  Tint(g, 255 - mCrossfade);
  for (int i = 12; i <= 14; ++i) Put(g, mLayers[i].image, mLayers[i].x, mLayers[i].y + fo);
  g->SetColorizeImages(false);
  const float lift = F(368) * fo;
  for (int i = 15; i <= 20; ++i) {
    const Vireo::FPoint p = FPointArr(kFigurePlaces, i - 15);
    Vireo::Image* image = mLayers[i].image;
    if (i == 17 || i == 18) {
      Put(g, image, p.x, p.y + fo - lift);
    } else if (i == 19) {
      Tint(g, mCrossfade);
      Put(g, image, p.x, p.y + fo);
      g->SetColorizeImages(false);
    } else {
      Put(g, image, p.x - lift, p.y + fo);
    }
  }
}

void ComicsScreen::UpdatePage1(float dt) {
  if (mLayers.size() < 2) return;
  mPageTime += dt;
  const float t = mPageTime;
  ComicLayer& back = mLayers[0];
  if (back.moving) {
    const float a = std::sin(F(374) * t) * std::exp(-F(372) * t);
    if (a >= 0.0f) {
      back.x += F(373) * a;
    } else {
      back.moving = 0;
      back.x = 0.0f;
    }
    if (back.x >= 0.0f) back.x = 0.0f;
  }
  if (back.moving && back.x != 0.0f) {
    const float b = std::sin(F(376) * t) * std::exp(-F(372) * t);
    if (b > 0.0f) mLayers[1].x += F(375) * b;
  }
}

void ComicsScreen::DrawPage1(Vireo::Graphics* g) {
  if (mLayers.empty()) return;
  const bool exact = mLayers[0].moving != 0;
  g->SetColorizeImages(false);
  for (const ComicLayer& layer : mLayers) DrawAt(g, layer.image, layer.x, layer.y, exact);
}

void ComicsScreen::UpdatePage2(float dt) {
  if (mLayers.size() < 2) return;
  const GameParams& params = GetParams();
  if (mStoryTime > F(382) * 100.0f) {
    mPageTime += dt;
    ComicLayer& back = mLayers[0];
    const float top = static_cast<float>(LetterboxTop());
    if (back.moving) {
      const float s = std::sin(F(381) * mPageTime);
      if (s >= 0.0f) {
        back.y += F(380) * s;
      } else {
        back.moving = 0;
        back.y = top;
      }
      // The picture never slides below the top band's edge.
      back.y = std::min(back.y, top);
      if (mPuffAnchor) mPuffAnchor->SetPosition(params.GetFPoint(100).x, mPuffAnchor->mY + F(380) * s);
    }
    if (mPuffAnchor) mPuffAnchor->Update();
  }
  mLightsTime += dt;
  const float wave = std::cos(F(378) * mLightsTime + FArr(950, 1)) * std::sin(F(379) * mLightsTime + FArr(950, 0));
  mLightsAlpha = std::clamp(HoldToInt((wave + 1.0f) * 255.0f * 0.5f), 0, 255);
  if (mCreditsRolling) mCreditsOffset += F(62) * dt;
}

void ComicsScreen::DrawPage2(Vireo::Graphics* g) {
  if (mLayers.size() < 2) return;
  const ComicLayer& back = mLayers[0];
  const bool exact = back.moving != 0;
  g->SetColorizeImages(false);
  DrawAt(g, back.image, 0.0f, back.y, exact);
  Tint(g, mLightsAlpha);
  const Vireo::FPoint& lights = GetParams().GetFPoint(521);
  DrawAt(g, mLayers[1].image, lights.x, back.y + lights.y, exact);
  g->SetColorizeImages(false);
}
