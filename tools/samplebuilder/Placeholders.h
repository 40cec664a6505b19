#pragma once
// The sample pictures, fonts and manifest, all made from the game's resource
// table: a labelled placeholder for every image (a flat colour of its own
// with its name written on it; images hit-tested by alpha are an opaque
// ellipse on a transparent ground; the title screen's glass and liquid have
// the shapes its filling needs; the effects' particle pictures are white
// shapes in their alpha: soft discs, stars, clouds, puffs, bubble cels), a bitmap font for every font, and
// "properties/resources.xml" listing the 797 resources in their groups and
// id order.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/samplebuilder/GlyphRenderer.h"

struct SampleResource {
  const char* name;
  const char* kind;  // "FONT", "IMAGE" or "SOUND"
  const char* group;
  const char* file;
  int width;
  int height;
  int rows;
  int cols;
  bool alpha;
  bool bold;
  int shape;  // one of the kShape values
};
// Particle pictures are shapes in their alpha; the dialogs' box, button
// faces, two-half check box and slider parts, the profile list's selection
// bar and scroll track and the masks laid over other pictures (a frame) are
// plain shapes without a label; the gate of mini-game 2 is drawn and cut by
// GatePictures.
inline constexpr int kShapeFlat = 0, kShapeGlass = 1, kShapeLiquid = 2, kShapeDisc = 3, kShapeStar = 4, kShapeCloud = 5,
                     kShapePuff = 6, kShapeBubble = 7, kShapeDialogBox = 8, kShapeButton = 9, kShapeButtonOver = 10,
                     kShapeButtonDown = 11, kShapeCheckbox = 12, kShapeSliderTrack = 13, kShapeSliderThumb = 14,
                     kShapeSelectBar = 15, kShapeScrollTrack = 16, kShapeShadow = 17, kShapeMask = 18, kShapeGate = 19,
                     kShapeFrame = 20;
const std::vector<SampleResource>& SampleResources();

// name, when not empty, is what the sample tables call the picture's thing
// (a mini-game object, a story page): written large, the id small beneath.
std::vector<std::uint8_t> MakePlaceholder(GlyphRenderer& text, const SampleResource& image,
                                          const std::u32string& name = {});

// The font's descriptor (UTF-16LE text, read by the font's own parser from
// disk) and its glyph picture, which the descriptor names by file name.
struct BitmapFont {
  std::vector<std::uint8_t> descriptor;
  std::vector<std::uint8_t> picture;
};
BitmapFont MakeBitmapFont(GlyphRenderer& text, const SampleResource& font, const std::string& pictureName);

std::string MakeManifest();

// A labelled still picture that is not a resource of the table (the splash
// stills, read by file name).
std::vector<std::uint8_t> MakeStill(GlyphRenderer& text, const std::string& label, int width, int height);
