#pragma once
// The manager of mini-game 1 (find the hidden objects). Until the mini-game
// is built this is a stand-in: Start makes it active with its number in
// state 0, and every call the play widget and the text cloud make is
// recorded; the fields its neighbours read and set are kept.

#include "game/minigames/MiniGameCallLog.h"

class GameApp;

namespace Vireo {
class Graphics;
}

class MG1Manager {
 public:
  bool mActive = false;  // mini-game 1 is running
  int mNumber = 0;
  int mState = 0;
  bool mCompleted = false;
  bool mBlinking = false;      // the hint button blinks
  float mIdleTime = 0.0f;      // searching without a find, towards the blink
  bool mProbe = false;         // developer view of all slots
  bool mHintWorks = true;      // what UseHint answers (tests set it)
  int mQueuedState = -1;       // the state to enter when the delay runs out; -1 none
  float mQueuedDelay = -1.0f;  // updates left before it is entered; -1 none
  // What the hidden objects and the dialog cloud read and set.
  bool mReady = false;        // the last found object has landed in the cauldron
  bool mPendingFind = false;  // the cloud is still showing a find
  int mLastColourKey = 0;     // the hue of the last landing cloud

  void Start(GameApp* app, int number);
  void Clear();
  // Rebuilds the running mini-game in its opening state from the parameter
  // table.
  void Reset();
  void Update();
  void UpdateF(float dt);
  void Draw(Vireo::Graphics* g);
  void MouseMove(int x, int y);
  void MouseDown(int x, int y, int clickCount);
  void MouseUp(int x, int y);
  // The play widget's hint button was pressed; whether a hint was given.
  bool UseHint();
  void QueueState(int state, float seconds);
  void EnterState(int state);
  void StartHintBlink();
  // A hidden object was clicked (the special game's extra objects pass their
  // source slot).
  void MarkObjectFound(int slot);
  // The kind of the slot's object.
  int GetObjectId(int slot) const;

  int mResetCount = 0;
  MiniGameCallLog mLog;
};

MG1Manager& GetMG1Manager();
