#pragma once
// The further values of an effect request, after its type and point: a typed
// record whose kinds must match the type's row (EffectRowMatches), so a
// recipe reads exactly the values its type takes, in their order.

#include <initializer_list>
#include <type_traits>
#include <variant>
#include <vector>

#include "framework/graphics/Color.h"
#include "framework/graphics/Point.h"

class CBaseClass;

enum class EffectArgKind { Int, Double, Bool, Object, Points, Colors };

using EffectArg = std::variant<int, double, bool, CBaseClass*, std::vector<Vireo::FPoint>, std::vector<Vireo::Color>>;

class EffectArgs {
 public:
  std::vector<EffectArg> mValues;

  EffectArgs() = default;
  EffectArgs(std::initializer_list<EffectArg> values) : mValues(values) {}

  std::size_t Size() const { return mValues.size(); }
  EffectArgKind KindAt(std::size_t i) const { return static_cast<EffectArgKind>(mValues[i].index()); }

  // Value i of the kind its row gives; only valid on a matching record.
  int Int(std::size_t i) const { return std::get<int>(mValues[i]); }
  double Double(std::size_t i) const { return std::get<double>(mValues[i]); }
  bool Bool(std::size_t i) const { return std::get<bool>(mValues[i]); }
  CBaseClass* Object(std::size_t i) const { return std::get<CBaseClass*>(mValues[i]); }
  const std::vector<Vireo::FPoint>& Points(std::size_t i) const {
    return std::get<std::vector<Vireo::FPoint>>(mValues[i]);
  }
  const std::vector<Vireo::Color>& Colors(std::size_t i) const {
    return std::get<std::vector<Vireo::Color>>(mValues[i]);
  }
};

// One written-out further value as a value of the record: exact ints,
// doubles (floats widen) and bools, pointers to game objects, and lists.
inline EffectArg MakeEffectArg(int v) { return v; }
inline EffectArg MakeEffectArg(double v) { return v; }
inline EffectArg MakeEffectArg(bool v) { return v; }
inline EffectArg MakeEffectArg(const std::vector<Vireo::FPoint>& v) { return v; }
inline EffectArg MakeEffectArg(const std::vector<Vireo::Color>& v) { return v; }
template <typename T>
requires std::is_convertible_v<T*, CBaseClass*> EffectArg MakeEffectArg(T* object) {
  return static_cast<CBaseClass*>(object);
}

// The kinds of the further values of effect type 0 to 43, in order; empty
// for any other type.
const std::vector<EffectArgKind>& EffectRow(int type);
// Whether type is 0 to 43 and the record holds exactly the values of its row.
bool EffectRowMatches(int type, const EffectArgs& args);
