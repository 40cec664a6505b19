#pragma once
// The small helpers of the game's objects: masks over images, colours, the
// two random sources and the holding of outside numbers to the int range.
//
// Random numbers: RandomFloat draws from the game's own generator (the C
// runtime's formula on its own state word, never seeded, so its sequence is
// the same every run); RandomInt and RandomWeightedIndex from the C runtime's
// generator (crt::rand), which callers also use for picks and shuffles.

#include <cstdint>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Point.h"

namespace Vireo {
class Image;
class MemoryImage;
}  // namespace Vireo

// A float held to the int range before it is converted (not-a-number as 0).
int HoldToInt(float value);
int HoldToInt(double value);

// Null when the two images at their positions do not overlap (or either is
// not a software image); else a new image, a copy of picture in which every
// pixel lying over the mask has its alpha ANDed with the grey level
// ((red + green + blue) / 3) of the mask pixel under it. The caller owns it.
Vireo::MemoryImage* CreateMaskedImage(Vireo::Image* picture, Vireo::Image* mask, const Vireo::Point& picturePos,
                                      const Vireo::Point& maskPos);

// With readIndex false: 0 when the pixel at p has alpha above 0, else -1;
// with readIndex true: the pixel's red value when it is below 101, else -1.
// A point outside the image (or an image without pixels) gives -1.
int GetMaskValueAt(Vireo::Image* image, const Vireo::Point& p, bool readIndex);

inline Vireo::Color MakeColor(int red, int green, int blue, int alpha) { return Vireo::Color(red, green, blue, alpha); }

// min when both are equal, else min + (max - min) x r, r from 0 to 1 in steps
// of 1/65535 from the game's own generator.
float RandomFloat(float min, float max);
// a when both are equal, else from the smaller up to but not including the
// larger, from the C runtime's generator.
int RandomInt(int a, int b);
void RandomFPoint(Vireo::FPoint* out, Vireo::FPoint min, Vireo::FPoint max);
// 0 for an empty list or weights summing to 0 or less; else the first index
// whose weight range holds r = rand () mod sum (1 when the sum is 1, drawn
// again while 0 when the first weight is 0); -1 when none does.
int RandomWeightedIndex(const std::vector<int>& weights);

// The state word of the game's own generator (tests start it again from 1).
std::uint32_t& GameRandomState();
