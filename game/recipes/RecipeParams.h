#pragma once
// Internal to game/effects: how the effect recipes read the parameter table.
// Every value a recipe reads goes through here: plain parameters by index,
// array elements only through the table's bounds-checked element read (an
// element outside its array reads as zero), and the pointer fields of a
// description only to arrays that hold what the field reads. Each read can
// be reported to a test's log, so the data a recipe needs can be listed.

#include <functional>

#include "framework/graphics/Color.h"
#include "framework/graphics/Point.h"
#include "framework/graphics/Rect.h"

namespace Vireo {
class Font;
class Image;
}  // namespace Vireo

namespace recipe {

// What was read: a parameter of a type, an array's size, an element of an
// array of a type, or an array a pointer field is pointed at (two colours,
// three floats, two points).
enum class ParamUse {
  Int,
  Float,
  Bool,
  Point,
  FPoint,
  Rect,
  FRect,
  ArraySize,
  IntElement,
  FloatElement,
  FPointElement,
  RectElement,
  ColorPair,
  FloatTriple,
  FPointPair,
};
// index: the parameter or array; element: the element read, else -1.
using ParamReadLog = std::function<void(ParamUse use, int index, int element)>;
// Reads are reported to log until it is cleared (null).
void SetParamReadLog(ParamReadLog log);

int Int(int index);
float Float(int index);
bool Bool(int index);
Vireo::Point Point(int index);
Vireo::FPoint FPoint(int index);
Vireo::Rect Rect(int index);
Vireo::FRect FRect(int index);

// The element count; 0 for an array the table does not hold.
int ArraySize(int array);
int IntAt(int array, int element);
float FloatAt(int array, int element);
Vireo::FPoint FPointAt(int array, int element);
Vireo::Rect RectAt(int array, int element);
// A rect element as a colour (red, green, blue, alpha in x, y, width,
// height); outside the array no colour (all zero).
Vireo::Color ColorAt(int array, int element);
// A rect parameter as a colour.
Vireo::Color ColorOf(int rectIndex);

// The array as two colours, three floats or two points, for a pointer
// field; null when it does not hold them.
const Vireo::Color* ColorPair(int array);
const float* FloatTriple(int array);
const Vireo::FPoint* FPointPair(int array);

// The picture or font a resource id holds now (null when none).
Vireo::Image* Picture(int resourceId);
Vireo::Font* FontOf(int resourceId);

}  // namespace recipe
