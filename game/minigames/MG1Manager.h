#pragma once
// The manager of mini-game 1, the find-the-objects game the play board plays
// between bar levels: a kitchen with a boiling cauldron hides up to 95
// objects (103 in the final mini-game), a letter-animated cloud names one
// kind at a time, found objects fly into the cauldron, a counter shows the
// finds and the board's hint button points one out. When every target is
// found the reward bottle rises from the cauldron (the final mini-game shows
// a door with a whirlwind instead); the end stores the found objects and the
// completion flag in the current profile and asks the application to close
// the board.
//
// States: 0 intro (the story text), 1 search, 2 landing (the last finds fly
// in), 6 closing text, 4 finish (the bottle or the door), 3 result, 5 the end
// (final: inactive, nothing drawn, no more requests). Every change but the
// text cloud's goes through QueueState, which takes a request only while no
// other state is queued.
//
// Draw-time picks (the flames' flicker) come from the draw generator, so
// how many frames are drawn never moves the generator the game's logic and
// a replay depend on.

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>


class CBaseClass;
class CMG1Background;
class CMG1DialogCloud;
class CMG1FillingBottle;
class CMG1Ingredient;
class CSmoke;
class CTextCloud;
class GameAppFace;
class PlayerProfile;
class Whirlwind;

namespace Vireo {
class ButtonWidget;
class Graphics;
class MemoryImage;
}  // namespace Vireo

class MG1Manager {
 public:
  static constexpr int kSlots = 95;        // the ordinary game's object slots
  static constexpr int kFinalSlots = 103;  // the final game's, with its eight extra objects
  static constexpr int kMaxFlames = 21;

  GameAppFace* mApp = nullptr;  // not owned
  std::unique_ptr<CMG1Background> mBackground;
  std::array<std::unique_ptr<CMG1Ingredient>, kFinalSlots> mSlotObjects;
  std::unique_ptr<CMG1DialogCloud> mDialogCloud;
  std::unique_ptr<CMG1FillingBottle> mBottle;
  std::unique_ptr<CBaseClass> mBoiling;
  std::array<std::unique_ptr<CBaseClass>, kMaxFlames> mFlames;
  std::unique_ptr<CSmoke> mSmoke;
  int mSmokeCount = 0;         // final game: fractional updates since the smoke reached its path's end
  std::vector<int> mPresence;  // per slot: 10 when an object stands there; the weights of requests
  std::vector<int> mOrder;     // slots in drawing order, front first, closed by -1
  int mNumber = 0;
  std::unique_ptr<CTextCloud> mTextCloud;
  int mState = 0;
  int mLastColourKey = 0;   // the hue of the last landing cloud
  bool mCompleted = false;  // set when state 5 is entered; the menu and restart dialogs clear it
  int mFoundCount = 0;
  float mBlinkPhase = 0.0f;
  bool mBlinking = false;  // the hint button blinks
  int mBlinkAlpha = 0;
  int mBlinkPeaks = 0;
  float mIdleTime = 0.0f;      // share of int parameter 41 seconds searched without a find, hint ready
  bool mActive = false;        // mini-game 1 is running
  int mQueuedState = -1;       // the state to enter when the delay runs out; -1 none
  float mQueuedDelay = -1.0f;  // updates left before it is entered; -1 none
  int mUnfoundTargets = 0;
  int mUnfoundKinds = 0;
  int mRequests = 0;
  int mRequestedUnfound = 0;
  bool mReady = false;        // the last found object has landed in the cauldron
  bool mFirstRequest = true;  // the game's first request is still to be made
  bool mPendingFind = false;  // the cloud is still showing a find
  std::array<bool, kFinalSlots> mMarks{};
  std::vector<int> mKinds;     // per slot: its kind, from int array 322
  float mHintRecharge = 0.0f;  // updates until the hint is ready again; 0 ready
  float mBubbleSum = 0.0f;
  std::unique_ptr<Vireo::MemoryImage> mHintImage;  // the hint button's picture while it recharges or blinks
  std::vector<int> mCandidates;                    // per slot: 10 when drawn as a target candidate
  std::vector<int> mTargets;                       // the targets' slots, in choice order
  std::unique_ptr<Whirlwind> mWhirlwind;           // final game only
  float mDoorAlpha = 0.0f;
  float mDoorStarAngle1 = 0.0f;
  float mDoorStarAngle2 = 0.0f;
  int mDoorWobbleDirection = 1;
  float mDoorWobble = 0.6283185f;
  float mFinishTime = 0.0f;  // final game: hundredths of a second in states 3 and 4
  int mCounterAlpha = 0;
  int mFoundNumberAlpha = 0;
  bool mCounterChanging = false;
  bool mCounterFadingIn = true;
  bool mCounterReady = true;
  int mShownUnfound = 0;
  bool mProbe = false;  // developer view of all slots
  int mProbeSlot = -1;
  int mResetCount = 0;  // how often Reset ran
  // Told each call made from outside and each state change, by name and
  // arguments, so the board's forwarding can be watched; unset in the game.
  std::function<void(const std::string&)> mCallWatch;

  MG1Manager();
  ~MG1Manager();
  MG1Manager(MG1Manager&&) noexcept;
  MG1Manager& operator=(MG1Manager&&) noexcept;

  void Start(GameAppFace* app, int number);
  // Ends the mini-game and deletes everything it made.
  void Clear();
  // Puts the built mini-game into its opening state (also after a reload of
  // the parameters or the pictures).
  void Reset();
  void Update();
  void UpdateF(float dt);
  void Draw(Vireo::Graphics* g);
  // The finished game's scene, still, under the board's fade-out (see the
  // board's draw); nothing before the end.
  void DrawEnded(Vireo::Graphics* g);
  void MouseMove(int x, int y);
  void MouseDown(int x, int y, int clickCount);
  void MouseUp(int x, int y);
  // The board's hint button was pressed: points out a requested, unfound
  // object; false when there is none.
  bool UseHint();
  void QueueState(int state, float seconds);
  void EnterState(int state);
  void StartHintBlink();
  // A hidden object was clicked (the final game's extra objects pass their
  // source slot): it comes to the front of the drawing order.
  void MarkObjectFound(int slot);
  // The kind of the slot's object; 0 outside the slots.
  int GetObjectId(int slot) const;
  // Starting after *cursor, the next present slot of the kind (or -1).
  int FindNextSlotWithId(int kind, int* cursor) const;

  bool IsFinal() const;
  int SlotCount() const { return IsFinal() ? kFinalSlots : kSlots; }
  CMG1Ingredient* SlotObject(int slot) const;
  // The number of flames used: int parameter 104 held to 0..21.
  static int FlameCount();

 private:
  void MouseEvent(int x, int y, int button, int kind);
  void LoadObjectIds();
  void PlaceObjects(const PlayerProfile* profile);
  void ChooseTargets();
  void RequestNextObject();
  void UpdateSearch();
  void WriteRequestLines();
  void UpdateObjects();
  void UpdateObjectsF(float dt);
  void UpdateCounter(float dt);
  void EmitBubbles();
  void UpdateSmokeF();
  void UpdateDoorGlowF();
  void ResetDoorGlow();
  void UpdateHintBlink(float dt);
  void PaintRechargePicture();
  void GiveHintPicture();
  void End();
  void ResetFlamesAndBoiling();
  void ResetWhirlwind();
  void DrawScene(Vireo::Graphics* g);
  void DrawProbe(Vireo::Graphics* g);
  void DrawFlames(Vireo::Graphics* g);
  void DrawCounter(Vireo::Graphics* g);
  void DrawDoor(Vireo::Graphics* g);
  void DrawDoorGlow(Vireo::Graphics* g);
  // The board's hint button, null while there is none.
  Vireo::ButtonWidget* HintButton() const;
};

MG1Manager& GetMG1Manager();
