#pragma once
// Mini-game 2's gate in the sample: each of the four door pictures (300 x
// 420, an arch of planks with iron bands) is cut into its pieces along wavy
// lines, row by row (seven rows; a picture's pieces are spread over them,
// the first rows taking one more), so each piece picture is the gate's
// pixels inside its cut and clear outside (the door picture itself is the
// gate dimmed to grey); its box is its cell widened by the
// waves' reach on the sides it shares. The bottom row's cells are alike, so
// its second and third pieces fit each other's places. The parameter file's
// place tables are these boxes' corners on the door drawn at (362, 174),
// the screen's centre; the start places stand left and right of it.

#include <string>

#include "tools/samplebuilder/Canvas.h"

// Draws the gate picture of that resource name (a door, a piece, the dark
// frame or the frame's rim) into the canvas of its table size; false for any
// other name.
bool DrawGatePicture(Canvas& canvas, const std::string& name);
