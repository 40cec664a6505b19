// Layers of every class built from random descriptions (not-a-number,
// infinities, huge values, short lists), then updated and drawn into a
// software image the 3D way and the plain way. Nothing may crash, read
// outside its memory or convert a number out of range.

#include <cstdint>
#include <vector>

#include "framework/graphics/Graphics.h"
#include "fuzz/game/EffectFuzzSupport.h"
#include "game/effects/CEffect.h"
#include "game/effects/CLayerFireworks.h"
#include "game/effects/CLayerFireworks1.h"
#include "game/effects/CLayerMG1Bubble.h"
#include "game/effects/CLayerMoneyClick.h"
#include "game/effects/CLayerSin.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EmitterDesc.h"

namespace {

// Wraps one input's bytes, which every choice below draws from in order, so an extra or missing
// read shifts the meaning of all that follows.
class Input : public effectfuzz::FuzzBytes {
 public:
  using FuzzBytes::FuzzBytes;
  // A number that is usually ordinary and sometimes anything at all.
  double Number() {
    // The first byte sets the odds: below 160 gives quarters from -32 to 31.75 (a byte of -5
    // becomes -1.25), 160 to 199 any 16-bit whole number, and the remaining 56 values a raw
    // double, which may be NaN or infinite.
    const std::uint8_t kind = Take<std::uint8_t>();
    if (kind < 160) return Take<std::int8_t>() / 4.0;
    if (kind < 200) return Take<std::int16_t>();
    return Take<double>();
  }
  // Always finite: eighths from -16 to 15.875.
  float Float() { return static_cast<float>(Take<std::int8_t>()) / 8.0f; }
};

// A description only points into these arrays, so they must outlive its use. One set serves all
// layers of an input, and a later Describe writes over what an earlier one pointed at.
struct Tables {
  Vireo::FPoint drift[2];
  Vireo::Color colors[2];
  float scaleTimes[3], scalesX[3], scalesY[3];
};

EmitterDesc Describe(Input& in, Tables& t, Vireo::Image* picture) {
  EmitterDesc d;
  d.mImage = in.Small(4) ? picture : nullptr;
  d.mStartDelay = static_cast<float>(in.Number());
  // Fixed, because the update loop draws layer 0 only.
  d.mDrawLayer = 0;
  d.mGravityMin = in.Number(), d.mGravityMax = in.Number();
  d.mSpeedMin = in.Number(), d.mSpeedMax = in.Number();
  if (in.Small(1)) {
    t.drift[0] = {in.Number(), in.Number()};
    t.drift[1] = {in.Number(), in.Number()};
    d.mDriftRange = t.drift;
  }
  // Ordinary numbers are stretched here, to -256 to 254 for positions and -512 to 508 for angles.
  d.mPositionX = in.Number() * 8, d.mPositionY = in.Number() * 8;
  d.mAngleMin = in.Number() * 16, d.mAngleMax = in.Number() * 16;
  d.mSpreadX = in.Number(), d.mSpreadY = in.Number();
  d.mSpinMin = in.Number(), d.mSpinMax = in.Number();
  if (in.Small(1)) {
    for (Vireo::Color& c : t.colors)
      c = Vireo::Color(in.Take<std::int16_t>(), in.Take<std::int16_t>(), in.Take<std::int16_t>());
    d.mColorRange = t.colors;
  }
  d.mMaxAlpha = in.Take<std::int16_t>();
  d.mLifeMin = in.Number(), d.mLifeMax = in.Number();
  d.mFadeInMin = in.Number(), d.mFadeInMax = in.Number();
  d.mFadeOutMin = in.Number(), d.mFadeOutMax = in.Number();
  d.mEmitRate = static_cast<float>(in.Number());
  // Either any 16-bit count, negative ones included, or a small one that the short lists below
  // have a chance to cover.
  d.mMaxParticles = in.Small(1) ? in.Take<std::int16_t>() : static_cast<int>(in.Small(40));
  d.mDrawMode = static_cast<int>(in.Small(7));
  d.mAdditive = in.Small(1);
  d.mWaveFreqX = in.Number(), d.mWaveAmpX = in.Number(), d.mWavePhaseX = in.Number();
  d.mWaveFreqY = in.Number(), d.mWaveAmpY = in.Number(), d.mWavePhaseY = in.Number();
  // The X and Y scales are handed over by separate draws, so times may come with both tables, one
  // or neither.
  if (in.Small(1)) {
    for (int i = 0; i < 3; ++i) t.scaleTimes[i] = in.Float(), t.scalesX[i] = in.Float(), t.scalesY[i] = in.Float();
    d.mScaleTimes = t.scaleTimes;
    if (in.Small(3)) d.mScalesX = t.scalesX;
    if (in.Small(3)) d.mScalesY = t.scalesY;
  }
  // Lists: short, exactly covering, or longer, with any values.
  const std::size_t lists = in.Small(40);
  // Each round adds to one list picked at random, so their lengths differ from one another and
  // from the particle count.
  for (std::size_t i = 0; i < lists; ++i) {
    const std::size_t which = in.Small(7);
    const Vireo::FPoint p(in.Number(), in.Number());
    switch (which) {
      case 0: d.mPositions.push_back(p); break;
      case 1: d.mAngles.push_back(static_cast<float>(p.x)); break;
      case 2: d.mSpins.push_back(static_cast<float>(p.y)); break;
      case 3: d.mScaleStarts.push_back(p); break;
      case 4: d.mScaleMids.push_back(p); break;
      case 5: d.mScaleEnds.push_back(p); break;
      default: d.mColors.push_back(Vireo::Color(in.Take<std::int16_t>(), in.Take<std::int16_t>(), 0)); break;
    }
  }
  d.mScaleMin = in.Number(), d.mScaleMax = in.Number();
  d.mFramePauseMin = in.Number(), d.mFramePauseMax = in.Number();
  d.mColorMode = static_cast<int>(in.Small(3));
  d.mDrawOffsetX = in.Number(), d.mDrawOffsetY = in.Number();
  d.mDriftDelay = static_cast<float>(in.Number());
  d.mRespawnDelay = static_cast<float>(in.Number());
  d.mGrowOnRespawn = in.Small(1);
  d.mGrowStepX = in.Number(), d.mGrowStepY = in.Number();
  d.mLifetimePad = static_cast<float>(in.Number());
  return d;
}

// Gives null for the plain case, and AddLayer is then called with that null.
CLayerStandart* MakeLayer(Input& in, CEffect* owner) {
  switch (in.Small(5)) {
    case 1: {
      auto* sin = new CLayerSin(Vireo::FRect(in.Number(), in.Number(), in.Number(), 0),
                                Vireo::FRect(in.Number(), in.Number(), in.Number(), 0));
      sin->mCircular = in.Small(1);
      return sin;
    }
    case 2: return new CLayerMoneyClick();
    case 3:
    case 4: {
      CLayerFireworks* f = in.Small(1) ? new CLayerFireworks1() : new CLayerFireworks();
      // Keys and speeds grow in pairs, as do the drift times and scales below, so each pair of
      // lists stays equally long.
      for (std::size_t i = in.Small(4); i > 0; --i) {
        f->mSpeedKeys.push_back(in.Take<std::int8_t>());
        f->mSpeedByIndex.push_back({in.Number(), in.Number()});
      }
      for (std::size_t i = in.Small(4); i > 0; --i) {
        f->mDriftTimes.push_back(in.Float());
        f->mDriftScales.push_back(static_cast<float>(in.Number()));
      }
      if (auto* f1 = dynamic_cast<CLayerFireworks1*>(f)) {
        f1->mTrailInterval = in.Take<std::int8_t>();  // 0 and below too
        f1->mTrailScaleStartX = in.Number(), f1->mTrailScaleEndX = in.Number();
        f1->mGravityStart = in.Float(), f1->mUpBoost = in.Float(), f1->mTrailFallStart = in.Float();
      }
      return f;
    }
    case 5: return new CLayerMG1Bubble(owner, in.Float(), in.Take<std::int8_t>(), 0);
    default: return nullptr;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Vireo::MemoryImage* screen = effectfuzz::FuzzScreen();
  Vireo::MemoryImage* picture = effectfuzz::FuzzPicture();
  Input in(data, size);
  Tables tables;
  EffectManager& manager = GetEffectManager();
  // The manager outlives a single input, so each run starts by emptying it.
  manager.RemoveAll();
  // The factory captures this call's locals by reference and ignores its own arguments: the input
  // bytes alone decide what is built.
  manager.SetFactory([&](int, double, double, const EffectArgs&) {
    auto* effect = new CEffect(GetEffectManager().NextId());
    for (std::size_t layers = in.Small(3); layers > 0; --layers) {
      // Made in a statement of its own, so the layer's bytes are read before the description's; as
      // two arguments of one call their order would be unspecified.
      CLayerStandart* layer = MakeLayer(in, effect);
      effect->AddLayer(Describe(in, tables, picture), layer);
    }
    if (in.Small(1)) effect->SetLooping();
    return effect;
  });
  manager.AddEffect(39, 0, 0);
  Vireo::Graphics g(screen);
  for (std::size_t updates = in.Small(24); updates > 0 && manager.GetCount() > 0; --updates) {
    // Mostly a step of 1, now and then any number, including negative, zero or NaN.
    const float dt = in.Small(7) == 0 ? static_cast<float>(in.Number()) : 1.0f;
    manager.UpdateF(dt);
    // Chosen anew for each frame, so one effect can be drawn both ways during its life.
    g.mIs3D = in.Small(1);
    manager.DrawLayer(&g, 0, -1);
  }
  // Effects and factory both go before the return, since the tables and the input they refer to
  // end with this call.
  manager.RemoveAll();
  manager.SetFactory(nullptr);
  return 0;
}
