// Mini-game 1's picture: the kitchen with the boiling cauldron, the hidden
// objects back to front with the flames among them, the dialog cloud, the
// found counter, the story text, the bottle and the final game's door.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/LazyTransform.h"
#include "game/bar/Whirlwind.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/minigames/CMG1Background.h"
#include "game/minigames/CMG1DialogCloud.h"
#include "game/minigames/CMG1FillingBottle.h"
#include "game/minigames/CMG1Ingredient.h"
#include "game/minigames/CTextCloud.h"
#include "game/minigames/CountFormat.h"
#include "game/minigames/MG1Manager.h"
#include "game/objects/CBaseClass.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace {
constexpr int kBoilingAlpha = 95;                               // int
constexpr int kCatAt = 79;                                      // point
constexpr int kWindowLightAt = 84;                              // point
constexpr int kCounterY = 82;                                   // point (its y)
constexpr int kLabelX = 101, kTotalX = 102, kFoundX = 103;      // int
constexpr int kLabel = 8, kTotalFormat = 9, kFoundFormat = 10;  // string
constexpr int kTargets = 308;                                   // int array per number
constexpr int kCounterColour = 893;                             // int array: the second four ints
constexpr int kFlameLinks = 301;      // int array: the slot (1-based) a flame belongs to, -1 none
constexpr int kAdditiveFlames = 302;  // int array, 1-based flames
constexpr int kGlowAlphas = 300;      // int array
constexpr int kFlameScales = 303;     // fpoint array: flame scale (x, y); the glow takes y
constexpr int kGlowScale = 120;       // float
constexpr int kFlameColour = 16;      // rect read as red, green, blue, alpha
constexpr int kDoorAt = 86;           // point
constexpr int kDoorOpening = 20;      // rect read as left, top, right, bottom
constexpr int kWhirlAlpha = 155;      // int
constexpr int kDoorMaskAt = 89;       // point
constexpr int kDoorGlowAlpha = 121;   // int
constexpr int kDoorGlowScale = 135;   // float
constexpr int kPositions = 305;       // point array per slot
constexpr int kShadows = 321;         // bool array per slot
constexpr int kNames = 692;           // wide-string array per slot

// A width from two ints that may be far apart, held to the int range.
int Span(long long a, long long b) { return static_cast<int>(std::clamp(a - b, 0LL, static_cast<long long>(INT_MAX))); }
}  // namespace

void MG1Manager::Draw(Vireo::Graphics* g) {
  if (!mActive) return;
  if (mCallWatch) mCallWatch("Draw");
  switch (mState) {
    case 0:
      DrawScene(g);
      if (!IsFinal() && !mPendingFind && mTextCloud) mTextCloud->Draw(g);
      break;
    case 1:
    case 2: DrawScene(g); break;
    case 3:
    case 4:
      DrawScene(g);
      if (mBottle) mBottle->Draw(g);
      if (IsFinal()) DrawDoor(g);
      break;
    case 6:
      DrawScene(g);
      if (mTextCloud) mTextCloud->Draw(g);
      break;
    default: break;
  }
}

void MG1Manager::DrawEnded(Vireo::Graphics* g) {
  // The end shows nothing of its own, and a veil laid over whatever the
  // screen last held darkened it once more with every frame drawn: how dark
  // the fade-out looked hung on how many frames the machine's pace let it
  // draw, and a replay showed other frames. The last scene stays instead,
  // still (nothing moves once the manager is inactive), under the veil.
  if (mActive || !mCompleted || mState != 5) return;
  DrawScene(g);
  if (mBottle) mBottle->Draw(g);
  if (IsFinal()) DrawDoor(g);
}

void MG1Manager::DrawScene(Vireo::Graphics* g) {
  const GameParams& p = GetParams();
  if (mBackground) mBackground->Draw(g);
  if (mProbe) {
    DrawProbe(g);
    return;
  }
  EffectManager& effects = GetEffectManager();
  effects.DrawLayer(g, 2, -1);
  if (!IsFinal() && IMAGE_MG1_CAT) g->DrawImage(IMAGE_MG1_CAT, p.GetPoint(kCatAt).x, p.GetPoint(kCatAt).y);
  const int last = std::min<int>(SlotCount(), static_cast<int>(mOrder.size())) - 1;
  for (int k = last; k >= 0; --k) {
    const int e = mOrder[static_cast<std::size_t>(k)];
    if (CMG1Ingredient* o = e == -1 ? nullptr : SlotObject(e)) {
      if (k == 0) effects.DrawLayer(g, 3, -1);
      o->Draw(g);
    }
    if (k == mFoundCount) DrawFlames(g);
  }
  if (mBoiling) {
    g->SetColorizeImages(true);
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
    g->SetColor(MakeColor(255, 255, 255, p.GetInt(kBoilingAlpha)));
    mBoiling->Draw(g);
    g->SetColor(MakeColor(255, 255, 255, 255));
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
    g->SetColorizeImages(false);
  }
  effects.DrawLayer(g, 4, -1);
  if (mDialogCloud) mDialogCloud->Draw(g);
  if (IMAGE_MG1_WINDOW_LIGHT)
    g->DrawImage(IMAGE_MG1_WINDOW_LIGHT, p.GetPoint(kWindowLightAt).x, p.GetPoint(kWindowLightAt).y);
  if (mUnfoundTargets != 0 || mCounterAlpha != 0) DrawCounter(g);
}

void MG1Manager::DrawProbe(Vireo::Graphics* g) {
  const GameParams& p = GetParams();
  const int count = std::max(0, p.GetArraySize(kPositions));
  for (int j = 0; j < count; ++j) {
    const Vireo::Point at = p.GetArrayElement<Vireo::Point>(kPositions, j);
    if (p.GetArrayElement<bool>(kShadows, j))
      if (Vireo::Image* shadow = CMG1Ingredient::ShadowPicture(j)) g->DrawImage(shadow, at.x, at.y);
    if (Vireo::Image* picture = CMG1Ingredient::PlainPicture(j)) g->DrawImage(picture, at.x, at.y);
  }
  if (mProbeSlot < 0 || !FONT_TEXT) return;
  std::wstring name = p.GetArrayElement<std::wstring>(kNames, mProbeSlot);
  if (name.empty()) name = p.GetArrayElement<std::wstring>(kNames, GetObjectId(mProbeSlot));
  const Vireo::Point at = p.GetArrayElement<Vireo::Point>(kPositions, mProbeSlot);
  g->SetFont(FONT_TEXT);
  g->SetColor(MakeColor(255, 255, 255, 255));
  // Centred on the slot, but kept on the 1024 pixels of the screen.
  const int half = FONT_TEXT->StringWidth(name) / 2;
  const int x = std::clamp(at.x, half, std::max(half, 1024 - half));
  g->WriteString(name, x, std::clamp(at.y, 20, 760), -1, 0);
}

void MG1Manager::DrawFlames(Vireo::Graphics* g) {
  const GameParams& p = GetParams();
  const int flames = FlameCount();
  g->SetColorizeImages(true);
  for (int i = 0; i < flames; ++i) {
    CBaseClass* flame = mFlames[static_cast<std::size_t>(i)].get();
    if (!flame) continue;
    const int link = p.GetArrayElement<int>(kFlameLinks, i);
    if (link != -1) {
      const CMG1Ingredient* o = link >= 1 ? SlotObject(link - 1) : nullptr;
      const bool present = o && static_cast<std::size_t>(link - 1) < mPresence.size() &&
                           mPresence[static_cast<std::size_t>(link - 1)] > 0;
      if (!present || o->mFound) continue;
    }
    const Vireo::FPoint e = p.GetArrayElement<Vireo::FPoint>(kFlameScales, i);
    bool additive = false;
    for (int k = 0; k < flames; ++k) additive |= p.GetArrayElement<int>(kAdditiveFlames, k, 0) == i + 1;
    if (additive) g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
    const float glow = p.GetFloat(kGlowScale) * static_cast<float>(e.y);
    g->SetScale(glow, glow, flame->mX, flame->mY);
    // The flicker is a draw-time pick: from the draw generator, and none
    // from an empty list.
    const int alphas = p.GetArraySize(kGlowAlphas);
    if (alphas > 0 && IMAGE_MG1_FLAME_OVER_BIG) {
      const int a = p.GetArrayElement<int>(kGlowAlphas, EffectDrawRandom().Next() % alphas);
      g->SetColor(MakeColor(255, 255, 255, a));
      g->DrawImage(IMAGE_MG1_FLAME_OVER_BIG, HoldToInt(flame->mX) - IMAGE_MG1_FLAME_OVER_BIG->GetWidth() / 2,
                   HoldToInt(flame->mY) - IMAGE_MG1_FLAME_OVER_BIG->GetHeight() / 2);
    }
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
    const Vireo::Rect& c = p.GetRect(kFlameColour);
    g->SetColor(MakeColor(c.x, c.y, c.width, c.height));
    g->SetScale(static_cast<float>(e.x), static_cast<float>(e.y), flame->mX, flame->mY);
    flame->Draw(g);
  }
  g->SetScale(1.0f, 1.0f, 0.0f, 0.0f);
  g->SetColorizeImages(false);
}

void MG1Manager::DrawCounter(Vireo::Graphics* g) {
  if (!FONT_TEXT) return;
  const GameParams& p = GetParams();
  const int total = p.GetArrayElement<int>(kTargets, mNumber - 1);
  const int y = p.GetPoint(kCounterY).y;
  const std::wstring& label = p.GetString(kLabel);
  const std::wstring found =
      FormatCount(p.GetString(kFoundFormat), static_cast<int>(static_cast<long long>(total) - mShownUnfound));
  const std::wstring all = FormatCount(p.GetString(kTotalFormat), total);
  const int labelX =
      static_cast<int>(std::clamp(static_cast<long long>(p.GetInt(kLabelX)) + p.GetInt(kFoundX),
                                  static_cast<long long>(INT_MIN / 2), static_cast<long long>(INT_MAX / 2)));
  const int totalX = std::clamp(p.GetInt(kTotalX), INT_MIN / 2, INT_MAX / 2);
  const int foundX = std::clamp(p.GetInt(kFoundX), INT_MIN / 2, INT_MAX / 2);
  const int counterAlpha = std::clamp(mCounterAlpha, 0, 255);
  const int foundAlpha = std::clamp(mFoundNumberAlpha, 0, 255);
  g->SetFont(FONT_TEXT);
  const auto write = [g](const std::wstring& text, int x, int yy, int justification, Vireo::Color colour) {
    g->SetColor(colour);
    g->WriteString(text, x, yy, -1, justification);
  };
  write(label, labelX + 1, y + 1, 1, MakeColor(0, 0, 0, counterAlpha));
  write(all, totalX + 1, y + 1, 0, MakeColor(0, 0, 0, counterAlpha));
  write(found, foundX + 1, y + 1, 1, MakeColor(0, 0, 0, foundAlpha));
  const auto colour = [&p](int alpha) {
    return MakeColor(p.GetArrayElement<int>(kCounterColour, 4), p.GetArrayElement<int>(kCounterColour, 5),
                     p.GetArrayElement<int>(kCounterColour, 6), alpha);
  };
  write(label, labelX, y, 1, colour(counterAlpha));
  write(all, totalX, y, 0, colour(counterAlpha));
  write(found, foundX, y, 1, colour(foundAlpha));
}

void MG1Manager::DrawDoor(Vireo::Graphics* g) {
  const GameParams& p = GetParams();
  const int d = std::clamp(HoldToInt(mDoorAlpha), 0, 255);
  const Vireo::Point& at = p.GetPoint(kDoorAt);
  Vireo::Image* door = IMAGE_MG2_DARK_DOOR;
  const int w = door ? door->GetWidth() : 0;
  const int h = door ? door->GetHeight() : 0;
  g->SetColorizeImages(true);
  g->SetColor(MakeColor(255, 255, 255, d));
  if (door) g->DrawImageF(door, static_cast<float>(at.x - w / 2), static_cast<float>(at.y - h / 2));
  DrawDoorGlow(g);
  g->SetColorizeImages(true);
  g->SetColor(MakeColor(255, 255, 255, d));
  if (IMAGE_MG2_DARK_DOOR_WHITE_MASK)
    g->DrawImage(IMAGE_MG2_DARK_DOOR_WHITE_MASK, at.x - w / 2 + 10, at.y - h / 2 + 10);
  if (mWhirlwind) {
    const Vireo::Rect& r = p.GetRect(kDoorOpening);  // left, top, right, bottom
    mWhirlwind->mAlpha = static_cast<float>(std::clamp(HoldToInt(p.GetInt(kWhirlAlpha) * mDoorAlpha / 255.0f), 0, 255));
    g->SetClipRect(r.x, r.y + 10, Span(r.width, r.x), Span(static_cast<long long>(r.height) - r.y, 10));
    mWhirlwind->Draw(g);
    g->ClearClipRect();
    g->SetClipRect(r.x + 10, r.y, Span(static_cast<long long>(r.width) - r.x, 20), 10);
    mWhirlwind->Draw(g);
    g->ClearClipRect();
  }
  g->SetColorizeImages(true);
  g->SetColor(MakeColor(255, 255, 255, d));
  if (IMAGE_MG2_THE_DOOR_MASK)
    g->DrawImage(IMAGE_MG2_THE_DOOR_MASK, p.GetPoint(kDoorMaskAt).x, p.GetPoint(kDoorMaskAt).y);
  g->SetColorizeImages(false);
}

void MG1Manager::DrawDoorGlow(Vireo::Graphics* g) {
  const GameParams& p = GetParams();
  const Vireo::Point& at = p.GetPoint(kDoorAt);
  g->SetColor(MakeColor(255, 255, 150, std::clamp(HoldToInt(mDoorAlpha * p.GetInt(kDoorGlowAlpha) / 255.0f), 0, 255)));
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
  const float scale = p.GetFloat(kDoorGlowScale) * std::sin(mDoorWobble);
  Vireo::LazyTransform t;
  t.Scale(scale, scale);
  t.RotateDeg(mDoorStarAngle1);
  g->DrawImageTransformF(IMAGE_EFFECT_STAR_BOTTLE, t, static_cast<float>(at.x), static_cast<float>(at.y));
  t.Reset();
  t.Scale(scale, scale);
  t.RotateDeg(mDoorStarAngle2);
  g->DrawImageTransformF(IMAGE_EFFECT_STAR_BOTTLE_1, t, static_cast<float>(at.x), static_cast<float>(at.y));
  g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
}
