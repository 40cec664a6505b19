#pragma once
// One letter of a wave-animated caption: its pre-rendered picture, its place
// in the line and where it is now, and how it flies away when the caption
// leaves. The episode map's greeting and the level screen's caption fill it
// each their own way; the caption that holds the letters owns the pictures.

#include <string>

namespace Vireo {
class Image;
}

struct CaptionLetter {
  // The letter's states, in the order a caption passes them.
  enum State { kFadingIn = 0, kShown = 1, kLeaving = 2, kHidden = 3 };

  std::wstring letter;  // one character
  float x = 0.0f;       // current top-left of the picture
  float y = 0.0f;
  int state = kHidden;
  int flash = 0;       // set by a click: on leaving, first flash to full alpha
  float angle = 0.0f;  // rotation about the picture's centre, radians
  float homeX = 0.0f;  // the letter's place in the line
  float homeY = 0.0f;
  float secondHomeX = 0.0f;  // a copy of the place
  float secondHomeY = 0.0f;
  Vireo::Image* image = nullptr;  // owned by the caption
  float jumpX = 0.0f;             // a point off the place, then the position while shown
  float jumpY = 0.0f;
  float spinRate = 0.0f;  // degrees per hundredth of a second while spinning
  float driftX = 0.0f;    // speed of the flight away
  float driftY = 0.0f;
  float alpha = 0.0f;  // 0 to 255
  float time = 0.0f;   // hundredths of a second since the letter began leaving
};
