#pragma once
// A swirl of one picture: copies of the object's image travel inward along a
// logarithmic spiral r = a x e^(b x t), each turning once around itself and
// changing scale on the way, and a copy that has made its turn waits at the
// outer end until the gap behind its predecessor opens. The episode map, the
// hidden-object mini-game and the gate puzzle each show one.
//
// The swirl advances one fixed step per UpdateF call whatever the elapsed
// time. Values that cannot make a swirl (no particles, a step of 0, numbers
// that are not finite) build no particles, so nothing moves or draws.

#include <array>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Point.h"
#include "game/objects/CBaseClass.h"

// One copy of the picture on the spiral.
struct WhirlParticle {
  double x = 0.0;  // centre of the drawn picture
  double y = 0.0;
  float scaleX = 0.0f;
  float scaleY = 0.0f;
  float scaleStepX = 0.0f;  // subtracted from the scales at every update
  float scaleStepY = 0.0f;
  float turn = 0.0f;   // degrees turned around itself, from 0
  float angle = 0.0f;  // spiral angle in degrees, from the total angle down
  float alpha = 0.0f;  // 0 is not drawn
  bool active = false;
};

class Whirlwind : public CBaseClass {
 public:
  // Minimum x, minimum y, maximum x, maximum y of a scale.
  using ScaleRange = std::array<double, 4>;

  // The largest count that builds particles: each one is moved and drawn
  // every frame, and a swirl of more copies than this is not a picture.
  static constexpr int kMaxCount = 1024;

  std::vector<WhirlParticle> mParticles;  // in release order
  double mCentreX = 0.0;
  double mCentreY = 0.0;
  float mStep = 0.0f;      // spiral degrees per update
  float mTurnStep = 0.0f;  // degrees turned around itself per update
  int mCount = 0;
  float mRadiusScale = 0.0f;  // a
  float mGrowth = 0.0f;       // b, t in radians
  float mTotalAngle = 0.0f;   // the spiral angle at which a particle enters
  float mSpacing = 0.0f;      // spiral degrees between two successive particles
  ScaleRange mStartScaleRange{};
  ScaleRange mEndScaleRange{};
  Vireo::Color mColor{0, 0, 0, 255};  // red, green and blue of every particle

  Whirlwind() = default;
  ~Whirlwind() override = default;

  // The first four elements of a double array of the parameter table, read
  // through its checked accessor (a short array gives 0 for the rest).
  static ScaleRange ReadScaleRange(int doubleArray);

  // Stores the values, the alpha in the object's alpha, then Reset.
  void Init(float radiusScale, float growth, int count, double centreX, double centreY, float totalAngle, int alpha,
            float step, const ScaleRange& startScaleRange, const ScaleRange& endScaleRange);
  // Rebuilds every particle from the stored values; the colour becomes white.
  void Reset();
  // The spiral's point at angle t (degrees).
  Vireo::FPoint GetSpiralPoint(float t) const;
  // Puts the particle back at the outer end with new random scales.
  void InitParticle(int index);

  void Update() override;
  // One fixed step; dt is not used.
  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;
};
