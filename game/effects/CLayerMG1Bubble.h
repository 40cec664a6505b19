#pragma once
// The bubbles of mini-game 1: each particle plays the picture's cell rows as
// frames, pausing on the hold frame; the first bubble to play its last row
// ends the whole effect. Drawn only the 3D way.

#include "game/effects/CLayerStandart.h"

class CEffect;

class CLayerMG1Bubble : public CLayerStandart {
 public:
  CEffect* mOwner;    // the effect holding the layer; not owned
  float mFrameSpeed;  // frames per hundredth of a second
  int mHoldFrame;
  float mPauseTimer = 0;  // one pause timer for the whole layer
  bool mStarted = false;
  bool mEnded = false;
  int mSpare;  // kept, never read

  CLayerMG1Bubble(CEffect* owner, float frameSpeed, int holdFrame, int spare)
      : mOwner(owner), mFrameSpeed(frameSpeed), mHoldFrame(holdFrame), mSpare(spare) {}
  ~CLayerMG1Bubble() override = default;

  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;

  // The picture's cell rows; 1 without a picture.
  int Rows() const;
};
