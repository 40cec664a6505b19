/*
 * Runs one piece of the gate picture: it begins at its start corner, follows the pointer once
 * picked up, and when let go either snaps onto a place or flies back. Mouse events change mState,
 * Update moves the piece with the pointer, Drop decides the outcome and UpdateF ends the flight
 * back. Timers limit the place highlight, the placement flash and the hint glow, and Draw fades
 * each by the time its timer has left. Setup has to run first, since it supplies the picture, the
 * image and the target. Through mPuzzle a piece asks where the others lie, so that interchangeable
 * pieces can take each other's place.
 */
#include "game/minigames/CMG2Slice.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "framework/app/VireoAppBase.h"
#include "framework/graphics/Graphics.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "game/bar/CReturner.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/services/AudioManager.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"
#include "platform/ddraw/DDrawPresenter.h"
#include "platform/win32/CRuntimeRandom.h"
#include "platform/win32/InputState.h"
#include "platform/win32/VirtualKeys.h"
#include "platform/win32/Window.h"

namespace {

// The game-pixel area in which ClampToScreen holds a piece that is not resting.
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// Callers pass piece + 1, because the tables count pieces from 1 while mPiece counts from 0.
bool Listed(int array, int value) {
  const GameParams& p = GetParams();
  const int n = p.GetArraySize(array);
  for (int i = 0; i < n; ++i)
    if (p.GetArrayElement<std::int32_t>(array, i, -1) == value) return true;
  return false;
}

// rand () mod m, or no draw and 0 when m is not positive (a piece under
// two pixels has no room for an offset).
int RandomBelow(int m) { return m > 0 ? crt::rand() % m : 0; }

// A missing picture counts as 0 by 0, so the centre and corner computations still work without it.
int ImageWidth(const Vireo::Image* image) { return image ? image->GetWidth() : 0; }
int ImageHeight(const Vireo::Image* image) { return image ? image->GetHeight() : 0; }

}  // namespace

CMG2Slice::CMG2Slice(int piece, CMG2Puzzle* puzzle) : mPiece(piece), mPuzzle(puzzle) {}

CMG2Slice::~CMG2Slice() = default;

// Pictures 1 to 4 read arrays 330 to 333, any other number reads 334; picture 3, for example,
// reads 332. An entry that is not there gives (0, 0).
Vireo::Point CMG2Slice::StartCorner(int picture, int piece) {
  const int array = picture >= 1 && picture <= 4 ? 329 + picture : 334;
  return GetParams().GetArrayElement<Vireo::Point>(array, piece, Vireo::Point(0, 0));
}

// Gives pairs of piece numbers counted from 1, from arrays 336 to 339 for pictures 1 to 4 and from
// 340 otherwise. Partners turns them into indices.
std::vector<Vireo::Point> CMG2Slice::InterchangeablePairs(int picture, int pieces) {
  const bool own = picture >= 1 && picture <= 4;
  const int array = own ? 335 + picture : 340;
  const GameParams& p = GetParams();
  int n = std::max(0, p.GetArraySize(array));
  if (!own && n > 0) --n;  // the default table's last pair is not used
  std::vector<Vireo::Point> pairs;
  for (int i = 0; i < n; ++i) {
    const Vireo::Point pair = p.GetArrayElement<Vireo::Point>(array, i, Vireo::Point(0, 0));
    // A pair naming a piece that does not exist would index past the pieces.
    if (pair.x >= 1 && pair.x <= pieces && pair.y >= 1 && pair.y <= pieces) pairs.push_back(pair);
  }
  return pairs;
}

// A pair counts in either order, and the result is counted from 0: for mPiece 2 the pair (3, 5)
// gives partner 4. Without a puzzle the list is empty, so the loops over it in ShowTarget and Drop
// never reach a null mPuzzle.
std::vector<int> CMG2Slice::Partners() const {
  std::vector<int> partners;
  if (!mPuzzle) return partners;
  const int pieces = CMG2Puzzle::PieceCount(mPicture);
  for (const Vireo::Point& pair : InterchangeablePairs(mPicture, pieces)) {
    if (pair.x == mPiece + 1)
      partners.push_back(pair.y - 1);
    else if (pair.y == mPiece + 1)
      partners.push_back(pair.x - 1);
  }
  return partners;
}

bool CMG2Slice::Setup(int picture, Vireo::Point placeCorner, Vireo::Image* image) {
  mPicture = picture;
  mSliceImage = image;
  // The target is the centre of the place, not its corner, because mX and mY are compared with it
  // in Drop: corner 100 and width 60 give 130.
  mTargetX = placeCorner.x + ImageWidth(image) / 2;
  mTargetY = placeCorner.y + ImageHeight(image) / 2;
  // Only listed pieces carry a star. It has to exist before Reset, which gives it its picture,
  // position and animation.
  if (Listed(340 + picture, mPiece + 1)) {
    mStar = std::make_unique<CBaseClass>();
    if (!mStar) return false;
  }
  Reset();
  return true;
}

// The table holds a top-left corner, while the position is the centre, hence the added half sizes.
void CMG2Slice::MoveToStart() {
  const Vireo::Point corner = StartCorner(mPicture, mPiece);
  const int halfW = ImageWidth(mSliceImage) / 2, halfH = ImageHeight(mSliceImage) / 2;
  SetPosition(static_cast<float>(corner.x) + static_cast<float>(halfW),
              static_cast<float>(corner.y) + static_cast<float>(halfH));
  mHomeX = HoldToInt(mX - static_cast<float>(halfW));
  mHomeY = HoldToInt(mY - static_cast<float>(halfH));
}

// Puts the star at a random spot in the middle half of the piece: a width of 80 gives an offset
// from -20 to 19 about the centre.
void CMG2Slice::PlaceStar() {
  if (!mStar) return;
  const int w = ImageWidth(mSliceImage), h = ImageHeight(mSliceImage);
  const int dx = RandomBelow(w / 2) - (w / 2 > 0 ? w / 4 : 0);
  const int dy = RandomBelow(h / 2) - (h / 2 > 0 ? h / 4 : 0);
  mStar->SetPosition(mX + static_cast<float>(dx), mY + static_cast<float>(dy));
}

// Returns the piece to its unplaced start and drops the cached outlines, so the next placement or
// hint builds them anew. The star's twinkle timer is not started here; that happens when Drop
// places the piece.
void CMG2Slice::Reset() {
  mGrabX = mGrabY = 0;
  MoveToStart();
  SetImage(mSliceImage);
  SetPosition(mX, mY);
  SetAnimation(0, 0, 0, 0.0f, false);
  mPlaced = mJustPlaced = mPressed = false;
  if (mStar) {
    mStar->SetImage(IMAGE_MG2_STAR);
    PlaceStar();
    const int rows = IMAGE_MG2_STAR ? IMAGE_MG2_STAR->GetNumRows() : 0;
    mStar->SetAnimation(0, rows, 0, GetParams().GetFloat(133), false);
  }
  mTimers.Clear();
  mPlaceOutline.clear();
  mPlaceHalo.clear();
  mHintOutline.clear();
  mHintHalo.clear();
  mTargetShown = mTargetOffered = false;
}

// Waits a random time between the two values of point 42. Drop starts the first wait and OnTimer
// each later one, so a placed star keeps twinkling at uneven intervals.
void CMG2Slice::StartTwinkle() {
  if (!mStar) return;
  const Vireo::FPoint range = GetParams().GetFPoint(42);
  mTimers.AddTimer(this, RandomFloat(static_cast<float>(range.x), static_cast<float>(range.y)), TIMER_TWINKLE);
}

// Tests the edges but corrects only the centre; mLeft and mTop are not touched here. With a width
// of 100 and mLeft at 950 the right edge would be 1050, so mX becomes 974.
void CMG2Slice::ClampToScreen() {
  const float halfW = static_cast<float>(mWidth) / 2.0f, halfH = static_cast<float>(mHeight) / 2.0f;
  if (mLeft < 0) mX = halfW;
  if (mTop < 0) mY = halfH;
  if (mLeft + mWidth > kScreenWidth) mX = static_cast<float>(kScreenWidth) - halfW;
  if (mTop + mHeight > kScreenHeight) mY = static_cast<float>(kScreenHeight) - halfH;
}

void CMG2Slice::ShowTarget() {
  // Update asks again and again during a long move; while the highlight still runs, its fade must
  // not start over.
  if (mTimers.HasTimer(TIMER_TARGET)) return;
  mTargetShown = mTargetOffered = true;
  mTimers.AddTimer(this, GetParams().GetFloat(269), TIMER_TARGET);
  mHighlightX = mTargetX;
  mHighlightY = mTargetY;
  // The piece's own place is the default. A partner that does not lie on its own place offers that
  // place instead, and the last such partner wins.
  for (int q : Partners()) {
    const Vireo::Point t = mPuzzle->GetTargetOf(q);
    if (!mPuzzle->IsPieceAt(q, t.x, t.y)) {
      mHighlightX = t.x;
      mHighlightY = t.y;
    }
  }
}

void CMG2Slice::ShowHint() {
  mHintGlow = true;
  // The lists are built and shuffled once and then kept, so later hints reuse the same order until
  // Reset clears them. A picture that is not a MemoryImage casts to null, which leaves both lists
  // empty; the shuffle then does not run and never divides by zero.
  if (mHintOutline.empty() || mHintHalo.empty()) {
    CMG2Puzzle::BuildOutline(mPicture, dynamic_cast<Vireo::MemoryImage*>(mSliceImage), mHintOutline, mHintHalo, mPiece,
                             true);
    for (std::vector<Vireo::FPoint>* list : {&mHintOutline, &mHintHalo}) {
      const int n = static_cast<int>(list->size());
      for (int i = 0; i < n; ++i) std::swap((*list)[i], (*list)[crt::rand() % n]);
    }
  }
  // The points are relative to the picture's top-left corner, hence mLeft and mTop and not the
  // centre.
  GetEffectManager().AddEffect(EFFECT_SLICE_TRAIL, mLeft, mTop, mHintOutline, mHintHalo, this);
  mTimers.AddTimer(this, GetParams().GetFloat(270), TIMER_HINT);
}

// Moves the system pointer along with a snapping piece, so that it stays over the same spot of the
// piece.
void CMG2Slice::MoveCursorBy(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  POINT p{};
  if (!GetCursorPos(&p)) return;
  // The snap is in game pixels; in scaled, letterboxed full screen a game
  // pixel is more (or less) than a screen pixel: the pointer goes to the
  // screen point of the game pixel it was on, moved by the snap.
  Vireo::VireoAppBase* app = Vireo::gAppBase;
  HWND window = app ? app->GetMainWindow() : nullptr;
  DDrawPresentGeometry geometry;
  POINT origin{0, 0};
  // The order matters, as each call needs what the one before it filled in. If any of them fails,
  // the move is applied in plain screen pixels.
  if (window == nullptr || !DDrawGetPresentGeometry(window, &geometry) || !ClientToScreen(window, &origin) ||
      !DDrawMoveScreenPoint(geometry, origin, &p, dx, dy)) {
    p.x += dx;
    p.y += dy;
  }
  SetCursorPos(p.x, p.y);
}

void CMG2Slice::Drop() {
  std::vector<Vireo::Point> candidates{Vireo::Point(mTargetX, mTargetY)};
  // Without partners only the piece's own place is a candidate. For a partner the list is rebuilt:
  // its place counts unless it lies there itself, and this piece's own place counts unless the
  // partner has taken it.
  for (int q : Partners()) {
    candidates.clear();
    const Vireo::Point theirs = mPuzzle->GetTargetOf(q);
    if (!mPuzzle->IsPieceAt(q, theirs.x, theirs.y)) candidates.push_back(theirs);
    if (!mPuzzle->IsPieceAt(q, mTargetX, mTargetY)) candidates.emplace_back(mTargetX, mTargetY);
  }
  const int cx = HoldToInt(mX), cy = HoldToInt(mY);
  for (const Vireo::Point& c : candidates) {
    // Both distances must be below kSnapDistance, and the first candidate that fits is taken.
    // Widening to long long keeps the subtraction from overflowing.
    if (std::abs(static_cast<long long>(c.x) - cx) >= kSnapDistance ||
        std::abs(static_cast<long long>(c.y) - cy) >= kSnapDistance)
      continue;
    // Must come before SetPosition only in the sense that cx and cy hold the old centre: from
    // (412, 300) to a place at (420, 296) the pointer moves by (8, -4).
    MoveCursorBy(c.x - cx, c.y - cy);
    mPlaced = mJustPlaced = true;
    // A placed piece shows its place no more. Put out here, not by the first
    // frame drawn after it, so that no frame depends on the frames before.
    mTargetShown = false;
    mTimers.AddTimer(this, GetParams().GetFloat(271), TIMER_FLASH);
    SetPosition(static_cast<float>(c.x), static_cast<float>(c.y));
    StartTwinkle();
    if (mPlaceOutline.empty() || mPlaceHalo.empty())
      CMG2Puzzle::BuildOutline(mPicture, dynamic_cast<Vireo::MemoryImage*>(mSliceImage), mPlaceOutline, mPlaceHalo,
                               mPiece, true);
    GetEffectManager().AddEffect(EFFECT_SLICE_TRAIL, mLeft, mTop, mPlaceOutline, mPlaceHalo, this);
    GetAudioManager().PlaySound(mStar ? SOUND_MG2_PUT_RIGHT01 : SOUND_MG2_PUT_RIGHT02, false);
    return;
  }
  // No candidate was near enough: the piece flies back, drawn by mReturner until UpdateF sees it
  // arrive.
  GetAudioManager().PlaySound(SOUND_MG2_PUT_WRONG, false);
  SetPendingState(STATE_RETURNING);
  mReturner = std::make_unique<CReturner>(mSliceImage);
  mReturner->Start(mX, mY, mHomeX, mHomeY, 3, -1, true);
  mTargetOffered = false;
}

void CMG2Slice::OnMouseDown() {
  if (mPlaced) return;
  if (mMouseButton == 1) {
    GetAudioManager().PlaySound(SOUND_UI_CLICK, false);
    mPressed = true;
    switch (mState) {
      case STATE_RESTING:
        SetState(STATE_CARRIED);
        // The grab offset keeps the piece from jumping under the pointer: with the centre at 300
        // and the mouse at 310 it is 10, so a mouse at 350 puts the centre at 340.
        mGrabX = mMouseX - HoldToInt(mX);
        mGrabY = mMouseY - HoldToInt(mY);
        break;
      case STATE_DRAGGED: SetState(STATE_RESTING); break;
      case STATE_CARRIED:
        SetState(STATE_RESTING);
        Drop();
        // Forgets the press after a failed drop; otherwise its release would find a resting piece
        // with mPressed set and pick it up again. After a successful drop, mPlaced already makes
        // OnMouseUp return.
        if (!mPlaced) mPressed = false;
        break;
      default: break;
    }
  }
  mDragCount = mTrailCount = 0;
}

// Letting go of a carried piece only clears mPressed, so it stays with the pointer until the next
// press drops it. A dragged piece is dropped by the release itself.
void CMG2Slice::OnMouseUp() {
  if (mPlaced) return;
  if (mMouseButton == 0 && mPressed) {
    mPressed = false;
    if (mState == STATE_RESTING) {
      SetState(STATE_CARRIED);
    } else if (mState == STATE_DRAGGED) {
      SetState(STATE_RESTING);
      Drop();
    }
  }
  mDragCount = mTrailCount = 0;
}

void CMG2Slice::Update() {
  if (mState == STATE_DRAGGED || mState == STATE_CARRIED) {
    bool follow = true;
    if (mState == STATE_DRAGGED) {
      // The button as it is now, not as the window's messages told it: a
      // release outside the window ends the drag too. A demo records it.
      bool down = (GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
      if (Vireo::gAppBase) Vireo::gAppBase->DemoSyncBool(&down);
      if (!down) {
        // Drop may just have snapped the piece or sent it back, so it must not be moved to the
        // pointer again in this update. OnMouseUp acts only when mMouseButton is 0, hence the
        // assignment before the call.
        follow = false;
        mMouseButton = 0;
        OnMouseUp();
      }
    }
    if (follow) {
      SetPosition(static_cast<float>(mMouseX - mGrabX), static_cast<float>(mMouseY - mGrabY));
      if (mState == STATE_DRAGGED) SetAnimation(0, 0, 0, 0.0f, false);
      ++mTrailCount;
      ++mDragCount;
      // Float 138 times 100 is the number of updates spent moving before the place is shown: 0.5
      // would mean 50. Each press or release of an unplaced piece starts the count again.
      if (GetParams().GetFloat(138) * 100.0f <= static_cast<float>(mTrailCount)) {
        mTrailCount = 0;
        ShowTarget();
      }
    }
  }
  // Resting pieces, placed ones among them, keep their exact position.
  if (mState != STATE_RESTING) ClampToScreen();
  if (mStar) mStar->Update();
  CBaseClass::Update();
}

void CMG2Slice::UpdateF(float dt) {
  CBaseClass::UpdateF(dt);
  if (mStar) mStar->UpdateF(dt);
  // mReturner exists only during the flight back. On arrival the state becomes resting, which lets
  // OnMouseDown pick the piece up again.
  if (mReturner) {
    mReturner->UpdateF(dt);
    mPlaced = false;
    if (mReturner->mArrived) {
      mReturner.reset();
      SetPosition(static_cast<float>(mHomeX), static_cast<float>(mHomeY));
      SetState(STATE_RESTING);
    }
  }
}

namespace {

// Remaining over length of a timer: 1 when it starts, 0 when it ends.
double TimerFraction(const CTimerList& timers, int id) {
  const int length = timers.GetDuration(id);
  // Avoids a division by zero and makes the fades built on this fraction invisible.
  if (length <= 0) return 0.0;
  return static_cast<double>(std::max(0, timers.GetRemainingTicks(id))) / length;
}

int Truncate(double v) { return HoldToInt(v); }

// Rises to peak at half of the timer and falls back: rise x t while t is
// below one half, else fall - rise x t.
int Peak(double t, double rise, int fall, int most) {
  // With rise and fall both 510, t = 1 gives 0, t = 0.5 gives 255 and t = 0 gives 0 again. The
  // clamp catches values that rounding pushes out of range.
  const int a = t < 0.5 ? Truncate(rise * t) : fall - Truncate(rise * t);
  return std::clamp(a, 0, most);
}

}  // namespace

void CMG2Slice::Draw(Vireo::Graphics* g) {
  Vireo::Image* image = mSliceImage;
  // Drawn first, so that the highlight lies beneath the piece. The stored point is a centre, so
  // half the cel size is taken off.
  if (mTargetShown && image) {
    const int a = Peak(TimerFraction(mTimers, TIMER_TARGET), 510.0, 510, 255);
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
    g->SetColorizeImages(true);
    g->SetColor(Vireo::Color(255, 255, 0, a));
    g->DrawImage(image, mHighlightX - image->GetCelWidth() / 2, mHighlightY - image->GetCelHeight() / 2);
    g->SetColorizeImages(false);
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  }
  // The returner draws the moving picture, and the early return leaves out the star and the hint
  // glow during the flight.
  if (mState == STATE_RETURNING) {
    if (mReturner) mReturner->Draw(g);
    return;
  }
  if (mState == STATE_DRAGGED || mState == STATE_CARRIED) {
    if (image) {
      g->SetColorizeImages(true);
      // Alpha and offset of three black copies, fainter the further they are shifted; overlapping,
      // they make a soft-edged shadow under a lifted piece.
      const int shadows[3][2] = {{70, 3}, {50, 4}, {30, 5}};
      for (const auto& s : shadows) {
        g->SetColor(Vireo::Color(0, 0, 0, s[0]));
        g->DrawImage(image, mLeft + s[1], mTop + s[1]);
      }
      g->SetColorizeImages(false);
      g->DrawImage(image, mLeft, mTop);
    }
  } else {
    // The placement trails lie under the resting pieces; drawn once a frame
    // (by the lowest resting piece), not once per piece.
    if (!mPuzzle || !mPuzzle->mTrailLayerDrawn) {
      GetEffectManager().DrawLayer(g, 7, -1);
      if (mPuzzle) mPuzzle->mTrailLayerDrawn = true;
    }
    CBaseClass::Draw(g);
    if (mJustPlaced) {
      // With 255 for both rise and fall the flash peaks at about 128, half the strength of the
      // place highlight.
      const int a = Peak(TimerFraction(mTimers, TIMER_FLASH), 255.0, 255, 255);
      g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
      g->SetColorizeImages(true);
      g->SetColor(Vireo::Color(255, 255, 0, a));
      CBaseClass::Draw(g);
      g->SetColorizeImages(false);
      g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
    }
  }
  // The star shows only while its frame is below the row count. Once its animation has run past
  // the last row it stays hidden until the twinkle timer restarts it.
  if (mStar && mStar->mImage && static_cast<int>(mStar->mFrame) < mStar->mImage->GetNumRows()) {
    g->SetColorizeImages(true);
    g->SetColor(Vireo::Color(255, 255, 255, std::clamp(GetParams().GetInt(126), 0, 255)));
    mStar->Draw(g);
    g->SetColorizeImages(false);
  }
  if (mHintGlow && image) {
    const int peak = std::clamp(GetParams().GetInt(222), 0, 255);
    const double t = TimerFraction(mTimers, TIMER_HINT);
    // The same rise and fall, with int 222 as the peak: for 200, t = 0.75 gives 100, t = 0.5 gives
    // 200 and t = 0.25 gives 100.
    const int a = std::clamp(t < 0.5 ? Truncate(2.0 * peak * t) : 2 * (peak - Truncate(peak * t)), 0, peak);
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
    g->SetColorizeImages(true);
    g->SetColor(Vireo::Color(255, 255, 0, a));
    g->DrawImage(image, mLeft, mTop);
    g->SetColorizeImages(false);
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
  }
}

void CMG2Slice::OnTimer(int id) {
  switch (id) {
    case TIMER_FLASH: mJustPlaced = false; break;
    // Moves the star while it is out of its old spot, sets the next wait and replays the animation
    // from the new position.
    case TIMER_TWINKLE:
      if (mStar) {
        PlaceStar();
        StartTwinkle();
        mStar->RestartAnimation();
      }
      break;
    case TIMER_TARGET: mTargetShown = false; break;
    case TIMER_HINT: mHintGlow = false; break;
    default: break;
  }
}
