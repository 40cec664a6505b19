#pragma once
// The full-screen veil with which the screens fade in from black and out to
// black, and with which the play widget dims the game under its dialogs and
// pause text. Its owner keeps it as a member, places it above itself in the
// widget manager and opens it for one frame from its own draw (Open); after
// each draw it collapses to 0 x 0, so it neither draws nor takes the mouse
// in the frames between.

#include "framework/widgets/Widget.h"

class BlackDrawer : public Vireo::Widget {
 public:
  float mFade = 0.0f;        // 1.0 no veil, 0.0 an opaque veil
  bool mBlack = true;        // veil colour: black, or white
  bool mRedrawGame = false;  // repaint the game scene under the veil (the play widget)
  bool mPauseText = false;   // write the pause line on top; lasts one draw

  BlackDrawer();
  ~BlackDrawer() override;

  // The owner's request for this frame: the fade, the size of the game's
  // screen and a redraw.
  void Open(float fade);

  void Draw(Vireo::Graphics* g) override;
};
