// The map's greeting after a won level or mini-game: a caption that
// assembles itself letter by letter on a travelling wave over a darkened
// band, flies off upward after a while (at once on a click) and, when its
// last letter has gone, lets the earned star or bottle fly.

#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/app/VireoAppBase.h"
#include "framework/graphics/Font.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/bar/LevelManager.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/objects/CBaseClass.h"
#include "game/screens/MapScreen.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {
// Runs the caption as a small state machine per letter: hidden, fading in, shown, leaving, hidden
// again. BuildCaption lays the letters out with a picture each and must come before StartCaption,
// which sets them fading in. UpdateCaption then moves them, darkens the band in step with their
// alpha and, once the last letter is gone, starts the flight that suits mEntryMode.
// DrawCaptionShade and DrawCaption only paint the values it leaves.
constexpr float kTwoPi = 6.2831854820251465f;
constexpr float kPi = 3.1415927410125732f;
// A letter's picture is sized from parameters and the font, and each is
// drawn every frame and rendered again every fifth: held to the size of a
// large letter, and the caption to the letters a line of the screen holds.
constexpr int kLargestLetterPicture = 512;
constexpr std::size_t kMostLetters = 128;

// The calls of UpdateCaption over the whole run: the re-rendering follows
// it, not the map on show.
int gCaptionCalls = 0;

// A NaN fails both comparisons, so it is refused along with infinite and far-off places.
bool Placeable(float x, float y) { return std::abs(x) < 1.0e6f && std::abs(y) < 1.0e6f; }
// Holds the value before the cast, since turning a NaN or an oversized float into an int is
// undefined: 300 gives 255, a NaN gives 0.
int HoldAlpha(float a) { return a > 0.0f ? static_cast<int>(std::min(a, 255.0f)) : 0; }
}  // namespace

int MapScreen::CaptionCalls() { return gCaptionCalls; }

void MapScreen::RestartCaptionCalls() { gCaptionCalls = 0; }

void MapScreen::BuildCaption() {
  const GameParams& params = GetParams();
  mCaptionFont = FONT_WIN;
  const Vireo::Rect& c = params.GetRect(14);
  // Parameter 14 is a rectangle used as four colour parts. The resulting alpha is the level at
  // which a letter counts as fully shown.
  mCaptionColor = MakeColor(c.x, c.y, c.width, c.height);
  mCaptionText = params.GetString(88);
  // The letters hold plain pointers, so the old pictures must be deleted before the list is
  // cleared.
  for (CaptionLetter& letter : mLetters) delete letter.image;
  mLetters.clear();
  mWavePhase = 0.0f;
  mCaptionClock = 0.0f;
  // Without its font the caption has nothing to measure or draw: it is
  // built empty, and an empty caption finishes at once.
  Vireo::Font* font = mCaptionFont;
  if (!font || mCaptionText.empty()) return;

  const int width = font->StringWidth(mCaptionText);
  const int first = font->StringWidth(mCaptionText.substr(0, 1));
  const int fontHeight = font->GetHeight();
  // Centres the text in int parameter 64 and moves it left by the first letter's width: 1024, a
  // text of 300 and a first letter of 20 give 342 plus the offset from parameter 33.
  const float startX =
      static_cast<float>(params.GetFPoint(33).x) + static_cast<float>(params.GetInt(64) / 2 - width / 2 - first);
  const float topY = static_cast<float>(params.GetInt(63) / 2 - fontHeight / 2);
  const int n = static_cast<int>(std::min(mCaptionText.size(), kMostLetters));
  const float step = kTwoPi / static_cast<float>(n);
  const int margin = std::clamp(params.GetInt(80), 0, kLargestLetterPicture);
  const int spinCount = params.GetArraySize(100);
  const int jump = params.GetInt(79);
  int evens = -1;
  std::wstring prefix;
  mLetters.reserve(mCaptionText.size());
  for (int i = 0; i < n; ++i) {
    CaptionLetter letter;
    letter.letter = mCaptionText.substr(static_cast<std::size_t>(i), 1);
    const float x = startX + static_cast<float>(font->StringWidth(prefix));
    const float y = topY;

    auto* image = new Vireo::MemoryImage(mApp);
    // The inner clamp keeps the doubling from overflowing. A margin of 20 and a letter 30 wide
    // give a picture 80 wide.
    const int w = std::clamp(margin + 2 * std::clamp(font->StringWidth(letter.letter), 0, kLargestLetterPicture), 0,
                             kLargestLetterPicture);
    const int h = std::clamp(static_cast<int>(fontHeight * 1.5), 0, kLargestLetterPicture);
    image->Create(w, h);
    image->Clear();
    // A space gets an empty picture but keeps its entry, so places, angles and the last-letter
    // test still count it.
    if (letter.letter != L" ") {
      Vireo::Graphics g(image);
      g.SetColor(mCaptionColor);
      g.SetFont(font);
      g.DrawString(letter.letter, margin, h / 2);
    }
    letter.image = image;

    // An empty list of spin ranges gives no spin and no pick.
    if (spinCount > 0) {
      const Vireo::FPoint range = params.GetArrayElement<Vireo::FPoint>(100, crt::rand() % spinCount);
      letter.spinRate = RandomFloat(static_cast<float>(range.x), static_cast<float>(range.y));
    }
    const float updates = RandomFloat(params.GetArrayElement<float>(101, 0), params.GetArrayElement<float>(101, 1));
    // Fans the letters out to alternate sides: with 8 letters the step is 45 degrees, so letters
    // 0, 2, 4 get 0, 45, 90 and letters 1, 3, 5 get 315, 270, 225. The random part added next
    // breaks the regularity.
    float angle = i % 2 == 0 ? static_cast<float>(i - evens - 1) * step : kTwoPi + static_cast<float>(evens - i) * step;
    angle += RandomFloat(-0.20000000298023224f, 0.20000000298023224f);
    letter.jumpX = x + static_cast<float>(jump) * std::cos(angle);
    letter.jumpY = y + static_cast<float>(jump) * std::sin(angle);
    // The drift would carry the letter from its jump place home in that many updates;
    // UpdateCaption spends it when the letter leaves.
    letter.driftX = (x - letter.jumpX) / updates;
    letter.driftY = (y - letter.jumpY) / updates;
    letter.x = letter.homeX = letter.secondHomeX = x;
    letter.y = letter.homeY = letter.secondHomeY = y;
    letter.state = CaptionLetter::kHidden;
    mLetters.push_back(letter);
    prefix += letter.letter;
    if (i % 2 == 0) ++evens;
  }
}

void MapScreen::StartCaption() {
  for (CaptionLetter& letter : mLetters) letter.state = CaptionLetter::kFadingIn;
  // The id check keeps a second start from adding another twinkle while one is running.
  if (mTwinkleEffectId == -1) mTwinkleEffectId = GetEffectManager().AddEffect(EFFECT_MAP_TWINKLE, 512.0, 384.0);
}

void MapScreen::StartFlight() {
  if (!mStarCarrier) return;
  mStarCarrier->SetVisible(true);
  // The trail is tied to the carrier, which Update moves along with the picture and Fly hides on
  // landing.
  GetEffectManager().AddEffect(EFFECT_MAP_STAR_TRAIL, mStarCarrier->mX, mStarCarrier->mY, mStarCarrier);
}

void MapScreen::UpdateCaption(float dt) {
  const GameParams& params = GetParams();
  const float n = static_cast<float>(mLetters.size());
  // The letter count cancels out: one full wave spans float parameter 80 letters, so 20 gives
  // about 0.314 radians from letter to letter.
  const float phaseStep = (n / params.GetFloat(80)) * kTwoPi / n;
  const float fadeIn = params.GetFloat(77), fadeOut = params.GetFloat(78);
  const float full = static_cast<float>(mCaptionColor.alpha);
  // The rocking angle is the same for every letter; only the bobbing below differs by index.
  const float rock =
      static_cast<float>(params.GetInt(77)) * std::sin(params.GetFloat(79) * mCaptionClock) * kPi / 180.0f;
  const float bob = static_cast<float>(params.GetInt(76));
  for (std::size_t i = 0; i < mLetters.size(); ++i) {
    CaptionLetter& letter = mLetters[i];
    const auto wave = [&] {
      letter.angle = rock;
      // Worked out from homeY each time rather than added up, so the letter never strays from its
      // line.
      letter.y = bob * std::sin(static_cast<float>(i) * phaseStep + mWavePhase) + letter.homeY;
    };
    switch (letter.state) {
      case CaptionLetter::kFadingIn:
        wave();
        letter.alpha += fadeIn;
        if (letter.alpha >= full) {
          letter.alpha = full;
          letter.state = CaptionLetter::kShown;
          mSphereGlowRising = true;
        }
        // The number of updates a full fade takes, so the shade reaches its darkest as the letters
        // reach full alpha: 255 at 5 per update gives 51, and a darkest of 102 then grows by 2
        // each time. The shown state leaves the rate alone, and the clamp below holds the shade
        // there.
        mShadeRate = full / fadeIn;
        break;
      case CaptionLetter::kShown:
        wave();
        letter.jumpX = letter.x;
        letter.jumpY = letter.y;
        break;
      case CaptionLetter::kLeaving:
        if (mTwinkleEffectId != -1) {
          GetEffectManager().StopEffect(mTwinkleEffectId);
          mTwinkleEffectId = -1;
        }
        // A flashing letter first brightens to 255 at ten times the fade-in speed, still riding
        // the wave, and flies off after that.
        if (letter.flash) {
          letter.alpha += fadeIn * 10.0f;
          if (letter.alpha >= 255.0f) {
            letter.alpha = 255.0f;
            letter.flash = 0;
          }
          wave();
          letter.jumpX = letter.x;
          letter.jumpY = letter.y;
        } else {
          letter.time += dt;
          letter.alpha -= fadeOut;
          // The factor grows with time, so the letter speeds up as it leaves.
          const float t = letter.time * 0.019999999552965164f;
          // Below this alpha the letter also spins and sways sideways.
          if (letter.alpha < 122.0f) {
            letter.angle += letter.spinRate * kPi / 180.0f * dt;
            const float sway = std::sin(letter.angle * 0.800000011920929f);
            letter.x += letter.driftX * t - t * sway;
          } else {
            letter.x += letter.driftX * t;
          }
          // The absolute value sends every letter upward, whichever side its jump place was on.
          letter.y -= t * std::abs(letter.driftY);
          if (letter.alpha <= 0.0f) {
            letter.alpha = 0.0f;
            letter.state = CaptionLetter::kHidden;
            // The last letter by index reports the end, and mCaptionArmed lets that happen once
            // only.
            if (i + 1 == mLetters.size() && mCaptionArmed) {
              mCaptionFinished = true;
              mCaptionArmed = false;
            }
          }
        }
        mShadeRate = -full / fadeOut;
        break;
      default: mShadeRate = 0.0f; break;
    }
  }
  // A caption without letters has no last letter to wait for: it is over at once.
  if (mLetters.empty() && mCaptionArmed) {
    mCaptionFinished = true;
    mCaptionArmed = false;
  }

  const float darkest = static_cast<float>(params.GetInt(78));
  if (mShadeRate == 0.0f)
    mShadeValue = 0.0f;
  else
    mShadeValue += darkest / mShadeRate;
  mShadeValue = std::max(std::min(mShadeValue, darkest), 0.0f);

  // The clock counts calls since BuildCaption, so a parameter of 3 allows 300 calls, fade-in
  // included. Letters already hidden are set leaving again too; the next call hides them once
  // more, and the cleared mCaptionArmed prevents a second end.
  if (mCaptionClock >= params.GetFloat(83) * 100.0f)
    for (CaptionLetter& letter : mLetters)
      if (letter.state != CaptionLetter::kLeaving) letter.state = CaptionLetter::kLeaving;

  // Clearing the flag makes the switch run once per caption. After a restored mini-game the flag
  // stays set and nothing flies.
  if (mCaptionFinished && mEntryMode != kAfterRestoredMiniGame) {
    mCaptionFinished = false;
    const Vireo::FPoint& peak = params.GetFPoint(196);
    const Vireo::FPoint& start = params.GetFPoint(197);
    const PlayerProfile& profile = GetProfileManager().GetCurrentProfile();
    switch (mEntryMode) {
      case kPlainEntry:
        mStarFlightState = kFlightDone;
        mBottleFlightState = kFlightDone;
        break;
      case kAfterLevel:
        if (GetLevelManager().goalResult != 0) {
          mStarFlightState = kFlying;
          // Positive while the picture grows, which is how Pop knows its phase: from 0.5 to 1.5
          // over 20 updates gives 0.05.
          mPopSpeed = static_cast<float>((peak.x - start.x) / params.GetFloat(204));
          StartFlight();
        }
        break;
      case kAfterMiniGame:
        if (profile.mg1Done[ShownEpisode() - 1] && !profile.gameFinished) {
          mBottleFlightState = kFlying;
          mPopSpeed = static_cast<float>((peak.x - start.x) / params.GetFloat(206));
          StartFlight();
        }
        break;
      default: break;
    }
  }

  mCaptionClock += 1.0f;
  // Moves the crest one letter along the text every float parameter 81 calls.
  mWavePhase -= phaseStep / params.GetFloat(81);
  if (++gCaptionCalls % 5 == 0)
    for (std::size_t j = 0; j < mLetters.size(); ++j) ReRenderLetter(mLetters[j], static_cast<int>(j), gCaptionCalls);
}

// Draws the bold letter in a shifting colour first and the plain one in the caption colour over
// it. The half-height baseline matches BuildCaption, so the letter does not jump when it is
// redrawn.
void MapScreen::ReRenderLetter(CaptionLetter& letter, int index, int counter) {
  auto* image = dynamic_cast<Vireo::MemoryImage*>(letter.image);
  if (!image || letter.letter == L" ") return;
  const GameParams& params = GetParams();
  Vireo::Graphics g(image);
  g.mIs3D = mApp && mApp->Is3DAccelerated();
  image->Clear();
  const int baseline = image->GetHeight() / 2;
  // The index offsets the colour from letter to letter, and five calls between renderings move it
  // by 0.5.
  const float v = static_cast<float>(counter) * 0.10000000149011612f + static_cast<float>(index);
  // Maps a sine to 200 down to 45: -1 gives 200, 0 gives 123 and 1 gives 45.
  const auto channel = [](float s) { return 200 - static_cast<int>((s + 1.0f) * 155.0f * 0.5f); };
  if (FONT_WIN_BOLD) {
    g.SetFont(FONT_WIN_BOLD);
    g.SetColor(Vireo::Color(channel(std::sin(v)), channel(std::cos(v + 2.0f)), channel(std::sin(v + 3.0f)), 150));
    g.DrawString(letter.letter, params.GetInt(80) - 2, baseline);
  }
  if (mCaptionFont) {
    g.SetColor(mCaptionColor);
    g.SetFont(mCaptionFont);
    g.DrawString(letter.letter, params.GetInt(62), baseline);
  }
}

void MapScreen::DrawCaptionShade(Vireo::Graphics* g) {
  if (!(mShadeValue > 0.0f)) return;
  const GameParams& params = GetParams();
  g->SetColorizeImages(true);
  g->SetColor(Vireo::Color(0, 0, 0, HoldAlpha(mShadeValue)));
  g->FillRect(0, 0, params.GetInt(64), params.GetInt(63));
  g->SetColorizeImages(false);
}

void MapScreen::DrawCaption(Vireo::Graphics* g) {
  g->SetColorizeImages(true);
  for (const CaptionLetter& letter : mLetters) {
    // Skipping comes before the draw mode changes, so a skipped letter leaves the normal mode in
    // place.
    if (!letter.image || !Placeable(letter.x, letter.y) || !std::isfinite(letter.angle)) continue;
    // Additive drawing brightens what lies beneath; the mode goes back to normal after each letter
    // so later drawing is not affected.
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
    g->SetColor(Vireo::Color(mCaptionColor.red, mCaptionColor.green, mCaptionColor.blue, HoldAlpha(letter.alpha)));
    g->DrawImageRotatedF(letter.image, letter.x, letter.y, letter.angle);
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  }
  g->SetColorizeImages(false);
}
