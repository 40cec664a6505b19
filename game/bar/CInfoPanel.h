#pragma once
// The bar level's info panel (money and goals). It keeps what its
// neighbours use: the money of the level, and its
// running animation, which UpdateF advances and which sets the
// animation-done flag when it ends (the restart dialog lets a running
// animation finish while the level halts).

class CInfoPanel {
 public:
  bool mAnimationDone = false;
  float mAnimationTime = 0.0f;  // hundredths of a second into the running animation
  int mMoney = 0;

  // Starts the panel for a level: its animation runs again.
  void Setup();
  void UpdateF(float t);
};
