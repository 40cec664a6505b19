#include "game/minigames/CMG1DialogCloud.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <numbers>

#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/minigames/MG1Manager.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {
constexpr int kAnchor = 77;             // point parameter: the cauldron's opening
constexpr int kLetterColour = 43;       // rect parameter
constexpr int kLetterPad = 107;         // int parameter: space left of a letter in its picture
constexpr int kLineHeight = 108;        // int parameter: first request line above the anchor
constexpr int kWaveHeight = 117;        // int parameter
constexpr int kRockDegrees = 94;        // int parameter
constexpr int kRockStep = 1;            // double parameter
constexpr int kLetterSpacing = 115;     // float parameter
constexpr int kFlyInSteps = 117;        // float parameter
constexpr int kWaveLetters = 124;       // float parameter
constexpr int kWaveTravel = 125;        // float parameter
constexpr int kNameShift = 126;         // float parameter
constexpr int kSpinRanges = 297;        // fpoint array
constexpr int kLeaveSteps = 298;        // float array
constexpr float kCountFade = 12.75f;    // alpha per step of the count animation
constexpr float kLineGap = 30.0f;       // pixels between request lines
constexpr float kStartDistance = 250;   // from a letter's target to its start point
constexpr int kMaxPictureWidth = 4096;  // a letter picture wider than this is not made
constexpr float kFarAway = 1.0e6f;      // letters thrown further than this are not drawn

constexpr double kPi = std::numbers::pi;

// A divisor from the parameter table: used only when it is a finite number
// other than 0, else the step it divides is dropped (fallback).
bool UsableDivisor(double d) { return std::isfinite(d) && d != 0.0; }

int Channel(int v) { return std::clamp(v, 0, 255); }

// The count line's text as a decimal number (no digits: 0).
int ReadCount(const std::wstring& text) {
  const long v = std::wcstol(text.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(v, -1000000, 1000000));
}

// Writes text into a letter's picture: cleared, then drawn at the pad with
// the baseline at half the picture's height.
void Render(Vireo::MemoryImage* image, const std::wstring& text, const CloudLine& line) {
  if (!image) return;
  image->Clear();
  if (text == L" " || !line.mFont) return;
  Vireo::Graphics g(image);
  g.SetFont(line.mFont);
  g.SetColor(line.mColor);
  g.DrawString(text, GetParams().GetInt(kLetterPad), image->GetHeight() / 2);
  image->BitsChanged();
}

int FontWidth(Vireo::Font* font, const std::wstring& text) { return font ? font->StringWidth(text) : 0; }

}  // namespace

CloudGlyph::CloudGlyph() = default;
CloudGlyph::~CloudGlyph() = default;
CloudGlyph::CloudGlyph(CloudGlyph&&) noexcept = default;
CloudGlyph& CloudGlyph::operator=(CloudGlyph&&) noexcept = default;

CMG1DialogCloud::CMG1DialogCloud() = default;
CMG1DialogCloud::~CMG1DialogCloud() = default;

void CMG1DialogCloud::AddLine(const std::wstring& text) {
  const Vireo::Rect& c = GetParams().GetRect(kLetterColour);
  CloudLine line;
  line.mText = text;
  line.mColor = Vireo::Color(Channel(c.x), Channel(c.y), Channel(c.width), Channel(c.height));
  line.mFont = FONT_HO;
  mLines.push_back(std::move(line));
}

void CMG1DialogCloud::AddStaticLine(const std::wstring& text, int x, int y) {
  AddLine(text);
  CloudLine& line = mLines.back();
  line.mStatic = true;
  line.mX = static_cast<float>(x);
  line.mY = static_cast<float>(y);
}

CloudLine& CMG1DialogCloud::GetLine(int index) {
  if (index >= 0 && index < LineCount()) return mLines[static_cast<std::size_t>(index)];
  // A line that is not there: a spare, shown nowhere, that takes what is set.
  static CloudLine spare;
  spare = CloudLine();
  return spare;
}

void CMG1DialogCloud::SetLineText(int line, const std::wstring& text) {
  if (line < 0 || line >= LineCount()) return;
  CloudLine& l = mLines[static_cast<std::size_t>(line)];
  const bool layOut = line == LINE_KIND && text != l.mText;
  if (line == LINE_COUNT && text != l.mText) mCountChanged = mCountFading = true;
  l.mText = text;
  if (layOut) {
    LayOut(LINE_REQUEST_0);
    LayOut(LINE_REQUEST_1);
  }
}

bool CMG1DialogCloud::SetPosition(Vireo::Point p) {
  CBaseClass::SetPosition(static_cast<float>(p.x), static_cast<float>(p.y));
  mCountChanged = false;
  return true;
}

bool CMG1DialogCloud::AllowsInput() const {
  if (mLines.empty() || !mLines[0].mShown) return false;
  return std::all_of(mLines[0].mGlyphs.begin(), mLines[0].mGlyphs.end(), [](const CloudGlyph& g) {
    return g.mState == CloudGlyph::RESTING || g.mState == CloudGlyph::UPDATING;
  });
}

void CMG1DialogCloud::LayOut(int r) {
  if (r >= LineCount()) return;
  CloudLine& line = mLines[static_cast<std::size_t>(r)];
  line.mGlyphs.clear();
  const std::wstring& text = line.mText;
  const int n = static_cast<int>(text.size());
  if (n == 0) return;
  const GameParams& params = GetParams();
  const Vireo::Point anchor = params.GetPoint(kAnchor);
  const int pad = params.GetInt(kLetterPad);
  const double total = FontWidth(line.mFont, text) + (n - 1) * static_cast<double>(params.GetFloat(kLetterSpacing));
  int x = anchor.x - HoldToInt(total) / 2;

  int animated = n;
  float suffixWidth = 0;
  if (n > 4 && text.back() == L')') {
    animated = n - 4;
    suffixWidth = static_cast<float>(FontWidth(line.mFont, text.substr(static_cast<std::size_t>(n - 3))));
  }
  // The fly-in takes float parameter 117 steps, also for a line level with
  // the anchor (whose vertical step is 0): its alpha rises by the same share
  // each step, so its letters come to rest and the objects take clicks.
  const float flyIn = params.GetFloat(kFlyInSteps);
  const float steps = std::isfinite(flyIn) && flyIn > 0 ? flyIn : 1.0f;
  const double step = 2 * kPi / animated;
  const int spinRanges = params.GetArraySize(kSpinRanges);
  const int fontHeight = line.mFont ? line.mFont->GetHeight() : 0;

  line.mGlyphs.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    CloudGlyph g;
    g.mText = text.substr(static_cast<std::size_t>(i), 1);
    const int charWidth = FontWidth(line.mFont, g.mText);
    const long long width = 2LL * charWidth + pad;
    if (width > 0 && width <= kMaxPictureWidth && fontHeight > 0 &&
        Vireo::MemoryImage::IsValidSize(static_cast<int>(width), fontHeight)) {
      g.mImage = std::make_unique<Vireo::MemoryImage>();
      g.mImage->Create(static_cast<int>(width), fontHeight);
      Render(g.mImage.get(), g.mText, line);
    }
    g.mTargetX = static_cast<float>(x - pad);
    g.mTargetY = static_cast<float>(anchor.y + kLineGap * r - params.GetInt(kLineHeight));
    g.mX = static_cast<float>(anchor.x);
    g.mY = g.mBaseY = static_cast<float>(anchor.y);
    g.mStepX = static_cast<float>(x - anchor.x) / steps;
    g.mStepY = (g.mTargetY - static_cast<float>(anchor.y)) / steps;
    g.mAlphaStep = 255.0f / steps;
    if (i < animated) {
      const double angle = i % 2 == 0 ? (i / 2) * step : 2 * kPi - ((i + 1) / 2) * step;
      const double a = angle + RandomFloat(-0.2f, 0.2f);
      g.mStartX = static_cast<float>(g.mTargetX + kStartDistance * std::cos(a));
      g.mStartY = static_cast<float>(g.mTargetY + kStartDistance * std::sin(a));
    }
    g.mState = CloudGlyph::NEW;
    // An empty list of spin ranges gives no pick (and no draw).
    if (spinRanges > 0) {
      const Vireo::FPoint e = params.GetArrayElement<Vireo::FPoint>(kSpinRanges, crt::rand() % spinRanges);
      g.mSpinSpeed = RandomFloat(static_cast<float>(e.x), static_cast<float>(e.y));
    }
    g.mLeaveSteps =
        RandomFloat(params.GetArrayElement<float>(kLeaveSteps, 0), params.GetArrayElement<float>(kLeaveSteps, 1));
    g.mSuffixWidth = suffixWidth;
    x += charWidth + 1;
    line.mGlyphs.push_back(std::move(g));
  }
}

void CMG1DialogCloud::UpdateF(float) {
  for (int r = 0; r < LineCount() - 2; ++r) {
    const CloudLine& line = mLines[static_cast<std::size_t>(r)];
    if (line.mShown && !line.mStatic) StepLine(r);
  }
}

void CMG1DialogCloud::StepLine(int r) {
  const GameParams& params = GetParams();
  CloudLine& line = mLines[static_cast<std::size_t>(r)];
  const double waveLetters = params.GetFloat(kWaveLetters);
  const double w = UsableDivisor(waveLetters) ? 2 * kPi / waveLetters : 0.0;
  const double waveHeight = params.GetInt(kWaveHeight);
  const double rockDegrees = params.GetInt(kRockDegrees), rockStep = params.GetDouble(kRockStep);
  auto rock = [&](CloudGlyph& g) {
    g.mWobble = static_cast<float>(rockDegrees * std::sin(rockStep * g.mWobbleCounter) * kPi / 180);
    ++g.mWobbleCounter;
  };
  auto wave = [&](const CloudGlyph& g, int j) {
    return static_cast<float>(g.mTargetY + waveHeight * std::sin(j * w + line.mPhase));
  };
  const int count = static_cast<int>(line.mGlyphs.size());
  for (int j = 0; j < count; ++j) {
    CloudGlyph& g = line.mGlyphs[static_cast<std::size_t>(j)];
    if (g.mState == CloudGlyph::NEW) g.mState = CloudGlyph::FLYING;
    switch (g.mState) {
      case CloudGlyph::FLYING:
        g.mX += g.mStepX;
        g.mY = static_cast<float>(g.mBaseY + waveHeight * std::sin(j * w + line.mPhase));
        g.mBaseY += g.mStepY;
        g.mAlpha += g.mAlphaStep;
        // The last share may fall a rounding short of 255.
        if (g.mAlpha >= 254.99f) {
          g.mAlpha = 255;
          g.mState = CloudGlyph::RESTING;
        }
        rock(g);
        break;
      case CloudGlyph::RESTING:
        g.mY = wave(g, j);
        // Resting ends the fly-in for good: a letter that has left and
        // starts again stays invisible until the next layout.
        g.mStepY = 0;
        g.mAlphaStep = 0;
        rock(g);
        break;
      case CloudGlyph::UPDATING: {
        mCount = LineCount() > LINE_COUNT ? ReadCount(mLines[LINE_COUNT].mText) : 0;
        if (mCount < 1) {
          const float leave = std::isfinite(g.mLeaveSteps) && g.mLeaveSteps > 0 ? g.mLeaveSteps : 1.0f;
          g.mX += (g.mTargetX - g.mStartX) / leave;
          g.mY += (g.mTargetY - g.mStartY) / leave;
          g.mAlpha = std::max(0.0f, g.mAlpha - 255 / leave);
          g.mBlue = std::max(0, g.mBlue + HoldToInt(-255 / leave));
          g.mSpin += g.mSpinSpeed;
          if (line.mGlyphs.front().mAlpha <= 0 && line.mGlyphs.back().mAlpha <= 0) {
            g.mState = CloudGlyph::NEW;
            GetMG1Manager().mPendingFind = false;
          }
        } else {
          g.mY = wave(g, j);
          rock(g);
          if (mCountChanged) StepCount(j);
        }
        break;
      }
      default: break;
    }
  }
  const double travel = params.GetFloat(kWaveTravel);
  if (!line.mText.empty() && UsableDivisor(travel)) line.mPhase = static_cast<float>(line.mPhase - w / travel);
}

void CMG1DialogCloud::StepCount(int j) {
  if (LineCount() <= LINE_COUNT) return;
  int shown = 0;
  for (int r = 0; r < 3 && r < LineCount(); ++r) shown += mLines[static_cast<std::size_t>(r)].mShown ? 1 : 0;
  CloudLine& target = mLines[shown == 2 ? LINE_REQUEST_1 : LINE_REQUEST_0];
  std::vector<CloudGlyph>& letters = target.mGlyphs;
  const int k = static_cast<int>(letters.size());
  if (j >= k) return;
  CloudGlyph& g = letters[static_cast<std::size_t>(j)];
  const std::wstring& countText = mLines[LINE_COUNT].mText;
  if (countText == L"1") {
    // The bracketed count fades out, then the name moves over into its place.
    if (j >= k - 3) {
      if (mCountFading) {
        g.mAlpha = std::max(0.0f, g.mAlpha - kCountFade);
        if (letters.back().mAlpha <= 0) mCountFading = false;
      }
    } else if (!mCountFading) {
      const float limit = g.mTargetX + g.mSuffixWidth;
      g.mX = std::min(g.mX + GetParams().GetFloat(kNameShift), limit);
      const int last = k - 4;
      auto atLimit = [](const CloudGlyph& c) { return c.mX >= c.mTargetX + c.mSuffixWidth; };
      if (last >= 0 && atLimit(letters.front()) && atLimit(letters[static_cast<std::size_t>(last)]))
        mCountChanged = false;
    }
    return;
  }
  if (j != k - 2) return;
  // The count inside the brackets fades out, takes the new text, fades in.
  if (mCountFading) {
    g.mAlpha -= kCountFade;
    if (g.mAlpha <= 0) {
      g.mAlpha = 0;
      mCountFading = false;
      g.mText = countText;
      Render(g.mImage.get(), g.mText, target);
    }
  } else {
    g.mAlpha += kCountFade;
    if (g.mAlpha > 255) {
      g.mAlpha = 255;
      mCountChanged = false;
    }
  }
}

void CMG1DialogCloud::Draw(Vireo::Graphics* g) {
  g->SetDrawMode(0);
  for (int r = 0; r < LineCount() - 2; ++r) {
    const CloudLine& line = mLines[static_cast<std::size_t>(r)];
    if (!line.mShown || line.mStatic) continue;
    for (const CloudGlyph& letter : line.mGlyphs) {
      if (!letter.mImage) continue;
      const bool rocking =
          letter.mState == CloudGlyph::RESTING || (letter.mState == CloudGlyph::UPDATING && mCount >= 1);
      const double angle = rocking ? letter.mWobble : letter.mSpin * kPi / 180;
      if (!(std::fabs(letter.mX) < kFarAway && std::fabs(letter.mY) < kFarAway && std::isfinite(angle))) continue;
      g->SetColorizeImages(true);
      g->SetColor(Vireo::Color(Channel(letter.mRed), Channel(letter.mGreen), Channel(letter.mBlue),
                               Channel(HoldToInt(letter.mAlpha))));
      g->DrawImageRotatedF(letter.mImage.get(), letter.mX, letter.mY, angle, nullptr);
      g->SetColorizeImages(false);
    }
  }
}
