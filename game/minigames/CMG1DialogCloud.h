#pragma once
// The animated text of mini-game 1 that names the kind of hidden object to
// find next. Each request line is laid out letter by letter, every letter a
// small picture of its own that flies in from the opening of the cauldron,
// floats on a travelling wave and rocks; a find updates the bracketed count
// or, at the last object of the request, bursts the letters apart.
//
// The manager makes five lines: 0 to 2 the request lines (drawn), 3 the count
// still to find (never drawn; a change starts the count animation) and 4 the
// requested kind (never drawn; a change lays out lines 0 and 1 anew). Every
// fractional update is one step, whatever the elapsed time.

#include <memory>
#include <string>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Point.h"
#include "game/objects/CBaseClass.h"

namespace Vireo {
class Font;
class MemoryImage;
}  // namespace Vireo

// One letter of a request line.
struct CloudGlyph {
  enum State { FLYING = 0, RESTING = 1, UPDATING = 2, NEW = 3 };

  std::wstring mText;  // the letter (the count letter may later hold the whole count)
  float mX = 0.0f;     // top-left of the letter's picture
  float mY = 0.0f;
  int mState = NEW;
  float mStepX = 0.0f;  // the fly-in step per update
  float mStepY = 0.0f;
  float mTargetX = 0.0f;  // the letter's place in the line
  float mTargetY = 0.0f;
  float mStartX = 0.0f;  // 250 pixels from the target; the letter leaves along the line through it
  float mStartY = 0.0f;
  float mBaseY = 0.0f;      // the height the fly-in has reached before the wave is added
  float mAlpha = 0.0f;      // 0 to 255
  float mAlphaStep = 0.0f;  // alpha added per fly-in step (see the layout)
  int mRed = 255;
  int mGreen = 255;
  int mBlue = 255;
  std::unique_ptr<Vireo::MemoryImage> mImage;  // the rendered letter
  float mSpin = 0.0f;                          // degrees, while leaving
  float mWobble = 0.0f;                        // radians, while resting
  int mWobbleCounter = 0;
  float mSpinSpeed = 0.0f;    // degrees per update
  float mLeaveSteps = 0.0f;   // updates the leaving takes
  float mSuffixWidth = 0.0f;  // width of the bracketed count behind the name; 0 without one

  CloudGlyph();
  ~CloudGlyph();
  CloudGlyph(CloudGlyph&&) noexcept;
  CloudGlyph& operator=(CloudGlyph&&) noexcept;
};

// One text line of the cloud.
struct CloudLine {
  std::wstring mText;
  Vireo::Color mColor;           // rect parameter 43 read as red, green, blue, alpha
  Vireo::Font* mFont = nullptr;  // FONT_HO, not owned
  float mX = 0.0f;               // the static line's position; 0 for the others
  float mY = 0.0f;
  bool mShown = true;
  bool mStatic = false;  // no letters; neither animated nor drawn
  float mPhase = 0.0f;   // phase of the travelling wave
  std::vector<CloudGlyph> mGlyphs;
};

class CMG1DialogCloud : public CBaseClass {
 public:
  // The fixed roles of the lines the manager makes.
  enum Line { LINE_REQUEST_0 = 0, LINE_REQUEST_1 = 1, LINE_REQUEST_2 = 2, LINE_COUNT = 3, LINE_KIND = 4 };

  std::vector<CloudLine> mLines;
  bool mCountChanged = false;  // a count animation is pending
  bool mCountFading = false;   // its first half, the fading out, is running
  int mCount = 0;              // line 3's text as a number, refreshed by letters in state 2

  CMG1DialogCloud();
  ~CMG1DialogCloud() override;

  void AddLine(const std::wstring& text);
  void AddStaticLine(const std::wstring& text, int x, int y);
  // The line by its index; past the lines, a spare line that is shown nowhere.
  CloudLine& GetLine(int index);
  int LineCount() const { return static_cast<int>(mLines.size()); }
  // A changed line 4 lays out lines 0 and 1 anew; a changed line 3 starts the
  // count animation. An index past the lines is ignored.
  void SetLineText(int line, const std::wstring& text);
  using CBaseClass::SetPosition;
  // Places the cloud (its letters do not depend on it) and drops a pending
  // count animation.
  bool SetPosition(Vireo::Point p);
  // Whether clicks may reach the hidden objects: line 0 is shown and every
  // letter of it is resting or updating (also when it has no letters).
  bool AllowsInput() const;

  void UpdateF(float dt) override;
  void Draw(Vireo::Graphics* g) override;

 private:
  void LayOut(int line);
  void StepLine(int line);
  void StepCount(int letter);
};
