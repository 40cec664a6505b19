#pragma once
// The game's speech cloud: one line at a time fades in, stays for its
// lifetime and fades out. Placed by hand (ShowHere, ShowMG2Text) or played
// from a script: in mini-game 1 the lines of the mini-game's wide-string
// array, each shown for float parameter 6 x its width in FONT_TEXT
// hundredths of a second, the last two lines leading the mini-game from its
// intro into the search and from its closing text into its finish.
//
// A script that is absent or empty shows nothing (no line 0 is read from it).

#include <string>

namespace Vireo {
class Graphics;
}

class CTextCloud {
 public:
  enum Phase { PHASE_FADE_IN = 0, PHASE_SHOWN = 1, PHASE_FADE_OUT = 2, PHASE_FINISHED = 3 };
  enum Anchor { ANCHOR_TAIL = 0, ANCHOR_NO_TAIL = 2, ANCHOR_MIRRORED = 3 };

  int mPhase = PHASE_FINISHED;  // setting it to 2 ends the current line early
  int mScriptPos = 0;           // the index of the current line
  int mAnchor = ANCHOR_TAIL;
  int mAlpha = 0;   // 0 to 255
  float mX = 0.0f;  // the cloud's centre
  float mY = 0.0f;
  bool mMirrored = false;  // the tail on the other side
  std::wstring mText;      // the line shown
  float mLifetime = 0.0f;  // hundredths of a second the line stays shown
  float mShownTime = 0.0f;
  bool mPlayingScript = false;  // the line comes from mini-game 1's script
  int mCacheWidth = 0;          // the render cache: the cloud's measured size
  int mCacheHeight = 0;

  CTextCloud() = default;
  ~CTextCloud() = default;
  CTextCloud(const CTextCloud&) = delete;
  CTextCloud& operator=(const CTextCloud&) = delete;

  void SetPosition(float x, float y);
  void Draw(Vireo::Graphics* g);
  // The text at the cloud's current place, without a tail.
  void ShowHere(const std::wstring& text);
  // The text at point parameter 88, its tail mirrored left to right.
  void ShowMG2Text(const std::wstring& text);
  // In mini-game 1 (and no bar level) the line at the script position of
  // wide-string array 686 + the mini-game's number at point parameter 80 (the
  // last line while the manager is in state 6); otherwise only the render
  // cache is prepared. Always true.
  bool ShowScriptedText(int trigger);
  // One fractional update of the display phase: every line ends by its
  // lifetime, or earlier when its owner sets phase 2. The phase argument
  // (0 from mini-game 1 and the gate, -1 from mini-game 2's intro) changes
  // nothing.
  void UpdateF(float dt, int phaseArgument);

 private:
  void Show(const std::wstring& text, float x, float y, int anchor, bool mirrored, float lifetime);
  void PrepareCache(const std::wstring& text);
  bool InMiniGame1Script() const;
  void ShowScriptLine(int index);
  void LineFinished();
  bool mPendingBlink = false;  // number 1: blink the hint once the second-last line is in
};
