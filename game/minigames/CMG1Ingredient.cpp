/*
 * Takes one hidden object from its place in the scene, through its flight into the cauldron, to
 * the cloud that bursts afterwards. LoadImages builds the helper objects, the masked picture and
 * the opaque box. OnMouseDown then plans a spline and sets STATE_FOUND, and UpdateF moves the
 * object along it, lands it and lets it sink until STATE_GONE. Draw follows the same state,
 * switching to clipped drawing once mEntering is set. The cloud runs on its own flag,
 * mCloudRising, so it can outlive the object's sinking. The manager's mReady stays false from the
 * click until the object is gone.
 */
#include "game/minigames/CMG1Ingredient.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "framework/base/FormatString.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/graphics/Rect.h"
#include "game/bar/NaturalCubicSpline.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/minigames/MG1Manager.h"
#include "game/services/AudioManager.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {
constexpr int kOpening = 77;        // point parameter: the cauldron's opening P
constexpr int kOverlightAt = 81;    // point parameter
constexpr int kFinalNumber = 109;   // int parameter
constexpr int kMaskCount = 105;     // int parameter
constexpr int kFlightRock = 93;     // int parameter, degrees
constexpr int kPathSteps = 111;     // int parameter
constexpr int kSpeed = 113;         // int parameter, pixels per hundredth of a second
constexpr int kShortPath = 114;     // int parameter
constexpr int kRockStep = 1;        // double parameter
constexpr int kShadowFade = 99;     // float parameter
constexpr int kCloudRise = 100;     // float parameter
constexpr int kCloudBurstY = 101;   // float parameter
constexpr int kShortSlowing = 123;  // float parameter
constexpr int kBesideFar = 36;      // fpoint parameters of the path's middle points
constexpr int kBesideSecond = 37;
constexpr int kBesideFirst = 38;
constexpr int kExtraSources = 292;   // int array: the special game's source slots (+ 1)
constexpr int kMaskSlots = 309;      // int arrays 309 on: the slots (+ 1) each mask cuts
constexpr int kHasShadow = 321;      // boolean array
constexpr int kPlaces = 305;         // point array: top-left corners of the pictures
constexpr int kMaskPlaces = 291;     // point array: top-left corners of the masks
constexpr int kHueRange = 477;       // rect array read flat: elements 0 and 4
constexpr int kMaxPathSteps = 1000;  // samples per segment beyond this add nothing but memory
constexpr int kSinkRows = 31;        // rows shown below the opening while sinking
constexpr float kSinkEnd = 40.0f;    // gone once the box top is this far below P

constexpr double kPi = std::numbers::pi;

Vireo::Image* NamedImage(const std::string& name) {
  return static_cast<Vireo::Image*>(GetResourceById(GetIdByStringId(name.c_str())));
}

// The slot lists hold slot numbers counted from 1, so callers pass slot + 1. The default of -1 for
// an unreadable element therefore matches no slot.
bool ListHolds(int array, int value) {
  const GameParams& params = GetParams();
  const int size = params.GetArraySize(array);
  for (int e = 0; e < size; ++e)
    if (params.GetArrayElement<int>(array, e, -1) == value) return true;
  return false;
}

Vireo::FPoint Opening() {
  const Vireo::Point& p = GetParams().GetPoint(kOpening);
  return Vireo::FPoint(p.x, p.y);
}
}  // namespace

CMG1Ingredient::CMG1Ingredient(int objectIndex) { Init(objectIndex, -1); }

CMG1Ingredient::CMG1Ingredient(int objectIndex, int sourceIndex) { Init(objectIndex, sourceIndex); }

CMG1Ingredient::~CMG1Ingredient() = default;

// A sourceIndex of -1 means the object stands for its own slot. OnMouseDown uses this to decide
// which slot to report as found.
void CMG1Ingredient::Init(int objectIndex, int sourceIndex) {
  mTrail.mObjectIndex = objectIndex;
  mSourceIndex = sourceIndex;
  mKind = GetMG1Manager().GetObjectId(objectIndex);
}

Vireo::Image* CMG1Ingredient::PlainPicture(int objectIndex) {
  return NamedImage(Vireo::FormatString("IMAGE_MG1_OBJ%.3d", objectIndex + 1));
}

Vireo::Image* CMG1Ingredient::ShadowPicture(int objectIndex) {
  return NamedImage(Vireo::FormatString("IMAGE_MG1_OBJ%.3dS", objectIndex + 1));
}

// The order matters. SetupImages tests mShadow to decide whether to cut and place a shadow, so the
// shadow must exist first. ComputeOpaqueBounds reads the picture and the corner that SetupImages
// has just set.
bool CMG1Ingredient::LoadImages() {
  if (GetParams().GetArrayElement<bool>(kHasShadow, ObjectIndex())) {
    mShadow = std::make_unique<CBaseClass>();
    mShadow->LoadImages();
  } else {
    mShadow.reset();
  }
  mCloudPoint = std::make_unique<CBaseClass>();
  mCloudPoint->LoadImages();
  SetupImages();
  ComputeOpaqueBounds();
  return true;
}

// Can be called again to rebuild the object. It does not measure the picture: the opaque box is
// the work of ComputeOpaqueBounds, which LoadImages calls afterwards. The masked pictures are
// freed first, so mImage must not be used until SetImage has replaced it.
void CMG1Ingredient::SetupImages() {
  const GameParams& params = GetParams();
  const int slot = ObjectIndex();
  mMaskedImage.reset();
  mMaskedShadowImage.reset();
  Vireo::Image* plain = PlainPicture(slot);
  const Vireo::Point& place = params.GetArrayElement<Vireo::Point>(kPlaces, slot);
  // The masks' slot lists are arrays of the table: no more masks than it has.
  const int masks = std::min(params.GetInt(kMaskCount), params.GetCount(9) - kMaskSlots);
  for (int m = 0; m < masks; ++m) {
    // Each mask cuts the plain picture, not the result of an earlier mask, so when several masks
    // list the slot the last one wins. Slot 4 is found in the lists as 5.
    if (!ListHolds(kMaskSlots + m, slot + 1)) continue;
    Vireo::Image* mask = NamedImage(Vireo::FormatString("IMAGE_MG1_MASK_%.2d", m + 1));
    const Vireo::Point maskPlace = params.GetArrayElement<Vireo::Point>(kMaskPlaces, m);
    mMaskedImage.reset(CreateMaskedImage(plain, mask, place, maskPlace));
    if (mShadow) mMaskedShadowImage.reset(CreateMaskedImage(ShadowPicture(slot), mask, place, maskPlace));
  }
  Vireo::Image* picture = mMaskedImage ? mMaskedImage.get() : plain;
  SetImage(picture);
  const int w = picture ? picture->mWidth : 0, h = picture ? picture->mHeight : 0;
  // The table gives the top-left corner, while the object is positioned by its centre. The halves
  // are whole numbers: a picture 51 wide at x 100 gets centre 125, and Draw takes off the same 25
  // to return to 100.
  SetPosition(static_cast<float>(place.x + w / 2), static_cast<float>(place.y + h / 2));
  // A rebuild also brings back objects that had sunk into the cauldron (they
  // were hidden there), so that the rebuilt game can be played to its end.
  Show();
  SetState(STATE_WAITING);
  mFlightDistance = 0;
  mTrail.mApproachSide = 0;
  mPath.reset();

  if (mShadow) {
    mShadow->SetImage(mMaskedShadowImage ? mMaskedShadowImage.get() : ShadowPicture(slot));
    mShadow->SetPosition(mX, mY);
    mShadow->Show();
    mShadow->mFadeOutSpeed = params.GetFloat(kShadowFade);
  }
  const Vireo::FPoint p = Opening();
  if (mCloudPoint) mCloudPoint->SetPosition(static_cast<float>(p.x), static_cast<float>(p.y));
  mFound = mIsTarget = mRequested = false;
  GetMG1Manager().mReady = false;
  mCloudRising = mLanded = false;
  mColourKey = 0;
}

// Measures only a picture held in memory, since others give no pixels to read. The sizes are
// distances between the outermost visible pixels: columns 10 to 19 give left 10 and width 9, and
// with mLeft at 200 the centre is 200 + 10 + 4 = 214.
void CMG1Ingredient::ComputeOpaqueBounds() {
  int minX = 99999, minY = 99999, maxX = -1, maxY = -1;
  auto* memory = dynamic_cast<Vireo::MemoryImage*>(mImage);
  const std::uint32_t* bits = memory ? memory->GetBits() : nullptr;
  if (bits) {
    const int w = memory->mWidth, h = memory->mHeight;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (bits[static_cast<std::size_t>(y) * w + x] >> 24) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
  }
  IngredientTrailShape& s = mTrail;
  if (maxX < 0) {
    // No visible pixel (or no picture): an empty box at the picture's corner
    // rather than one a hundred thousand pixels wide.
    minX = maxX = minY = maxY = 0;
  }
  s.mOpaqueWidth = maxX - minX;
  s.mOpaqueHeight = maxY - minY;
  s.mOpaqueLeft = minX;
  s.mOpaqueTop = minY;
  mOpaqueCentreX = static_cast<float>(mLeft + s.mOpaqueLeft + s.mOpaqueWidth / 2);
  mOpaqueCentreY = static_cast<float>(mTop + s.mOpaqueTop + s.mOpaqueHeight / 2);
}

void CMG1Ingredient::HideWithShadow() {
  Hide();
  if (mShadow) mShadow->Hide();
}

// The result does more than pick a route: UpdateF uses it to tell from which side the object must
// pass the opening's x before it counts as landed.
int CMG1Ingredient::ApproachSide(double x, double y, Vireo::FPoint p) {
  if (x == p.x || y == p.y) return 0;
  if (x < p.x) return y < p.y ? 0 : 1;
  return y < p.y ? 2 : 3;
}

// The first matching case wins, so each test relies on the earlier ones having failed. Points are
// appended to out in the order of travel, and y grows downwards, so subtracting raises a point.
int CMG1Ingredient::PlanMiddlePoints(double x, double y, int side, Vireo::FPoint p, int h, int w6, int h6,
                                     double approachAngle, std::vector<Vireo::FPoint>* out) {
  const GameParams& params = GetParams();
  const Vireo::FPoint f36 = params.GetFPoint(kBesideFar), f37 = params.GetFPoint(kBesideSecond),
                      f38 = params.GetFPoint(kBesideFirst);
  // The ceiling lies 80 pixels plus half a picture above the opening. With p.y 500 and h 100 it is
  // 370: an object at y 450 gets ym = 300, one at y 200 gets ym = 100, so the middle points lie
  // above both the start and the ceiling.
  const double ceiling = p.y - h / 2 - 80;
  const double ym = y > ceiling ? ceiling - 70 : y - 100;
  auto add = [out](double px, double py) { out->push_back(Vireo::FPoint(px, py)); };
  // Towards the corner point (cx, C - 30) beside the opening, bowing upward.
  auto viaCorner = [&](double cx, double sign) {
    // The first point is pushed back towards the start's side and up by a quarter of the
    // horizontal distance. From x 900 to a corner at 670, q is 57.5, so the point lies at 842.5
    // instead of the midpoint 785.
    const double mx = (x + cx) / 2, my = (y + ceiling - 30) / 2, q = std::fabs(x - cx) / 4;
    add(mx + sign * q, my - q);
    add(cx, ceiling - 30);
  };
  const bool besideHeight = p.y - 220 < y && y < p.y;
  if (side == 2 || side == 3) {
    // An object below and close to the opening is led outwards and round, so that it comes in from
    // above. With p at (500, 400), one at (600, 500) passes (800, 400) and (650, 250).
    if (side == 3 && x < p.x + 240) {
      add(p.x + 300, p.y), add(p.x + 150, p.y - 150);
      return 0;
    }
    // Close beside the opening there is little room for a curve, so the two points lie on opposite
    // sides of the start when the parameters are positive. The sixths of the opaque box widen the
    // detour for larger objects.
    if (x <= p.x + 240 && besideHeight && x < p.x + 150) {
      add(x + f38.x + w6, y - f38.y - h6), add(x - f37.x - w6, y - f37.y - h6);
      return 1;
    }
    // Reached for distances from 150 to 240. An object 200 to the right passes p.x + 150 and then
    // p.x + 50, both at height ym.
    if (x <= p.x + 240 && besideHeight) {
      add(p.x + 0.75 * (x - p.x), ym), add(p.x + 0.25 * (x - p.x), ym);
      return 2;
    }
    if (y > ceiling && x > p.x + 170) {
      viaCorner(p.x + 170, 1);
      return 3;
    }
    // The cosine is the vertical share of the flight distance, so the midpoint is raised by up to
    // 100 for a steep approach and hardly at all for a flat one.
    add(0.5 * (x + p.x) - 20, 0.5 * (y + p.y) - 100 * std::cos(approachAngle));
    return 4;
  }
  // From here on the object is on side 0 or 1. The cases resemble those on the right, but this one
  // reaches 200 pixels, not 240.
  if (side == 1 && x > p.x - 200) {
    add(p.x - 300, p.y), add(p.x - 150, p.y - 150);
    return 5;
  }
  if (y > ceiling && x < p.x - 240) {
    viaCorner(p.x - 170, -1);
    return 6;
  }
  if (x >= p.x - 240 && y < p.y && x > p.x - 200 && y > p.y - 220) {
    add(x - f38.x - w6, y - f38.y - h6), add(x + f37.x + w6, y - f37.y - h6);
    return 7;
  }
  // Objects less than 220 above the opening were taken by the case before, so this one gets those
  // higher up, with a single middle point.
  if (x >= p.x - 240 && y < p.y && x > p.x - 200) {
    add(x + f36.x, y + f36.y);
    return 8;
  }
  if (x >= p.x - 240 && y < p.y) {
    add(x + 0.25 * (p.x - x), ym), add(x + 0.75 * (p.x - x), ym);
    return 9;
  }
  add(0.5 * (x + p.x) + 20, 0.5 * (y + p.y) - 100 * std::cos(approachAngle));
  return 10;
}

void CMG1Ingredient::OnMouseDown() {
  // The state changes to STATE_FOUND below, so a second click during the flight does nothing.
  if (GetState() != STATE_WAITING || !mRequested || !mIsTarget || mFound) return;
  // The picture's height and what follows from it, before anything changes.
  const int h = mImage ? mImage->mHeight : 0;
  const Vireo::FPoint p = Opening();
  const double x = mX, y = mY;

  MG1Manager& manager = GetMG1Manager();
  manager.mIdleTime = 0;
  // In the special game the find is credited to the ordinary slot this object stands for.
  manager.MarkObjectFound(mSourceIndex != -1 ? mSourceIndex : ObjectIndex());
  mFound = true;
  manager.mPendingFind = true;
  manager.mReady = false;

  if (mShadow) mShadow->SetVisible(false);
  if (mMaskedImage && mImage == mMaskedImage.get()) {
    // The whole object flies; its opaque box stays that of the masked picture.
    if (Vireo::Image* plain = PlainPicture(ObjectIndex())) SetImage(plain);
  }

  // The aim is half a picture above the opening. With p (500, 400), h 100 and the centre at (100,
  // 50), dy is 300 and the distance 500, so the ratio is 0.6 and the angle about 0.93 radians. The
  // ratio is held to 1 because rounding could push it past the range of acos, and a distance of
  // zero counts as straight down.
  const double dy = p.y - h / 2 - y;
  mFlightDistance = static_cast<float>(std::hypot(p.x - x, dy));
  const double ratio = mFlightDistance > 0 ? std::min(1.0, std::fabs(dy) / mFlightDistance) : 1.0;
  mTrail.mApproachAngle = static_cast<float>(std::acos(ratio));
  mFlightTicks = 0;
  mEntering = false;
  mFlightAngle = 0;
  mTrail.mPrevX = mTrail.mPrevY = 0;
  mClickX = HoldToInt(mX);
  mTrail.mClickY = HoldToInt(mY);
  SetState(STATE_FOUND);

  mPath = std::make_unique<NaturalCubicSpline>();
  mPath->SetStepsPerSegment(std::clamp(GetParams().GetInt(kPathSteps), 1, kMaxPathSteps));
  // The spline runs through its points in the order they are added: the start, the planned middle
  // points, then the opening.
  mPath->AddPoint(x, y);
  mTrail.mApproachSide = ApproachSide(x, y, p);
  std::vector<Vireo::FPoint> middle;
  PlanMiddlePoints(x, y, mTrail.mApproachSide, p, h, mTrail.mOpaqueWidth / 6, mTrail.mOpaqueHeight / 6,
                   mTrail.mApproachAngle, &middle);
  for (const Vireo::FPoint& m : middle) mPath->AddPoint(m.x, m.y);
  mPath->AddPoint(p.x, p.y);

  mPathDistance = 0;
  // The effect is handed this object and reads mTrail, so the approach, click height and previous
  // centre are filled in before it starts.
  GetEffectManager().AddEffect(EFFECT_MG1_INGREDIENT_TRAIL, mOpaqueCentreX, mOpaqueCentreY, this);
  GetAudioManager().PlaySound(SOUND_MG1_FINDING, false);
}

// Keeps the next colour out of the previous one's 60-degree sector. A last key of 130 lies in
// sector 3 (121 to 180), so the next is drawn from 1 to 120 or from 181 to 359. Sectors 1 and 6
// have a free range on one side only. Zero means no cloud yet and takes the range from the table.
int CMG1Ingredient::NextColourKey(int lastKey) {
  const GameParams& params = GetParams();
  if (lastKey == 0)
    return RandomInt(params.GetArrayElement<int>(kHueRange, 0), params.GetArrayElement<int>(kHueRange, 4));
  int sector = 0;
  if (lastKey <= 360) {
    sector = 1;
    while (lastKey > 60 * sector) ++sector;
  }
  if (sector == 1) return RandomInt(61, 359);
  if (sector == 6) return RandomInt(1, 300);
  // Either side of the previous colour's sector.
  const int below = RandomInt(1, 60 * sector - 60);
  const int above = RandomInt(60 * sector + 1, 359);
  return crt::rand() % 2 == 0 ? below : above;
}

// In the special game the key is 360 plus the object's position in the source list, so the third
// entry gives 362; an unlisted object gets 360.
int CMG1Ingredient::ChooseColourKey() const {
  const MG1Manager& manager = GetMG1Manager();
  if (manager.mNumber == GetParams().GetInt(kFinalNumber)) {
    const int size = GetParams().GetArraySize(kExtraSources);
    for (int k = 0; k < size; ++k)
      if (GetParams().GetArrayElement<int>(kExtraSources, k) == ObjectIndex() + 1) return 360 + k;
    return 360;
  }
  return NextColourKey(manager.mLastColourKey);
}

// UpdateF calls this once per flight, guarded by mLanded. The colour is chosen before
// mLastColourKey is overwritten, because an ordinary game derives it from that value. The trail
// effect gets a plain pointer to the cloud point, which this object goes on owning.
void CMG1Ingredient::Land() {
  MG1Manager& manager = GetMG1Manager();
  const Vireo::FPoint p = Opening();
  mLanded = mCloudRising = true;
  if (mCloudPoint) mCloudPoint->Show();
  mColourKey = ChooseColourKey();
  EffectManager& effects = GetEffectManager();
  effects.AddEffect(EFFECT_MG1_CLOUD_TRAIL, p.x, p.y, mColourKey, mTrail.mOpaqueWidth, mCloudPoint.get());
  const Vireo::Point& light = GetParams().GetPoint(kOverlightAt);
  effects.AddEffect(EFFECT_MG1_OVERLIGHT, light.x, light.y);
  manager.mLastColourKey = mColourKey;
}

// Needs mPath, and mPrevX and mPrevY holding the current centre, which UpdateF stores just before
// the call.
void CMG1Ingredient::StepFlight(float dt) {
  const GameParams& params = GetParams();
  const double speed = params.GetInt(kSpeed);
  const float length = mPath->GetLength();
  double boost = 0;
  if (length > 0 && std::isfinite(length)) {
    const double r = params.GetInt(kShortPath) / static_cast<double>(length);
    const double slowing = params.GetFloat(kShortSlowing);
    // Slows the flight on a path shorter than int parameter 114. If that were 600, the length 300,
    // the speed 4 and the slowing 2, r would be 2 and boost -0.3 * 4 * 2 / 2 = -1.2 for each
    // update, whatever dt is.
    if (r > 1 && std::isfinite(slowing) && slowing != 0) boost = -0.3 * speed * r / slowing;
  }
  // The step along the curve that moves the object about the speed on
  // screen, whatever the curve's parametrisation.
  const double ahead = speed * dt + boost;
  double k = 1;
  // Looks ahead on the curve and compares the pixels covered with the length asked for. If a step
  // of 4 would move the object 8 pixels, k is 2 and the speed's part of the step is halved. The
  // first step has no usable k and keeps 1, as does a result that could not be divided by.
  if (mPathDistance > 0 && ahead != 0) {
    const Vireo::FPoint next = mPath->GetPointAtLength(static_cast<float>(ahead + mPathDistance));
    k = std::hypot(next.x - mTrail.mPrevX, next.y - mTrail.mPrevY) / ahead;
    if (!std::isfinite(k) || k == 0) k = 1;
  }
  mPathDistance = static_cast<float>(mPathDistance + speed / k * dt + boost);
  const Vireo::FPoint at = mPath->GetPointAtLength(mPathDistance);
  SetPosition(static_cast<float>(at.x), static_cast<float>(at.y));
}

void CMG1Ingredient::UpdateF(float dt) {
  if (mShadow) mShadow->UpdateF(dt);
  const Vireo::FPoint p = Opening();
  if (GetState() == STATE_FOUND) {
    const GameParams& params = GetParams();
    MG1Manager& manager = GetMG1Manager();
    manager.mReady = false;
    ++mFlightTicks;
    // Stored before the object moves, since StepFlight measures its look-ahead from here.
    mTrail.mPrevX = mX;
    mTrail.mPrevY = mY;
    mFlightAngle = static_cast<float>(params.GetInt(kFlightRock) *
                                      std::sin(params.GetDouble(kRockStep) * mFlightTicks) * kPi / 180);
    const int w = mImage ? mImage->mWidth : 0, h = mImage ? mImage->mHeight : 0;
    const Vireo::FRect strip(p.x - 50, p.y - h / 2, 100, 1);
    if (strip.Intersects(Vireo::FRect(mLeft, mTop, w, h))) mEntering = true;
    const int side = mTrail.mApproachSide;
    // Landed means level with or below the opening and past its x in the direction of flight.
    // Sinking changes only y, downwards, so the test stays true afterwards.
    const bool landed = side <= 1 ? (mX >= p.x && mY >= p.y) : (mX <= p.x && mY >= p.y);
    if (landed) {
      // Draw does not test visibility while the state is STATE_FOUND, so hiding here does not stop
      // the sinking picture from being drawn. The sinking moves a fixed distance per update,
      // independent of dt.
      Hide();
      SetPosition(mX, mY + static_cast<float>(params.GetInt(kSpeed)));
      if (!mLanded) Land();
      // The fading rows end 30 pixels below the opening, so at 40 the picture's box has left them
      // and nothing disappears abruptly.
      if (mTop >= p.y + kSinkEnd) {
        SetState(STATE_GONE);
        manager.mReady = true;
        mPath.reset();
      }
    } else if (mPath) {
      StepFlight(dt);
    }
  }
  // Kept outside the STATE_FOUND block because the object may already be gone while its cloud
  // still rises. Clearing mCloudRising at the burst height makes the burst and its sound happen
  // once.
  if (mCloudRising && mCloudPoint) {
    mCloudPoint->SetPosition(static_cast<float>(p.x), mCloudPoint->mY - GetParams().GetFloat(kCloudRise));
    if (mCloudPoint->mY <= GetParams().GetFloat(kCloudBurstY)) {
      GetEffectManager().AddEffect(EFFECT_MG1_CLOUD_BURST, mCloudPoint->mX, mCloudPoint->mY, mColourKey,
                                   mTrail.mOpaqueWidth);
      GetAudioManager().PlaySound(SOUND_MG1_BULK, false);
      mCloudRising = false;
      mCloudPoint->Hide();
    }
  }
  CBaseClass::UpdateF(dt);
}

// Stops once the object is gone, unlike UpdateF, which must go on to carry the cloud.
void CMG1Ingredient::Update() {
  if (GetState() == STATE_GONE) return;
  if (mShadow) mShadow->Update();
  CBaseClass::Update();
}

void CMG1Ingredient::Draw(Vireo::Graphics* g) {
  if (GetState() == STATE_GONE) return;
  if (mShadow) mShadow->Draw(g);
  if (GetState() == STATE_WAITING) {
    CBaseClass::Draw(g);
    return;
  }
  Vireo::Image* picture = mImage;
  if (!picture) return;
  // Taken from the unrounded centre, so the flight is drawn at fractional positions.
  const float left = mX - static_cast<float>(picture->mWidth / 2);
  const float top = mY - static_cast<float>(picture->mHeight / 2);
  if (!mEntering) {
    g->DrawImageRotatedF(picture, left, top, mFlightAngle, nullptr);
    return;
  }
  DrawSinking(g, picture, left, top);
}

// 7650 is 255 * 30, so row 0 gives 229.5, cut to 229, row 15 gives 114 and row 30 gives 0. Rows
// past 30 would turn negative.
int CMG1Ingredient::SinkRowAlpha(int row) { return static_cast<int>((7650 - 255 * row) * 0.03); }

void CMG1Ingredient::DrawSinking(Vireo::Graphics* g, Vireo::Image* picture, float left, float top) {
  const Vireo::Point& p = GetParams().GetPoint(kOpening);
  // Nothing below the opening's line shows, except the 31 rows just under
  // it, each fainter than the one above.
  g->SetClipRect(mLeft, mTop, picture->mWidth, p.y - mTop);
  g->DrawImageRotatedF(picture, left, top, mFlightAngle, nullptr);
  g->SetColorizeImages(true);
  // Draws the whole picture once per row through a clip one pixel high, each time with that row's
  // alpha. The clip is 200 wide, centred on the opening, so parts further out do not show below
  // the line.
  for (int k = 0; k < kSinkRows; ++k) {
    g->SetColor(Vireo::Color(255, 255, 255, SinkRowAlpha(k)));
    g->SetClipRect(p.x - 100, p.y + k, 200, 1);
    g->DrawImageRotatedF(picture, left, top, mFlightAngle, nullptr);
    g->ClearClipRect();
  }
  // Switched off again so that what is drawn next is not tinted with the last row's colour.
  g->SetColorizeImages(false);
}
