/*
 * Gives recipes typed reads of the parameter table, reporting each one to an optional log before
 * the table is asked. Single values and elements come straight from the table's getters, while the
 * pair and triple readers first check that an array's type and size fit, then hand out a pointer
 * into it. Resource lookups at the end bypass the log.
 */
#include "game/recipes/RecipeParams.h"

#include <cstddef>
#include <utility>

#include "game/services/GameParams.h"
#include "game/services/ResourceId.h"

namespace recipe {
namespace {

// Being a local static, the log is built on first use, so a read during another file's static
// initialisation still finds it constructed.
ParamReadLog& Log() {
  static ParamReadLog log;
  return log;
}

void Note(ParamUse use, int index, int element = -1) {
  if (Log()) Log()(use, index, element);
}

// An unlisted type counts as 0 bytes, so Holding finds its array too short and returns null.
std::size_t ElementBytes(int type) {
  switch (type) {
    case PARAM_INT:
    case PARAM_FLOAT: return 4;
    case PARAM_DOUBLE:
    case PARAM_POINT: return 8;
    case PARAM_BOOLEAN: return 1;
    case PARAM_FPOINT:
    case PARAM_RECT: return 16;
    case PARAM_FRECT: return 32;
    default: return 0;
  }
}

// The array's first element when its element type is one of the allowed
// ones (same scalar kind as the field) and it holds at least bytes bytes.
const void* Holding(int array, std::size_t bytes, std::initializer_list<int> types) {
  const GameParams& p = GetParams();
  const void* at = p.GetArray(array);
  const ParamArrayDesc* desc = p.GetArrayDesc(array);
  // The count must be known positive before the cast to size_t below: a negative one would turn
  // huge and pass the size test.
  if (!at || !desc || desc->count <= 0) return nullptr;
  bool typeFits = false;
  for (int t : types) typeFits = typeFits || t == desc->type;
  if (!typeFits) return nullptr;
  // Compares bytes, not counts: two colours need 32, so 2 rects or 8 ints pass, but 7 ints (28)
  // give null.
  if (static_cast<std::size_t>(desc->count) * ElementBytes(desc->type) < bytes) return nullptr;
  return at;
}

}  // namespace

void SetParamReadLog(ParamReadLog log) { Log() = std::move(log); }

int Int(int index) {
  Note(ParamUse::Int, index);
  return GetParams().GetInt(index);
}
float Float(int index) {
  Note(ParamUse::Float, index);
  return GetParams().GetFloat(index);
}
bool Bool(int index) {
  Note(ParamUse::Bool, index);
  return GetParams().GetBoolean(index);
}
Vireo::Point Point(int index) {
  Note(ParamUse::Point, index);
  return GetParams().GetPoint(index);
}
Vireo::FPoint FPoint(int index) {
  Note(ParamUse::FPoint, index);
  return GetParams().GetFPoint(index);
}
Vireo::Rect Rect(int index) {
  Note(ParamUse::Rect, index);
  return GetParams().GetRect(index);
}
Vireo::FRect FRect(int index) {
  Note(ParamUse::FRect, index);
  return GetParams().GetFRect(index);
}

int ArraySize(int array) {
  Note(ParamUse::ArraySize, array);
  const int n = GetParams().GetArraySize(array);
  return n > 0 ? n : 0;
}
int IntAt(int array, int element) {
  Note(ParamUse::IntElement, array, element);
  return GetParams().GetArrayElement<int>(array, element);
}
float FloatAt(int array, int element) {
  Note(ParamUse::FloatElement, array, element);
  return GetParams().GetArrayElement<float>(array, element);
}
Vireo::FPoint FPointAt(int array, int element) {
  Note(ParamUse::FPointElement, array, element);
  return GetParams().GetArrayElement<Vireo::FPoint>(array, element);
}
Vireo::Rect RectAt(int array, int element) {
  Note(ParamUse::RectElement, array, element);
  return GetParams().GetArrayElement<Vireo::Rect>(array, element);
}
// Reads through RectAt, so the log shows a RectElement, not a colour.
Vireo::Color ColorAt(int array, int element) {
  const Vireo::Rect r = RectAt(array, element);
  return Vireo::Color(r.x, r.y, r.width, r.height);
}
Vireo::Color ColorOf(int rectIndex) {
  const Vireo::Rect r = Rect(rectIndex);
  return Vireo::Color(r.x, r.y, r.width, r.height);
}

// No copy is made: the pointer is usable only while the table keeps that array in place.
const Vireo::Color* ColorPair(int array) {
  Note(ParamUse::ColorPair, array);
  static_assert(sizeof(Vireo::Color) == 16, "a colour is four ints");
  return static_cast<const Vireo::Color*>(Holding(array, 2 * sizeof(Vireo::Color), {PARAM_RECT, PARAM_INT}));
}
// Ints are also 4 bytes wide, so only the type list keeps their bits from being read as floats.
const float* FloatTriple(int array) {
  Note(ParamUse::FloatTriple, array);
  return static_cast<const float*>(Holding(array, 3 * sizeof(float), {PARAM_FLOAT}));
}
// Four plain doubles serve as well as two points, as x, y, x, y.
const Vireo::FPoint* FPointPair(int array) {
  Note(ParamUse::FPointPair, array);
  static_assert(sizeof(Vireo::FPoint) == 16, "a point is two doubles");
  return static_cast<const Vireo::FPoint*>(Holding(array, 2 * sizeof(Vireo::FPoint), {PARAM_FPOINT, PARAM_DOUBLE}));
}

// The cast checks nothing at run time, so the id must belong to a picture.
Vireo::Image* Picture(int resourceId) { return static_cast<Vireo::Image*>(GetResourceById(resourceId)); }
Vireo::Font* FontOf(int resourceId) { return static_cast<Vireo::Font*>(GetResourceById(resourceId)); }

}  // namespace recipe
