/*
 * Runs the gate puzzle as a three-phase state machine over a scene it builds once per start. Start
 * creates the puzzle, backdrop, objects, flames and blurred picture, then hands over to Reset,
 * which sets positions, the cloud and the first phase. Control moves on in two places: DoUpdate
 * leaves the intro when the cloud has finished, and DoUpdateF leaves the reveal when the slices
 * are shown. DoUpdate also looks for the finished puzzle and closes the board. mActive gates
 * updates, drawing and mouse input, from Reset until Clear.
 */
#include "game/minigames/MG2Manager.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "framework/graphics/Graphics.h"
#include "framework/graphics/MemoryImage.h"
#include "game/effects/EffectDrawRandom.h"
#include "game/effects/EffectManager.h"
#include "game/effects/EffectType.h"
#include "game/minigames/CMG1Background.h"
#include "game/minigames/CMG2Ingredient.h"
#include "game/minigames/CMG2Puzzle.h"
#include "game/minigames/CTextCloud.h"
#include "game/objects/CBaseClass.h"
#include "game/services/AudioManager.h"
#include "game/services/GameAppFace.h"
#include "game/services/GameHelpers.h"
#include "game/services/GameParams.h"
#include "game/services/ProfileManager.h"
#include "game/services/ResourceId.h"
#include "platform/win32/CRuntimeRandom.h"

// These four are defaulted here because the header merely declares the classes its unique_ptr
// members hold, and destroying or moving such members needs the complete types.
MG2Manager::MG2Manager() = default;
MG2Manager::~MG2Manager() = default;
MG2Manager::MG2Manager(MG2Manager&&) noexcept = default;
MG2Manager& MG2Manager::operator=(MG2Manager&&) noexcept = default;

int MG2Manager::FlameCount() { return std::clamp(GetParams().GetInt(104), 0, kFlames); }

int MG2Manager::PictureOf(int number) { return number == 2 ? 4 : number == 4 ? 2 : number; }

// The order matters: mApp and mPicture are set before the blur picture and the puzzle use them,
// and the objects are chosen before Reset sets up their images.
void MG2Manager::Start(GameAppFace* app, int number) {
  mApp = app;
  GetEffectManager().RemoveAll();
  mPicture = PictureOf(number);
  mNumber = number;
  MakeBlurImage();
  mPuzzle = std::make_unique<CMG2Puzzle>();
  mPuzzle->Setup(mPicture);
  mBackground = std::make_unique<CMG1Background>();
  mBackground->LoadImages();
  ChooseObjects();
  for (auto& flame : mFlames) {
    flame = std::make_unique<CBaseClass>();
    flame->LoadImages();
  }
  mGlow = 0.0f;
  Reset();
}

// Each draw takes a slot out of the running together with its partners in point array 304: with a
// pair (3, 7), drawing 3 sets the weight of 7 to 0 too. The generator's use depends on the number
// of draws and on when the weights run out.
void MG2Manager::ChooseObjects() {
  mWeights.assign(kSlots, 10);
  mChosen.assign(kSlots, 0);
  const GameParams& p = GetParams();
  const int pairs = std::max(0, p.GetArraySize(304));
  const int draws = std::max(0, p.GetInt(118));
  for (int k = 0; k < draws; ++k) {
    const int s = RandomWeightedIndex(mWeights);
    if (s < 0 || s >= kSlots) continue;
    for (int i = 0; i < pairs; ++i) {
      const Vireo::Point pair = p.GetArrayElement<Vireo::Point>(304, i, Vireo::Point(-1, -1));
      // A pair naming a slot that does not exist is no rule.
      if (pair.x < 0 || pair.x >= kSlots || pair.y < 0 || pair.y >= kSlots) continue;
      if (pair.x == s)
        mWeights[static_cast<std::size_t>(pair.y)] = 0;
      else if (pair.y == s)
        mWeights[static_cast<std::size_t>(pair.x)] = 0;
    }
    mWeights[static_cast<std::size_t>(s)] = 0;
    mChosen[static_cast<std::size_t>(s)] = 10;
    // An object still there from an earlier choice is used again; mChosen decides whether it is
    // drawn.
    if (!mObjects[static_cast<std::size_t>(s)]) {
      mObjects[static_cast<std::size_t>(s)] = std::make_unique<CMG2Ingredient>(s);
      mObjects[static_cast<std::size_t>(s)]->LoadImages();
    }
    // Once every weight is 0 each further draw falls on slot 0 again and
    // changes nothing, without a draw of the generator: the rest are skipped.
    if (std::all_of(mWeights.begin(), mWeights.end(), [](int w) { return w == 0; })) {
      // Slot 0 is taken once on behalf of the skipped draws, even if a pair had barred it. If the
      // weights run out exactly on the last draw, there is nothing to stand in for and slot 0 is
      // left alone.
      if (k + 1 < draws) {
        mChosen[0] = 10;
        if (!mObjects[0]) {
          mObjects[0] = std::make_unique<CMG2Ingredient>(0);
          mObjects[0]->LoadImages();
        }
      }
      break;
    }
  }
}

void MG2Manager::MakeBlurImage() {
  // The context draws into the image, so it goes first. Without a usable backdrop both stay null,
  // and DoDraw then leaves the blur out.
  mBlurContext.reset();
  mBlurImage.reset();
  Vireo::Image* background = IMAGE_MG1_BACKGROUND;
  if (!background || background->GetWidth() <= 0 || background->GetHeight() <= 0) return;
  mBlurImage = std::make_unique<Vireo::MemoryImage>(mApp);
  mBlurImage->Create(background->GetWidth(), background->GetHeight());
  mBlurImage->SetImageMode(false, false);
  mBlurContext = std::make_unique<Vireo::Graphics>(mBlurImage.get());
  mBlurImage->SetImageMode(true, true);
  Vireo::Graphics& g = *mBlurContext;
  g.DrawImage(background, 0, 0);
  g.SetColorizeImages(true);
  // Each pass lays the picture over itself, slightly shifted, at alpha 60 of 255, so the copies
  // smear into a blur instead of replacing one another.
  g.SetColor(Vireo::Color(255, 255, 255, 60));
  const int passes = std::clamp(GetParams().GetInt(26), 0, kMostBlurPasses);
  for (int i = 0; i < passes; ++i) {
    // Gives -5 to 4. Separate statements settle that dx takes its random number before dy; as two
    // arguments of one call their order would be open.
    const int dx = crt::rand() % 10 - 5;
    const int dy = crt::rand() % 10 - 5;
    g.DrawImage(mBlurImage.get(), dx, dy);
  }
  g.SetColorizeImages(false);
}

// Returns to the intro with a new cloud but keeps the puzzle, the chosen objects and the blur
// picture, so Start has to have made them.
void MG2Manager::Reset() {
  mPhase = PHASE_INTRO;
  mActive = true;
  const GameParams& p = GetParams();
  mTextCloud = std::make_unique<CTextCloud>();
  mTextCloud->ShowScriptedText(-1);
  // The phrase goes with the picture, not the number: number 2 shows picture 4 and so reads entry
  // 3.
  mTextCloud->ShowMG2Text(p.GetArrayElement<std::wstring>(694, mPicture - 1, std::wstring()));
  if (mBackground) mBackground->Setup();
  for (auto& object : mObjects)
    if (object) object->SetupImages();
  const Vireo::FPoint speed = p.GetFPoint(39);
  for (int j = 0; j < FlameCount(); ++j) {
    CBaseClass* flame = mFlames[static_cast<std::size_t>(j)].get();
    if (!flame) continue;
    const Vireo::Point at = p.GetArrayElement<Vireo::Point>(290, j, Vireo::Point(0, 0));
    flame->SetPosition(static_cast<float>(at.x), static_cast<float>(at.y));
    flame->SetImage(IMAGE_MAP_FLAME);
    const int rows = IMAGE_MAP_FLAME ? IMAGE_MAP_FLAME->GetNumRows() : 0;
    // A random first frame keeps the flames from flickering in step. The test on rows avoids a
    // remainder by zero when there is no image or it has no rows.
    const int frame = rows > 0 ? crt::rand() % rows : 0;
    flame->SetAnimation(0, rows - 1, frame, RandomFloat(static_cast<float>(speed.x), static_cast<float>(speed.y)),
                        true);
    flame->Show();
    flame->RestartAnimation();
  }
  mFinishHandled = false;
  mGlow = 0.0f;
}

void MG2Manager::Update() {
  if (mActive) DoUpdate();
}

void MG2Manager::UpdateF(float dt) {
  if (mActive) DoUpdateF(dt);
}

void MG2Manager::Draw(Vireo::Graphics* g) {
  if (mActive) DoDraw(g);
}

void MG2Manager::DoUpdate() {
  switch (mPhase) {
    case PHASE_INTRO:
      // Flames are advanced in the intro alone, here and in DoUpdateF; DrawFlames goes on drawing
      // them in the later phases.
      for (int j = 0; j < FlameCount(); ++j)
        if (mFlames[static_cast<std::size_t>(j)]) mFlames[static_cast<std::size_t>(j)]->Update();
      if (mTextCloud && mTextCloud->mPhase == CTextCloud::PHASE_FINISHED) {
        mPhase = PHASE_REVEAL;
        GetAudioManager().PlaySound(SOUND_UI_CLICK, false);
        GetAudioManager().PlaySound(SOUND_MG2_GATES, false);
        if (mPuzzle) mPuzzle->mFadeInSpeed = mPuzzle->mFadeOutSpeed = 1.0f;
      }
      break;
    case PHASE_REVEAL:
      if (mBackground) mBackground->Update();
      if (mPuzzle) mPuzzle->Update();
      break;
    case PHASE_PLAY:
      if (mPuzzle) mPuzzle->Update();
      FinishWhenSolved();
      break;
    default: break;
  }
}

void MG2Manager::DoUpdateF(float dt) {
  const GameParams& p = GetParams();
  switch (mPhase) {
    case PHASE_INTRO:
      for (int j = 0; j < FlameCount(); ++j)
        if (mFlames[static_cast<std::size_t>(j)]) mFlames[static_cast<std::size_t>(j)]->UpdateF(dt);
      if (mTextCloud) mTextCloud->UpdateF(dt, -1);
      break;
    case PHASE_REVEAL:
      // The blur's alpha grows by int parameter 119 per unit of dt: at 100 it passes 255 after
      // about 2.55 units. The slices are revealed after that, and play begins once AllSlicesShown
      // agrees. Without a puzzle, play begins at once.
      mGlow += static_cast<float>(p.GetInt(119)) * dt;
      if (mGlow > 255.0f) {
        mGlow = 255.0f;
        if (mPuzzle) mPuzzle->RevealSlices();
      }
      if (!mPuzzle || mPuzzle->AllSlicesShown()) {
        mPhase = PHASE_PLAY;
        const Vireo::FPoint at = p.GetFPoint(386);
        // The phase has just changed, so the effect is added once per reveal. The puzzle gets its
        // id before its own UpdateF runs below.
        mStarsEffect = GetEffectManager().AddEffect(EFFECT_MG2_STARS, at.x, at.y);
        if (mPuzzle) mPuzzle->mStarsEffect = mStarsEffect;
      }
      if (mPuzzle) mPuzzle->UpdateF(dt);
      if (mTextCloud) mTextCloud->UpdateF(dt, -1);
      break;
    case PHASE_PLAY:
      if (mPuzzle) mPuzzle->UpdateF(dt);
      if (mTextCloud) mTextCloud->UpdateF(dt, -1);
      // Once the puzzle is solved the blur fades out again and stops at 0, which brings the sharp
      // scene back.
      if (mPuzzle && mPuzzle->IsSolved()) mGlow = std::max(0.0f, mGlow - static_cast<float>(p.GetInt(120)) * dt);
      break;
    default: break;
  }
  // Not-a-number stays out of the alpha.
  if (!(mGlow >= 0.0f)) mGlow = 0.0f;
}

void MG2Manager::FinishWhenSolved() {
  if (!mPuzzle || !mPuzzle->IsFinished() || mFinishHandled) return;
  // Set before anything else, so later updates neither save nor close a second time.
  mFinishHandled = true;
  if (mNumber >= 1 && mNumber <= 5) {
    // The profile entry follows the number, not the picture: number 2 shows picture 4 but sets
    // mg2Done[1]. A number outside 1 to 5 has no entry, yet the board still closes.
    GetProfileManager().GetCurrentProfile().mg2Done[mNumber - 1] = true;
    GetProfileManager().SaveProfiles();
  }
  if (mApp) mApp->CloseBoard(mNumber == 5 ? 9 : 10, false);
}

// Paints from back to front: backdrop, objects, flames, window light and cat, then what the phase
// adds. The blur has to come after the scene it covers and before the puzzle, which stays sharp.
void MG2Manager::DoDraw(Vireo::Graphics* g) {
  const GameParams& p = GetParams();
  if (mBackground) mBackground->Draw(g);
  auto drawAt = [g](Vireo::Image* image, const Vireo::Point& at) {
    if (image) g->DrawImage(image, at.x, at.y);
  };
  drawAt(IMAGE_MG1_NOWATTER, p.GetPoint(90));
  // The size test covers a draw before ChooseObjects has filled mChosen.
  for (int s = 0; s < kSlots; ++s)
    if (mChosen.size() == kSlots && mChosen[static_cast<std::size_t>(s)] > 0 && mObjects[static_cast<std::size_t>(s)])
      mObjects[static_cast<std::size_t>(s)]->Draw(g);
  DrawFlames(g);
  drawAt(IMAGE_MG1_WINDOW_LIGHT, p.GetPoint(84));
  drawAt(IMAGE_MG1_CAT, p.GetPoint(79));
  const bool cloudDone = mTextCloud && mTextCloud->mPhase == CTextCloud::PHASE_FINISHED;
  switch (mPhase) {
    case PHASE_INTRO:
      if (mTextCloud) mTextCloud->Draw(g);
      break;
    case PHASE_REVEAL:
    case PHASE_PLAY:
      g->SetColorizeImages(true);
      g->SetColor(Vireo::Color(255, 255, 255, HoldToInt(mGlow)));
      if (mBlurImage && (mPhase == PHASE_PLAY || cloudDone)) g->DrawImage(mBlurImage.get(), 0, 0);
      g->SetColorizeImages(false);
      if (mPuzzle) mPuzzle->Draw(g);
      if (mPhase == PHASE_PLAY && mTextCloud) mTextCloud->Draw(g);
      break;
    default: break;
  }
}

// Draws each flame in two layers, a glow of random alpha and then the flame itself, both scaled
// about the flame's position.
void MG2Manager::DrawFlames(Vireo::Graphics* g) {
  const GameParams& p = GetParams();
  const int used = FlameCount();
  const int additive = std::min(used, std::max(0, p.GetArraySize(302)));
  const int alphas = std::max(0, p.GetArraySize(300));
  Vireo::Image* glow = IMAGE_MG1_FLAME_OVER_BIG;
  const Vireo::Rect tint = p.GetRect(16);
  g->SetColorizeImages(true);
  for (int j = 0; j < used; ++j) {
    CBaseClass* flame = mFlames[static_cast<std::size_t>(j)].get();
    if (!flame) continue;
    const int e = p.GetArrayElement<std::int32_t>(301, j, 0);
    // The entry ties a flame to an object: 12 draws it only if slot 11 has one, 0 and -1 draw it
    // regardless, and anything below -1 or above kSlots leaves it out.
    if (e < -1) continue;
    if (e >= 1 && (e - 1 >= kSlots || !mObjects[static_cast<std::size_t>(e - 1)])) continue;
    bool add = false;
    // Array 302 lists flames counted from 1, hence j + 1.
    for (int i = 0; i < additive && !add; ++i) add = p.GetArrayElement<std::int32_t>(302, i, 0) == j + 1;
    if (add) g->SetDrawMode(Vireo::Graphics::DRAWMODE_ADDITIVE);
    const Vireo::FPoint scale = p.GetArrayElement<Vireo::FPoint>(303, j, Vireo::FPoint(1.0, 1.0));
    const float s = p.GetFloat(120) * static_cast<float>(scale.y);
    g->SetScale(s, s, flame->mX, flame->mY);
    // An empty alpha list gives no glow (nothing to pick from).
    if (alphas > 0 && glow) {
      const int a = p.GetArrayElement<std::int32_t>(300, EffectDrawRandom().Next() % alphas, 0);
      g->SetColor(Vireo::Color(255, 255, 255, std::clamp(a, 0, 255)));
      g->DrawImage(glow, HoldToInt(flame->mX) - glow->GetWidth() / 2, HoldToInt(flame->mY) - glow->GetHeight() / 2);
    }
    // Back to normal mode before the flame itself, or an additive glow would make the flame
    // additive too.
    g->SetDrawMode(Vireo::Graphics::DRAWMODE_NORMAL);
    g->SetColor(MakeColor(tint.x, tint.y, tint.width, tint.height));
    g->SetScale(static_cast<float>(scale.x), static_cast<float>(scale.y), flame->mX, flame->mY);
    flame->Draw(g);
  }
  // Scale and colouring belong to the graphics context, so they are put back for the window light
  // and the cat drawn next.
  g->SetScale(1.0f, 1.0f, 0.0f, 0.0f);
  g->SetColorizeImages(false);
}

void MG2Manager::MouseMove(int x, int y) {
  if (mActive) MouseEvent(x, y, 0, CBaseClass::MOUSE_MOVE);
}

// A drag reaches the puzzle and the backdrop as MOUSE_CLICK, not as a move.
void MG2Manager::MouseDrag(int x, int y) {
  if (mActive) MouseEvent(x, y, 0, CBaseClass::MOUSE_CLICK);
}

void MG2Manager::MouseDown(int x, int y, int clickCount) {
  if (!mActive) return;
  // A click during the intro ends the phrase early, unless the cloud has no
  // tail (it is not the speaker's).
  if (mPhase == PHASE_INTRO && mTextCloud && mTextCloud->mAnchor != CTextCloud::ANCHOR_NO_TAIL &&
      mTextCloud->mPhase < CTextCloud::PHASE_FADE_OUT)
    mTextCloud->mPhase = CTextCloud::PHASE_FADE_OUT;
  // The click that ends the phrase is still passed on. The click count travels in the parameter
  // MouseEvent calls button; the other handlers send 0 there.
  MouseEvent(x, y, clickCount, CBaseClass::MOUSE_DOWN);
}

void MG2Manager::MouseUp(int x, int y) {
  if (mActive) MouseEvent(x, y, 0, CBaseClass::MOUSE_UP);
}

void MG2Manager::MouseEvent(int x, int y, int button, int kind) {
  if (!mActive) return;
  if (mPuzzle) mPuzzle->MouseEvent(x, y, button, kind);
  if (mBackground) mBackground->MouseEvent(x, y, button, kind);
}

// Stops activity first, then frees the scene, with the blur's context again before its image. The
// number, phase and choice of objects keep their old values until the next Start.
void MG2Manager::Clear() {
  mActive = false;
  for (auto& object : mObjects) object.reset();
  mPuzzle.reset();
  mBackground.reset();
  mBlurContext.reset();
  mBlurImage.reset();
  for (auto& flame : mFlames) flame.reset();
  mTextCloud.reset();
  GetAudioManager().StopAllSounds();
  GetEffectManager().RemoveAll();
}

MG2Manager& GetMG2Manager() {
  static MG2Manager manager;
  return manager;
}
