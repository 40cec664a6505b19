#include "game/minigames/CMG2Puzzle.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "framework/app/VireoAppBase.h"
#include "framework/base/FormatString.h"
#include "framework/graphics/Image.h"
#include "framework/graphics/MemoryImage.h"
#include "framework/widgets/WidgetManager.h"
#include "game/bar/Whirlwind.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/minigames/CMG2Slice.h"
#include "game/minigames/CTextCloud.h"
#include "game/services/AudioManager.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
// Piece pictures are numbered with two digits: no picture has more pieces.
constexpr int kMostPieces = 99;

bool OwnTables(int picture) { return picture >= 1 && picture <= 4; }

Vireo::Image* ImageNamed(const std::string& name) {
  return static_cast<Vireo::Image*>(GetResourceById(GetIdByStringId(name.c_str())));
}

// base + rand () mod (2 x spread + 1) - spread, with no draw when the range
// is empty (a negative spread) and the sum held to the int range.
float Spread(int base, int spread) {
  const long long range = 2LL * spread + 1;
  long long offset = 0;
  if (range > 0) offset = crt::rand() % range - spread;
  return static_cast<float>(std::clamp<long long>(base + offset, INT32_MIN, INT32_MAX));
}

// The seconds between hints (float 261). Every hint starts a trail of stars
// round a piece, drawn in software in every frame it lives: a period that is
// not a positive number gives no hints (0 when none), and a shorter one than
// a second is held to a second, so trails never pile up faster than they fade.
constexpr float kShortestHintPeriod = 1.0f;
float HintPeriod() {
  const float every = GetParams().GetFloat(261);
  if (!(every > 0.0f)) return 0.0f;
  return std::max(every, kShortestHintPeriod);
}

}  // namespace

CMG2Puzzle::CMG2Puzzle() = default;

CMG2Puzzle::~CMG2Puzzle() = default;

int CMG2Puzzle::PieceCount(int picture) {
  const int n = GetParams().GetArrayElement<std::int32_t>(335, OwnTables(picture) ? picture - 1 : 0, 0);
  return std::clamp(n, 0, kMostPieces);
}

Vireo::Point CMG2Puzzle::PlaceCorner(int picture, int piece) {
  return GetParams().GetArrayElement<Vireo::Point>(OwnTables(picture) ? 324 + picture : 329, piece, Vireo::Point(0, 0));
}

bool CMG2Puzzle::Setup(int picture) {
  mFade = 0.0f;
  mPicture = picture;
  BuildSlices();
  mDrawOrder.clear();
  for (int i = 0; i < static_cast<int>(mSlices.size()); ++i) mDrawOrder.push_back(i);
  SetupDoor();
  return true;
}

void CMG2Puzzle::BuildSlices() {
  mSlices.clear();
  const int n = PieceCount(mPicture);
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) order[static_cast<std::size_t>(i)] = i;
  for (int pass = 0; pass < 5; ++pass)
    for (int i = 0; i + 1 < n; ++i) {
      const int a = crt::rand();
      const int b = crt::rand();
      if (a < b) std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(i) + 1]);
    }
  for (int piece : order) {
    const std::string name = OwnTables(mPicture) ? Vireo::FormatString("IMAGE_GATES%.2d_PART_%.2d", mPicture, piece + 1)
                                                 : Vireo::FormatString("IMAGE_GATES01_PART_%.2d", piece + 1);
    Vireo::Image* image = ImageNamed(name);
    // A piece whose picture is not there cannot be seen, taken or placed.
    if (!image) continue;
    auto slice = std::make_unique<CMG2Slice>(piece, this);
    if (!slice->Setup(mPicture, PlaceCorner(mPicture, piece), image)) continue;
    mSlices.push_back(std::move(slice));
  }
}

void CMG2Puzzle::SetupDoor() {
  SetImage(IMAGE_MG2_DARK_DOOR);
  const Vireo::Point centre = GetParams().GetPoint(86);
  SetPosition(static_cast<float>(centre.x), static_cast<float>(centre.y));
  mSolved = mFinished = false;
  mTextCloud = std::make_unique<CTextCloud>();
  // The success phrase is shown "where the cloud is": where mini-game 2's
  // cloud speaks, not in the screen's corner, half off it.
  const Vireo::Point cloud = GetParams().GetPoint(88);
  mTextCloud->SetPosition(static_cast<float>(cloud.x), static_cast<float>(cloud.y));
  for (auto& slice : mSlices) slice->Hide();
  mDoorImage = ImageNamed(Vireo::FormatString("IMAGE_MG2_THE_DOOR_%.2d", OwnTables(mPicture) ? mPicture : 1));
  mOutline.clear();
  mHalo.clear();
  BuildOutline(mPicture, dynamic_cast<Vireo::MemoryImage*>(mDoorImage), mOutline, mHalo, -1, true);
  mBurstStarted = false;
  mStarSpin1 = mStarSpin2 = 0.0f;
  mStarSwing = static_cast<float>(3.14159265358979323846 / 5.0);
  mGuide = mPicture == 1;
  mStarsStopped = false;
  mHintCursor = -1;
  mTimers.CancelTimer(TIMER_HINT);
  const float hintPeriod = HintPeriod();
  mTimers.AddTimer(this, hintPeriod, TIMER_HINT, hintPeriod == 0.0f);

  const GameParams& p = GetParams();
  mWhirlwind = std::make_unique<Whirlwind>();
  mWhirlwind->LoadImages();
  mWhirlwind->SetImage(IMAGE_EFFECT_FACE);
  const Vireo::FPoint c = p.GetFPoint(398);
  mWhirlwind->Init(p.GetFloat(278), p.GetFloat(279), p.GetInt(228), static_cast<float>(c.x), static_cast<float>(c.y),
                   p.GetFloat(277), p.GetInt(227), p.GetFloat(280), Whirlwind::ReadScaleRange(570),
                   Whirlwind::ReadScaleRange(569));
  mWhirlwind->mColor = Vireo::Color(220, 220, 255);

  const Vireo::FPoint glow = p.GetFPoint(400);
  mGlowScaleX = glow.x;
  mGlowScaleY = glow.y;
  mWhirlAlpha = 0.0f;
}

void CMG2Puzzle::RevealSlices() {
  const GameParams& p = GetParams();
  const int spread = p.GetInt(124);
  for (auto& slice : mSlices) {
    slice->mFadeInSpeed = Spread(p.GetInt(122), spread);
    slice->mFadeOutSpeed = Spread(p.GetInt(123), spread);
    slice->SetVisible(true);
  }
}

bool CMG2Puzzle::AllSlicesShown() const {
  return std::all_of(mSlices.begin(), mSlices.end(), [](const auto& s) { return s->mVisible; });
}

CMG2Slice* CMG2Puzzle::SliceOfPiece(int piece) const {
  for (const auto& s : mSlices)
    if (s->mPiece == piece) return s.get();
  return nullptr;
}

bool CMG2Puzzle::IsPieceAt(int piece, int x, int y) const {
  const CMG2Slice* s = SliceOfPiece(piece);
  return s && s->mPlaced && HoldToInt(s->mX) == x && HoldToInt(s->mY) == y;
}

Vireo::Point CMG2Puzzle::GetTargetOf(int piece) const {
  Vireo::Point corner = PlaceCorner(mPicture, piece);
  if (const CMG2Slice* s = SliceOfPiece(piece); s && s->mSliceImage) {
    corner.x += s->mSliceImage->GetWidth() / 2;
    corner.y += s->mSliceImage->GetHeight() / 2;
  }
  return corner;
}

int CMG2Puzzle::NextFreePiece() {
  const int n = static_cast<int>(mSlices.size());
  if (mHintCursor >= n) mHintCursor = -1;
  for (int round = 0; round < 2; ++round) {
    for (int i = mHintCursor + 1; i < n; ++i) {
      const CMG2Slice& s = *mSlices[static_cast<std::size_t>(i)];
      if (!s.mPlaced && s.GetState() == CMG2Slice::STATE_RESTING) return mHintCursor = i;
    }
    mHintCursor = -1;
  }
  return -1;
}

void CMG2Puzzle::BringToFront(int slice) {
  mDrawOrder.erase(std::remove(mDrawOrder.begin(), mDrawOrder.end(), slice), mDrawOrder.end());
  mDrawOrder.push_back(slice);
}

void CMG2Puzzle::SendToBack(int slice) {
  mDrawOrder.erase(std::remove(mDrawOrder.begin(), mDrawOrder.end(), slice), mDrawOrder.end());
  mDrawOrder.insert(mDrawOrder.begin(), slice);
}

void CMG2Puzzle::CheckSolved() {
  if (std::any_of(mSlices.begin(), mSlices.end(), [](const auto& s) { return s->mPlaced; })) mGuide = false;
  const float flashLeft = GetParams().GetFloat(137);
  for (const auto& s : mSlices) {
    if (!s->mPlaced || static_cast<float>(s->mTimers.GetRemainingTicks(CMG2Slice::TIMER_FLASH)) > flashLeft) {
      mSolved = false;
      return;
    }
  }
  mSolved = true;
  // The pieces fade out and the arch opens onto the glow: hidden when solved,
  // not when first drawn so, their fade does not depend on the frames drawn.
  for (auto& s : mSlices) s->SetVisible(false);
  if (!mBurstStarted) {
    // Without a door picture there is no outline for the burst's stars.
    if (mDoorImage && !mOutline.empty())
      GetEffectManager().AddEffect(EFFECT_PUZZLE_SOLVED, kScreenWidth / 2 - mDoorImage->GetWidth() / 2,
                                   kScreenHeight / 2 - mDoorImage->GetHeight() / 2, mOutline, mHalo);
    GetAudioManager().PlaySound(SOUND_MG2_FINISH, false);
    mBurstStarted = true;
  }
  if (!mTimers.HasTimer(TIMER_SHOW)) {
    if (mTextCloud->mAlpha < 10)
      mTextCloud->ShowHere(GetParams().GetArrayElement<std::wstring>(693, mPicture - 1, std::wstring()));
    mTimers.AddTimer(this, GetParams().GetFloat(139), TIMER_SHOW);
    mTimers.AddTimer(this, 0.1f, TIMER_IDLE);
  }
}

void CMG2Puzzle::MouseEvent(int x, int y, int button, int kind) {
  CBaseClass::MouseEvent(x, y, button, kind);
  bool moved = false;
  if (Vireo::gAppBase && Vireo::gAppBase->mWidgetManager) {
    const Vireo::WidgetManager& wm = *Vireo::gAppBase->mWidgetManager;
    moved = (wm.mLastMouseX != mLastMouseX || wm.mLastMouseY != mLastMouseY) && wm.mHeldButtons == 1;
    mLastMouseX = wm.mLastMouseX;
    mLastMouseY = wm.mLastMouseY;
  }
  bool handled = false;
  if (moved) {
    for (auto it = mSlices.rbegin(); it != mSlices.rend(); ++it) {
      CMG2Slice& s = **it;
      if (s.GetState() != CMG2Slice::STATE_CARRIED) continue;
      if (s.mDragCount > GetParams().GetInt(127)) s.SetState(CMG2Slice::STATE_DRAGGED);
      s.CBaseClass::MouseEvent(x, y, button, kind);
      handled = true;
      break;
    }
  }
  if (!handled) {
    const bool shown = AllSlicesShown();
    const std::vector<int> order = mDrawOrder;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
      CMG2Slice& s = *mSlices[static_cast<std::size_t>(*it)];
      if (shown) s.CBaseClass::MouseEvent(x, y, button, kind);
      s.Update();
      if (kind == MOUSE_DOWN && s.GetState() == CMG2Slice::STATE_CARRIED) {
        BringToFront(*it);
        break;
      }
    }
  }
  if (kind == MOUSE_DOWN && mSolved && mTimers.HasTimer(TIMER_SHOW)) {
    const int left = mTimers.GetRemainingTicks(TIMER_SHOW), length = mTimers.GetDuration(TIMER_SHOW);
    // Not within the first tenth of the show.
    if (static_cast<double>(left) < 0.9 * length) {
      mTimers.CancelTimer(TIMER_SHOW);
      mFinished = true;
    }
  }
}

void CMG2Puzzle::Update() {
  CBaseClass::Update();
  const std::vector<int> order = mDrawOrder;
  for (int index : order) {
    CMG2Slice& s = *mSlices[static_cast<std::size_t>(index)];
    s.Update();
    if (s.mJustPlaced) SendToBack(index);
    // The guide: a moved piece shows its place. Started here, not where the
    // piece is drawn, so that when it starts (and every timer after it) does
    // not depend on how many frames are drawn, and a replay keeps in step.
    const bool moving = s.GetState() == CMG2Slice::STATE_CARRIED || s.GetState() == CMG2Slice::STATE_DRAGGED;
    if (mGuide && moving && !s.mTargetShown && !s.mTargetOffered) s.ShowTarget();
  }
  // The show's spin, swing, glow and whirl step once an update: stepped by
  // the fractional updates, whose number follows the frame rate, their pace
  // would too, and a replay would draw other frames.
  if (mSolved) StepSolvedShow();
  if (mWhirlwind) mWhirlwind->Update();
}

void CMG2Puzzle::StepSolvedShow() {
  const GameParams& p = GetParams();
  if (mStarSwing <= 0.628418530718)
    mStarSwingDir = 1;
  else if (mStarSwing >= 2.513174122872)
    mStarSwingDir = -1;
  mStarSwing += p.GetFloat(136) * mStarSwingDir;
  mStarSpin1 += p.GetFloat(134);
  mStarSpin2 -= p.GetFloat(134);
  if (mGlowScaleX < p.GetFPoint(399).x) mGlowScaleX += p.GetFloat(282);
  if (mGlowScaleX > p.GetFloat(283)) {
    mWhirlAlpha = std::min(255.0f, mWhirlAlpha + p.GetFloat(281));
    // The whirl's particles take its alpha in their fractional steps: set
    // here, not where it is drawn, it does not depend on the frames drawn.
    if (mWhirlwind)
      mWhirlwind->mAlpha = static_cast<float>(HoldToInt(static_cast<double>(p.GetInt(227)) * mWhirlAlpha / 255.0));
  }
}

void CMG2Puzzle::UpdateF(float dt) {
  if (mFade < 255.0f && std::isfinite(dt)) mFade = std::min(255.0f, mFade + dt);
  for (auto& s : mSlices) s->UpdateF(dt);
  if (mSolved) {
    mTextCloud->UpdateF(dt, 0);
    if (!mStarsStopped) {
      GetEffectManager().StopEffect(mStarsEffect);
      mStarsStopped = true;
    }
    if (mWhirlwind) mWhirlwind->UpdateF(dt);
  } else {
    CheckSolved();
  }
}

void CMG2Puzzle::OnTimer(int id) {
  if (id == TIMER_SHOW) {
    mFinished = true;
  } else if (id == TIMER_HINT) {
    const float every = HintPeriod();
    if (every == 0.0f) return;  // no hints
    const bool handled = std::any_of(mSlices.begin(), mSlices.end(), [](const auto& s) {
      return s->GetState() == CMG2Slice::STATE_CARRIED || s->GetState() == CMG2Slice::STATE_DRAGGED ||
             s->mTimers.HasTimer(CMG2Slice::TIMER_FLASH);
    });
    if (handled) {
      mTimers.AddTimer(this, every, TIMER_HINT);
      return;
    }
    const int k = NextFreePiece();
    if (k == -1) return;  // every piece is placed: hints stop
    mSlices[static_cast<std::size_t>(k)]->ShowHint();
    mTimers.AddTimer(this, every, TIMER_HINT);
  }
}
