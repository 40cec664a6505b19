#pragma once
// The manager of mini-game 2 (rebuild the gate), played on the play widget:
// in the kitchen of mini-game 1 (the backdrop, some of its objects, flames, a
// cat, a window light) a cloud says a phrase (phase 0), the scene fades to a
// blurred copy of itself while the pieces of a gate picture appear beside an
// empty frame (phase 1), and the player puts each piece in its place
// (phase 2). Once the gate is finished the profile remembers the mini-game,
// is saved, and the play widget closes, once.
//
// Numbers are 1 to 5; the gate picture shown is the number with 2 and 4
// swapped. The play widget starts it, forwards updates, frames, draws and
// mouse events, and clears it when it closes. Draw-time random picks (the
// flames' glow) come from the drawing generator, so how many frames are
// drawn never moves the generators a replay depends on.

#include <array>
#include <memory>
#include <vector>

class CBaseClass;
class CMG1Background;
class CMG2Ingredient;
class CMG2Puzzle;
class CTextCloud;
class GameAppFace;

namespace Vireo {
class Graphics;
class MemoryImage;
}  // namespace Vireo

class MG2Manager {
 public:
  static constexpr int kSlots = 95;
  static constexpr int kFlames = 21;
  // The blur's passes each draw the whole backdrop: no more than this many.
  static constexpr int kMostBlurPasses = 64;
  enum Phase { PHASE_INTRO = 0, PHASE_REVEAL = 1, PHASE_PLAY = 2 };

  std::unique_ptr<Vireo::MemoryImage> mBlurImage;
  std::unique_ptr<Vireo::Graphics> mBlurContext;
  int mPhase = PHASE_INTRO;
  int mNumber = 0;
  bool mFinishHandled = false;
  float mGlow = 0.0f;  // alpha of the blur over the scene
  GameAppFace* mApp = nullptr;
  std::unique_ptr<CMG2Puzzle> mPuzzle;
  std::unique_ptr<CMG1Background> mBackground;
  std::array<std::unique_ptr<CMG2Ingredient>, kSlots> mObjects;
  std::array<std::unique_ptr<CBaseClass>, kFlames> mFlames;
  std::vector<int> mWeights;
  std::vector<int> mChosen;
  std::unique_ptr<CTextCloud> mTextCloud;
  int mStarsEffect = -1;
  bool mActive = false;
  int mPicture = 0;

  MG2Manager();
  ~MG2Manager();
  MG2Manager(MG2Manager&&) noexcept;
  MG2Manager& operator=(MG2Manager&&) noexcept;

  void Start(GameAppFace* app, int number);
  void Reset();
  void Update();
  void UpdateF(float dt);
  void Draw(Vireo::Graphics* g);
  void MouseMove(int x, int y);
  void MouseDrag(int x, int y);
  void MouseDown(int x, int y, int clickCount);
  void MouseUp(int x, int y);
  void MouseEvent(int x, int y, int button, int kind);
  void FinishWhenSolved();
  void Clear();

  // The flames in use: int parameter 104 held to 0..21.
  static int FlameCount();
  // The gate picture of a number: 2 and 4 swapped.
  static int PictureOf(int number);

 private:
  void MakeBlurImage();
  void DrawFlames(Vireo::Graphics* g);
  void ChooseObjects();
  void DoUpdate();
  void DoUpdateF(float dt);
  void DoDraw(Vireo::Graphics* g);
};

MG2Manager& GetMG2Manager();
