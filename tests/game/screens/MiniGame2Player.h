#pragma once
// A scripted player of mini-game 2 that knows only the parameter tables and
// the pieces' pictures, acting one step a update from the application's
// updates (so that a run it plays can be recorded as a demo): the mouse
// through posted window messages, the left button's live state beside them.

#include <deque>
#include <functional>

#include "framework/graphics/Point.h"
#include "tests/game/support/GameRunSupport.h"

namespace Vireo {
class MemoryImage;
}

namespace alembra::test {

// The player's steps, one a update: a step that answers false is run again
// at the next update.
class Player {
 public:
  explicit Player(GameRun& app) : mApp(app) {}
  using Step = std::function<bool()>;

  void Then(Step step) { mSteps.push_back(std::move(step)); }
  void Wait(int updates);
  void Move(Vireo::Point p, bool held);
  void Press(Vireo::Point p);
  // The release; outside the window there is no message, only the button.
  void Release(Vireo::Point p, bool outside = false);
  void Click(Vireo::Point p);
  // Pressed at from, held and moved to to over the given updates, released.
  void Drag(Vireo::Point from, Vireo::Point to, int updates, bool outside = false);
  void RunOne();
  bool Done() const { return mSteps.empty(); }

 private:
  GameRun& mApp;
  std::deque<Step> mSteps;
};

// What the script knows of a piece: its picture and where it starts and
// belongs, from the tables.
struct Piece {
  Vireo::MemoryImage* image = nullptr;
  Vireo::Point start, place, grip;  // corners; grip: the opaque pixel nearest the middle
};
Piece PieceOf(int picture, int piece);

// Moments of the gate's play a run may want to look at.
struct GateMoments {
  std::function<void()> halfwayDrag;  // a piece dragged, half way to its place
  // Just before that piece is let go 7 pixels right of and 5 above its
  // place, at this point of the game's screen (the piece snaps, moving the
  // pointer with it).
  std::function<void(Vireo::Point at)> beforeRelease;
  // That piece's flash near its peak; the point the pointer held on the
  // piece is at now that it sits in its place.
  std::function<void(Vireo::Point spot)> placementFlash;
};

// The whole gate of the running mini-game played: every piece pressed on an
// opaque pixel at its start place and dragged to its place over more than
// int parameter 127 updates; piece 0 carried by two clicks, piece 1 dropped
// 20 pixels off (it flies home, rests half its size up and left, and is
// taken again: checked), the first interchangeable pair crossed, piece 2 let
// go outside the window (no button message), piece 4 dropped a few pixels
// off its place (it snaps) and the one the moments look at; the steps end
// once the gate is solved.
void PlayTheGate(Player& player, int picture, const GateMoments& moments = {});

}  // namespace alembra::test
