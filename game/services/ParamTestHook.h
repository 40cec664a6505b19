#pragma once
// The one test hook of the parameter table: tests (and the bad-input runs of
// later ones) lay values over any parameter or array, and leave any resource
// unbound. Overrides are kept and laid over the table again after every load,
// successful or not, so they survive the game's own (re)loads; the resources
// named stay null (or sound id 0) through every binding of their group.
//
// An override past the end of its table grows the table (the indices between
// read as zero or empty). Overriding an array appends its elements to the
// type's table and points the descriptor at them. References and element
// pointers handed out before an override are stale afterwards, as after a load.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/services/GameParams.h"

class ParamTestHook {
 public:
  explicit ParamTestHook(GameParams* params) : mParams(params) {}

  void SetInt(int id, std::int32_t value) {
    Add([=](GameParams& p) { Put(p.mInts, id, value); });
  }
  void SetFloat(int id, float value) {
    Add([=](GameParams& p) { Put(p.mFloats, id, value); });
  }
  void SetDouble(int id, double value) {
    Add([=](GameParams& p) { Put(p.mDoubles, id, value); });
  }
  // The stored byte: any value other than 0 reads as true.
  void SetBoolean(int id, std::uint8_t stored) {
    Add([=](GameParams& p) { Put(p.mBooleans, id, stored); });
  }
  void SetString(int id, const std::wstring& value) {
    Add([=](GameParams& p) { Put(p.mStrings, id, value); });
  }
  void SetPoint(int id, Vireo::Point value) {
    Add([=](GameParams& p) { Put(p.mPoints, id, value); });
  }
  void SetFPoint(int id, Vireo::FPoint value) {
    Add([=](GameParams& p) { Put(p.mFPoints, id, value); });
  }
  void SetRect(int id, Vireo::Rect value) {
    Add([=](GameParams& p) { Put(p.mRects, id, value); });
  }
  void SetFRect(int id, Vireo::FRect value) {
    Add([=](GameParams& p) { Put(p.mFRects, id, value); });
  }

  // Array id holds these elements (bool elements make a boolean array).
  void SetArray(int id, const std::vector<std::int32_t>& e) { AddArray(id, PARAM_INT, e, &GameParams::mInts); }
  void SetArray(int id, const std::vector<float>& e) { AddArray(id, PARAM_FLOAT, e, &GameParams::mFloats); }
  void SetArray(int id, const std::vector<double>& e) { AddArray(id, PARAM_DOUBLE, e, &GameParams::mDoubles); }
  void SetArray(int id, const std::vector<bool>& e);
  void SetArray(int id, const std::vector<std::wstring>& e) { AddArray(id, PARAM_STRING, e, &GameParams::mStrings); }
  void SetArray(int id, const std::vector<Vireo::Point>& e) { AddArray(id, PARAM_POINT, e, &GameParams::mPoints); }
  void SetArray(int id, const std::vector<Vireo::FPoint>& e) { AddArray(id, PARAM_FPOINT, e, &GameParams::mFPoints); }
  void SetArray(int id, const std::vector<Vireo::Rect>& e) { AddArray(id, PARAM_RECT, e, &GameParams::mRects); }
  void SetArray(int id, const std::vector<Vireo::FRect>& e) { AddArray(id, PARAM_FRECT, e, &GameParams::mFRects); }
  // A raw descriptor, sound or not, for the cases a damaged file would give.
  void SetArrayDescriptor(int id, ParamArrayDesc desc);

  // The resource's variable is cleared now and after every binding.
  void UnbindResource(int resourceId);
  const std::vector<int>& UnboundResources() const { return mUnbound; }
  // Clears the variables of the unbound resources (the bind functions call it).
  void ClearUnboundResources() const;

  // Forgets every override and unbound resource; the values stay until the
  // next load.
  void Reset();
  // Lays every override over the table, in the order they were given.
  void Apply();

 private:
  template <typename T>
  static void Put(std::vector<T>& table, int id, const T& value) {
    if (id < 0) return;
    if (static_cast<std::size_t>(id) >= table.size()) table.resize(static_cast<std::size_t>(id) + 1);
    table[static_cast<std::size_t>(id)] = value;
  }
  template <typename T>
  void AddArray(int id, ParamType type, const std::vector<T>& elements, std::vector<T> GameParams::*table) {
    Add([=](GameParams& p) {
      std::vector<T>& t = p.*table;
      const ParamArrayDesc desc{type, static_cast<std::int32_t>(t.size()), static_cast<std::int32_t>(elements.size())};
      t.insert(t.end(), elements.begin(), elements.end());
      Put(p.mArrayDescs, id, desc);
    });
  }
  void Add(std::function<void(GameParams&)> change);

  GameParams* mParams;
  std::vector<std::function<void(GameParams&)>> mChanges;
  std::vector<int> mUnbound;
};
